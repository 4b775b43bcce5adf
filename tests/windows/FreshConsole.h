#pragma once

// A test program of the Windows console runs in a console of its own: a test runner gives it
// pipes and, under Wine, no console at all. The first run starts the program again in a new
// console without a window, sharing standard output and error with it; that second run holds the
// tests.

#include <windows.h>

namespace freshconsole {

// True in the run that has a console of its own.
bool isInside();

// Starts this program again, with the same arguments, in a new console; returns its exit status.
int runInside();

// Standard output and input go to this console; the test's own report still goes to the runner.
void useThisConsole();

} // namespace freshconsole
