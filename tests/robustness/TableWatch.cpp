#include "tests/robustness/TableWatch.h"

#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int askLimit = 60;
constexpr int stopLimit = 200;

// Whether the program in front of the terminal is blocked waiting for its input, as far as the
// system shows it; true where it shows nothing. A program may watch its input (and more) with
// poll before it reads.
bool waitsInARead(const PtyTerminal& terminal) {
    const std::optional<ProcessStat> stat = readProcessStat(terminal.pid());
    if (!stat || stat->terminalForeground <= 0)
        return true;
    const std::optional<long> call = waitedSystemCall(stat->terminalForeground);
    return !call || *call == SYS_read || *call == SYS_poll || *call == SYS_ppoll;
}

using Clock = std::chrono::steady_clock;

// The bytes the process has read so far, from any file.
long bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}

// A descriptor that becomes readable when the process ends.
class ExitWatch {
public:
    explicit ExitWatch(pid_t pid) : fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~ExitWatch() {
        if (fd >= 0)
            ::close(fd);
    }
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;

    // True once the process has ended; waits at most the time for that.
    bool ended(PtyTerminal::Milliseconds wait) const {
        pollfd exit{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&exit, 1, static_cast<int>(wait.count())) > 0;
    }

private:
    int fd;
};

constexpr PtyTerminal::Milliseconds watchSlice{2};
// A write that lasts this long is held by the terminal, not merely under way.
constexpr PtyTerminal::Milliseconds heldWrite{200};

// Waits, without reading the terminal, until the program has read more than it had and now waits
// in a call: the call, or -1 at the timeout.
long nextWait(pid_t pid, long readBefore, PtyTerminal::Milliseconds timeout) {
    const ExitWatch exit(pid);
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && !exit.ended(watchSlice)) {
        const long call = waitedSystemCall(pid).value_or(-1);
        if (call >= 0 && bytesRead(pid) > readBefore)
            return call;
    }
    return -1;
}

bool heldInAWrite(pid_t pid) {
    const ExitWatch exit(pid);
    const auto until = Clock::now() + heldWrite;
    while (Clock::now() < until)
        if (exit.ended(watchSlice) || waitedSystemCall(pid).value_or(-1) != SYS_write)
            return false;
    return true;
}

} // namespace

Stop playOn(PtyTerminal& terminal, Stop at, const std::string& keys) {
    const std::vector<std::string> ranks = handRanks(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.send(keys);
    const Stop next = waitForRest(terminal, mark, promptly);
    EXPECT_NE(next, Stop::Timeout) << terminal.screenText();
    if (at == Stop::Question && next == Stop::Question) {
        EXPECT_NE(handRanks(terminal), ranks) << "the rank asked for was not played\n"
                                              << terminal.screenText();
    }
    return next;
}

std::string stopCaseName(const ::testing::TestParamInfo<Stop>& info) {
    return info.param == Stop::Question ? "AtTheQuestion" : "AtAKeyWait";
}

bool fillTheTerminal(PtyTerminal& terminal, pid_t program) {
    constexpr int mostWords = 500;
    for (int words = 0; words < mostWords; ++words) {
        const long readBefore = bytesRead(program);
        terminal.writeInput("zz\n");
        const long call = nextWait(program, readBefore, PtyTerminal::defaultTimeout);
        if (call < 0)
            return false;
        if (call == SYS_write && heldInAWrite(program))
            return true;
    }
    return false;
}

bool inputTaken(pid_t program, const std::function<void()>& send) {
    const long readBefore = bytesRead(program);
    send();
    return nextWait(program, readBefore, PtyTerminal::defaultTimeout) >= 0;
}

long millisecondsUntilExit(const PtyTerminal& terminal, PtyTerminal::Milliseconds timeout) {
    const auto start = Clock::now();
    if (!ExitWatch(terminal.pid()).ended(timeout))
        return -1;
    return static_cast<long>(
        std::chrono::duration_cast<PtyTerminal::Milliseconds>(Clock::now() - start).count());
}

PtyTerminal::Options game(bool inputFromPipe) {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_PROGRAM};
    options.inputFromPipe = inputFromPipe;
    return options;
}

void typeWords(PtyTerminal& terminal, const std::string& words, bool throughPipe) {
    if (throughPipe)
        terminal.writeInput(words);
    else
        terminal.send(words);
}

std::string describeModes(const PtyTerminal& terminal) {
    const tcflag_t modes = terminal.modes().c_lflag;
    const PtyTerminal::Position at = terminal.cursor();
    return std::string("echo ") + ((modes & ECHO) ? "on" : "off") + ", line editing " +
           ((modes & ICANON) ? "on" : "off") + ", cursor at " + std::to_string(at.x) + "," +
           std::to_string(at.y);
}

Stop waitForRest(PtyTerminal& terminal, std::size_t mark, PtyTerminal::Milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<PtyTerminal::Milliseconds>(deadline - Clock::now());
        const Stop stop = waitForStop(terminal, mark, std::max(left, PtyTerminal::Milliseconds{0}));
        if (stop == Stop::End || stop == Stop::Timeout)
            return stop;
        if (terminal.staysQuiet(restTime) && waitsInARead(terminal))
            return stop;
        if (Clock::now() >= deadline)
            return Stop::Timeout;
    }
}

Stop bringTo(PtyTerminal& terminal, Stop wanted, bool wordsThroughPipe) {
    Stop stop = waitForRest(terminal, 0);
    for (int asked = 0; stop == Stop::Question && wanted == Stop::KeyWait && asked < askLimit;
         ++asked) {
        const std::size_t mark = terminal.bytesReceived();
        typeWords(terminal, heldRank(terminal) + "\n", wordsThroughPipe);
        stop = waitForRest(terminal, mark);
    }
    return stop;
}

Stop quitGame(PtyTerminal& terminal, Stop at, bool wordsThroughPipe) {
    Stop stop = at;
    for (int stops = 0; stops < stopLimit; ++stops) {
        const std::size_t mark = terminal.bytesReceived();
        // Whatever the line holds so far is ended first, so that the quit word stands alone.
        if (stop == Stop::KeyWait)
            terminal.send("k");
        else
            typeWords(terminal, "\nx\n", wordsThroughPipe);
        stop = waitForRest(terminal, mark);
        if (stop == Stop::End || stop == Stop::Timeout)
            return stop;
    }
    return Stop::Timeout;
}
