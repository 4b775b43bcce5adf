#pragma once

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cstddef>
#include <string>
#include <vector>

// Reading the game off the emulated terminal, beyond what GameScreen reads: a stop where the game
// rests, the game brought to a stop and played out, the table's picture, and the terminal as the
// game leaves it.

// The terminal's echo and line editing and the cursor, for failure messages.
std::string describeModes(const PtyTerminal& terminal);

constexpr PtyTerminal::Milliseconds restTime{150};

// As waitForStop, but only a stop where the program stays silent for the rest time and waits in a
// read counts: the question shown between two of many words already typed goes by.
Stop waitForRest(PtyTerminal& terminal, std::size_t mark,
                 PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);

// Words typed on the terminal, or written to standard input where it is a pipe.
void typeWords(PtyTerminal& terminal, const std::string& words, bool throughPipe);

// Brings a game just started to its first question, or on to a key wait by asking for ranks
// held until a message waits for a key; the stop reached. Words go to standard input, a pipe or
// the terminal.
Stop bringTo(PtyTerminal& terminal, Stop wanted, bool wordsThroughPipe = false);

// Plays on from where the game stops to its end: a key at every key wait, the quit word at the
// question; the last stop.
Stop quitGame(PtyTerminal& terminal, Stop at, bool wordsThroughPipe = false);

// Rows 0 to 23, one string per row, each cell as its text and its colours.
std::vector<std::string> tablePicture(const PtyTerminal& terminal);
// The labels of the table at their places.
void expectTableLabels(const PtyTerminal& terminal);

// The terminal's modes as they were before the program ran, in every flag and control character.
void expectModesAsBefore(const PtyTerminal& terminal);
// The modes as before, the terminal's own colours for what is written next, and the cursor at
// the start of an empty line.
void expectTerminalGivenBack(PtyTerminal& terminal);
