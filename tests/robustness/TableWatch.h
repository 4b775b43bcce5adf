#pragma once

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Playing askcards on the emulated terminal, beyond what GameScreen reads: the program started,
// and the game brought to a stop and played out.

// askcards on a terminal of 80 x 25, its words typed on the terminal or written to a pipe.
PtyTerminal::Options game(bool inputFromPipe = false);

// The terminal's echo and line editing and the cursor, for failure messages.
std::string describeModes(const PtyTerminal& terminal);

// Words typed on the terminal, or written to standard input where it is a pipe.
void typeWords(PtyTerminal& terminal, const std::string& words, bool throughPipe);

// Brings a game just started to its first question, or on to a key wait by asking for ranks
// held until a message waits for a key; the stop reached. Words go to standard input, a pipe or
// the terminal.
Stop bringTo(PtyTerminal& terminal, Stop wanted, bool wordsThroughPipe = false);

// Plays on from where the game stops to its end: a key at every key wait, the quit word at the
// question; the last stop.
Stop quitGame(PtyTerminal& terminal, Stop at, bool wordsThroughPipe = false);

// Sends the keys at the stop the game is at, and expects play to go on: some output and a stop
// after it, and at the question the rank the keys ask for played (the hand changes, or a message
// waits for a key). The stop that follows; Timeout when none came.
Stop playOn(PtyTerminal& terminal, Stop at, const std::string& keys);

// A test case's name for the stop it is run at.
std::string stopCaseName(const ::testing::TestParamInfo<Stop>& info);

// Changes the terminal's size back and forth, so that the whole table is sent again each time,
// without taking in the terminal's output, until the terminal can take no more: the program
// holds the rest of a table it could not write. False when it never comes to that.
bool fillTheTerminal(PtyTerminal& terminal, pid_t program);

// Sends the program input by the given means, and waits without taking in the terminal's output
// until the program has read more than it had and waits again; false at the timeout.
bool inputTaken(pid_t program, const std::function<void()>& send);

// Waits for the program to end without taking in the terminal's output, so that a terminal that
// is not read stays full; the milliseconds it took, or -1 at the timeout.
long millisecondsUntilExit(const PtyTerminal& terminal, PtyTerminal::Milliseconds timeout);
