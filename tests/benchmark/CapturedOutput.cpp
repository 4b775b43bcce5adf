/*
 * Swaps descriptor 1 for one end of a socket pair and counts what arrives at the other; it must be
 * drained between writes, since a writer blocks once the socket is full.
 */
#include "tests/benchmark/CapturedOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

CapturedOutput::CapturedOutput() : buffer(1 << 20) {
    int ends[2];
    // Text still buffered belongs to the old output, so it leaves before the swap.
    std::fflush(stdout);
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0)
        std::abort();
    reader = ends[0];
    writer = ends[1];
    savedOutput = ::dup(STDOUT_FILENO);
    ::dup2(writer, STDOUT_FILENO);
}

CapturedOutput::~CapturedOutput() {
    ::dup2(savedOutput, STDOUT_FILENO);
    ::close(savedOutput);
    ::close(reader);
    ::close(writer);
}

void CapturedOutput::drain(std::int64_t& bytes, std::int64_t& writes) {
    for (;;) {
        const ssize_t n = ::recv(reader, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        // An empty socket ends the loop here, as MSG_DONTWAIT makes recv fail instead of waiting.
        if (n <= 0)
            return;
        bytes += n;
        ++writes;
    }
}
