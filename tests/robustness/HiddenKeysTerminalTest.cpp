// Keys the person could not see take no part in the game: those pressed while the notice stands
// in the table's place, the part of an answer that a repaint of the question took off the
// screen, and keys typed on the terminal while the words come from elsewhere. What is played is
// what the screen showed.

#include "screen/TableSize.h"
#include "tests/robustness/ShellJob.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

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

// Suspended by a signal rather than the suspend key, which itself drops the line typed so far.
void suspendAndContinue(ShellJob& job) {
    ::kill(job.jobPid(), SIGTSTP);
    ASSERT_EQ(job.nextEvent(promptly), "stopped " + std::to_string(SIGTSTP));
    job.foreground();
    ASSERT_EQ(job.nextEvent(promptly), "continued");
}

class HiddenAnswer : public ::testing::TestWithParam<HidingCase> {};

// A letter typed at the question, then the question shown again whole, without it: the rank
// typed next is played alone, not as the end of a word the screen no longer shows.
TEST_P(HiddenAnswer, IsNotTheStartOfTheNextOne) {
    ShellJob job(game());
    PtyTerminal& terminal = job.terminal();
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    terminal.send("z");
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "z", promptly));

    const std::size_t mark = terminal.bytesReceived();
    ASSERT_NO_FATAL_FAILURE(GetParam().hide(job));
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::Question) << terminal.screenText();
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 1), " ") << terminal.screenText();
    EXPECT_NE(playOn(terminal, Stop::Question, heldRank(terminal) + "\n"), Stop::Timeout);
}

INSTANTIATE_TEST_SUITE_P(Repaints, HiddenAnswer,
                         ::testing::Values(HidingCase{"NarrowedAndWidened", narrowAndWiden},
                                           HidingCase{"Widened", widen},
                                           HidingCase{"SuspendedAndContinued", suspendAndContinue}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Words from a pipe, and keys typed on the terminal meanwhile, lines of them, whose echo went
// over the question and scrolled the table: the next picture shows the table whole again, and
// the keys pass no message.
TEST(KeysTypedWhileWordsComeFromAPipe, LeaveNoEchoOnTheTable) {
    PtyTerminal terminal(game(true));
    ASSERT_EQ(bringTo(terminal, Stop::Question, true), Stop::Question) << terminal.screenText();
    terminal.send("zz\nzz\nzz\nzz");
    ASSERT_TRUE(terminal.waitUntil(
        [&] { return terminal.screenText().find("Player's Hand") == std::string::npos; }, promptly))
        << "the echo did not scroll the table\n"
        << terminal.screenText();

    const std::size_t mark = terminal.bytesReceived();
    terminal.writeInput(heldRank(terminal) + "\n");
    const Stop stop = waitForRest(terminal, mark, promptly);
    ASSERT_NE(stop, Stop::Timeout) << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.screenText().find("zz"), std::string::npos) << terminal.screenText();
    EXPECT_EQ(terminal.rowText(tableRows - 1), std::string(tableColumns, ' '))
        << terminal.screenText();
    if (stop == Stop::KeyWait) {
        const std::size_t shown = terminal.bytesReceived();
        ASSERT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
        EXPECT_EQ(terminal.bytesReceived(), shown) << "the typed keys passed the message";
    }
}

} // namespace
