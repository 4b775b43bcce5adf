/*
 * Runs a program through a helper shell on a pseudo-terminal and talks to that shell over two
 * pipes, one bringing its reports and one taking commands, each a line of text. The constructor
 * returns only after a "started" report has given the job's process number. Later reports collect
 * in a buffer shared by the waiting and the non-waiting reader, so each is handed out once, in
 * order of arrival.
 */
#include "tests/robustness/ShellJob.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

struct Pipe {
    int read = -1, write = -1;
};

// The end kept here closes on exec; the shell's end stays open across it.
Pipe makePipe(bool shellReads) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("ShellJob: pipe failed");
    Pipe pipe{ends[0], ends[1]};
    ::fcntl(shellReads ? pipe.write : pipe.read, F_SETFD, FD_CLOEXEC);
    return pipe;
}

} // namespace

ShellJob::ShellJob(PtyTerminal::Options program, Hangup hangup) {
    const Pipe eventPipe = makePipe(false);
    const Pipe commandPipe = makePipe(true);
    events = eventPipe.read;
    commands = commandPipe.write;
    ::fcntl(events, F_SETFL, ::fcntl(events, F_GETFL) | O_NONBLOCK);
    // A shell that has gone must fail the test, not kill it.
    std::signal(SIGPIPE, SIG_IGN);

    PtyTerminal::Options options = program;
    // The shell learns its pipe ends as decimal descriptor numbers, which stay valid because those
    // ends survive exec.
    options.argv = {ASKCARDS_JOB_SHELL, std::to_string(eventPipe.write),
                    std::to_string(commandPipe.read),
                    hangup == Hangup::Ignored ? "ignored" : "default"};
    options.argv.insert(options.argv.end(), program.argv.begin(), program.argv.end());
    // Whether or not the start succeeds, the shell's ends are closed here; a write end kept open
    // would hide the end of file once the shell has gone.
    try {
        terminal_ = std::make_unique<PtyTerminal>(options);
    } catch (...) {
        ::close(eventPipe.write);
        ::close(commandPipe.read);
        throw;
    }
    ::close(eventPipe.write);
    ::close(commandPipe.read);

    std::string started;
    pollfd report{events, POLLIN, 0};
    const auto timeout = static_cast<int>(PtyTerminal::defaultTimeout.count());
    if (::poll(&report, 1, timeout) > 0)
        started = reportedEvent();
    if (started.rfind("started ", 0) != 0)
        throw std::runtime_error("ShellJob: the shell did not start the job: '" + started + "'");
    // "started " is eight characters long, so "started 4711" gives 4711.
    job = static_cast<pid_t>(std::stol(started.substr(8)));
}

ShellJob::~ShellJob() {
    // While the shell lives, the job's number is still the job's: the shell has not waited for it.
    if (job > 0 && !jobEnded && !terminal_->hasExited())
        ::kill(job, SIGKILL);
    terminal_.reset();
    ::close(events);
    ::close(commands);
}

// Drains the pipe until it is empty or at its end, then takes one line: from "stopped
// 20\ncontinued\n" it returns "stopped 20" and keeps the rest for the next call. A line without
// its newline stays buffered.
bool ShellJob::takeEvent(std::string& event) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(events, buffer, sizeof buffer);
        if (n > 0)
            unread.append(buffer, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    const std::size_t end = unread.find('\n');
    if (end == std::string::npos)
        return false;
    event = unread.substr(0, end);
    unread.erase(0, end + 1);
    // From here on the process number may belong to another process, so the destructor must not
    // signal it.
    if (event.rfind("exited ", 0) == 0 || event.rfind("killed ", 0) == 0)
        jobEnded = true;
    return true;
}

std::string ShellJob::nextEvent(PtyTerminal::Milliseconds timeout) {
    std::string event;
    if (terminal_->waitUntil([&] { return takeEvent(event); }, timeout))
        return event;
    // A last look finds a report that arrived just as the wait gave up.
    return takeEvent(event) ? event : std::string();
}

std::string ShellJob::reportedEvent() {
    std::string event;
    return takeEvent(event) ? event : std::string();
}

void ShellJob::command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(commands, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("ShellJob: the shell takes no more commands");
}

void ShellJob::foreground() {
    command("fg");
}

void ShellJob::background() {
    command("bg");
}

void ShellJob::kill(int signal) {
    command("kill " + std::to_string(signal));
}
