// Both programs end to end on a pseudo-terminal of 80 x 25: the table, the question, a whole game
// played by reading the screen, the quit word, the end of input, and the terminal as the
// programs leave it.

#include "screen/TableSize.h"
#include "tests/support/RankNames.h"
#include "tests/terminal/TerminalPrograms.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int cellsOfFlush = table::columns * table::shownRows;

// The rank held most often, typed in lower case where it is a letter.
std::string answerFor(const PtyTerminal& terminal) {
    std::string rank = heldRank(terminal);
    std::transform(rank.begin(), rank.end(), rank.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    return rank;
}

std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& bytes : writes)
        all += bytes;
    return all;
}

std::string padded(std::string text) {
    text.resize(resultWidth, ' ');
    return text;
}

void expectOpeningTable(const PtyTerminal& terminal) {
    const std::string screen = terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.text(30, 0, 8), "Score: 0") << screen;
    EXPECT_EQ(terminal.text(30, 8, 8), "Score: 0") << screen;
    EXPECT_TRUE(terminal.cell(0, 0).foreground.isIndex(0) &&
                terminal.cell(0, 0).background.isIndex(15));

    // Seven cards face up, 3 columns apart, in rank order, each glyph in its suit's colour.
    const std::vector<std::string> ranks = handRanks(terminal);
    ASSERT_EQ(ranks.size(), 7u) << screen;
    EXPECT_EQ(terminal.text(18, 1, 8), "┌──────┐") << screen;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        EXPECT_NE(rankOf(ranks[i]), 0) << "card " << i << ": " << ranks[i];
        if (i > 0) {
            EXPECT_LE(rankOf(ranks[i - 1]), rankOf(ranks[i])) << screen;
        }
        const int x = static_cast<int>(i) * 3 + 1;
        const PtyTerminal::Cell rank = terminal.cell(x, 2), suit = terminal.cell(x, 3);
        const bool red = suit.text == "♥" || suit.text == "♦";
        EXPECT_TRUE(red || suit.text == "♠" || suit.text == "♣")
            << "card " << i << ": " << suit.text;
        EXPECT_TRUE(rank.foreground.isIndex(red ? 9 : 0) && suit.foreground.isIndex(red ? 9 : 0))
            << "card " << i;
        EXPECT_TRUE(suit.background.isIndex(15));
    }

    // Seven backs, 1 column apart, showing nothing of their faces.
    EXPECT_EQ(terminal.text(0, 9, 15), "┌┌┌┌┌┌┌──────┐ ") << screen;
    for (int y = 10; y < 15; ++y)
        EXPECT_EQ(terminal.text(0, y, 15), "│││││││      │ ") << screen;
    EXPECT_EQ(terminal.text(0, 15, 15), "└└└└└└└──────┘ ") << screen;

    // The deck of 38 backs from column 17 on.
    const std::string deckTop = " " + [] {
        std::string corners;
        for (int i = 0; i < 38; ++i)
            corners += "┌";
        return corners;
    }() + "──────┐ ";
    EXPECT_EQ(terminal.text(16, 16, 47), deckTop) << screen;
}

class GameOnTerminal : public ::testing::TestWithParam<Program> {};

TEST_P(GameOnTerminal, ShowsTheFirstTableTheQuestionAndTheTypedWord) {
    PtyTerminal terminal(optionsFor(GetParam()));
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    expectOpeningTable(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, 37), question + " ");
    const std::vector<std::string> ranks = handRanks(terminal);

    // What is typed is shown after the question, in the table's colours.
    terminal.send("zz");
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "zz")) << terminal.screenText();
    EXPECT_TRUE(terminal.cell(atAnswer.x, messageRow).foreground.isIndex(0) &&
                terminal.cell(atAnswer.x, messageRow).background.isIndex(15));

    // A word that names no card brings the question back over the same table.
    std::size_t mark = terminal.bytesReceived();
    terminal.send("\n");
    ASSERT_EQ(waitForStop(terminal, mark), Stop::Question) << terminal.screenText();
    EXPECT_EQ(handRanks(terminal), ranks);
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 2), "  ");

    terminal.send("\x04");
    expectExitedNormally(terminal);
}

// The opening table reaches the terminal in one write, with the question.
TEST_P(GameOnTerminal, SendsTheFirstTableInOneWrite) {
    WriteLog log;
    PtyTerminal terminal(optionsFor(GetParam(), {}, log));
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    expectOpeningTable(terminal);
    const std::vector<std::string> writes = WriteLog::pictures(log.writes());
    ASSERT_EQ(writes.size(), 1u);
    // Every cell at most once; the blank ends of rows may be erased rather than written.
    EXPECT_LE(WriteLog::printedCharacters(writes[0]),
              cellsOfFlush + static_cast<int>(question.size()) + 1);
    EXPECT_LE(writes[0].size(), 3300u);
    ::testing::Test::RecordProperty("firstWriteBytes", static_cast<int>(writes[0].size()));
    terminal.send("\x04");
    expectExitedNormally(terminal);
}

// Asks for ranks it holds and presses a key at every message until the game ends; every stop
// for the person comes after exactly one write, of no more than the cells of a flush, with the
// table's labels in their places and the row below the message blank. The terminal is asked
// nothing but the width of a box character, its scrolling is left alone, and its modes are set
// for the game once and given back once.
TEST_P(GameOnTerminal, PlaysAWholeGameToItsResult) {
    WriteLog log;
    PtyTerminal terminal(optionsFor(GetParam(), {}, log));

    std::size_t mark = 0, largestWrite = 0, bytes = 0;
    int stops = 0, questions = 0;
    for (;;) {
        const Stop stop = waitForStop(terminal, mark);
        ASSERT_NE(stop, Stop::Timeout) << "after " << stops << " stops:\n" << terminal.screenText();
        if (stop == Stop::End)
            break;
        ++stops;
        ASSERT_LT(stops, 2000) << "the game does not end";
        const std::vector<std::string> writes = WriteLog::pictures(log.writes());
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(stops)) << terminal.screenText();
        const int cells = cellsOfFlush + (stop == Stop::Question ? 37 : 0);
        ASSERT_LE(WriteLog::printedCharacters(writes.back()), cells) << "stop " << stops;
        ASSERT_EQ(terminal.text(0, 0, 14), "Player's Hand:") << terminal.screenText();
        ASSERT_EQ(terminal.text(0, 8, 16), "Computer's Hand:") << terminal.screenText();
        ASSERT_EQ(terminal.text(0, 19, 16), "Remaining Cards:") << terminal.screenText();
        ASSERT_EQ(terminal.rowText(messageRow + 1), std::string(table::columns, ' '))
            << terminal.screenText();
        largestWrite = std::max(largestWrite, writes.back().size());
        bytes += writes.back().size();

        mark = terminal.bytesReceived();
        if (stop == Stop::KeyWait) {
            terminal.send("k");
        } else {
            ++questions;
            ASSERT_FALSE(handRanks(terminal).empty()) << terminal.screenText();
            terminal.send(answerFor(terminal) + "\n");
        }
    }
    expectExitedNormally(terminal);
    EXPECT_GT(questions, 1);

    const std::string all = joined(log.writes());
    EXPECT_EQ(all.find("\x1b[5n"), std::string::npos) << "a status request";
    EXPECT_FALSE(std::regex_search(all, std::regex("\x1b\\[[0-9;]+r"))) << "a scroll region";
    const int modesSet = log.modesSet();
    ::testing::Test::RecordProperty("modesSet", modesSet);
    EXPECT_GE(modesSet, 2);
    EXPECT_LE(modesSet, 4);

    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
    ::testing::Test::RecordProperty("stops", stops);
    ::testing::Test::RecordProperty("largestWriteBytes", static_cast<int>(largestWrite));
    ::testing::Test::RecordProperty("bytes", static_cast<int>(bytes));
    expectTerminalGivenBack(terminal);
}

// Ctrl-D at the question ends standard input on the terminal.
TEST_P(GameOnTerminal, EndOfInputAtTheQuestionEndsTheGame) {
    PtyTerminal terminal(optionsFor(GetParam()));
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    terminal.send("\x04");
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, table::columns),
              padded("Tie game!") + std::string(50, ' '));
    EXPECT_EQ(terminal.text(0, 0, 14), "Player's Hand:") << "the table stays on the screen";
    expectTerminalGivenBack(terminal);
}

// Words from a pipe, keys from the terminal: one turn is played, then the pipe is closed.
TEST_P(GameOnTerminal, ClosingAPipedInputEndsTheGame) {
    PtyTerminal::Options options = optionsFor(GetParam());
    options.inputFromPipe = true;
    PtyTerminal terminal(options);
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    terminal.writeInput(answerFor(terminal) + "\n");

    std::size_t mark = terminal.bytesReceived();
    Stop stop = Stop::KeyWait;
    for (int keys = 0; stop == Stop::KeyWait; ++keys) {
        stop = waitForStop(terminal, mark);
        ASSERT_NE(stop, Stop::Timeout) << terminal.screenText();
        ASSERT_LT(keys, 500) << terminal.screenText();
        mark = terminal.bytesReceived();
        if (stop == Stop::KeyWait)
            terminal.send("k");
    }
    if (stop == Stop::Question)
        terminal.closeInput();
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
    expectTerminalGivenBack(terminal);
}

INSTANTIATE_TEST_SUITE_P(Programs, GameOnTerminal, ::testing::Values(askcards, noquit),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct QuitCase {
    const char* name;
    Program program;
    const char* word;
    bool quits;
};

void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.program.name << " " << c.word;
}

class QuitWord : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitWord, EndsTheGameOnlyWhereThereIsAQuitCommand) {
    const QuitCase& c = GetParam();
    PtyTerminal terminal(optionsFor(c.program));
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    const std::vector<std::string> ranks = handRanks(terminal);

    const std::size_t mark = terminal.bytesReceived();
    terminal.send(std::string(c.word) + "\n");
    const Stop stop = waitForStop(terminal, mark);
    if (c.quits) {
        ASSERT_EQ(stop, Stop::End) << terminal.screenText();
        expectExitedNormally(terminal);
        EXPECT_EQ(terminal.text(0, messageRow, resultWidth), padded("Tie game!"));
        expectTerminalGivenBack(terminal);
    } else {
        ASSERT_EQ(stop, Stop::Question) << terminal.screenText();
        EXPECT_EQ(handRanks(terminal), ranks);
        terminal.send("\x04");
        expectExitedNormally(terminal);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, QuitWord,
                         ::testing::Values(QuitCase{"LowerXQuits", askcards, "x", true},
                                           QuitCase{"UpperXQuits", askcards, "X", true},
                                           QuitCase{"LowerXAsksAgain", noquit, "x", false},
                                           QuitCase{"UpperXAsksAgain", noquit, "X", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
