#include "tests/robustness/TableWatch.h"

#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int askLimit = 60;
constexpr int stopLimit = 200;

using Clock = std::chrono::steady_clock;

// One count of the process's input and output so far, from /proc/<pid>/io.
long ioCount(pid_t pid, const std::string& wanted) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == wanted)
            return value;
    return -1;
}

long bytesWritten(pid_t pid) {
    return ioCount(pid, "wchar:");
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

// Waits, without reading the terminal, until the program has read more than it had and now waits
// in a call: the call, or -1 at the timeout.
long nextWait(pid_t pid, long readBefore, PtyTerminal::Milliseconds timeout) {
    const ExitWatch exit(pid);
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline && !exit.ended(watchSlice)) {
        const long call = waitedSystemCall(pid).value_or(-1);
        if (call >= 0 && bytesReadBy(pid) > readBefore)
            return call;
    }
    return -1;
}

// The terminal the program writes to takes no more output now: a write would block.
bool terminalFull(pid_t program) {
    const int fd = ::open(("/proc/" + std::to_string(program) + "/fd/1").c_str(),
                          O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    pollfd out{fd, POLLOUT, 0};
    const bool full = ::poll(&out, 1, 0) == 0;
    ::close(fd);
    return full;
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

// Tells the program's terminal of a new size, as a terminal window does, without taking in what
// the terminal holds: through the terminal the program writes to.
bool tellSize(pid_t program, int columns, int rows) {
    const int fd = ::open(("/proc/" + std::to_string(program) + "/fd/1").c_str(),
                          O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    const bool told = ::ioctl(fd, TIOCSWINSZ, &size) == 0;
    ::close(fd);
    return told;
}

bool fillTheTerminal(PtyTerminal& terminal, pid_t program) {
    constexpr int mostResizes = 500;
    const int columns = terminal.columns(), rows = terminal.rows();
    for (int resizes = 0; resizes < mostResizes; ++resizes) {
        const long readBefore = bytesReadBy(program), writtenBefore = bytesWritten(program);
        if (!tellSize(program, resizes % 2 == 0 ? columns + 1 : columns, rows))
            return false;
        // The resize is taken once the program has woken for it (its wake-up is read from a
        // pipe) and sleeps again, whether it could write the new table or not.
        const ExitWatch exit(program);
        const auto deadline = Clock::now() + PtyTerminal::defaultTimeout;
        bool settled = false;
        while (!settled && Clock::now() < deadline && !exit.ended(watchSlice)) {
            const bool woke =
                bytesReadBy(program) > readBefore || bytesWritten(program) > writtenBefore;
            settled = woke && waitedSystemCall(program).value_or(-1) >= 0;
        }
        if (!settled)
            return false;
        if (terminalFull(program))
            return true;
    }
    return false;
}

bool inputTaken(pid_t program, const std::function<void()>& send) {
    const long readBefore = bytesReadBy(program);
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
