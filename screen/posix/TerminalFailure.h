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
