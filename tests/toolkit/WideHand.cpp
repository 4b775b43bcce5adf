/*
 * Holds two known deals, each with the answers that grow a hand in it, and replays one in a
 * terminal, checking the hand at three sizes. One running index walks through the answers, so the
 * moments must stand in rising order of their answer counts, and no count may exceed the number of
 * answers. The terminal must already be at the deal's first question, as nothing here starts the
 * program or chooses the deal.
 */
#include "tests/toolkit/WideHand.h"

#include <gtest/gtest.h>

// The last edge, counted from column 0: 3 tens at two columns, 32 other covered cards at one and 8
// for the last card make 46 columns, ending at column 45.
const WideHandScenario glibcWideHand{
    "1700012402",
    {"Q", "3", "9", "A", "8", "A",  "A", "A", "5", "A", "8", "A", "A",
     "A", "A", "A", "2", "A", "10", "A", "4", "A", "J", "A", "2", "7"},
    {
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
    },
};

// The eighteenth answer takes this hand from 24 cards to 26. Its 3 tens take three columns and the
// 22 other covered cards two: 9 + 44 + 8 is 61 columns, ending at column 60.
const WideHandScenario windowsWideHand{
    "10317",
    {"9", "J", "3", "3", "10", "3", "3", "3", "8", "3", "3", "3", "K",
     "3", "7", "K", "3", "5",  "6", "3", "3", "Q", "3", "2", "2", "7"},
    {
        {17,
         {"3", "4", "4", "4",  "5",  "6",  "6", "7", "7", "8", "8", "8",
          "9", "9", "9", "10", "10", "10", "J", "J", "J", "K", "K", "K"},
         76},
        {18,
         {"3", "4", "4", "4", "5",  "5",  "5",  "6", "6", "7", "7", "8", "8",
          "8", "9", "9", "9", "10", "10", "10", "J", "J", "J", "K", "K", "K"},
         60},
        {26,
         {"2",  "2",  "2",  "3", "3", "3", "4", "4", "4", "5", "5", "5",
          "6",  "6",  "6",  "7", "7", "7", "8", "8", "8", "9", "9", "9",
          "10", "10", "10", "J", "J", "J", "Q", "Q", "Q", "K", "K", "K"},
         45},
    },
};

void expectWideHand(PtyTerminal& terminal, const WideHandScenario& scenario, const Answer& answer) {
    // Kept across the moments: counts of 17, 18 and 26 make the inner loop give 17 answers, then
    // 1, then 8.
    std::size_t answered = 0;
    for (const WideHandMoment& moment : scenario.moments) {
        // A failed ASSERT leaves only this function, so the caller runs on unless it checks for a
        // fatal failure.
        for (; answered < moment.answered; ++answered)
            ASSERT_EQ(answer(terminal, scenario.answers[answered]), Stop::Question)
                << "answer " << answered << "\n"
                << terminal.screenText();
        SCOPED_TRACE(testing::Message() << moment.ranks.size() << " cards");
        // An EXPECT, so that a wrong hand at one size still lets the later sizes be checked.
        EXPECT_EQ(handRanks(terminal), moment.ranks) << terminal.screenText();
        expectHandShownWithin(terminal, moment.rightEdge);
    }
}
