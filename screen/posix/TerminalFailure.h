#pragma once

#include <string>

// The program's name, for the lines it shows of itself; told once by the console.
std::string programName();
void nameProgram(const std::string& name);

// Ends the program with one line on standard error, for a terminal it cannot show the game on;
// the terminal is given back first.
[[noreturn]] void giveUp(const std::string& why);
[[noreturn]] void cannotWrite(int error);
// The lines go wherever standard output goes, and standard output is all that is written to.
[[noreturn]] void cannotWriteLines(int error);
// Standard input that cannot be read is no end of the game, and no success.
[[noreturn]] void cannotRead(int error);
// A read of the descriptor, one of standard input's, failed with the error: where that is the
// input's end, a terminal that has hung up, this returns; else the program ends saying why.
void readFailed(int fd, int error);
