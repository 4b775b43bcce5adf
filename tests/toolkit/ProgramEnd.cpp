/*
 * Checks how a program left its terminal: that it exited with status 0, that the terminal's modes
 * equal the initial ones, and that cursor and colours are ready for a shell. The checks report
 * through GoogleTest, with the screen's text or the decoded wait status in several of the
 * messages.
 */
#include "tests/toolkit/ProgramEnd.h"

#include "tests/toolkit/GameScreen.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>

// Part milliseconds are cut off, so 1.9 ms counts as 1.
long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<PtyTerminal::Milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

// The raw status packs signal and exit code together: on Linux 256 reads as "exited with 1", while
// 9 means the kill signal.
std::string describeStatus(int status) {
    if (WIFSIGNALED(status))
        return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}

void expectExitedNormally(PtyTerminal& terminal, PtyTerminal::Milliseconds timeout) {
    const auto status = terminal.waitForExit(timeout);
    // A failed assertion returns from this function, so the empty status is never dereferenced
    // below; the calling test itself goes on.
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
}

void expectModesAsBefore(const PtyTerminal& terminal) {
    const termios now = terminal.modes();
    const termios& before = terminal.initialModes();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    for (std::size_t i = 0; i < NCCS; ++i)
        EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << "control character " << i;
}

void expectTerminalGivenBack(PtyTerminal& terminal) {
    expectModesAsBefore(terminal);
    EXPECT_TRUE(terminal.penForeground().isDefault && terminal.penBackground().isDefault)
        << "the program left its colours set";
    const PtyTerminal::Position at = terminal.cursor();
    EXPECT_EQ(at.x, 0) << terminal.screenText();
    // The table takes rows 0 to 23, so on a terminal of 25 rows only row 24 passes.
    EXPECT_GT(at.y, messageRow) << "the cursor is not below the table";
    EXPECT_EQ(terminal.rowText(at.y),
              std::string(static_cast<std::size_t>(terminal.columns()), ' '))
        << terminal.screenText();
    // What a shell prints next appears in the terminal's own colours.
    terminal.feedEmulator("$ ");
    // The position was copied before the feed moved the cursor, so it still names the cell where
    // the "$" landed. The feed alters the screen, so it comes after the check for a blank row.
    const PtyTerminal::Cell next = terminal.cell(at.x, at.y);
    EXPECT_EQ(next.text, "$");
    EXPECT_TRUE(next.foreground.isDefault && next.background.isDefault)
        << "text after the program is not in the terminal's own colours";
}
