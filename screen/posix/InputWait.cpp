/*
 * Waits in poll until a descriptor can be used: the member waits also watch the signal pipe and
 * run attend on every pass, while the static ones only retry after an interruption.
 */
#include "InputWait.h"

#include "PosixSignals.h"
#include "TerminalFailure.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

InputWait::InputWait(std::function<void()> attendTo, std::function<int()> due)
    : attend(std::move(attendTo)), dueWithin(std::move(due)) {}

void InputWait::until(int fd) {
    for (;;) {
        // A signal that lands between this call and the poll leaves its byte in the pipe, so the
        // poll returns at once.
        attend();
        pollfd watched[2] = {{fd, POLLIN, 0}, {posixSignals::eventDescriptor(), POLLIN, 0}};
        const int n = ::poll(watched, 2, dueWithin());
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        // A hang-up or an error ends the wait too, so that the read after it reports it.
        if (n > 0 && watched[0].revents != 0) {
            attend();
            return;
        }
    }
}

bool InputWait::readSome(int fd, std::string& bytes) {
    char buffer[4096];
    for (;;) {
        until(fd);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0)
            return false;
        if (errno != EINTR && errno != EAGAIN) {
            readFailed(fd, errno);
            return false;
        }
    }
}

bool InputWait::readyWithin(int fd, int milliseconds) {
    pollfd in{fd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&in, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    // A hang-up reported without POLLIN counts as not ready.
    return n > 0 && (in.revents & POLLIN);
}

void InputWait::untilWritable(int fd) {
    pollfd out{fd, POLLOUT, 0};
    while (::poll(&out, 1, -1) < 0 && errno == EINTR) {
    }
}
