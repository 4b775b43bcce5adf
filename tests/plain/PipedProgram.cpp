/*
 * Runs a program with its standard input, output and error on three pipes, and returns what it
 * wrote along with its wait status. After the fork the child wires up the pipes and becomes the
 * program, while the parent closes the child's ends, writes the input and closes that pipe to mark
 * its end. It then collects both outputs until they close, and only after that waits for the
 * child.
 */
#include "tests/plain/PipedProgram.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Pipe {
    int read = -1, write = -1;
};

Pipe makePipe() {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("runPiped: pipe failed");
    return {ends[0], ends[1]};
}

[[noreturn]] void execute(const std::vector<std::string>& argv, const Pipe& in, const Pipe& out,
                          const Pipe& errors,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
    ::dup2(in.read, STDIN_FILENO);
    ::dup2(out.write, STDOUT_FILENO);
    ::dup2(errors.write, STDERR_FILENO);
    // The child's copy of the input's write end must go too, or its standard input would never
    // reach the end.
    for (int fd : {in.read, in.write, out.read, out.write, errors.read, errors.write})
        ::close(fd);
    // Set after the fork, so the parent's environment stays as it was; existing values are
    // replaced.
    for (const auto& [name, value] : environment)
        ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // execv needs the closing null and takes args[0] as a path, without searching PATH. It returns
    // only on failure, which then shows as exit status 127.
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Both until each is closed, so that neither fills up while the other is waited on.
void readBoth(int outFd, int errorsFd, std::string& out, std::string& errors) {
    pollfd watched[2] = {{outFd, POLLIN, 0}, {errorsFd, POLLIN, 0}};
    std::string* into[2] = {&out, &errors};
    int open = 2;
    while (open > 0) {
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            throw std::runtime_error("runPiped: poll failed");
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, a hang-up included, since the read that returns 0 is what
            // closes the entry.
            if (watched[i].fd < 0 || watched[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (!(n < 0 && errno == EINTR)) {
                ::close(watched[i].fd);
                // poll passes over negative descriptors, so the other pipe can still be waited on
                // alone.
                watched[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

PipedRun runPiped(const std::vector<std::string>& argv, const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
    const Pipe in = makePipe(), out = makePipe(), errors = makePipe();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("runPiped: fork failed");
    if (child == 0)
        execute(argv, in, out, errors, environment);
    ::close(in.read);
    ::close(out.write);
    ::close(errors.write);
    // A program that ends before it has read all is no failure of the writer's.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
        if (n <= 0 && errno != EINTR)
            break;
        // A partial write moves on by what was taken; an interrupted one adds nothing and is tried
        // again.
        written += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ::close(in.write);
    // SIGPIPE was ignored only after the fork, so the child does not inherit that setting.
    std::signal(SIGPIPE, oldPipe);
    PipedRun run;
    readBoth(out.read, errors.read, run.out, run.errors);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}
