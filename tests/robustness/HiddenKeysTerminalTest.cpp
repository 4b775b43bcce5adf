// Keys the person could not see take no part in the game: those pressed while the notice stands
// in the table's place pass no message. What is typed at the question stays on the screen
// through a repaint, and keys typed on the terminal while the words come from elsewhere show
// nowhere: what is played is what the screen showed.

#include "screen/TableSize.h"
#include "tests/robustness/ShellJob.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

constexpr int tableColumns = table::columns, tableRows = table::rows;

bool showsNoTable(const PtyTerminal& terminal) {
    return terminal.screenText().find("Hand") == std::string::npos;
}

// Presses at a message while the terminal is too small for the table, each read by the game
// before the next: once the table is back, the same message still waits for its key.
TEST(KeysUnderTheNotice, PassNoMessage) {
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, Stop::KeyWait), Stop::KeyWait) << terminal.screenText();
    const std::vector<std::string> picture = tablePicture(terminal);

    terminal.resize(60, tableRows);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsNoTable(terminal); }, promptly))
        << terminal.screenText();
    for (const char* key : {" ", " ", "\r"})
        ASSERT_TRUE(inputTaken(terminal.pid(), [&] { terminal.send(key); }));
    const std::size_t mark = terminal.bytesReceived();
    terminal.resize(tableColumns, tableRows);
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::KeyWait) << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), picture) << "messages went by unseen\n"
                                               << terminal.screenText();
    EXPECT_NE(playOn(terminal, Stop::KeyWait, "k"), Stop::Timeout);
}

struct HidingCase {
    const char* name;
    // Takes the screen away from the question and gives it back whole.
    void (*hide)(ShellJob& job);
};

void PrintTo(const HidingCase& c, std::ostream* out) {
    *out << c.name;
}

void narrowAndWiden(ShellJob& job) {
    PtyTerminal& terminal = job.terminal();
    terminal.resize(60, tableRows);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsNoTable(terminal); }, promptly))
        << terminal.screenText();
    terminal.resize(tableColumns, tableRows);
}

void widen(ShellJob& job) {
    job.terminal().resize(tableColumns + 20, tableRows);
}

// Suspended by a signal sent to the game, not by the suspend key.
void suspendAndContinue(ShellJob& job) {
    ::kill(job.jobPid(), SIGTSTP);
    ASSERT_EQ(job.nextEvent(promptly), "stopped " + std::to_string(SIGTSTP));
    job.foreground();
    ASSERT_EQ(job.nextEvent(promptly), "continued");
}

class AnswerThroughARepaint : public ::testing::TestWithParam<HidingCase> {};

// A letter typed at the question, then the question shown again whole: the letter is shown again
// after it, the cursor after the letter, and it is still the start of the line, so that the rank
// typed next makes a word that names no card; erased, the rank alone plays.
TEST_P(AnswerThroughARepaint, IsShownAgainAndStillCounts) {
    ShellJob job(game());
    PtyTerminal& terminal = job.terminal();
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    terminal.send("z");
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "z", promptly));

    const std::size_t mark = terminal.bytesReceived();
    ASSERT_NO_FATAL_FAILURE(GetParam().hide(job));
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::Question) << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, atAnswer.x + 2), question + " z ")
        << terminal.screenText();
    EXPECT_EQ(terminal.cursor(), (PtyTerminal::Position{atAnswer.x + 1, messageRow}));

    const std::string rank = heldRank(terminal);
    const std::vector<std::string> ranks = handRanks(terminal);
    const std::size_t asked = terminal.bytesReceived();
    terminal.send(rank + "\r");
    ASSERT_EQ(waitForRest(terminal, asked, promptly), Stop::Question) << terminal.screenText();
    EXPECT_EQ(handRanks(terminal), ranks) << "z" << rank << " was played as " << rank;
    EXPECT_NE(playOn(terminal, Stop::Question, rank + "\r"), Stop::Timeout);
}

INSTANTIATE_TEST_SUITE_P(Repaints, AnswerThroughARepaint,
                         ::testing::Values(HidingCase{"NarrowedAndWidened", narrowAndWiden},
                                           HidingCase{"Widened", widen},
                                           HidingCase{"SuspendedAndContinued", suspendAndContinue}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

long countOf(const std::vector<std::string>& ranks, const std::string& rank) {
    return std::count(ranks.begin(), ranks.end(), rank);
}

// Keys typed on the terminal at the question while the words come from a pipe, lines of them:
// the terminal echoes none of them and the game shows none, so the table and the question stay as
// they were.
void typeKeysUnseen(PtyTerminal& terminal) {
    const std::vector<std::string> picture = tablePicture(terminal);
    const long taken = terminal.bytesTaken();
    terminal.send("zz\nzz\nzz\nzz");
    ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
    EXPECT_EQ(terminal.rowsScrolledOff(), 0);
    EXPECT_EQ(terminal.rowText(tableRows - 1), std::string(tableColumns, ' '))
        << terminal.screenText();
}

// A rank held, asked for through the pipe; the stop that follows. The rank came over (more of it
// in the hand, or a book laid down), or the draw's message waits for its key.
Stop askThroughThePipe(PtyTerminal& terminal) {
    const std::vector<std::string> picture = tablePicture(terminal), ranks = handRanks(terminal);
    const std::string rank = heldRank(terminal);
    const int score = personsScore(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.writeInput(rank + "\n");
    // A stop seen before the word came through the pipe is no answer yet: the game is waited for
    // again, until the table changed.
    const auto deadline = std::chrono::steady_clock::now() + promptly;
    Stop stop = waitForRest(terminal, mark, promptly);
    while (stop == Stop::Question && tablePicture(terminal) == picture &&
           std::chrono::steady_clock::now() < deadline)
        stop = waitForRest(terminal, terminal.bytesReceived(),
                           std::chrono::duration_cast<PtyTerminal::Milliseconds>(
                               deadline - std::chrono::steady_clock::now()));
    EXPECT_TRUE(stop == Stop::KeyWait ||
                countOf(handRanks(terminal), rank) > countOf(ranks, rank) ||
                personsScore(terminal) != score)
        << "asked for " << rank << ", and a message went by unseen\n"
        << terminal.screenText();
    return stop;
}

// The word from the pipe is played, and the keys typed on the terminal before it pass no message
// shown after them: the person had not seen it. Ranks are asked for until a draw's message comes.
TEST(KeysTypedWhileWordsComeFromAPipe, ShowNowhereAndPassNoMessage) {
    PtyTerminal terminal(game(true));
    Stop stop = bringTo(terminal, Stop::Question, true);
    ASSERT_EQ(stop, Stop::Question) << terminal.screenText();
    for (int asked = 0; stop == Stop::Question && !HasFailure() && asked < 20; ++asked) {
        ASSERT_NO_FATAL_FAILURE(typeKeysUnseen(terminal));
        stop = askThroughThePipe(terminal);
    }
    ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.screenText().find("zz"), std::string::npos) << terminal.screenText();
}

} // namespace
