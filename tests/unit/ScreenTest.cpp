/*
 * Checks how a screen paints into its grid of 80 by 25 cells and what of that reaches the console.
 * The grid tests take a copy of the cells, paint, and count the cells that differ, so a stray
 * write elsewhere in the copy fails them as surely as a missing one. The tests of flushing,
 * prompting and waiting look at the scripted console's record instead, which the fixture resets
 * before each test. The base attribute is kept apart from the cells and is combined with theirs
 * when they are shown.
 */
#include "screen/Screen.h"

#include "screen/Attributes.h"
#include "screen/TableSize.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/unit/CellPicture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so no grid carries over. The scripted console is
// reached through free functions rather than owned here, hence the reset.
class ScreenTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are built, so the screen already exists when the console is
    // reset.
    void SetUp() override { scripted::reset(); }

    // Row y of the grid, trailing blanks removed; the tests here paint ASCII only.
    std::string row(int y) const {
        std::string text = glyphRows(*screen, 0, y, table::columns, 1)[0];
        // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text
        // is erased and the row reads as "".
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
};

TEST_F(ScreenTest, StartsBlankWithNoBaseAttribute) {
    EXPECT_EQ(screen->baseAttribute(), attributes::none);
    // The assertion leaves the test at the first bad cell, instead of reporting up to 2,000 of
    // them.
    for (const ScreenCell& cell : allCells(*screen))
        ASSERT_EQ(cell, (ScreenCell{0, ' '}));
}

TEST_F(ScreenTest, PutCharChangesOnlyCellsInsideTheGrid) {
    // Columns 0 to 79 and rows 0 to 24 are inside. A bad column needs its own check: in a grid
    // stored row by row, (80, 2) would land on (0, 3), and (-1, 5) on (79, 4), both real cells.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{80, 0, false}, {80, 2, false}, {-1, 5, false}, {10, 25, false}, {10, -1, false},
                 {0, 0, true},   {79, 24, true}, {79, 0, true},  {0, 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        screen->clear();
        const auto before = allCells(*screen);
        screen->putChar('Q', c.x, c.y, 12);
        EXPECT_EQ(changedCells(before, allCells(*screen)), c.inside ? 1 : 0);
        if (c.inside) {
            EXPECT_EQ(screen->cellAt(c.x, c.y), (ScreenCell{12, 'Q'}));
        }
        EXPECT_EQ(screen->baseAttribute(), attributes::none) << "nor anything else of the screen";
    }
}

TEST_F(ScreenTest, PutTextClipsAtTheGridEdgesAndStopsAtAZeroByte) {
    // The count follows from the clipping: ten letters at column 75 leave 80 - 75 = 5, and at -2
    // they lose the first two. A hundred letters from -10 reach column 89 and fill all 80 cells.
    // The explicit length 5 keeps the zero byte and "CD" in the string. At the largest int, adding
    // even 1 to the column would overflow.
    const struct {
        std::string text;
        int x;
        std::string row;
        int changed;
    } cases[] = {
        {"ABCDEFGHIJ", 75, std::string(75, ' ') + "ABCDE", 5},
        {"ABCDEFGHIJ", -2, "CDEFGHIJ", 8},
        {"ABCDEFGHIJ", 0, "ABCDEFGHIJ", 10},
        {"", 4, "", 0},
        {std::string("AB\0CD", 5), 0, "AB", 2},
        {std::string(100, 'L'), -10, std::string(80, 'L'), 80},
        {"ABC", std::numeric_limits<int>::max(), "", 0},
        {"ABC", std::numeric_limits<int>::min(), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.x);
        screen->clear();
        const auto before = allCells(*screen);
        screen->putText(c.text, c.x, 3, 7);
        EXPECT_EQ(row(3), c.row);
        EXPECT_EQ(changedCells(before, allCells(*screen)), c.changed)
            << "nothing runs on into the next row";
    }
}

TEST_F(ScreenTest, PutNumberWritesTheDecimalText) {
    // The smallest value is the hard one: its magnitude, 2147483648, does not fit in 32 signed
    // bits, so it cannot be negated before its digits are taken.
    const struct {
        std::int32_t value;
        std::string text;
    } cases[] = {{0, "0"},
                 {13, "13"},
                 {-12, "-12"},
                 {std::numeric_limits<std::int32_t>::max(), "2147483647"},
                 {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) {
        screen->clear();
        screen->putNumber(c.value, 37, 0, 0);
        EXPECT_EQ(row(0), std::string(37, ' ') + c.text) << c.value;
    }
}

TEST_F(ScreenTest, DrawBoxDrawsEdgesInItsAttributeAndFillsInAttributeSeven) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "filled" : "not filled");
        screen->clear();
        // Marks the whole area first, so that an interior left alone can be told from one filled
        // with spaces.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 7; ++y)
                screen->putChar('x', x, y, 0);
        screen->drawBox(0, 0, 7, 6, 12, fill);
        // Both corners belong to the box, so 0 to 7 by 0 to 6 is 8 columns by 7 rows, with an
        // interior of 6 by 5. In the attribute rows r stands for 12, b for 0 and a dot for 7.
        const std::string inside = fill ? "      " : "xxxxxx";
        const std::string insideAttributes = fill ? "......" : "bbbbbb";
        const Rows interior(5, "│" + inside + "│");
        Rows glyphs{"┌──────┐"};
        glyphs.insert(glyphs.end(), interior.begin(), interior.end());
        glyphs.push_back("└──────┘");
        EXPECT_EQ(glyphRows(*screen, 0, 0, 8, 7), glyphs);
        Rows attributes{"rrrrrrrr"};
        attributes.insert(attributes.end(), 5, "r" + insideAttributes + "r");
        attributes.push_back("rrrrrrrr");
        EXPECT_EQ(attributeRows(*screen, 0, 0, 8, 7), attributes);
        // Row 7 and column 8 are the first ones past the box, and must still be blank.
        EXPECT_EQ(row(7), "");
        EXPECT_EQ(glyphRows(*screen, 8, 0, 1, 7), Rows(7, " "));
    }
}

TEST_F(ScreenTest, DrawBoxOfDegenerateWidthKeepsTheLaterCorners) {
    // Two columns wide: corners and sides only, no horizontal edge and no interior.
    auto before = allCells(*screen);
    // Filling is asked for although there is nothing to fill. A fill that ran anyway would
    // overwrite a side or raise the count above 2 x 4 = 8.
    screen->drawBox(10, 2, 11, 5, 0, true);
    EXPECT_EQ(glyphRows(*screen, 10, 2, 2, 4), (Rows{"┌┐", "││", "││", "└┘"}));
    EXPECT_EQ(changedCells(before, allCells(*screen)), 8);

    // One column wide: each corner overwrites the one before it in the same cell.
    before = allCells(*screen);
    screen->drawBox(20, 2, 20, 5, 0, true);
    EXPECT_EQ(glyphRows(*screen, 20, 2, 1, 4), (Rows{"┐", "│", "│", "┘"}));
    EXPECT_EQ(changedCells(before, allCells(*screen)), 4);

    // One row high: the bottom corners come after the top ones.
    before = allCells(*screen);
    screen->drawBox(30, 2, 33, 2, 0, true);
    EXPECT_EQ(glyphRows(*screen, 30, 2, 4, 1), (Rows{"└──┘"}));
    EXPECT_EQ(changedCells(before, allCells(*screen)), 4);
}

TEST_F(ScreenTest, DrawBoxBeyondTheGridDropsTheCellsOutside) {
    const auto before = allCells(*screen);
    // Columns 76 to 79 and rows 22 to 24 are what remains on the grid. The right and bottom edges
    // are lost rather than drawn along the border. The interior's spaces count as changed because
    // their attribute is 7, where a blank cell has 0.
    screen->drawBox(76, 22, 83, 27, 0, true);
    EXPECT_EQ(glyphRows(*screen, 76, 22, 4, 3), (Rows{"┌───", "│   ", "│   "}));
    EXPECT_EQ(attributeRows(*screen, 76, 22, 4, 3), (Rows{"bbbb", "b...", "b..."}));
    // The corner, three edge cells, two side cells and six interior cells.
    EXPECT_EQ(changedCells(before, allCells(*screen)), 12);
}

TEST_F(ScreenTest, ClearBlanksEveryCellAndKeepsTheBaseAttribute) {
    screen->setBaseAttribute(attributes::blackOnBrightWhite);
    // Covers the whole grid, so every cell differs from a blank one before the clearing, the
    // interior by its attribute alone.
    screen->drawBox(0, 0, 79, 24, 12, true);
    screen->clear();
    for (const ScreenCell& cell : allCells(*screen))
        ASSERT_EQ(cell, (ScreenCell{0, ' '}));
    EXPECT_EQ(screen->baseAttribute(), attributes::blackOnBrightWhite);
}

TEST_F(ScreenTest, ClearBlockBlanksItsCellsWithinTheGridAndNoOthers) {
    const struct {
        // Both corners are included: columns 70 to 79 by rows 3 to 5 give 30 cells, and columns 0
        // and 1 of row 0 give 2.
        int x1, y1, x2, y2, blanked;
    } cases[] = {{70, 3, 90, 5, 30}, {-5, -5, 1, 0, 2}, {4, 6, 4, 6, 1}, {80, 0, 90, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
        // Painted again for each case, so that cells blanked by the case before count as changes
        // once more.
        screen->drawBox(0, 0, 79, 24, 12, true);
        const auto before = allCells(*screen);
        screen->clearBlock(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(changedCells(before, allCells(*screen)), c.blanked);
        // The limits are clamped as the clearing should be. For the block starting at column 80
        // the inner loop has no turns, and the count of 0 is the check.
        for (int y = std::max(c.y1, 0); y <= std::min(c.y2, 24); ++y)
            for (int x = std::max(c.x1, 0); x <= std::min(c.x2, 79); ++x)
                ASSERT_EQ(screen->cellAt(x, y), (ScreenCell{0, ' '})) << x << ", " << y;
    }
}

TEST_F(ScreenTest, FlushShowsRowsZeroToTwentyThreeInTheBaseAttribute) {
    screen->setBaseAttribute(attributes::blackOnBrightWhite);
    screen->putText("Player's Hand:", 0, 0, 0);
    screen->putChar('R', 79, 23, 12);
    // Row 24 belongs to the grid but lies below the 24 rows shown, so this letter must not turn up
    // on the console.
    screen->putChar('Z', 5, 24, 12);
    screen->flush();

    const scripted::Record& shown = scripted::record();
    // 24 rows of 80 cells: blank cells are written too, which is how they get the base attribute.
    EXPECT_EQ(shown.characterWrites, 1920);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            const ScreenCell& cell = screen->cellAt(x, y);
            ASSERT_EQ(shown.cells[y][x].character, cell.character) << x << ", " << y;
            ASSERT_EQ(shown.cells[y][x].attribute, attributes::blackOnBrightWhite | cell.attribute)
                << x << ", " << y;
        }
    }
    EXPECT_EQ(shown.row(0), "Player's Hand:");
    EXPECT_EQ(shown.cells[23][79].attribute, attributes::brightRedOnBrightWhite);
    // Row 24 is never shown: the console there is as it was found.
    for (int x = 0; x < 80; ++x) {
        EXPECT_EQ(shown.cells[24][x].character, ' ');
        EXPECT_EQ(shown.cells[24][x].attribute, attributes::terminalDefault);
    }
}

TEST_F(ScreenTest, PromptAsksAtThePositionAndReadsOneWordAtATime) {
    screen->setBaseAttribute(attributes::blackOnBrightWhite);
    screen->putText("table", 0, 23, 0);
    const auto cells = allCells(*screen);
    // A prompt takes its answer from this queue, so the input has to be there before the first
    // question.
    scripted::type("two words\n \t \nnext\n");

    EXPECT_EQ(screen->prompt("Ask?", 3, 23, 12), "two");
    // A reference to the live record, so the later prompts show up in its counts without fetching
    // it again.
    const scripted::Record& shown = scripted::record();
    // "table" was painted but never flushed, so it is absent here: the question goes straight to
    // the console, past the cells.
    EXPECT_EQ(shown.row(23), "   Ask?");
    for (int x = 3; x <= 7; ++x)
        EXPECT_EQ(shown.cells[23][x].attribute, attributes::brightRedOnBrightWhite)
            << "column " << x;
    EXPECT_EQ(shown.cells[23][8].attribute, attributes::terminalDefault)
        << "only the question and one space are written";
    EXPECT_EQ(shown.characterWrites, 5);
    EXPECT_EQ(allCells(*screen), cells) << "the cells are not changed";

    // The rest of the line waits for the next question; a blank line yields no word.
    EXPECT_EQ(screen->prompt("Ask?", 3, 23, 12), "words");
    EXPECT_EQ(screen->prompt("Ask?", 3, 23, 12), "next");
    // The input is used up by now. The answer is then an empty word, and the attempt still counts
    // as the fourth read.
    EXPECT_EQ(screen->prompt("Ask?", 3, 23, 12), "");
    EXPECT_EQ(shown.wordReads, 4);
}

TEST_F(ScreenTest, WaitForKeyTakesOneKeyPressAndShowsNothing) {
    // Two presses are queued, so that a wait that took more than one would show in the count.
    scripted::pressKeys(2);
    screen->putText("waiting", 0, 23, 0);
    screen->waitForKey();
    const scripted::Record& shown = scripted::record();
    EXPECT_EQ(shown.keyWaits, 1);
    EXPECT_EQ(shown.transcript, std::vector<std::string>{"key: "})
        << "nothing is flushed by a wait";
    EXPECT_EQ(shown.characterWrites, 0);
}

} // namespace
