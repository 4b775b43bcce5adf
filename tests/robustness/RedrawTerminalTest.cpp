// Ctrl-L, as full-screen programs take it and as a terminal multiplexer sends it on re-attaching:
// whatever became of the terminal's screen, the whole table comes back as it stood, with the
// message or the line typed so far, and the wait goes on.

#include "tests/robustness/AtEitherStop.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What became of the screen, fed to the emulator alone.
struct Spoiling {
    const char* name;
    const char* bytes;
};

const Spoiling spoilings[] = {
    {"cleared", "\x1b[0m\x1b[H\x1b[2J"},
    {"written over",
     "\x1b[H\x1b[7mline noise\x1b[12;30H\x1b[1;33m~~~~~~~~~~\x1b[24;1Hgarbage on the last row"
     "\x1b[0m\x1b[5;5H"},
};

TEST_P(AtEitherStop, CtrlLBringsBackTheWholeTableAndEndsNoWait) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startGame());
    PtyTerminal& terminal = gameTerminal();
    if (at == Stop::Question) {
        terminal.send("zq");
        ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, "zq", promptly));
    }
    const std::vector<std::string> picture = tablePicture(terminal);
    const PtyTerminal::Position cursor = terminal.cursor();

    for (const Spoiling& spoiling : spoilings) {
        SCOPED_TRACE(std::string("the screen ") + spoiling.name);
        terminal.feedEmulator(spoiling.bytes);
        ASSERT_NE(tablePicture(terminal), picture);
        const long taken = terminal.bytesTaken();
        terminal.send("\x0c");
        ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
        EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
        EXPECT_EQ(terminal.cursor(), cursor) << terminal.screenText();
    }
    // The line typed before is still the line being edited.
    if (at == Stop::Question) {
        const long taken = terminal.bytesTaken();
        terminal.send("\x7f");
        ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
        EXPECT_EQ(terminal.text(atAnswer.x, messageRow, 2), "z ") << terminal.screenText();
        EXPECT_EQ(terminal.cursor(), (PtyTerminal::Position{atAnswer.x + 1, messageRow}));
    }
    const std::string keys = at == Stop::KeyWait ? "k" : "\x7f" + heldRank(terminal) + "\r";
    EXPECT_NE(playOn(terminal, at, keys), Stop::Timeout);
}

} // namespace
