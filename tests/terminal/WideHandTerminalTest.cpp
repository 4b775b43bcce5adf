// A hand too wide for the screen at the usual step, on a pseudo-terminal: a numbered deal makes
// the cards and the computer's choices known, and the answers below then grow the person's hand
// to 25, 26 and 36 cards.

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* deal = "1700012402";
// Each names a card held at its question.
const std::vector<std::string> answers{"Q",  "3", "9", "A", "8", "A", "A", "A", "5",
                                       "A",  "8", "A", "A", "A", "A", "A", "2", "A",
                                       "10", "A", "4", "A", "J", "A", "2", "7"};

PtyTerminal::Options fixedDeal() {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_NOQUIT_PROGRAM, "--deal", deal};
    return options;
}

// The next question, past the key waits of the turns before it.
Stop answerKeyWaits(PtyTerminal& terminal, std::size_t mark) {
    Stop stop = waitForStop(terminal, mark);
    while (stop == Stop::KeyWait) {
        mark = terminal.bytesReceived();
        terminal.send(" ");
        stop = waitForStop(terminal, mark);
    }
    return stop;
}

struct Moment {
    std::size_t answered;
    std::vector<std::string> ranks;
    int rightEdge; // the column of the last card's right border
};

void expectHandWithin(const PtyTerminal& terminal, const Moment& moment) {
    EXPECT_EQ(handRanks(terminal), moment.ranks) << terminal.screenText();
    expectHandShownWithin(terminal, moment.rightEdge);
}

TEST(WideHand, NarrowsToFitTheTerminalAndShowsEveryRank) {
    const Moment moments[] = {
        // At the usual step, 3 columns apart: the last card ends at column 79.
        {17,
         {"A", "A", "A", "2", "2", "2", "3", "3", "4", "4", "5", "5", "5",
          "8", "8", "8", "9", "9", "J", "J", "Q", "Q", "Q", "K", "K"},
         79},
        // Narrowed to a border and a rank a card, three columns for the ten.
        {18,
         {"A", "A", "A", "2", "2", "2",  "3", "3", "4", "4", "5", "5", "5",
          "8", "8", "8", "9", "9", "10", "J", "J", "Q", "Q", "Q", "K", "K"},
         58},
        // Narrowest: the ranks stand side by side in the borders' place.
        {26,
         {"A",  "A",  "A",  "2", "2", "2", "3", "3", "3", "4", "4", "4",
          "5",  "5",  "5",  "7", "7", "7", "8", "8", "8", "9", "9", "9",
          "10", "10", "10", "J", "J", "J", "Q", "Q", "Q", "K", "K", "K"},
         45},
    };
    PtyTerminal terminal(fixedDeal());
    std::size_t mark = 0;
    std::size_t answered = 0;
    for (const Moment& moment : moments) {
        for (; answered < moment.answered; ++answered) {
            ASSERT_EQ(answerKeyWaits(terminal, mark), Stop::Question) << terminal.screenText();
            mark = terminal.bytesReceived();
            terminal.send(answers[answered] + "\r");
        }
        ASSERT_EQ(answerKeyWaits(terminal, mark), Stop::Question) << terminal.screenText();
        SCOPED_TRACE(testing::Message() << moment.ranks.size() << " cards");
        expectHandWithin(terminal, moment);
    }
}

} // namespace
