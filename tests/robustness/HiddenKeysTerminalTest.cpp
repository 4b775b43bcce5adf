// Keys the person could not see take no part in the game: those pressed while the notice stands
// in the table's place pass no message. What is typed at the question stays on the screen
// through a repaint, and keys typed on the terminal while the words come from elsewhere show
// nowhere: what is played is what the screen showed.

#include "screen/TableSize.h"
#include "tests/robustness/ShellJob.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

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

// Words from a pipe, and keys typed on the terminal meanwhile, lines of them: the terminal echoes
// none of them and the game shows none, so the table and the question stay as they were, and the
// word from the pipe is played.
TEST(KeysTypedWhileWordsComeFromAPipe, ShowNowhere) {
    PtyTerminal terminal(game(true));
    ASSERT_EQ(bringTo(terminal, Stop::Question, true), Stop::Question) << terminal.screenText();
    const std::vector<std::string> picture = tablePicture(terminal);
    const long taken = terminal.bytesTaken();
    terminal.send("zz\nzz\nzz\nzz");
    ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
    EXPECT_EQ(terminal.rowsScrolledOff(), 0);
    EXPECT_EQ(terminal.rowText(tableRows - 1), std::string(tableColumns, ' '))
        << terminal.screenText();

    const std::vector<std::string> ranks = handRanks(terminal);
    const std::size_t mark = terminal.bytesReceived();
    terminal.writeInput(heldRank(terminal) + "\n");
    // A stop seen before the word came through the pipe is no answer yet: the game is waited for
    // again, until the rank came over (the hand changed) or was drawn for (a message waits).
    const auto deadline = std::chrono::steady_clock::now() + promptly;
    Stop stop = waitForRest(terminal, mark, promptly);
    while (stop == Stop::Question && handRanks(terminal) == ranks &&
           std::chrono::steady_clock::now() < deadline)
        stop = waitForRest(terminal, terminal.bytesReceived(),
                           std::chrono::duration_cast<PtyTerminal::Milliseconds>(
                               deadline - std::chrono::steady_clock::now()));
    ASSERT_NE(stop, Stop::Timeout) << terminal.screenText();
    EXPECT_TRUE(stop != Stop::Question || handRanks(terminal) != ranks)
        << "the rank asked for was not played\n"
        << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.screenText().find("zz"), std::string::npos) << terminal.screenText();
}

} // namespace
