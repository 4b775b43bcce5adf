/*
 * Joins two sockets so that each write to one end comes out of the other as a packet of its own,
 * and collects the packets waiting there without blocking.
 */
#include "tests/unit/CapturedWrites.h"

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// These 1 MiB are the longest write that can be read whole: recv drops the rest of a longer
// packet.
CapturedWrites::CapturedWrites() : buffer(1 << 20) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket pair for the captured writes");
    reader = ends[0];
    writer = ends[1];
    // Room for the largest picture many times over, so that a write never waits for a reader.
    int size = 1 << 22;
    ::setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

CapturedWrites::~CapturedWrites() {
    ::close(reader);
    ::close(writer);
}

std::vector<std::string> CapturedWrites::take() {
    std::vector<std::string> writes;
    for (;;) {
        // With nothing queued this fails at once instead of waiting, which ends the loop.
        const ssize_t n = ::recv(reader, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return writes;
        writes.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
}
