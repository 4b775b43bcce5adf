#include "KeyBytes.h"

#include "InputWait.h"

#include <cerrno>
#include <unistd.h>

namespace {

// A terminal's input queue holds about this much; a read takes what has come of it.
constexpr std::size_t block = 4096;

} // namespace

KeyBytes::Fill KeyBytes::fill(int fd) {
    if (at == ahead.size())
        drop();
    char buffer[block];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        ahead.append(buffer, static_cast<std::size_t>(n));
        return Fill::read;
    }
    if (n < 0 && errno == EINTR)
        return Fill::interrupted;
    return n < 0 && errno == EAGAIN ? Fill::empty : Fill::ended;
}

bool KeyBytes::readyWithin(int fd, int milliseconds) {
    return any() || InputWait::readyWithin(fd, milliseconds);
}

// Asked for after it was seen to be ready, as a key's bytes are, so that only an interrupted
// call is tried again.
bool KeyBytes::take(int fd, unsigned char& byte) {
    while (!any()) {
        const Fill got = fill(fd);
        if (got == Fill::empty || got == Fill::ended)
            return false;
    }
    byte = static_cast<unsigned char>(ahead[at++]);
    return true;
}

void KeyBytes::putBack(unsigned char byte) {
    if (at > 0)
        ahead[--at] = static_cast<char>(byte);
    else
        ahead.insert(ahead.begin(), static_cast<char>(byte));
}

std::string KeyBytes::takePending(int fd) {
    std::string pending = ahead.substr(at);
    drop();
    while (fd >= 0 && InputWait::readyWithin(fd, 0) && fill(fd) == Fill::read) {
        pending += ahead;
        drop();
    }
    return pending;
}

void KeyBytes::drop() {
    ahead.clear();
    at = 0;
}
