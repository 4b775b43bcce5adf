#include "TerminalHandback.h"

#include "BlockedSignals.h"

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// A handler that must give the terminal back gives a slow terminal this long to take the few
// bytes, and then drops them.
constexpr long graceNs = 20'000'000;
constexpr long retryNs = 2'000'000;
// An answer owed by the terminal is waited for this long by a handler, longer at the program's
// own end; keys typed meanwhile go with it.
constexpr long answerGraceNs = 300'000'000;
constexpr long answerWaitNs = 1'000'000'000;

long nanosecondsSince(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec);
}

// The descriptor is made non-blocking for these writes only: its other users share the flag.
void writeWithoutWaiting(int fd, const char* bytes, std::size_t size) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return;
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && nanosecondsSince(start) < graceNs) {
            const timespec retry{0, retryNs};
            ::nanosleep(&retry, nullptr);
        } else {
            break;
        }
    }
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, flags);
}

// Reads up to the end of a status answer ("ESC [ digits n"), with only poll and read, as a
// handler may.
void readUpToAnswer(int fd, long patienceNs) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    int matched = 0; // 1 after the escape, 2 after the bracket, 3 among the digits
    for (long left = patienceNs; left > 0; left = patienceNs - nanosecondsSince(start)) {
        pollfd in{fd, POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left / 1'000'000) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        char byte = 0;
        if (ready <= 0 || ::read(fd, &byte, 1) != 1)
            return;
        if (byte == 'n' && matched == 3)
            return;
        const bool digit = byte >= '0' && byte <= '9';
        matched = byte == '\x1b'                            ? 1
                  : byte == '[' && matched == 1             ? 2
                  : digit && (matched == 2 || matched == 3) ? 3
                                                            : 0;
    }
}

} // namespace

bool TerminalHandback::writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

TerminalHandback& TerminalHandback::ofThisProcess() {
    static TerminalHandback handback;
    return handback;
}

void TerminalHandback::takeOutput(int fd) {
    outputFd = fd;
    keyboardFd = -1;
    coloursChanged = 0;
    midLine = 0;
    titleUp = 0;
    titleLeft = 0;
}

int TerminalHandback::letGo() {
    const int keyboardGone = keyboardFd;
    keyboardFd = -1;
    outputFd = -1;
    return keyboardGone;
}

bool TerminalHandback::noteKeyboardMode() {
    return ::tcgetattr(keyboardFd, &foundMode) == 0;
}

void TerminalHandback::setKeyMode(const termios& mode) {
    const BlockedSignals held;
    if (!keyModeSet && ::tcsetattr(keyboardFd, TCSANOW, &mode) == 0)
        keyModeSet = 1;
}

void TerminalHandback::giveKeyModeBack() {
    const BlockedSignals held;
    if (keyModeSet)
        ::tcsetattr(keyboardFd, TCSANOW, &foundMode);
    keyModeSet = 0;
}

void TerminalHandback::notePen(bool colours, bool line) {
    coloursChanged = colours ? 1 : 0;
    midLine = line ? 1 : 0;
}

bool TerminalHandback::takeTitleLeft() {
    const bool left = titleLeft != 0;
    titleLeft = 0;
    return left;
}

bool TerminalHandback::takeEchoConfined() {
    const bool was = confined != 0;
    confined = 0;
    return was;
}

int TerminalHandback::giveBackBytes(char* out) {
    int length = 0;
    auto append = [&](const char* text) {
        while (*text != '\0')
            out[length++] = *text++;
    };
    // Output cut off mid-picture may have left an escape sequence open, which a cancel ends, and
    // leaves the colours and the line unknown.
    if (midFrame)
        append("\x18");
    // The whole screen scrolls again; setting the region moves the cursor, so it is kept.
    if (confined)
        append("\x1b"
               "7\x1b[r\x1b"
               "8");
    confined = 0;
    if (coloursChanged || midFrame)
        append("\x1b[0m");
    if (midLine || midFrame)
        append("\r\n");
    // xterm's title stack: the title the game pushed over is popped back.
    if (titleUp)
        append("\x1b[23;0t");
    titleLeft = titleUp;
    titleUp = 0;
    return length;
}

void TerminalHandback::takeOwedAnswer(Output output) {
    if (answerAwaited && keyModeSet && keyboardFd >= 0)
        readUpToAnswer(keyboardFd, output == Output::Wait ? answerWaitNs : answerGraceNs);
    answerAwaited = 0;
}

void TerminalHandback::giveBack(Output output) {
    const int savedErrno = errno;
    takeOwedAnswer(output);
    if (keyModeSet) {
        ::tcsetattr(keyboardFd, TCSANOW, &foundMode);
        keyModeSet = 0;
    }
    char out[40];
    const int length = giveBackBytes(out);
    if (length > 0 && output == Output::Wait)
        writeAll(outputFd, out, static_cast<std::size_t>(length));
    else if (length > 0)
        writeWithoutWaiting(outputFd, out, static_cast<std::size_t>(length));
    coloursChanged = 0;
    midLine = 0;
    midFrame = 0;
    errno = savedErrno;
}
