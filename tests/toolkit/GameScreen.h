#pragma once

#include "screen/TableSize.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// Reading the game off an emulated terminal of 80 x 25: where it stops for the person, the
// table, the person's hand as shown, and the result its scores call for.

constexpr int messageRow = table::shownRows - 1;
// The cursor after the question and the blank that follows it.
constexpr PtyTerminal::Position atAnswer{37, messageRow};
// Where a flush of rows 0 to 23 leaves the cursor on 80 columns.
constexpr PtyTerminal::Position afterFlush{79, messageRow};
extern const std::string question;
// The result line is written this wide, blanks after its words.
constexpr int resultWidth = 30;

enum class Stop { Question, KeyWait, End, Timeout };
const char* stopName(Stop stop);
void PrintTo(Stop stop, std::ostream* out);

// Waits until the game stops for the person with output newer than the mark: at the question
// (the cursor after it, or after a line typed ahead), at a message (echo off for the key read,
// the whole flush in), or at its end.
Stop waitForStop(PtyTerminal& terminal, std::size_t mark,
                 PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);

// As waitForStop, but only a stop where the program then waits in a read with all its input
// taken counts: the question shown between two of many words already typed goes by.
Stop waitForRest(PtyTerminal& terminal, std::size_t mark,
                 PtyTerminal::Milliseconds timeout = PtyTerminal::defaultTimeout);

// Rows 0 to 23, one string per row, each cell as its text and its colours.
std::vector<std::string> tablePicture(const PtyTerminal& terminal);
// The same picture with every box and suit glyph replaced by its ASCII stand-in ('+' at the
// corners, '-' and '|' along the edges, the suits' letters): what the table drawn in ASCII shows.
std::vector<std::string> inAscii(std::vector<std::string> picture);
// The labels of the table at their places.
void expectTableLabels(const PtyTerminal& terminal);

// The ranks of the person's hand in the order shown.
std::vector<std::string> handRanks(const PtyTerminal& terminal);
// The rank held most often, the first shown of those held as often; "none" for an empty hand.
std::string heldRank(const PtyTerminal& terminal);
// Every card of the person's hand shows its rank and, under the rank's first character, its
// suit, both in the suit's colour on the table's bright white; the row of cards, rows 1 to 7,
// ends at the given column, and nothing of it lies beyond.
void expectHandShownWithin(const PtyTerminal& terminal, int rightEdge);

// The scores shown after "Score: " on the person's and on the computer's label rows.
int personsScore(const PtyTerminal& terminal);
int computersScore(const PtyTerminal& terminal);

// The result line, padded to its width, that the scores shown call for.
std::string resultFor(const PtyTerminal& terminal);
