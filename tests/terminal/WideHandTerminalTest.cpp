// A hand too wide for the screen at the usual step, on a pseudo-terminal.

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WideHand.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The answer, then the key waits that follow it, up to the next question.
Stop answerAndPassKeyWaits(PtyTerminal& terminal, const std::string& answer) {
    std::size_t mark = terminal.bytesReceived();
    terminal.send(answer + "\r");
    Stop stop = waitForStop(terminal, mark);
    while (stop == Stop::KeyWait) {
        mark = terminal.bytesReceived();
        terminal.send(" ");
        stop = waitForStop(terminal, mark);
    }
    return stop;
}

TEST(WideHand, NarrowsToFitTheTerminalAndShowsEveryRank) {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_NOQUIT_PROGRAM, "--deal", glibcWideHand.deal};
    PtyTerminal terminal(options);
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    expectWideHand(terminal, glibcWideHand, answerAndPassKeyWaits);
}

} // namespace
