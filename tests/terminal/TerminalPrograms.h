#pragma once

// The two programs as the terminal tests start them.

#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <ostream>
#include <string>
#include <vector>

struct Program {
    const char* name; // in the names of tests
    const char* path;
    bool quitCommand;
    const char* command; // as it is typed, and as its own messages name it
};

inline void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

inline const Program askcards{"askcards", ASKCARDS_PROGRAM, true, "askcards"};
inline const Program noquit{"noquit", ASKCARDS_NOQUIT_PROGRAM, false, "askcards-noquit"};

// The program with the arguments on a terminal of 80 x 25.
inline PtyTerminal::Options optionsFor(const Program& program,
                                       const std::vector<std::string>& arguments = {}) {
    PtyTerminal::Options options;
    options.argv = {program.path};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    return options;
}

// The same, each of its writes to standard output recorded in the log.
inline PtyTerminal::Options
optionsFor(const Program& program, const std::vector<std::string>& arguments, const WriteLog& log) {
    PtyTerminal::Options options = optionsFor(program, arguments);
    options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
    return options;
}
