/*
 * Writes a box character and a cursor position request, then gathers keyboard bytes until a report
 * can be parsed or the time is up. Both the asking and the later removal of a report try the same
 * parser at each Escape, so a report is found among other bytes.
 */
#include "GlyphWidthProbe.h"

#include "TerminalHandback.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// At the line's start: a box character, the question, and the line blanked again.
constexpr const char probe[] = "\r\xe2\x94\x80\x1b[6n\r\x1b[K";

bool writeAll(int fd, const char* bytes, std::size_t size) {
    return TerminalHandback::writeAll(fd, bytes, size);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

GlyphWidthProbe::Width GlyphWidthProbe::ask(int keyboardFd, int outputFd) {
    if (!writeAll(outputFd, probe, sizeof probe - 1))
        return Width::unanswered;
    // Fixed before the loop, so that neither interrupted polls nor typed keys lengthen the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::string answer;
    for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        pollfd in{keyboardFd, POLLIN, 0};
        // The cast rounds down: with 0.4 ms left it gives 0, and without the added 1 poll would
        // return at once.
        const int ready = ::poll(&in, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[64];
        const ssize_t n = ready > 0 ? ::read(keyboardFd, buffer, sizeof buffer) : -1;
        if (n <= 0)
            break;
        // Kept across reads, since a report may come in pieces.
        answer.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at = answer.find('\x1b'); at != std::string::npos;
             at = answer.find('\x1b', at + 1)) {
            int column = 0;
            if (reportAt(answer, at, column) > 0)
                return column >= 3 ? Width::wide : Width::narrow;
        }
    }
    return Width::unanswered;
}

// A position equal to the size gives 0; one beyond it makes compare throw.
std::size_t GlyphWidthProbe::reportAt(const std::string& bytes, std::size_t at, int& column) {
    std::size_t i = at;
    if (bytes.compare(i, 2, "\x1b[") != 0)
        return 0;
    i += 2;
    const std::size_t rowStart = i;
    while (i < bytes.size() && isDigit(bytes[i]))
        ++i;
    if (i == rowStart || i >= bytes.size() || bytes[i] != ';')
        return 0;
    const std::size_t columnStart = ++i;
    int value = 0;
    // The bound keeps value from overflowing: 123456 stops at 12345, and the 6 left over is not
    // the R needed, so the report is refused.
    while (i < bytes.size() && isDigit(bytes[i]) && value < 10000)
        value = value * 10 + (bytes[i++] - '0');
    if (i == columnStart || i >= bytes.size() || bytes[i] != 'R')
        return 0;
    column = value;
    return i + 1 - at;
}

bool GlyphWidthProbe::dropReport(std::string& bytes) {
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at + 1)) {
        int column = 0;
        const std::size_t length = reportAt(bytes, at, column);
        if (length > 0) {
            bytes.erase(at, length);
            return true;
        }
    }
    return false;
}
