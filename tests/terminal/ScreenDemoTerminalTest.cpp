// The screen and the real POSIX console together, on a pseudo-terminal: what a flush shows, how
// it reaches the terminal, and how key presses end key waits.

#include "CodePage437.h"
#include "screen/Screen.h"
#include "screen/TableSize.h"
#include "tests/terminal/DemoScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Position = PtyTerminal::Position;

using table::shownRows;
constexpr int fullFlush = table::columns * shownRows;

PtyTerminal::Options demo(int columns = table::columns) {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_SCREEN_DEMO};
    options.columns = columns;
    return options;
}

// The palette entry a console attribute's colour nibble stands for: the nibble counts blue,
// green, red, bright; the palette red, green, blue, bright.
int paletteIndex(unsigned nibble) {
    return ((nibble & 4u) ? 1 : 0) | ((nibble & 2u) ? 2 : 0) | ((nibble & 1u) ? 4 : 0) |
           ((nibble & 8u) ? 8 : 0);
}

std::string counterText(int waitsEnded) {
    return std::to_string(waitsEnded);
}

// The demo is in key wait number waitsEnded + 1, its whole picture shown.
bool waitForKeyWait(PtyTerminal& terminal, int waitsEnded) {
    return terminal.waitUntil([&] {
        return terminal.echoIsOff() && terminal.text(demoScreen::counterX, demoScreen::counterY,
                                                     1) == counterText(waitsEnded);
    });
}

std::string describe(const PtyTerminal::Cell& cell) {
    auto colour = [](const PtyTerminal::Colour& c) {
        return c.isDefault ? std::string("default") : std::to_string(c.index);
    };
    return "'" + cell.text + "' fg " + colour(cell.foreground) + " bg " + colour(cell.background);
}

// Every cell of rows 0 to 23 as the screen's cell says: its glyph, its background and, where a
// glyph is seen, its foreground, in the base attribute ORed with the cell's own.
void expectShownAsCells(const PtyTerminal& terminal, const Screen& screen) {
    std::vector<std::string> wrong;
    for (int y = 0; y < shownRows; ++y) {
        for (int x = 0; x < table::columns; ++x) {
            const ScreenCell& cell = screen.cellAt(x, y);
            const unsigned attribute = screen.baseAttribute() | cell.attribute;
            const char32_t glyph = codePage437Glyph(cell.character);
            const PtyTerminal::Cell shown = terminal.cell(x, y);
            const bool blank = glyph == U' ';
            // An erased cell shows as a blank too.
            bool right = blank ? shown.isBlank() : shown.character == glyph;
            right = right && shown.background.isIndex(paletteIndex((attribute >> 4) & 0xFu));
            if (!blank)
                right = right && shown.foreground.isIndex(paletteIndex(attribute & 0xFu));
            if (!right)
                wrong.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                describe(shown));
        }
    }
    std::string first;
    for (std::size_t i = 0; i < wrong.size() && i < 10; ++i)
        first += wrong[i] + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells differ from the screen's, first:\n"
                               << first << terminal.screenText();
}

struct SeenCell {
    int x, y;
    const char* text;
    int foreground; // palette index
};

// The same picture spelled out, so that a fault shared by the screen and the test's reading of
// it still shows.
const SeenCell demoCells[] = {
    {0, 0, "R", 0},  {6, 0, "n", 0},   {0, 1, "┌", 0},   {1, 1, "─", 0},  {7, 1, "┐", 0},
    {0, 2, "│", 0},  {7, 4, "│", 0},   {0, 7, "└", 0},   {7, 7, "┘", 0},  {1, 2, "1", 9},
    {2, 2, "0", 9},  {1, 3, "♥", 9},   {6, 5, "♥", 9},   {5, 6, "1", 9},  {6, 6, "0", 9},
    {10, 0, "B", 0}, {11, 2, "A", 0},  {11, 3, "♠", 0},  {16, 5, "♠", 0}, {16, 6, "A", 0},
    {20, 1, "┌", 0}, {27, 1, "┐", 0},  {20, 7, "└", 0},  {27, 7, "┘", 0}, {70, 0, "R", 0},
    {79, 0, "e", 0}, {62, 23, "K", 0}, {79, 23, "0", 0},
};

class DemoOnTerminal : public ::testing::TestWithParam<int> {};

TEST_P(DemoOnTerminal, ShowsTheFlushedScreenAsItsCellsSay) {
    const int columns = GetParam();
    PtyTerminal terminal(demo(columns));
    ASSERT_TRUE(waitForKeyWait(terminal, 0)) << terminal.screenText();

    Screen expected;
    demoScreen::paint(expected, 0);
    expectShownAsCells(terminal, expected);

    for (const SeenCell& seen : demoCells) {
        const PtyTerminal::Cell cell = terminal.cell(seen.x, seen.y);
        EXPECT_EQ(cell.text, seen.text) << "at (" << seen.x << "," << seen.y << ")";
        EXPECT_TRUE(cell.foreground.isIndex(seen.foreground) && cell.background.isIndex(15))
            << "at (" << seen.x << "," << seen.y << "): " << describe(cell);
    }
    // The inside of the back is bare, in the table's background.
    for (int x = 21; x < 27; ++x)
        for (int y = 2; y < 7; ++y)
            EXPECT_TRUE(terminal.cell(x, y).isBlank() && terminal.cell(x, y).background.isIndex(15))
                << "at (" << x << "," << y << "): " << describe(terminal.cell(x, y));

    // Each row breaks after column 79 whatever the terminal's width: beyond it, and on the row
    // that no flush reaches, nothing is written.
    for (int y = 0; y < terminal.rows(); ++y)
        for (int x = y < shownRows ? table::columns : 0; x < columns; ++x)
            EXPECT_TRUE(terminal.cell(x, y).isBlank() && terminal.cell(x, y).background.isDefault)
                << "at (" << x << "," << y << "): " << describe(terminal.cell(x, y));

    terminal.send("k");
    ASSERT_TRUE(waitForKeyWait(terminal, 1)) << terminal.screenText();
    terminal.send("k");
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(demoScreen::counterX, demoScreen::counterY, 1), counterText(2));
    EXPECT_EQ(terminal.cursor(), (Position{0, shownRows})) << "the next line starts below";
}

INSTANTIATE_TEST_SUITE_P(Widths, DemoOnTerminal, ::testing::Values(table::columns, 120),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param) + "Columns";
                         });

// The program's writes to standard output are recorded by a preloaded library, so the test sees
// the calls themselves, not how the terminal happened to pass the bytes on.
TEST(DemoWrites, EachFlushReachesTheTerminalInOneWrite) {
    WriteLog log;
    PtyTerminal::Options options = demo();
    options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
    PtyTerminal terminal(options);

    for (int waitsEnded = 0; waitsEnded < demoScreen::keyWaits; ++waitsEnded) {
        ASSERT_TRUE(waitForKeyWait(terminal, waitsEnded)) << terminal.screenText();
        const std::vector<std::string> writes = WriteLog::pictures(log.writes());
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(waitsEnded + 1))
            << "one write for each flush, before the key wait";
        // The first flush paints the picture; a later one sends only the counter that changed.
        if (waitsEnded == 0)
            EXPECT_LE(WriteLog::printedCharacters(writes.back()), fullFlush);
        else
            EXPECT_EQ(WriteLog::printedCharacters(writes.back()), 1);
        EXPECT_TRUE(writes.back().ends_with(counterText(waitsEnded)));
        Screen expected;
        demoScreen::paint(expected, waitsEnded);
        expectShownAsCells(terminal, expected);
        if (waitsEnded == 0)
            ::testing::Test::RecordProperty("firstWriteBytes", static_cast<int>(writes[0].size()));
        terminal.send("k");
    }
    expectExitedNormally(terminal);
    const std::vector<std::string> writes = WriteLog::pictures(log.writes());
    ASSERT_GT(writes.size(), static_cast<std::size_t>(demoScreen::keyWaits));
    // The last picture changes only the counter; whatever follows it at exit prints nothing.
    EXPECT_EQ(WriteLog::printedCharacters(writes[demoScreen::keyWaits]), 1);
    for (std::size_t i = demoScreen::keyWaits + 1; i < writes.size(); ++i)
        EXPECT_EQ(WriteLog::printedCharacters(writes[i]), 0) << "write " << i;
}

struct Key {
    const char* name;
    const char* bytes;
};

void PrintTo(const Key& key, std::ostream* out) {
    *out << key.name;
}

class KeyPress : public ::testing::TestWithParam<Key> {};

// The bytes of one key arrive together; reading only some of them would leave the rest to end
// the next waits at once.
TEST_P(KeyPress, EndsExactlyOneKeyWait) {
    PtyTerminal terminal(demo());
    ASSERT_TRUE(waitForKeyWait(terminal, 0)) << terminal.screenText();

    terminal.send(GetParam().bytes);
    ASSERT_TRUE(waitForKeyWait(terminal, 1)) << terminal.screenText();
    ASSERT_TRUE(terminal.waitForRead()) << "the second wait does not wait:\n"
                                        << terminal.screenText();
    EXPECT_EQ(terminal.text(demoScreen::counterX, demoScreen::counterY, 1), counterText(1));
    EXPECT_TRUE(terminal.echoIsOff()) << "the second wait is still waiting";

    terminal.send("k");
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(demoScreen::counterX, demoScreen::counterY, 1), counterText(2));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress,
                         ::testing::Values(Key{"ArrowUp", "\x1b[A"},
                                           Key{"ArrowUpApplicationMode", "\x1bOA"},
                                           Key{"F5", "\x1b[15~"},
                                           Key{"ShiftArrowRight", "\x1b[1;2C"},
                                           Key{"TwoByteUtf8", "é"}, Key{"ThreeByteUtf8", "€"},
                                           Key{"FourByteUtf8", "\xF0\x9F\x82\xA1"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
