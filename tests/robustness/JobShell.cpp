// Runs a program as the foreground job of a shell with job control, as a login shell on a
// terminal does: in a process group of its own, whose parent sits in another group of the same
// session. Only there does a terminal's suspend key stop a program; a session leader's own group
// is orphaned, and the kernel drops the stop.
//
//   askcards_job_shell EVENTS COMMANDS HANGUP PROGRAM [ARGUMENT...]
//
// EVENTS is a descriptor to report on, one line each: "started PID", "stopped SIGNAL",
// "continued", "exited STATUS CPU_MS" or "killed SIGNAL CPU_MS". COMMANDS is a descriptor to
// read the commands for a stopped job from, one a line: "fg" gives the terminal back to the job
// and continues it; "bg" continues it with the terminal kept by the shell, and the shell then
// takes further commands; "kill SIGNAL" sends the signal and then continues the job, as a shell's
// kill does to a stopped job. A "fg" after "bg" continues the job only if it has stopped again
// meanwhile (reported "continued"); a job still running is only given the terminal (reported "in
// front"), as a login shell does: it sends no continue to a job that runs.
// HANGUP is "ignored" to start the program with hang-ups ignored, as nohup does, or "default".
// A hang-up of the terminal reaches only the session's leader, the shell, which passes it on to
// the job as a login shell does. The shell leaves the terminal's modes alone, so what the job
// leaves behind is seen as it is, and it ends as the job ended.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Standard output, since standard input may be a pipe.
constexpr int terminalFd = STDOUT_FILENO;

void report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return;
    }
}

// One line of the command pipe; false once it has been closed.
bool readCommand(int fd, std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

void setDisposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// What an interactive shell ignores, so that the keys meant for the job leave it be.
constexpr int shellIgnores[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

volatile std::sig_atomic_t jobGroup = 0;

void passHangupOn(int) {
    if (jobGroup > 0) {
        ::kill(-static_cast<pid_t>(jobGroup), SIGHUP);
        ::kill(-static_cast<pid_t>(jobGroup), SIGCONT);
    }
}

[[noreturn]] void becomeJob(char** argv, bool ignoreHangup) {
    ::setpgid(0, 0);
    // Done on both sides of the fork, so that the job never reads before it is in front.
    ::tcsetpgrp(terminalFd, ::getpgrp());
    for (int signal : shellIgnores)
        setDisposition(signal, SIG_DFL);
    setDisposition(SIGHUP, SIG_DFL);
    if (ignoreHangup)
        setDisposition(SIGHUP, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv);
    std::perror(argv[0]);
    ::_exit(127);
}

long cpuMilliseconds(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

// Ends as the job ended: with its exit status, or killed by its signal.
[[noreturn]] void endLike(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        setDisposition(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE);
}

// Whether the job, continued in the background, has stopped again since; a job that ended
// meanwhile ends the shell.
bool stoppedAgain(pid_t job) {
    int status = 0;
    const pid_t changed = ::waitpid(job, &status, WUNTRACED | WNOHANG);
    if (changed == job && !WIFSTOPPED(status))
        endLike(status);
    return changed == job;
}

// Takes commands for the stopped job until one leaves the job to run on its own: fg, kill, or
// the end of the commands, which kills the job.
void obeyCommands(int events, int commands, pid_t job) {
    std::string command;
    bool inBackground = false;
    while (readCommand(commands, command)) {
        if (command == "fg") {
            ::tcsetpgrp(terminalFd, job);
            if (inBackground && !stoppedAgain(job)) {
                report(events, "in front");
                return;
            }
            ::kill(-job, SIGCONT);
            report(events, "continued");
            return;
        }
        if (command == "bg") {
            ::kill(-job, SIGCONT);
            inBackground = true;
            report(events, "continued");
        } else if (command.rfind("kill ", 0) == 0) {
            ::kill(-job, std::atoi(command.c_str() + 5));
            ::kill(-job, SIGCONT);
            return;
        }
    }
    ::kill(job, SIGKILL);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s EVENTS COMMANDS ignored|default PROGRAM [ARGUMENT...]\n",
                     argv[0]);
        return 2;
    }
    const int events = std::atoi(argv[1]);
    const int commands = std::atoi(argv[2]);
    const bool ignoreHangup = std::strcmp(argv[3], "ignored") == 0;
    ::fcntl(events, F_SETFD, FD_CLOEXEC);
    ::fcntl(commands, F_SETFD, FD_CLOEXEC);
    for (int signal : shellIgnores)
        setDisposition(signal, SIG_IGN);
    // Held back until the job's number is known to the handler.
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &hangup, nullptr);
    setDisposition(SIGHUP, passHangupOn);

    const pid_t job = ::fork();
    if (job < 0) {
        std::perror("fork");
        return 2;
    }
    if (job == 0)
        becomeJob(argv + 4, ignoreHangup);
    ::setpgid(job, job);
    jobGroup = job;
    ::sigprocmask(SIG_UNBLOCK, &hangup, nullptr);
    ::tcsetpgrp(terminalFd, job);
    report(events, "started " + std::to_string(job));

    for (;;) {
        int status = 0;
        rusage usage{};
        if (::wait4(job, &status, WUNTRACED, &usage) < 0) {
            if (errno == EINTR)
                continue;
            return 2;
        }
        if (WIFSTOPPED(status)) {
            // As a shell does, it takes the terminal back while the job is stopped.
            ::tcsetpgrp(terminalFd, ::getpgrp());
            report(events, "stopped " + std::to_string(WSTOPSIG(status)));
            obeyCommands(events, commands, job);
            continue;
        }
        const std::string cpu = " " + std::to_string(cpuMilliseconds(usage));
        if (WIFSIGNALED(status))
            report(events, "killed " + std::to_string(WTERMSIG(status)) + cpu);
        else
            report(events, "exited " + std::to_string(WEXITSTATUS(status)) + cpu);
        endLike(status);
    }
}
