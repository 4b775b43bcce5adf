#pragma once

// The stand-in console that the tests link in place of a terminal: it reads its words from a
// scripted input text and its key presses from a scripted count, and keeps what was shown on an
// emulated 80 x 25 console, plus a transcript of every question and every key wait, and all that
// the game said for the lines.

#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scripted {

struct ShownCell {
    std::uint8_t character = ' ';
    std::uint16_t attribute = attributes::terminalDefault;
};

// The table as the console showed it when a word was read, beside what had been said by then.
struct TableAtRead {
    std::size_t saidSoFar = 0; // bytes of Record::said
    std::vector<std::string> hand;
    int computerCards = 0, deckCards = 0;
    std::string playerScore, computerScore; // the numbers after "Score: "
};

struct Record {
    static constexpr int columns = table::columns;
    static constexpr int rows = table::rows;
    // The top-left corner of a card's box, in code page 437.
    static constexpr std::uint8_t boxCorner = 218;

    // The emulated console, column x, row y at [y][x].
    ShownCell cells[rows][columns];
    // One line per read: "key: <row 23>" at each key wait, "ask: <row 23> -> <word>" at each
    // word read, where <row 23> is the console's row 23 without its trailing blanks.
    std::vector<std::string> transcript;
    int characterWrites = 0;
    int keyWaits = 0;
    int wordReads = 0;
    // Set when a read came after the input had already ended and been reported once.
    int readsAfterEnd = 0;
    // The window's title, empty when none is set or the console has been given back.
    std::string title;
    // Everything said, as the lines would carry it.
    std::string said;
    // One for each word read.
    std::vector<TableAtRead> tables;

    // Row y of the console as text (code page 437 bytes), trailing blanks removed.
    std::string row(int y) const;
    // How many card boxes start on row y: each card of a pile leaves its top-left corner showing.
    int boxesOnRow(int y) const;
    // The ranks of the person's hand, left to right, as the console shows them.
    std::vector<std::string> handShown() const;
};

// A fresh console: nothing shown, no input, no keys, an empty transcript. It keeps a record of
// both forms, the table and the lines, whichever it says it shows.
void reset();

// From the next game made on, the console says that it tells the game in lines: a line with no
// word on it is then an answer of its own, as on a real console that tells the lines.
void tellLines();

// Appends to standard input, as if typed; words are taken from it as from a terminal.
void type(const std::string& text);

// Makes n more key presses available. When none are left, the keyboard cannot be read and a key
// wait ends at once, as on a console without a keyboard.
void pressKeys(int count);

// What was shown and read so far. Standard input ends where the typed text ends.
const Record& record();

} // namespace scripted
