#include "TerminalHandback.h"

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// A handler that must give the terminal back gives a slow terminal this long to take the few
// bytes, and then drops them.
constexpr long graceNs = 20'000'000;
constexpr long retryNs = 2'000'000;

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

// Unechoed, a key at a time, with nothing of the line edited by the terminal; the interrupt and
// suspend keys still come as signals, and output is processed as the terminal had it.
termios gameMode(termios mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    mode.c_lflag |= ISIG;
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

} // namespace

// A descriptor opened without waiting is waited on until it takes more.
bool TerminalHandback::writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(fd, &writable);
            ::select(fd + 1, nullptr, &writable, nullptr, nullptr);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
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
    keyModeSet = 0;
    coloursChanged = 0;
    midLine = 0;
    framePending = 0;
    titleUp = 0;
    titleLeft = 0;
}

void TerminalHandback::letGo() {
    keyboardFd = -1;
    keyModeSet = 0;
    outputFd = -1;
}

// The mode found is read again each time: the person may have changed it (with stty, say) while
// the game was suspended.
bool TerminalHandback::takeKeyboard(int fd) {
    termios now{};
    if (::tcgetattr(fd, &now) != 0)
        return false;
    if (keyModeSet == 0)
        found = now;
    const termios mode = gameMode(found);
    keyboardFd = fd;
    if (::tcsetattr(fd, TCSANOW, &mode) != 0)
        return false;
    keyModeSet = 1;
    return true;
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

int TerminalHandback::giveBackBytes(char* out) {
    int length = 0;
    auto append = [&](const char* text) {
        while (*text != '\0')
            out[length++] = *text++;
    };
    // Output cut off mid-picture may have left an escape sequence open, which a cancel ends, and
    // leaves the colours and the line unknown.
    if (framePending)
        append("\x18");
    if (coloursChanged || framePending)
        append("\x1b[0m");
    if (midLine || framePending)
        append("\r\n");
    // xterm's title stack: the title the game pushed over is popped back.
    if (titleUp)
        append("\x1b[23;0t");
    titleLeft = titleUp;
    titleUp = 0;
    return length;
}

void TerminalHandback::giveBack(Output output) {
    const int savedErrno = errno;
    if (keyModeSet) {
        ::tcsetattr(keyboardFd, TCSANOW, &found);
        keyModeSet = 0;
    }
    char out[40];
    const int length = outputFd < 0 ? 0 : giveBackBytes(out);
    if (length > 0 && output == Output::Wait)
        writeAll(outputFd, out, static_cast<std::size_t>(length));
    else if (length > 0)
        writeWithoutWaiting(outputFd, out, static_cast<std::size_t>(length));
    coloursChanged = 0;
    midLine = 0;
    framePending = 0;
    errno = savedErrno;
}
