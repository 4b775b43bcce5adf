// Pictures painted whole and changed cell by cell: the bytes checked as plain strings where
// their form matters, and on an emulated terminal everywhere: whatever bytes carry a change, the
// terminal must end up showing exactly the new picture.

#include "TerminalPicture.h"

#include "screen/Attributes.h"
#include "tests/unit/PictureBytes.h"
#include "tests/unit/ShownPicture.h"
#include "tests/unit/VirtualTerminal.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Width = TerminalPicture::Width;
constexpr int columns = TerminalPicture::columns;
constexpr int rows = TerminalPicture::rows;
// The first two share a background, so going from one to the other changes the foreground alone,
// as \x1b[91m does below. The third stands for the terminal's own colours, which \x1b[0m gives
// back.
constexpr std::uint16_t table = attributes::blackOnBrightWhite,
                        red = attributes::brightRedOnBrightWhite,
                        plain = attributes::terminalDefault;
// It ends with the cursor at 0, 0 and the pen in the terminal's own colours. The expected strings
// below go on from there: a glyph in the top-left cell needs no move, one in the plain attribute
// no colour.
const std::string clearTerminal = "\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f\x1b[0m\x1b[H\x1b[2J";

// One element of the text takes one cell, so a two-cell character has to be followed by its
// rightHalf. The text does not wrap: x only grows, and put drops what falls outside the picture.
void putText(TerminalPicture& picture, int x, int y, const std::u32string& text,
             std::uint16_t attribute) {
    for (char32_t glyph : text)
        picture.put(x++, y, glyph, attribute);
}

// Blanks overwrite the whole row, so this comes before any text meant to stand in it.
void fillRow(TerminalPicture& picture, int y, std::uint16_t attribute) {
    for (int x = 0; x < columns; ++x)
        picture.put(x, y, U' ', attribute);
}

// A failure prints the first difference, such as "glyph at 5, 2". With terminalColumns above 80,
// the cells past the picture must look like untouched ones.
void expectShows(const VirtualTerminal& terminal, const TerminalPicture& picture,
                 int terminalColumns) {
    EXPECT_EQ(firstDifference(terminal, picture, terminalColumns), "");
}

TEST(TerminalPicture, UntouchedPictureIsAClearedTerminal) {
    TerminalPicture picture;
    EXPECT_EQ(painting(picture, Width::unknown), clearTerminal);
    picture.setEchoAttribute(table);
    // The echo's colours are sent though no cell has them, so that typed text appears in them.
    EXPECT_EQ(painting(picture, Width::unknown), clearTerminal + "\x1b[30;107m");
}

TEST(TerminalPicture, PaintSendsWhatDiffersFromAClearedTerminalAndLeavesTheCursor) {
    TerminalPicture picture;
    picture.put(2, 1, U'A', table);
    picture.put(79, 1, U'♥', red);
    picture.put(0, 23, U'Q', plain);
    picture.put(80, 3, U'X', table); // outside: dropped
    picture.put(0, 25, U'X', table);
    picture.placeCursor(5, 23);
    picture.setEchoAttribute(table);
    // From 0, 0 to 2, 1 the absolute move is as short as a line feed and two to the right, and a
    // tie goes to the absolute one. After A the cursor is at 3, and 76 more make 79. The heart
    // shares A's background, so only the foreground is sent. After Q the cursor is at 1, four
    // short of its place.
    EXPECT_EQ(painting(picture, Width::unknown),
              clearTerminal + "\x1b[2;3H\x1b[30;107mA\x1b[76C\x1b[91m♥\x1b[24H\x1b[0mQ\x1b[4C" +
                  "\x1b[30;107m");
    EXPECT_EQ(picture.cell(79, 1), (TerminalPicture::Cell{U'♥', red}));
    EXPECT_EQ(picture.cell(0, 3), TerminalPicture::Cell{});
}

TEST(TerminalPicture, BlankTailInAColourIsErasedOnlyWhereTheLineEndsWithThePicture) {
    TerminalPicture picture;
    fillRow(picture, 0, table);
    putText(picture, 0, 0, U"Hi", table);
    // Erasing colours the line up to the terminal's edge, which would show beyond column 79 on a
    // wider terminal; there the 78 blanks are written out. No cursor was placed, so no move
    // follows, and the last escape is the echo's, still the terminal's own colours.
    EXPECT_EQ(painting(picture, Width::exactlyThePicture),
              clearTerminal + "\x1b[30;107mHi\x1b[K\x1b[0m");
    EXPECT_EQ(painting(picture, Width::unknown),
              clearTerminal + "\x1b[30;107mHi" + std::string(78, ' ') + "\x1b[0m");
}

TEST(TerminalPicture, NothingChangedSendsNothing) {
    TerminalPicture picture;
    fillRow(picture, 3, table);
    putText(picture, 4, 3, U"Score: 2", table);
    picture.placeCursor(37, 23);
    picture.setEchoAttribute(table);
    // A copy carries the cells, the cursor and the echo's colours, so it stands for a terminal
    // already brought up to date. It is copied afresh below, so that each check has a single
    // cause.
    TerminalPicture shown = picture;
    EXPECT_TRUE(picture.isShownBy(shown));
    EXPECT_EQ(changesFrom(shown, picture, Width::exactlyThePicture), "");
    EXPECT_EQ(changesFrom(shown, picture, Width::unknown), "");
    // Not known to be shown where a row or the cursor is not known, or one cell differs.
    shown.forgetRows(24, 24);
    EXPECT_FALSE(picture.isShownBy(shown));
    shown = picture;
    shown.forgetCursor();
    EXPECT_FALSE(picture.isShownBy(shown));
    EXPECT_EQ(changesFrom(shown, picture, Width::unknown), "\x1b[24;38H");
    shown = picture;
    shown.put(79, 24, U'x', table);
    EXPECT_FALSE(picture.isShownBy(shown));
}

TEST(TerminalPicture, OneChangedCellIsAMoveAndAGlyphAndTheCursorGoesBack) {
    TerminalPicture shown;
    shown.placeCursor(37, 23);
    shown.setEchoAttribute(table);
    TerminalPicture wanted = shown;
    wanted.put(5, 2, U'X', table);
    // The pen already has the echo's colours, which are X's too, so no colour is sent. Escapes
    // count from 1: cell 5, 2 is \x1b[3;6H.
    EXPECT_EQ(changesFrom(shown, wanted, Width::unknown), "\x1b[3;6HX\x1b[24;38H");
}

// A row that holds a two-cell character, or held one, goes whole from its first column, so that
// the terminal's cursor is where the cells say after it; the other rows go as ever.
TEST(TerminalPicture, RowsWithTwoCellCharactersGoWholeAndLeaveTheRestAsItWas) {
    TerminalPicture blank;
    blank.placeCursor(37, 23);
    blank.setEchoAttribute(table);
    fillRow(blank, 23, table);
    // The question fills columns 0 to 35; after a blank, typed text begins at 37.
    putText(blank, 0, 23, U"What card would you like to ask for?", table);
    putText(blank, 0, 2, U"Score: 0", table);
    TerminalPicture wide = blank;
    putText(wide, 37, 23, {U'中', TerminalPicture::rightHalf, U'a'}, table);
    wide.placeCursor(40, 23);
    TerminalPicture narrowAgain = blank;
    putText(narrowAgain, 37, 23, U"q", table);
    narrowAgain.placeCursor(38, 23);

    VirtualTerminal terminal(columns, rows);
    terminal.feed(painting(blank, Width::exactlyThePicture));
    terminal.feed(changesFrom(blank, wide, Width::exactlyThePicture));
    expectShows(terminal, wide, columns);
    EXPECT_EQ(terminal.cell(37, 23).glyph, U'中');
    // The letter stands at 39 because the character before it took both 37 and 38.
    EXPECT_EQ(terminal.cell(39, 23).glyph, U'a');
    terminal.feed(changesFrom(wide, narrowAgain, Width::exactlyThePicture));
    expectShows(terminal, narrowAgain, columns);

    // The same picture painted from nothing, not reached by a change, and with the width not
    // known.
    VirtualTerminal painted(columns, rows);
    painted.feed(painting(wide, Width::unknown));
    expectShows(painted, wide, columns);
}

TEST(TerminalPicture, ForgottenRowsAreSentWholeAndTheCursorAbsolutely) {
    TerminalPicture wanted;
    fillRow(wanted, 23, table);
    putText(wanted, 0, 23, U"What?", table);
    wanted.placeCursor(6, 23);
    wanted.setEchoAttribute(table);
    TerminalPicture shown = wanted;
    shown.forgetRows(23, 24);
    // The first move is absolute, where a cursor known to be at 6, 23 would need only a carriage
    // return. The pen is still taken as known, so What? goes without a colour. Row 24 is blank in
    // the terminal's own colours, hence the reset before its erase and the echo's colours again at
    // the end.
    EXPECT_EQ(changesFrom(shown, wanted, Width::exactlyThePicture),
              "\x1b[24HWhat?\x1b[K\r\n\x1b[0m\x1b[K\x1b[24;7H\x1b[30;107m");
}

// A hand of face-up cards 3 columns apart, as the table shows it: each card a box of 8 x 7
// whose rank and suit stand in its top-left corner.
void drawHand(TerminalPicture& picture, int top, const std::u32string& ranks) {
    for (int y = top; y < top + 7; ++y)
        fillRow(picture, y, table);
    // Left to right, since each card covers all but the first 3 columns of the one before it.
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const int x = static_cast<int>(i) * 3;
        const std::uint16_t suit = i % 2 == 0 ? red : table;
        putText(picture, x, top, U"┌──────┐", table);
        for (int y = top + 1; y < top + 6; ++y)
            putText(picture, x, y, U"│      │", table);
        putText(picture, x, top + 6, U"└──────┘", table);
        picture.put(x + 1, top + 1, ranks[i], suit);
        picture.put(x + 1, top + 2, i % 2 == 0 ? U'♥' : U'♠', suit);
    }
}

struct Change {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two may be alike.
    std::string name;
    // The second works on a copy of what the first painted, so it has to blank whatever should no
    // longer show.
    std::function<void(TerminalPicture&)> before, after;
};

// Without it GoogleTest would have no readable way to print the two functions.
void PrintTo(const Change& c, std::ostream* out) {
    *out << c.name;
}

void showMessage(TerminalPicture& picture, const std::u32string& message) {
    fillRow(picture, 23, table);
    putText(picture, 0, 23, message, table);
    // Just past the last column. The comparison takes a cursor at 79 or 80 for it, since a
    // terminal of 80 columns has no cell there.
    picture.placeCursor(80, 23);
}

const std::vector<Change> changes{
    {"HandGainsACard", [](TerminalPicture& p) { drawHand(p, 1, U"2479JQK"); },
     [](TerminalPicture& p) { drawHand(p, 1, U"24779JQK"); }},
    {"HandGainsTwoCardsAtItsStart", [](TerminalPicture& p) { drawHand(p, 1, U"479JQK"); },
     [](TerminalPicture& p) { drawHand(p, 1, U"22479JQK"); }},
    {"HandLosesACard", [](TerminalPicture& p) { drawHand(p, 1, U"24779JQK"); },
     [](TerminalPicture& p) { drawHand(p, 1, U"2479JQK"); }},
    {"BookLaidDown", [](TerminalPicture& p) { drawHand(p, 9, U"35QQQQK"); },
     [](TerminalPicture& p) { drawHand(p, 9, U"35K"); }},
    {"LastCardGoes", [](TerminalPicture& p) { drawHand(p, 1, U"A"); },
     [](TerminalPicture& p) { drawHand(p, 1, U""); }},
    {"ShorterMessage",
     [](TerminalPicture& p) { showMessage(p, U"Computer drawing a card from the deck..."); },
     [](TerminalPicture& p) { showMessage(p, U"Tie game!"); }},
    {"QuestionAfterAMessage",
     [](TerminalPicture& p) { showMessage(p, U"Drew a 5 from the deck..."); },
     [](TerminalPicture& p) {
         // With its last blank the text is 37 long, so the cursor, moved back from 80, stands
         // right after it.
         showMessage(p, U"What card would you like to ask for? ");
         p.placeCursor(37, 23);
     }},
    {"RowTurnsToTheTerminalsColours", [](TerminalPicture& p) { showMessage(p, U"Gone soon"); },
     [](TerminalPicture& p) {
         showMessage(p, U"");
         for (int x = 0; x < columns; ++x)
             p.put(x, 23, U' ', plain);
     }},
};

class PictureChange : public ::testing::TestWithParam<Change> {};

// On a terminal as wide as the picture and on a wider one, with the terminal's rows known or
// not (garbage stands in them then).
TEST_P(PictureChange, LeavesTheTerminalShowingTheNewPicture) {
    for (const int terminalColumns : {80, 100}) {
        for (const bool known : {true, false}) {
            SCOPED_TRACE(std::to_string(terminalColumns) + " columns, " +
                         (known ? "known" : "forgotten"));
            const Width width =
                terminalColumns == columns ? Width::exactlyThePicture : Width::unknown;
            TerminalPicture shown, wanted;
            // The order matters: the terminal is painted from shown before shown is forgotten, and
            // the change is worked out only after that.
            GetParam().before(shown);
            wanted = shown;
            GetParam().after(wanted);
            VirtualTerminal terminal(terminalColumns, rows);
            terminal.feed(painting(shown, width));
            if (!known) {
                shown.forget();
                // Besides the cells this moves the cursor and resets the pen, so a change that
                // relied on either being as painted would go wrong here.
                terminal.feed("\x1b[1;1H\x1b[44mgarbage over the top\x1b[20;30Hand more\x1b[0m");
            }
            const std::string change = changesFrom(shown, wanted, width);
            terminal.feed(change);
            expectShows(terminal, wanted, terminalColumns);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PictureChange, ::testing::ValuesIn(changes),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(TerminalPicture, CardsAreShiftedInPlaceOnlyWhereNothingShowsBeyondThePicture) {
    TerminalPicture before, gained, lost;
    drawHand(before, 1, U"2479JQK");
    drawHand(gained, 1, U"24779JQK");
    drawHand(lost, 1, U"279JQK");
    // One more card moves those after it by 3 columns. Inserting cells pushes the end of the line
    // off a terminal of 80 columns, but into view on a wider one; deleting would pull cells in
    // from beyond the picture.
    EXPECT_NE(changesFrom(before, gained, Width::exactlyThePicture).find("\x1b[3@"),
              std::string::npos);
    // No glyph in these hands is an @ or a P, so finding one would mean an insert or a delete.
    EXPECT_EQ(changesFrom(before, gained, Width::unknown).find("@"), std::string::npos);
    EXPECT_NE(changesFrom(before, lost, Width::exactlyThePicture).find("\x1b[3P"),
              std::string::npos);
    EXPECT_EQ(changesFrom(before, lost, Width::unknown).find("P"), std::string::npos);
    // A whole hand's rows are sent in fewer bytes than its cells.
    EXPECT_LT(changesFrom(before, gained, Width::exactlyThePicture).size(), 200u);
}

// Pictures made at random from the glyphs and colours of the table, changed at random as the
// game changes them (cells, runs shifted left or right, rows blanked, rows forgotten), shown on
// a terminal that starts from the first.
TEST(TerminalPicture, RandomChangesLeaveTheTerminalShowingTheNewPicture) {
    // A fixed seed repeats the rounds from run to run. Another standard library or compiler may
    // make other pictures, as the distribution's method and the order in which arguments are
    // evaluated are left to it.
    std::mt19937 random(20261224);
    // The space stands twice to come up more often, and the no-break space is a blank with another
    // glyph.
    const std::u32string glyphs = U"  ┌┐└┘─│A23KQ♥♠\u00A0";
    // The order counts: blanked rows take index 0 or 2, table or plain. The last one differs from
    // table only in its foreground, which a blank does not show.
    const std::uint16_t attributes[] = {table, red, plain, 0x1E, table | 7};
    // From 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest value.
    auto any = [&random](std::size_t n) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    auto randomCell = [&] {
        return TerminalPicture::Cell{glyphs[static_cast<std::size_t>(any(glyphs.size()))],
                                     attributes[any(std::size(attributes))]};
    };
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TerminalPicture shown;
        // About a third of the cells stay untouched, as on a cleared terminal.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                if (any(3) > 0) {
                    const TerminalPicture::Cell c = randomCell();
                    shown.put(x, y, c.glyph, c.attribute);
                }
        // Columns run from 0 to 80, so the place just past the last one comes up too.
        shown.placeCursor(any(columns + 1), any(rows));
        shown.setEchoAttribute(attributes[any(std::size(attributes))]);
        TerminalPicture wanted = shown;
        for (int edit = any(40); edit > 0; --edit) {
            const int y = any(rows), x = any(columns), n = 1 + any(12);
            switch (any(4)) {
            case 0: {
                const TerminalPicture::Cell c = randomCell();
                wanted.put(x, y, c.glyph, c.attribute);
                break;
            }
            case 1: // shifted right from x
                // From the right end down, so that a cell is read before it is overwritten. With x
                // 70 and n 3, columns 79 to 73 take 76 to 70, and 70 to 72 stay as they were.
                for (int k = columns - 1; k >= x + n; --k)
                    wanted.put(k, y, wanted.cell(k - n, y).glyph, wanted.cell(k - n, y).attribute);
                break;
            case 2: // shifted left to x
                // Upwards here, for the same reason. With x 70 and n 3, columns 70 to 76 take 73
                // to 79, and the last three keep their cells, where a terminal deleting cells
                // would blank them.
                for (int k = x; k + n < columns; ++k)
                    wanted.put(k, y, wanted.cell(k + n, y).glyph, wanted.cell(k + n, y).attribute);
                break;
            case 3:
                // A blank tail in one colour, which may be erased instead of written where the
                // width is exact.
                for (int k = x; k < columns; ++k)
                    wanted.put(k, y, U' ', attributes[any(2) * 2]);
                break;
            }
        }
        wanted.placeCursor(any(columns + 1), any(rows));
        wanted.setEchoAttribute(attributes[any(std::size(attributes))]);
        const bool exact = any(2) == 0;
        const int terminalColumns = exact ? columns : 90;
        const Width width = exact ? Width::exactlyThePicture : Width::unknown;
        VirtualTerminal terminal(terminalColumns, rows);
        terminal.feed(painting(shown, width));
        // One round in four. Only shown forgets the rows; wanted still holds what must stand there
        // in the end.
        if (any(4) == 0) {
            const int first = any(rows);
            // The last row may come out as 25 or 26, past the picture's end, so forgetRows has to
            // take that.
            shown.forgetRows(first, first + any(3));
            // As an echo writes: in the pen's colours, wherever the cursor goes.
            terminal.feed("\x1b[" + std::to_string(first + 1) + ";3Hstale");
        }
        const std::string change = changesFrom(shown, wanted, width);
        terminal.feed(change);
        expectShows(terminal, wanted, terminalColumns);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace
