#pragma once

#include "tests/terminal/PtyTerminal.h"

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// Reading the game off the emulated terminal: where it waits for the person, the person's hand,
// the table's picture, and the terminal as the game leaves it.

constexpr int messageRow = 23;
// The cursor after the question and the blank that follows it.
constexpr PtyTerminal::Position atAnswer{37, messageRow};
// Where a flush of rows 0 to 23 leaves the cursor on 80 columns.
constexpr PtyTerminal::Position afterFlush{79, messageRow};
extern const std::string question;

enum class Stop { Question, KeyWait, End, Timeout };
const char* stopName(Stop stop);
void PrintTo(Stop stop, std::ostream* out);
// The terminal's echo and line editing and the cursor, for failure messages.
std::string describeModes(const PtyTerminal& terminal);

// Waits until the game stops for the person with output newer than the mark: at the question
// (echo on, the cursor after it), at a message (echo off for the key read, the whole flush in),
// or at its end.
Stop waitForStop(PtyTerminal& terminal, std::size_t mark,
                 PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);

constexpr PtyTerminal::Milliseconds restTime{150};

// As waitForStop, but only a stop where the program stays silent for the rest time and waits in a
// read counts: the question shown between two of many words already typed goes by.
Stop waitForRest(PtyTerminal& terminal, std::size_t mark,
                 PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);

// The ranks of the person's hand in the order shown.
std::vector<std::string> handRanks(const PtyTerminal& terminal);
// The rank held most often, as the person would type it.
std::string heldRank(const PtyTerminal& terminal);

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
