/*
 * Ends the program when its terminal or input fails: the failure functions put strerror's words
 * for the error into a line that giveUp writes after handing the terminal back.
 */
#include "TerminalFailure.h"

#include "PosixSignals.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string& nameGiven() {
    static std::string name = "askcards";
    return name;
}

} // namespace

std::string programName() {
    return nameGiven();
}

void nameProgram(const std::string& name) {
    nameGiven() = name;
}

void giveUp(const std::string& why) {
    // NeverWait, so that a terminal taking no output cannot hold up the exit.
    posixSignals::leaveTerminal(posixSignals::Output::NeverWait);
    const std::string line = programName() + ": " + why + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(EXIT_FAILURE);
}

void cannotWrite(int error) {
    giveUp(std::string("cannot write to the terminal: ") + std::strerror(error));
}

void cannotWriteLines(int error) {
    giveUp(std::string("cannot write to standard output: ") + std::strerror(error));
}

void cannotRead(int error) {
    giveUp(std::string("cannot read standard input: ") + std::strerror(error));
}

void readFailed(int fd, int error) {
    // EIO from a file or a pipe is no hang-up and still ends the program.
    if (error == EIO && ::isatty(fd))
        return;
    cannotRead(error);
}
