#pragma once

// The two programs as the terminal tests start them.

#include <ostream>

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
