/*
 * Writes a block of bytes piece by piece, waiting whenever a non-blocking output is full.
 */
#include "OutputWrite.h"

#include "EventWait.h"

#include <cerrno>
#include <unistd.h>

std::size_t writeAllWhile(int fd, std::string_view bytes, bool (*goOn)(int mark), int mark,
                          void (*fail)(int error)) {
    std::size_t sent = 0;
    // Asked again before each write: a refusal after 4 of 10 bytes returns 4.
    while (sent < bytes.size() && (goOn == nullptr || goOn(mark))) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN)
            EventWait::until({.output = fd}, std::nullopt);
        else if (!(n < 0 && errno == EINTR))
            fail(n < 0 ? errno : EIO);
    }
    return sent;
}
