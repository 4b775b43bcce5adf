#pragma once

#include "tests/toolkit/PtyTerminal.h"

#include <chrono>
#include <string>

// How a program on the terminal ends and what it leaves behind, and the time it may take.

// Time for a program, even under the sanitizers, to end or to show the table again.
constexpr PtyTerminal::Milliseconds promptly{3000};

long millisecondsSince(std::chrono::steady_clock::time_point start);

// "exited with 0", "killed by Interrupt", for failure messages.
std::string describeStatus(int status);

// The program ends within the time, with exit status 0.
void expectExitedNormally(PtyTerminal& terminal, PtyTerminal::Milliseconds timeout = promptly);

// The terminal's modes as they were before the program ran, in every flag and control character.
void expectModesAsBefore(const PtyTerminal& terminal);

// The modes as before, the terminal's own colours for what is written next, and the cursor at
// the start of an empty line below the table.
void expectTerminalGivenBack(PtyTerminal& terminal);
