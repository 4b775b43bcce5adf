// The game inside a real GNU screen, whose terminal type has no back-colour erase: every cell of
// the table, read back from the terminal that screen draws on, is in the table's colours.

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* screenProgram = "/usr/bin/screen";

TEST(GnuScreen, ShowsEveryCellOfTheTableInItsColours) {
    if (::access(screenProgram, X_OK) != 0)
        GTEST_SKIP() << "GNU screen is not installed";
    char folder[] = "/tmp/askcards-screen-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    PtyTerminal::Options options;
    // No configuration of the person's, no start-up message; screen names its own terminal type.
    options.argv = {screenProgram, "-q", "-c", "/dev/null", ASKCARDS_PROGRAM, "--deal", "3"};
    options.environment = {{"SCREENDIR", folder}};
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.waitUntil([&] {
        return terminal.text(0, messageRow, static_cast<int>(question.size())) == question &&
               terminal.text(0, 0, 14) == "Player's Hand:";
    })) << terminal.screenText();
    int inColour = 0;
    for (int y = 0; y <= messageRow; ++y)
        for (int x = 0; x < terminal.columns(); ++x)
            inColour += terminal.cell(x, y).background.isDefault ? 0 : 1;
    ::testing::Test::RecordProperty("cellsInTheTablesColours", inColour);
    EXPECT_EQ(inColour, terminal.columns() * (messageRow + 1)) << terminal.screenText();
    terminal.send("x\n");
    EXPECT_TRUE(terminal.waitForExit().has_value());
    ::rmdir(folder);
}

} // namespace
