// The Windows programs under Wine on a pseudo-terminal: Wine shows the console on the terminal,
// so what the console layer put into the console's cells is read back from a terminal emulator.

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int black = 0, brightRed = 9, brightWhite = 15;
// A step of the game shows at once; Wine's first start in a fresh prefix takes longer.
constexpr auto firstTable = 60s;
constexpr auto settled = 150ms;
constexpr auto wineExit = 20s;

std::string windowsBuild() {
    const char* set = std::getenv("ASKCARDS_WINDOWS_BUILD");
    return set != nullptr ? set : ASKCARDS_WINDOWS_BUILD;
}

PtyTerminal::Options underWine(const std::string& program) {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_WINE, windowsBuild() + "/game/" + program + ".exe"};
    if (std::getenv("WINEPREFIX") == nullptr)
        options.environment.emplace_back("WINEPREFIX", windowsBuild() + "/wine-prefix");
    options.environment.emplace_back("WINEDEBUG", "-all");
    options.environment.emplace_back("WINEDLLOVERRIDES", "mscoree,mshtml=");
    return options;
}

bool isResult(const std::string& row) {
    for (const char* result : {"Player wins!", "Computer wins!", "Tie game!"})
        if (row.rfind(result, 0) == 0)
            return true;
    return false;
}

// The question is up and the console reads a line.
bool showsQuestion(const PtyTerminal& terminal) {
    return terminal.echoIsOff() && terminal.text(0, messageRow, 36) == question &&
           terminal.cursor() == atAnswer;
}

bool waitForQuestion(PtyTerminal& terminal, PtyTerminal::Milliseconds timeout = 10s) {
    return terminal.waitUntil([&] { return showsQuestion(terminal); }, timeout);
}

std::string describe(const PtyTerminal::Colour& colour) {
    return colour.isDefault ? "default" : std::to_string(colour.index);
}

// A card shows its rank and suit in red for hearts and diamonds, in black for the others, on
// the table's bright white.
void expectCardColours(const PtyTerminal& terminal, int x, int y) {
    for (const PtyTerminal::Position at : {PtyTerminal::Position{x + 1, y + 1}, {x + 1, y + 2}}) {
        const PtyTerminal::Cell cell = terminal.cell(at.x, at.y);
        const std::string suit = terminal.text(x + 1, y + 2, 1);
        const bool red = suit == "\u2665" || suit == "\u2666";
        EXPECT_TRUE(cell.foreground.isIndex(red ? brightRed : black))
            << "card at column " << x << " '" << cell.text << "' foreground "
            << describe(cell.foreground) << "\n"
            << terminal.screenText();
        EXPECT_TRUE(cell.background.isIndex(brightWhite))
            << "card at column " << x << " background " << describe(cell.background);
    }
}

// Wine takes its time to end a program and its console.
void expectEndedAndGivenBack(PtyTerminal& terminal) {
    expectExitedNormally(terminal, wineExit);
    expectTerminalGivenBack(terminal);
}

TEST(WineGame, FirstTableShowsItsGlyphsAndColours) {
    PtyTerminal terminal(underWine("askcards"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();

    EXPECT_EQ(terminal.rowText(0).substr(0, 38), "Player's Hand:                Score: 0");
    EXPECT_EQ(terminal.rowText(8).substr(0, 38), "Computer's Hand:              Score: 0");
    EXPECT_EQ(terminal.text(0, 19, 16), "Remaining Cards:");
    std::string top, bottom, backs, deck;
    for (int i = 0; i < 6; ++i) {
        top += "\u250C\u2500\u2500";
        bottom += "\u2514\u2500\u2500";
    }
    top += "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2510";
    bottom += "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518";
    EXPECT_EQ(terminal.text(0, 1, 26), top);
    EXPECT_EQ(terminal.text(0, 7, 26), bottom);
    for (int i = 0; i < 6; ++i)
        backs += "\u250C";
    EXPECT_EQ(terminal.text(0, 9, 14), backs + "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2510");
    // 38 cards are left, drawn as backs one column apart.
    for (int i = 0; i < 37; ++i)
        deck += "\u250C";
    EXPECT_EQ(terminal.text(17, 16, 45), deck + "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2510");

    const std::vector<std::string> ranks = handRanks(terminal);
    ASSERT_EQ(ranks.size(), 7u) << terminal.screenText();
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const int x = 3 * static_cast<int>(i);
        const std::string suit = terminal.text(x + 1, 3, 1);
        EXPECT_TRUE(suit == "\u2660" || suit == "\u2663" || suit == "\u2665" || suit == "\u2666")
            << "card " << i << " shows '" << suit << "'";
        expectCardColours(terminal, x, 1);
    }
    // Borders in black, and the whole table, blanks and card interiors included, on bright white.
    for (const PtyTerminal::Position at :
         {PtyTerminal::Position{0, 1}, {25, 7}, {17, 16}, {61, 22}}) {
        EXPECT_TRUE(terminal.cell(at.x, at.y).foreground.isIndex(black)) << at.x << "," << at.y;
    }
    for (const PtyTerminal::Position at :
         {PtyTerminal::Position{79, 0}, {22, 4}, {10, 12}, {60, 18}, {79, 22}, {50, 23}}) {
        EXPECT_TRUE(terminal.cell(at.x, at.y).background.isIndex(brightWhite))
            << at.x << "," << at.y << " background "
            << describe(terminal.cell(at.x, at.y).background);
    }
    // Row 24 is not the table's.
    EXPECT_TRUE(terminal.cell(0, 24).isBlank());
    EXPECT_FALSE(terminal.cell(0, 24).background.isIndex(brightWhite));
}

TEST(WineGame, WholeGameIsPlayedToItsResult) {
    PtyTerminal terminal(underWine("askcards-noquit"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    int questions = 0, keys = 0;
    // A game lasts some dozens of turns; the bound only keeps a broken game from running on.
    for (int step = 0; step < 1000 && !isResult(terminal.rowText(messageRow)); ++step) {
        const std::size_t mark = terminal.bytesReceived();
        if (terminal.text(0, messageRow, 36) == question) {
            // A rank of the hand is always accepted.
            const std::vector<std::string> ranks = handRanks(terminal);
            ASSERT_FALSE(ranks.empty()) << terminal.screenText();
            terminal.send(ranks[static_cast<std::size_t>(step) % ranks.size()] + "\r");
            ++questions;
        } else {
            terminal.send(" ");
            ++keys;
        }
        // Each answer brings a new picture; it is whole once the output pauses.
        ASSERT_TRUE(terminal.waitUntil([&] { return terminal.bytesReceived() > mark; }))
            << "no answer to step " << step << "\n"
            << terminal.screenText();
        while (!terminal.staysQuiet(settled)) {
        }
    }
    EXPECT_TRUE(isResult(terminal.rowText(messageRow))) << terminal.screenText();
    EXPECT_GT(questions, 0);
    EXPECT_GT(keys, 0);
    expectEndedAndGivenBack(terminal);
    // The scores count the books laid down: 13 in all.
    EXPECT_LE(std::stoi(terminal.text(37, 0, 2)) + std::stoi(terminal.text(37, 8, 2)), 13);
    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
}

TEST(WineGame, QuitCommandEndsTheGameAndGivesTheConsoleBack) {
    PtyTerminal terminal(underWine("askcards"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    terminal.send("x\r");
    expectEndedAndGivenBack(terminal);
    EXPECT_TRUE(isResult(terminal.rowText(messageRow))) << terminal.screenText();
}

TEST(WineGame, WithoutTheQuitCommandXIsAskedAgainAndCtrlCGivesTheConsoleBack) {
    PtyTerminal terminal(underWine("askcards-noquit"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    // The echo of the typed line goes where the question left the cursor.
    terminal.send("x");
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "x")) << terminal.screenText();
    const std::size_t mark = terminal.bytesReceived();
    terminal.send("\r");
    ASSERT_TRUE(terminal.waitUntil([&] {
        return terminal.bytesReceived() > mark && showsQuestion(terminal) &&
               terminal.text(atAnswer.x, messageRow, 1) == " ";
    })) << terminal.screenText();
    EXPECT_FALSE(terminal.hasExited());

    terminal.send("\x03");
    ASSERT_TRUE(terminal.waitForExit(wineExit).has_value()) << terminal.screenText();
    expectTerminalGivenBack(terminal);
}

} // namespace
