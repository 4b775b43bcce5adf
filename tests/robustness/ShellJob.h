#pragma once

#include "tests/toolkit/PtyTerminal.h"

#include <memory>
#include <string>
#include <sys/types.h>

// A program run on a pseudo-terminal as the foreground job of the job shell, so that the
// terminal's suspend key stops it as it would under a login shell. The shell reports the job's
// stops and its end, and continues it on request.
class ShellJob {
public:
    enum class Hangup { Default, Ignored };

    // Starts the shell with the program and its options; the terminal then runs the shell, which
    // ends as the job ends. Throws std::runtime_error when the shell does not report the start.
    // The start is awaited without taking in the terminal's output, so that a test may leave
    // the terminal unread from the job's first byte on.
    explicit ShellJob(PtyTerminal::Options program, Hangup hangup = Hangup::Default);
    ~ShellJob();

    ShellJob(const ShellJob&) = delete;
    ShellJob& operator=(const ShellJob&) = delete;

    PtyTerminal& terminal() { return *terminal_; }
    pid_t jobPid() const { return job; }

    // The shell's next report ("stopped 20", "continued", "exited 0 12", "killed 2 12"), taking
    // in the terminal's output while it waits; empty at the timeout or once the shell has gone.
    std::string nextEvent(PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);
    // The shell's next report if one has come, without waiting or taking in any output; empty
    // if none has.
    std::string reportedEvent();

    // Gives the terminal back to the stopped job and continues it, as fg does.
    void foreground();
    // Continues the stopped job with the terminal kept by the shell, as bg does.
    void background();
    // Sends the stopped job the signal and continues it, as a shell's kill does.
    void kill(int signal);

private:
    bool takeEvent(std::string& event);
    void command(const std::string& line);

    int events = -1;
    int commands = -1;
    std::string unread;
    pid_t job = -1;
    bool jobEnded = false;
    std::unique_ptr<PtyTerminal> terminal_;
};
