#pragma once

#include <functional>
#include <string>

// The waits for the person: each watches, beside its descriptor, for what the signal handlers
// leave to do, and has it done (attend) before it goes on; attend is also due after the
// milliseconds dueWithin tells (-1 for no time), for a picture held until then.
class InputWait {
public:
    InputWait(std::function<void()> attend, std::function<int()> dueWithin);

    // Until the descriptor has something to read (or an end or error to report).
    void until(int fd);
    // What the signal handlers left to do, done now: for input that was read ahead.
    void attendNow() { attend(); }
    // What the descriptor has, appended: a line at a time from a terminal, in blocks from a pipe
    // or file. An input left non-blocking by another program is waited for like any other.
    // False at its end; an error that is no end ends the program.
    bool readSome(int fd, std::string& bytes);

    static bool readyWithin(int fd, int milliseconds);
    static void untilWritable(int fd);

private:
    std::function<void()> attend;
    std::function<int()> dueWithin;
};
