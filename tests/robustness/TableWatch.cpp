#include "tests/robustness/TableWatch.h"

#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <chrono>
#include <sys/syscall.h>

namespace {

constexpr int askLimit = 60;
constexpr int stopLimit = 200;

// Whether the program in front of the terminal is blocked reading its input, as far as the
// system shows it; true where it shows nothing.
bool waitsInARead(const PtyTerminal& terminal) {
    const std::optional<ProcessStat> stat = readProcessStat(terminal.pid());
    if (!stat || stat->terminalForeground <= 0)
        return true;
    const std::optional<long> call = waitedSystemCall(stat->terminalForeground);
    return !call || *call == SYS_read;
}

} // namespace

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
