// The Windows programs under Wine on a pseudo-terminal: Wine shows the console on the terminal,
// so what the console layer put into the console's cells is read back from a terminal emulator.

#include "SizeNotice.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/LinesModel.h"
#include "tests/toolkit/ProcessStat.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WideHand.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int black = 0, brightRed = 9, brightWhite = 15;
// A step of the game shows at once; Wine's first start in a fresh prefix takes longer.
constexpr auto firstTable = 60s;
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

std::string winePrefix() {
    const char* set = std::getenv("WINEPREFIX");
    return set != nullptr ? set : windowsBuild() + "/wine-prefix";
}

// The Wine server of the prefix, through which every request of a program to its console
// passes; -1 when none runs.
pid_t wineServer() {
    const std::string wanted = "WINEPREFIX=" + winePrefix();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || !name.starts_with("wineserver"))
            continue;
        std::ifstream environment(entry.path() / "environ");
        for (std::string setting; std::getline(environment, setting, '\0');)
            if (setting == wanted)
                return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
    return -1;
}

struct Look {
    bool asleep = true;
    long bytesRead = 0;
};

// Under Wine the program waits for its console in a read of the server's answer, and the console
// waits in a read of the terminal, each in a process of its own: the programs on the terminal
// rest when every thread of theirs sleeps in a read, and the server sleeps too.
Look lookAtWine(const PtyTerminal& terminal, pid_t server) {
    Look look;
    const std::optional<ProcessStat> stat = readProcessStat(terminal.pid());
    const pid_t group =
        stat && stat->terminalForeground > 0 ? stat->terminalForeground : terminal.pid();
    for (const pid_t pid : processesInGroup(group)) {
        const std::optional<ProcessStat> member = readProcessStat(pid);
        if (!member || member->state == 'Z')
            continue;
        for (const pid_t thread : threadsOf(pid))
            look.asleep = look.asleep && threadBlockedWaitingForInput(pid, thread);
        look.bytesRead += bytesReadBy(pid);
    }
    if (server > 0) {
        const std::optional<long> call = waitedSystemCall(server);
        look.asleep = look.asleep && call && (*call == SYS_epoll_wait || *call == SYS_epoll_pwait);
    }
    return look;
}

// Asleep at two looks, with nothing read, typed or written in between.
bool wineWaits(PtyTerminal& terminal, pid_t server) {
    while (terminal.pump()) {
    }
    if (terminal.outputEnded())
        return false;
    const Look first = lookAtWine(terminal, server);
    if (!first.asleep || terminal.typedPending() != 0 || terminal.pump())
        return false;
    const Look second = lookAtWine(terminal, server);
    return second.asleep && second.bytesRead == first.bytesRead;
}

// Once the game has answered (output newer than the mark) and waits again: at the question, at a
// message's key wait, or at the result.
Stop waitForWineRest(PtyTerminal& terminal, std::size_t mark) {
    if (!terminal.waitUntil([&] { return terminal.bytesReceived() > mark; }))
        return Stop::Timeout;
    const pid_t server = wineServer();
    if (!terminal.waitUntil([&] { return wineWaits(terminal, server); }) && !terminal.outputEnded())
        return Stop::Timeout;
    if (isResult(terminal.rowText(messageRow)))
        return Stop::End;
    return showsQuestion(terminal) ? Stop::Question : Stop::KeyWait;
}

// The answer, then the key waits that follow it, up to the next question.
Stop answerAndPassKeyWaits(PtyTerminal& terminal, const std::string& answer) {
    std::size_t mark = terminal.bytesReceived();
    terminal.send(answer + "\r");
    Stop stop = waitForWineRest(terminal, mark);
    while (stop == Stop::KeyWait) {
        mark = terminal.bytesReceived();
        terminal.send(" ");
        stop = waitForWineRest(terminal, mark);
    }
    return stop;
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

std::vector<std::string> firstTableOf(PtyTerminal::Options options) {
    PtyTerminal terminal(options);
    if (!waitForQuestion(terminal, firstTable))
        return {"no question:", terminal.screenText()};
    std::vector<std::string> table = tablePicture(terminal);
    terminal.send("\x03");
    terminal.waitForExit(wineExit);
    return table;
}

// The first row that differs, in place of two whole pictures.
void expectSamePicture(const std::vector<std::string>& shown,
                       const std::vector<std::string>& expected, const std::string& label) {
    ASSERT_EQ(shown.size(), expected.size()) << label << ": " << shown.front();
    for (std::size_t y = 0; y < shown.size(); ++y)
        if (shown[y] != expected[y]) {
            ADD_FAILURE() << label << ", row " << y << ":\n  " << shown[y] << "\nexpected\n  "
                          << expected[y];
            return;
        }
}

// --ascii draws the same table in printable ASCII: every cell where it stands with the glyphs, in
// the same colours, hearts and diamonds still red. A console whose code page is an East Asian one
// (Wine gives a program the code page of its locale: 932 for Japanese, 936 and 950 for Chinese,
// 949 for Korean) draws the box characters wide, and gets the ASCII table by itself. (The Wine
// console writes to the terminal in the host's character set: where the host lacks these locales
// it shows only ASCII, so the glyphs would show there as '?'.)
TEST(WineGame, AsciiTableStandsWhereTheGlyphsDo) {
    PtyTerminal::Options options = underWine("askcards");
    options.argv.insert(options.argv.end(), {"--deal", "42"});
    const std::vector<std::string> glyphs = firstTableOf(options);
    const std::vector<std::string> ascii = inAscii(glyphs);
    ASSERT_NE(ascii, glyphs) << glyphs.front();
    for (const std::string& row : ascii)
        for (const char c : row)
            ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << row;

    PtyTerminal::Options chosen = options;
    chosen.argv.push_back("--ascii");
    expectSamePicture(firstTableOf(chosen), ascii, "--ascii");
    for (const char* locale : {"ja_JP.UTF-8", "zh_CN.UTF-8", "ko_KR.UTF-8", "zh_TW.UTF-8"}) {
        PtyTerminal::Options eastAsian = options;
        eastAsian.environment.emplace_back("LC_ALL", locale);
        expectSamePicture(firstTableOf(eastAsian), ascii, locale);
    }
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
        ASSERT_NE(waitForWineRest(terminal, mark), Stop::Timeout)
            << "no answer to step " << step << "\n"
            << terminal.screenText();
    }
    EXPECT_TRUE(isResult(terminal.rowText(messageRow))) << terminal.screenText();
    EXPECT_GT(questions, 0);
    EXPECT_GT(keys, 0);
    expectEndedAndGivenBack(terminal);
    // The scores count the books laid down: 13 in all.
    EXPECT_LE(personsScore(terminal) + computersScore(terminal), 13);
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

// A finished line with no word brings the table and the question back, the cursor after the
// question, however often it comes: the echo of the next line cannot run down the console.
TEST(WineGame, LineWithNoWordBringsTheTableAndTheQuestionBack) {
    PtyTerminal terminal(underWine("askcards"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    const std::vector<std::string> table = tablePicture(terminal);
    for (const char* line : {"\r", "  \r", "\r"}) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(line);
        ASSERT_EQ(waitForWineRest(terminal, mark), Stop::Question) << terminal.screenText();
        EXPECT_EQ(tablePicture(terminal), table);
        EXPECT_EQ(terminal.rowText(messageRow + 1),
                  std::string(static_cast<std::size_t>(terminal.columns()), ' '));
    }
    terminal.send("x\r");
    expectEndedAndGivenBack(terminal);
}

// Keys typed at key waits beyond the one that ends each wait are not the unseen start of the next
// answer: the question starts on an empty line, and a rank held is played.
TEST(WineGame, KeysLeftFromKeyWaitsAreDroppedAtTheQuestion) {
    PtyTerminal terminal(underWine("askcards-noquit"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    Stop stop = Stop::Question;
    for (int asked = 0; asked < 20 && stop == Stop::Question; ++asked) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(heldRank(terminal) + "\r");
        stop = waitForWineRest(terminal, mark);
    }
    ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
    for (int waits = 0; waits < 50 && stop == Stop::KeyWait; ++waits) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send("k" + std::string(40, 'z'));
        stop = waitForWineRest(terminal, mark);
    }
    ASSERT_EQ(stop, Stop::Question) << terminal.screenText();

    const std::vector<std::string> hand = handRanks(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.send(heldRank(terminal) + "\r");
    stop = waitForWineRest(terminal, mark);
    // Played: a message follows, or the cards came over and the person asks again.
    EXPECT_TRUE(stop == Stop::KeyWait || stop == Stop::End ||
                (stop == Stop::Question && handRanks(terminal) != hand))
        << stopName(stop) << "\n"
        << terminal.screenText();
}

// Most terminal windows open at 80 x 24, which holds the table and the message line. The Enter
// that ends an answer on the last row moves nothing: the table stays where it stands, line after
// line, as on a console with a row to spare.
TEST(WineGame, ConsoleOf80By24ShowsTheTableAndEnterMovesNothing) {
    PtyTerminal::Options options = underWine("askcards-noquit");
    options.rows = 24;
    PtyTerminal terminal(options);
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    expectTableLabels(terminal);
    const std::vector<std::string> table = tablePicture(terminal);
    for (const char* line : {"zz\r", "1\r", "queen\r"}) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(line);
        ASSERT_EQ(waitForWineRest(terminal, mark), Stop::Question) << terminal.screenText();
        EXPECT_EQ(terminal.rowsScrolledOff(), 0) << "after " << line;
        EXPECT_EQ(tablePicture(terminal), table) << terminal.screenText();
    }
    // A rank held is played: a message follows, or the cards came over and the question is back.
    const std::vector<std::string> hand = handRanks(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.send(heldRank(terminal) + "\r");
    const Stop stop = waitForWineRest(terminal, mark);
    EXPECT_TRUE(stop == Stop::KeyWait || (stop == Stop::Question && handRanks(terminal) != hand))
        << stopName(stop) << "\n"
        << terminal.screenText();
    EXPECT_EQ(terminal.rowsScrolledOff(), 0);
    expectTableLabels(terminal);
    terminal.send("\x03");
    ASSERT_TRUE(terminal.waitForExit(wineExit).has_value()) << terminal.screenText();
}

// The answer was played: a message follows, the game ends, or the cards came over and the
// question is back.
void expectPlayed(PtyTerminal& terminal, const std::string& keys) {
    const std::vector<std::string> hand = handRanks(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.send(keys);
    const Stop stop = waitForWineRest(terminal, mark);
    EXPECT_TRUE(stop == Stop::KeyWait || stop == Stop::End ||
                (stop == Stop::Question && handRanks(terminal) != hand))
        << stopName(stop) << " after " << keys << "\n"
        << terminal.screenText();
}

// Rows 0 to 22: all of the table but the question's row.
std::vector<std::string> tableAboveTheQuestion(const PtyTerminal& terminal) {
    std::vector<std::string> rows = tablePicture(terminal);
    rows.resize(messageRow);
    return rows;
}

struct Insertion {
    const char* name;
    const char* first; // keys that make the console's line editing insert or overwrite
};

void PrintTo(const Insertion& insertion, std::ostream* out) {
    *out << insertion.name;
}

class WineEnterWithinTheAnswer : public testing::TestWithParam<Insertion> {};

// Enter pressed with the cursor moved back into the answer ends all of it, whether the console
// was set to insert or, with its Insert key, to overwrite: K, Left, Enter asks for kings.
TEST_P(WineEnterWithinTheAnswer, AsksForAllOfIt) {
    PtyTerminal::Options options = underWine("askcards-noquit");
    options.argv.insert(options.argv.end(), {"--deal", "1"});
    PtyTerminal terminal(options);
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    const std::vector<std::string> hand = handRanks(terminal);
    ASSERT_NE(std::find(hand.begin(), hand.end(), "K"), hand.end()) << terminal.screenText();
    expectPlayed(terminal, std::string(GetParam().first) + "K\x1b[D\r");
}

INSTANTIATE_TEST_SUITE_P(Modes, WineEnterWithinTheAnswer,
                         testing::Values(Insertion{"Inserting", ""},
                                         Insertion{"Overwriting", "\x1b[2~"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

class WineLongAnswer : public testing::TestWithParam<int> {};

// 140 letters typed at the question and erased again, 20 at a time: the answer scrolls sideways
// within the question's row, the cursor after its end, and the table above stays where it is.
TEST_P(WineLongAnswer, ScrollsWithinTheQuestionsRow) {
    PtyTerminal::Options options = underWine("askcards-noquit");
    options.rows = GetParam();
    PtyTerminal terminal(options);
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    const std::vector<std::string> table = tableAboveTheQuestion(terminal);
    int typed = 0;
    // The letter last typed stands before the cursor, on the question's row.
    const auto shows = [&terminal, &typed] {
        const PtyTerminal::Position at = terminal.cursor();
        if (at.y != messageRow || at.x >= terminal.columns())
            return false;
        return typed == 0 ? at == atAnswer
                          : terminal.text(at.x - 1, messageRow, 1) ==
                                letters(typed).substr(static_cast<std::size_t>(typed - 1));
    };
    const auto step = [&](const std::string& keys, int change) {
        terminal.send(keys);
        typed += change;
        const bool drawn = terminal.waitUntil(shows);
        EXPECT_TRUE(drawn) << typed << " letters\n" << terminal.screenText();
        EXPECT_EQ(tableAboveTheQuestion(terminal), table) << typed << " letters";
        EXPECT_EQ(terminal.text(0, messageRow, 36), question) << typed << " letters";
        EXPECT_EQ(terminal.rowsScrolledOff(), 0) << typed << " letters";
        return drawn;
    };
    while (typed < 140 && step(letters(typed + 20).substr(static_cast<std::size_t>(typed)), 20)) {
    }
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 1), "<") << terminal.screenText();
    while (typed > 0 && step(std::string(20, '\x7f'), -20)) {
    }
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 43), std::string(43, ' '));
    expectPlayed(terminal, heldRank(terminal) + "\r");
}

INSTANTIATE_TEST_SUITE_P(Heights, WineLongAnswer, testing::Values(24, 25),
                         [](const testing::TestParamInfo<int>& testCase) {
                             return "80x" + std::to_string(testCase.param);
                         });

// Escape clears the answer, as in any console program; what is typed next is the answer.
TEST(WineGame, EscapeClearsTheAnswer) {
    PtyTerminal terminal(underWine("askcards-noquit"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    terminal.send("zzz");
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "zzz")) << terminal.screenText();
    // Alone, so that the console takes it for the key and not the start of a sequence.
    terminal.send("\x1b");
    ASSERT_TRUE(terminal.waitUntil([&terminal] {
        return terminal.text(atAnswer.x, messageRow, 3) == "   " && terminal.cursor() == atAnswer;
    })) << terminal.screenText();
    expectPlayed(terminal, heldRank(terminal) + "\r");
}

// A TAB separates words as a blank does: the word after it is asked for next.
TEST(WineGame, TabSeparatesTheWordsOfTheAnswer) {
    PtyTerminal terminal(underWine("askcards-noquit"));
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    terminal.send("zz\t");
    ASSERT_TRUE(terminal.waitUntil([&terminal] {
        return terminal.cursor() == PtyTerminal::Position{atAnswer.x + 3, messageRow};
    })) << terminal.screenText();
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 4), "zz  ");
    expectPlayed(terminal, heldRank(terminal) + "\r");
}

// A character of two cells takes two columns of the terminal, the rest of the row after it, and
// Backspace erases it whole; on a terminal of 80 x 24 nothing scrolls.
TEST(WineGame, WideCharacterTakesTwoColumnsAndIsErasedWhole) {
    PtyTerminal::Options options = underWine("askcards-noquit");
    options.rows = 24;
    PtyTerminal terminal(options);
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    const std::vector<std::string> table = tableAboveTheQuestion(terminal);
    terminal.send("\xE4\xB8\xAD"
                  "x");
    ASSERT_TRUE(terminal.waitUntil([&terminal] {
        return terminal.text(atAnswer.x + 2, messageRow, 1) == "x" &&
               terminal.cursor() == PtyTerminal::Position{atAnswer.x + 3, messageRow};
    })) << terminal.screenText();
    EXPECT_EQ(terminal.cell(atAnswer.x, messageRow).character, U'\u4E2D');
    EXPECT_EQ(tableAboveTheQuestion(terminal), table);
    EXPECT_EQ(terminal.rowsScrolledOff(), 0);
    EXPECT_TRUE(terminal.cell(79, messageRow).isBlank()) << terminal.screenText();
    EXPECT_TRUE(terminal.cell(79, messageRow).background.isIndex(brightWhite));
    terminal.send("\x7f\x7f");
    ASSERT_TRUE(terminal.waitUntil([&terminal] {
        return terminal.cursor() == atAnswer && terminal.text(atAnswer.x, messageRow, 3) == "   ";
    })) << terminal.screenText();
    EXPECT_EQ(tableAboveTheQuestion(terminal), table);
    expectPlayed(terminal, heldRank(terminal) + "\r");
}

// The row at which the text starts, -1 when none does.
int rowStartingWith(const PtyTerminal& terminal, const std::string& text) {
    for (int y = 0; y < terminal.rows(); ++y)
        if (terminal.rowText(y).starts_with(text))
            return y;
    return -1;
}

// In lines on a console, an answer typed at the question ends its line, as the console's own
// echo ends it: the answer to a refused word, the question that follows and the result start on
// lines of their own.
TEST(WineGame, PlainAnswerEndsItsLine) {
    PtyTerminal::Options options = underWine("askcards");
    options.argv.insert(options.argv.end(), {"--plain", "--deal", "42"});
    PtyTerminal terminal(options);
    int asked = -1;
    ASSERT_TRUE(terminal.waitUntil(
        [&] {
            // Typed before Wine's console has the terminal's echo off, the line would be the
            // terminal's.
            asked = rowStartingWith(terminal, question);
            return asked >= 0 && terminal.cursor() == PtyTerminal::Position{37, asked} &&
                   terminal.echoIsOff();
        },
        firstTable))
        << terminal.screenText();
    terminal.send("zz\r");
    ASSERT_TRUE(terminal.waitUntil([&] {
        return terminal.text(0, asked + 2, 36) == question &&
               terminal.cursor() == PtyTerminal::Position{37, asked + 2};
    })) << terminal.screenText();
    EXPECT_EQ(terminal.text(0, asked, 40), question + " zz ");
    EXPECT_TRUE(terminal.rowText(asked + 1).starts_with("Ask for a rank you hold: "))
        << terminal.screenText();
    terminal.send("x\r");
    expectExitedNormally(terminal, wineExit);
    EXPECT_EQ(terminal.text(0, asked + 2, 39), question + " x ");
    EXPECT_TRUE(isResult(terminal.rowText(asked + 3))) << terminal.screenText();
}

class WineSmallConsole : public testing::TestWithParam<PtyTerminal::Position> {};

// Wine's console takes the terminal's size as the program starts: too small for the table, it
// shows the notice in its place, and the question is asked all the same.
TEST_P(WineSmallConsole, ShowsTheNoticeInsteadOfTheTableAndStillTakesTheWords) {
    PtyTerminal::Options options = underWine("askcards");
    options.columns = GetParam().x;
    options.rows = GetParam().y;
    PtyTerminal terminal(options);
    const std::vector<NoticeLine> notice = sizeNotice("askcards", options.columns, options.rows);
    ASSERT_FALSE(notice.empty());
    const auto shows = [&terminal](const NoticeLine& line) {
        return terminal.text(line.x, line.y, widthOf(line.text)) == line.text;
    };
    // Typed before Wine's console has the terminal's echo off, the line would be the terminal's.
    ASSERT_TRUE(terminal.waitUntil([&] { return shows(notice.back()) && terminal.echoIsOff(); },
                                   firstTable))
        << terminal.screenText();
    for (const NoticeLine& line : notice) {
        EXPECT_TRUE(shows(line)) << line.text << "\n" << terminal.screenText();
        // None is printed past the last column or below the last row, over another.
        EXPECT_LE(line.x + widthOf(line.text), options.columns) << line.text;
        EXPECT_LT(line.y, options.rows) << line.text;
    }
    EXPECT_EQ(terminal.screenText().find("Hand"), std::string::npos) << terminal.screenText();

    // The quit word at the question, which the notice stands over.
    terminal.send("x\r");
    expectExitedNormally(terminal, wineExit);
    expectModesAsBefore(terminal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WineSmallConsole,
                         testing::Values(PtyTerminal::Position{60, 25},
                                         PtyTerminal::Position{80, 23},
                                         PtyTerminal::Position{80, 20},
                                         PtyTerminal::Position{10, 2}, PtyTerminal::Position{1, 1}),
                         [](const testing::TestParamInfo<PtyTerminal::Position>& testCase) {
                             return std::to_string(testCase.param.x) + "x" +
                                    std::to_string(testCase.param.y);
                         });

// A hand too wide for the table at the usual step stands closer, on Windows as elsewhere.
TEST(WineGame, WideHandNarrowsToFitTheConsoleAndShowsEveryRank) {
    PtyTerminal::Options options = underWine("askcards-noquit");
    options.argv.insert(options.argv.end(), {"--deal", windowsWideHand.deal});
    PtyTerminal terminal(options);
    ASSERT_TRUE(waitForQuestion(terminal, firstTable)) << terminal.screenText();
    expectWideHand(terminal, windowsWideHand, answerAndPassKeyWaits);
}

struct Redirection {
    const char* name;
    const char* shell; // standard output to $OUT, as a shell writes it
};

void PrintTo(const Redirection& redirection, std::ostream* out) {
    *out << redirection.name;
}

class WineRedirected : public testing::TestWithParam<Redirection> {};

// Standard output that is no console is told the game in lines, CR LF ending each: the quit word
// from a pipe ends the game after the first question, and the console shows nothing of it.
TEST_P(WineRedirected, StandardOutputIsToldTheGameInLines) {
    char path[] = "/tmp/askcards-wine-lines-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    PtyTerminal::Options options = underWine("askcards");
    options.argv = {"/bin/sh", "-c",
                    std::string("printf 'x\\n' | \"$0\" \"$1\" --deal 42 ") + GetParam().shell,
                    options.argv[0], options.argv[1]};
    options.environment.emplace_back("OUT", path);
    PtyTerminal terminal(options);
    expectExitedNormally(terminal, firstTable);
    std::ifstream in(path, std::ios::binary);
    const std::string lines{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    const std::regex expected("Deal 42\r\n"
                              "Player's Hand:( (ace|[2-9]|10|jack|queen|king)){7}\r\n"
                              "Computer's Hand: 7 cards\r\n"
                              "Remaining Cards: 38\r\n"
                              "Score: Player 0, Computer 0\r\n"
                              "What card would you like to ask for\\? Tie game!\r\n");
    EXPECT_TRUE(std::regex_match(lines, expected)) << lines;
    EXPECT_EQ(terminal.screenText().find("Hand"), std::string::npos) << terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(Outputs, WineRedirected,
                         testing::Values(Redirection{"ToAFile", ">\"$OUT\""},
                                         Redirection{"ToAPipe", "| cat >\"$OUT\""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

std::string contentsOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whole games through pipes, each checked against the model of the lines' rules: the same lines
// as elsewhere, CR LF ending each.
TEST(WineRedirected, WholeGamesKeepTheRulesOfTheLines) {
    std::string words;
    for (int round = 0; round < 40; ++round)
        words += "a 2 3 4 5 6 7 8 9 10 J q K 1\r\n\r\n?\r\nQueen jack KING ace\r\n";
    char wordsPath[] = "/tmp/askcards-wine-words-XXXXXX";
    const int wordsFd = ::mkstemp(wordsPath);
    ASSERT_GE(wordsFd, 0);
    ASSERT_EQ(::write(wordsFd, words.data(), words.size()), static_cast<ssize_t>(words.size()));
    ::close(wordsFd);
    for (const auto& [program, quitCommand] :
         {std::pair{"askcards", true}, std::pair{"askcards-noquit", false}}) {
        SCOPED_TRACE(program);
        char path[] = "/tmp/askcards-wine-lines-XXXXXX";
        const int fd = ::mkstemp(path);
        ASSERT_GE(fd, 0);
        ::close(fd);
        PtyTerminal::Options options = underWine(program);
        options.argv = {"/bin/sh", "-c", "cat \"$IN\" | \"$0\" \"$1\" --deal 42 >\"$OUT\"",
                        options.argv[0], options.argv[1]};
        options.environment.emplace_back("IN", wordsPath);
        options.environment.emplace_back("OUT", path);
        PtyTerminal terminal(options);
        expectExitedNormally(terminal, firstTable);
        const std::string lines = contentsOf(path);
        std::remove(path);
        EXPECT_NE(lines.find("Score: Player"), std::string::npos) << lines;
        for (std::size_t at = lines.find('\n'); at != std::string::npos;
             at = lines.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && lines[at - 1] == '\r') << "a line feed alone at " << at;
        EXPECT_EQ(LinesModel::firstMistake(lines, words, quitCommand), "") << lines;
    }
    std::remove(wordsPath);
}

// Output that cannot be written (to a full disk here) ends the program at once, with status 1
// and one line on standard error that names the cause.
TEST(WineGame, OutputThatCannotBeWrittenEndsTheProgramAndSaysWhy) {
    PtyTerminal::Options options = underWine("askcards");
    options.argv = {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", options.argv[0],
                    options.argv[1]};
    PtyTerminal terminal(options);
    const std::optional<int> status = terminal.waitForExit(firstTable);
    ASSERT_TRUE(status.has_value()) << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);
    EXPECT_EQ(terminal.rowText(0).rfind("askcards: cannot write to standard output: ", 0), 0u)
        << terminal.screenText();
    EXPECT_EQ(terminal.rowText(1), std::string(static_cast<std::size_t>(terminal.columns()), ' '))
        << "one line";
    expectModesAsBefore(terminal);
}

struct Unreadable {
    const char* name;
    const char* shell; // standard input, and perhaps output, redirected as a shell does it
};

void PrintTo(const Unreadable& input, std::ostream* out) {
    *out << input.name;
}

class WineUnreadableInput : public testing::TestWithParam<Unreadable> {};

// Standard input that cannot be read is no end of the game: the program ends with status 1 and
// one line on standard error that names the cause, the console given back first, whether it
// shows the table or tells the lines.
TEST_P(WineUnreadableInput, EndsTheProgramAndSaysWhy) {
    PtyTerminal::Options options = underWine("askcards");
    options.argv = {"/bin/sh", "-c",
                    std::string("exec \"$0\" \"$1\" --deal 42 ") + GetParam().shell,
                    options.argv[0], options.argv[1]};
    options.environment.emplace_back("OUT", "/dev/null");
    PtyTerminal terminal(options);
    const std::optional<int> status = terminal.waitForExit(firstTable);
    ASSERT_TRUE(status.has_value()) << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);
    EXPECT_NE(terminal.screenText().find("askcards: cannot read standard input: "),
              std::string::npos)
        << terminal.screenText();
    EXPECT_EQ(terminal.screenText().find("Tie game!"), std::string::npos) << terminal.screenText();
    expectModesAsBefore(terminal);
}

INSTANTIATE_TEST_SUITE_P(Inputs, WineUnreadableInput,
                         testing::Values(Unreadable{"DirectoryAtTheTable", "<."},
                                         Unreadable{"ClosedAtTheTable", "<&-"},
                                         Unreadable{"DirectoryInTheLines", "<. >\"$OUT\""},
                                         Unreadable{"ClosedInTheLines", "<&- >\"$OUT\""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class WineFullDisk : public testing::TestWithParam<const char*> {};

// An answer written to a full disk is not given: the program fails, and says why.
TEST_P(WineFullDisk, AnswerThatCannotBeWrittenFailsWithALineOnStandardError) {
    PtyTerminal::Options options = underWine("askcards");
    options.argv = {
        "/bin/sh",       "-c",      "exec \"$0\" \"$1\" \"$2\" >/dev/full", options.argv[0],
        options.argv[1], GetParam()};
    PtyTerminal terminal(options);
    const std::optional<int> status = terminal.waitForExit(firstTable);
    ASSERT_TRUE(status.has_value()) << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);
    EXPECT_EQ(terminal.rowText(0).substr(0, 46), "askcards: write error: No space left on device")
        << terminal.screenText();
    EXPECT_EQ(terminal.rowText(1), std::string(static_cast<std::size_t>(terminal.columns()), ' '))
        << "one line";
}

INSTANTIATE_TEST_SUITE_P(Answers, WineFullDisk, testing::Values("--version", "--help"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             return std::string(testCase.param) == "--help" ? "Help" : "Version";
                         });

} // namespace
