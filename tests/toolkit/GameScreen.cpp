#include "tests/toolkit/GameScreen.h"

#include "tests/support/ResultLine.h"
#include "tests/support/ShownHand.h"

#include <gtest/gtest.h>
#include <map>
#include <termios.h>
#include <utility>

namespace {

std::string colourName(const PtyTerminal::Colour& colour) {
    return colour.isDefault ? std::string("-") : std::to_string(colour.index);
}

} // namespace

const std::string question = "What card would you like to ask for?";

const char* stopName(Stop stop) {
    switch (stop) {
    case Stop::Question:
        return "question";
    case Stop::KeyWait:
        return "key wait";
    case Stop::End:
        return "end";
    case Stop::Timeout:
        break;
    }
    return "timeout";
}

void PrintTo(Stop stop, std::ostream* out) {
    *out << stopName(stop);
}

namespace {

// The stop the screen shows, with output newer than the mark; Timeout where it shows none.
Stop shownStop(PtyTerminal& terminal, std::size_t mark) {
    if (terminal.outputEnded())
        return Stop::End;
    if (terminal.bytesReceived() <= mark)
        return Stop::Timeout;
    // The question may stand with a line typed ahead after it, the cursor after the line.
    const PtyTerminal::Position at = terminal.cursor();
    if (at.y == messageRow && at.x >= atAnswer.x &&
        terminal.text(0, messageRow, static_cast<int>(question.size())) == question)
        return Stop::Question;
    const tcflag_t modes = terminal.modes().c_lflag;
    if ((modes & ECHO) == 0 && at == afterFlush)
        return Stop::KeyWait;
    return Stop::Timeout;
}

} // namespace

// The screen alone cannot tell a stop: the game reads its keys unechoed at the question as at a
// message, and the picture of a stop may come in more than one read. A stop is one where the
// program then waits in a read with all its input taken, and the screen shows it still.
Stop waitForStop(PtyTerminal& terminal, std::size_t mark, PtyTerminal::Milliseconds timeout) {
    Stop stop = Stop::Timeout;
    const bool stopped = terminal.waitUntil(
        [&] {
            stop = shownStop(terminal, mark);
            if (stop != Stop::Question && stop != Stop::KeyWait)
                return stop == Stop::End;
            const bool waits = terminal.waitsInARead();
            // What the program wrote before it went back to its read, or before it ended (which
            // ends the wait too), counts as well.
            stop = shownStop(terminal, mark);
            return stop == Stop::End || (waits && stop != Stop::Timeout);
        },
        timeout);
    return stopped ? stop : Stop::Timeout;
}

Stop waitForRest(PtyTerminal& terminal, std::size_t mark, PtyTerminal::Milliseconds timeout) {
    return waitForStop(terminal, mark, timeout);
}

std::vector<std::string> tablePicture(const PtyTerminal& terminal) {
    std::vector<std::string> rows;
    for (int y = 0; y <= messageRow; ++y) {
        std::string row;
        for (int x = 0; x < terminal.columns(); ++x) {
            const PtyTerminal::Cell cell = terminal.cell(x, y);
            // The foreground of a blank is not seen, so it is not told.
            row += cell.isBlank() ? " /-/" + colourName(cell.background) + " "
                                  : cell.text + "/" + colourName(cell.foreground) + "/" +
                                        colourName(cell.background) + " ";
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> inAscii(std::vector<std::string> picture) {
    const std::pair<std::string, std::string> standIns[] = {
        {"┌", "+"}, {"┐", "+"}, {"└", "+"}, {"┘", "+"}, {"─", "-"},
        {"│", "|"}, {"♠", "S"}, {"♣", "C"}, {"♥", "H"}, {"♦", "D"},
    };
    for (std::string& row : picture)
        for (const auto& [glyph, ascii] : standIns)
            for (std::size_t at = row.find(glyph); at != std::string::npos;
                 at = row.find(glyph, at))
                row.replace(at, glyph.size(), ascii);
    return picture;
}

void expectTableLabels(const PtyTerminal& terminal) {
    const std::string screen = terminal.screenText();
    EXPECT_EQ(terminal.text(0, 0, 14), "Player's Hand:") << screen;
    EXPECT_EQ(terminal.text(30, 0, 7), "Score: ") << screen;
    EXPECT_EQ(terminal.text(0, 8, 16), "Computer's Hand:") << screen;
    EXPECT_EQ(terminal.text(30, 8, 7), "Score: ") << screen;
    EXPECT_EQ(terminal.text(0, 19, 16), "Remaining Cards:") << screen;
}

std::vector<std::string> handRanks(const PtyTerminal& terminal) {
    return shownHand(terminal.columns(), {"┌", "│"},
                     [&terminal](int x, int y) { return terminal.text(x, y, 1); });
}

std::string heldRank(const PtyTerminal& terminal) {
    const std::vector<std::string> ranks = handRanks(terminal);
    if (ranks.empty())
        return "none";
    std::map<std::string, int> counts;
    for (const std::string& rank : ranks)
        ++counts[rank];
    std::string best = ranks.front();
    for (const std::string& rank : ranks)
        if (counts[rank] > counts[best])
            best = rank;
    return best;
}

int personsScore(const PtyTerminal& terminal) {
    return std::stoi(terminal.text(37, 0, 2));
}

int computersScore(const PtyTerminal& terminal) {
    return std::stoi(terminal.text(37, 8, 2));
}

std::string resultFor(const PtyTerminal& terminal) {
    return resultLine(personsScore(terminal), computersScore(terminal));
}

namespace {

// Under the first character of every rank on row 2 stands a suit, and both are in the suit's
// colour on the table's bright white.
void expectSuitUnderEveryRank(const PtyTerminal& terminal) {
    constexpr int black = 0, brightRed = 9, brightWhite = 15;
    for (int x = 0; x < terminal.columns(); ++x) {
        const std::string rank = terminal.text(x, 2, 1);
        if (rank == "│" || rank == " " || rank == "0")
            continue;
        const PtyTerminal::Cell suit = terminal.cell(x, 3);
        const bool red = suit.text == "♥" || suit.text == "♦";
        EXPECT_TRUE(red || suit.text == "♠" || suit.text == "♣") << "column " << x;
        for (const PtyTerminal::Cell& glyph : {terminal.cell(x, 2), suit}) {
            EXPECT_TRUE(glyph.foreground.isIndex(red ? brightRed : black)) << "column " << x;
            EXPECT_TRUE(glyph.background.isIndex(brightWhite)) << "column " << x;
        }
    }
}

} // namespace

void expectHandShownWithin(const PtyTerminal& terminal, int rightEdge) {
    expectSuitUnderEveryRank(terminal);
    for (int y = 1; y <= 7; ++y) {
        const std::string corner = y == 1 ? "┐" : y == 7 ? "┘" : "│";
        EXPECT_EQ(terminal.text(rightEdge, y, 1), corner) << "row " << y;
        const int rest = terminal.columns() - rightEdge - 1;
        EXPECT_EQ(terminal.text(rightEdge + 1, y, rest),
                  std::string(static_cast<std::size_t>(rest), ' '))
            << "row " << y << "\n"
            << terminal.screenText();
    }
}
