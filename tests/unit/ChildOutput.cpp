/*
 * Forks a child whose standard output is one end of a socket pair, runs the work there, and
 * gathers each packet in the parent until the child's end closes. The parent then reaps the child
 * and records how it ended. If the pair or the fork fails, the result stays empty with
 * exitedCleanly false.
 */
#include "tests/unit/ChildOutput.h"

#include "screen/Console.h"

#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

ChildOutput runInChild(const std::function<void()>& work) {
    ChildOutput output;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0)
        return output;
    // Nothing buffered here may be written a second time by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return output;
    }
    if (child == 0) {
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
        Console& console = Console::standardOutput();
        console.sendPending();
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        console.sendPending();
        // No exit handlers: the console would otherwise restore the terminal into the capture.
        ::_exit(0);
    }
    ::close(ends[1]);
    // A packet longer than this buffer of 1,048,576 bytes would lose its tail.
    std::vector<char> buffer(1 << 20);
    bool first = true;
    for (;;) {
        const ssize_t n = ::recv(ends[0], buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that no writing end is left open, which is why the parent closes its own copy
        // before reading.
        if (n <= 0)
            break;
        std::string message(buffer.data(), static_cast<std::size_t>(n));
        if (first)
            output.startUp = std::move(message);
        else
            output.writes.push_back(std::move(message));
        first = false;
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    output.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}
