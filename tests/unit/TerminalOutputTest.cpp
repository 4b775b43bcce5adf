// What the terminal console sends for a painted screen: the escapes for cursor and colours, the
// UTF-8 of the code page 437 glyphs, and how it is split into writes.

#include "cards/Card.h"
#include "screen/CardDrawing.h"
#include "screen/Console.h"
#include "screen/Screen.h"
#include "tests/unit/ChildOutput.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string home = "\x1b[1;1H";

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(TerminalOutput, StartsByClearingTheTerminal) {
    const ChildOutput output = runInChild([] {});
    ASSERT_TRUE(output.exitedCleanly);
    EXPECT_NE(output.startUp.find("\x1b[2J"), std::string::npos);
    EXPECT_TRUE(output.writes.empty());
}

struct ColourCase {
    std::string name;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> cells; // attribute, character
    std::string sent;                                          // after the cursor's move home
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColours, EscapeIsSentOnlyWhenTheVisibleColoursChange) {
    const ColourCase& c = GetParam();
    const ChildOutput output = runInChild([&c] {
        Console& console = Console::standardOutput();
        console.setCursor(0, 0);
        for (auto [attribute, character] : c.cells) {
            console.setAttribute(attribute);
            console.write(character);
        }
    });
    ASSERT_TRUE(output.exitedCleanly);
    ASSERT_EQ(output.writes.size(), 1u);
    EXPECT_EQ(output.writes[0], home + c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, TerminalColours,
    ::testing::Values(
        ColourCase{"BlackOnBrightWhite", {{240, 'X'}}, "\x1b[30;107mX"},
        ColourCase{"RedGlyphChangesTheForegroundOnly",
                   {{240, 'X'}, {252, 'Y'}, {240, 'Z'}},
                   "\x1b[30;107mX\x1b[91mY\x1b[30mZ"},
        ColourCase{
            "SevenGivesBackTheTerminalsColours", {{240, 'X'}, {7, 'Y'}}, "\x1b[30;107mX\x1b[0mY"},
        ColourCase{"SevenOnAFreshTerminalSendsNothing", {{7, 'X'}}, "X"},
        ColourCase{"RunInOneAttributeSendsOneEscape",
                   {{240, 'A'}, {240, 'B'}, {240, 'C'}},
                   "\x1b[30;107mABC"},
        ColourCase{"BlankOfAnotherForegroundSendsNothing",
                   {{240, 'X'}, {252, ' '}, {247, ' '}, {240, 'Y'}},
                   "\x1b[30;107mX  Y"},
        ColourCase{"BlankOfAnotherBackgroundChangesOnlyIt",
                   {{240, 'X'}, {12, ' '}, {12, 'Y'}},
                   "\x1b[30;107mX\x1b[40m \x1b[91mY"},
        ColourCase{"ForegroundIsSentAfterBlanksOnTheDefault",
                   {{7, 'X'}, {240, ' '}, {240, 'Y'}},
                   "X\x1b[107m \x1b[30mY"},
        // Attribute bits run blue, green, red; ANSI colour numbers run red, green, blue.
        ColourCase{"BrightYellowOnBlue", {{0x1E, 'X'}}, "\x1b[93;44mX"},
        ColourCase{"BrightGreenOnMagenta", {{0x5A, 'X'}}, "\x1b[92;45mX"},
        ColourCase{"BlueOnYellow", {{0x61, 'X'}}, "\x1b[34;43mX"},
        ColourCase{"CyanOnBrightRed", {{0xC3, 'X'}}, "\x1b[36;101mX"}),
    [](const auto& info) { return info.param.name; });

TEST(TerminalOutput, CodePage437CharactersGoOutAsUtf8) {
    const std::vector<std::uint8_t> codes{3,   4,   5,   6,   218, 191, 192,
                                          217, 196, 179, 'A', 127, 1,   0x80};
    const ChildOutput output = runInChild([&codes] {
        Console& console = Console::standardOutput();
        console.setCursor(0, 0);
        for (std::uint8_t code : codes)
            console.write(code);
    });
    ASSERT_TRUE(output.exitedCleanly);
    ASSERT_EQ(output.writes.size(), 1u);
    EXPECT_EQ(output.writes[0], home + "♥♦♣♠┌┐└┘─│A⌂☺Ç");
}

TEST(TerminalOutput, NoCharacterReachesTheTerminalAsAControlCode) {
    const ChildOutput output = runInChild([] {
        Console& console = Console::standardOutput();
        console.setCursor(0, 0);
        for (int code = 0; code < 256; ++code)
            console.write(static_cast<std::uint8_t>(code));
    });
    ASSERT_TRUE(output.exitedCleanly);
    ASSERT_EQ(output.writes.size(), 1u);
    std::string sent = output.writes[0];
    ASSERT_EQ(sent.rfind(home, 0), 0u);
    sent.erase(0, home.size());
    // 256 characters fill three rows of 80 and begin a fourth.
    EXPECT_EQ(occurrences(sent, "\r\n"), 3u);
    for (std::size_t at = sent.find("\r\n"); at != std::string::npos; at = sent.find("\r\n"))
        sent.erase(at, 2);
    for (unsigned char byte : sent)
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "byte " << int(byte);
}

TEST(TerminalOutput, AfterColumnSeventyNineTheNextCharacterStartsTheNextRow) {
    const ChildOutput output = runInChild([] {
        Console& console = Console::standardOutput();
        console.setCursor(0, 2);
        for (int i = 0; i < 80; ++i)
            console.write('a');
        console.write('b');
        // Below the last row there is no next row: the line goes back to its start instead of
        // scrolling the picture.
        console.setCursor(78, 24);
        for (char c : std::string("xyz"))
            console.write(static_cast<std::uint8_t>(c));
    });
    ASSERT_TRUE(output.exitedCleanly);
    ASSERT_EQ(output.writes.size(), 1u);
    EXPECT_EQ(output.writes[0],
              "\x1b[3;1H" + std::string(80, 'a') + "\r\nb" + "\x1b[25;79Hxy\x1b[25;1Hz");
}

TEST(TerminalOutput, FlushedCardComesOutAsOneWriteOfItsRows) {
    const ChildOutput output = runInChild([] {
        Screen screen;
        screen.setBaseAttribute(240);
        drawCard(Card(10, 2), screen, 0, 0, true);
        screen.flush();
    });
    ASSERT_TRUE(output.exitedCleanly);
    const std::string red = "\x1b[91m", black = "\x1b[30m";
    const std::vector<std::string> rows{
        "\x1b[30;107m┌──────┐",
        "│" + red + "10    " + black + "│",
        "│" + red + "♥     " + black + "│",
        "│      │",
        "│     " + red + "♥" + black + "│",
        "│    " + red + "10" + black + "│",
        "└──────┘",
    };
    std::string expected = home;
    for (int y = 0; y < 24; ++y) {
        if (y > 0)
            expected += "\r\n";
        expected += y < 7 ? rows[static_cast<std::size_t>(y)] + blanks(72) : blanks(80);
    }
    ASSERT_EQ(output.writes.size(), 1u);
    EXPECT_EQ(output.writes[0], expected);
}

TEST(TerminalOutput, ClearedTableIsBlankRowsInTheTableColours) {
    const ChildOutput output = runInChild([] {
        Screen screen;
        screen.setBaseAttribute(240);
        screen.flush();
    });
    ASSERT_TRUE(output.exitedCleanly);
    std::string expected = home + "\x1b[107m" + blanks(80);
    for (int y = 1; y < 24; ++y)
        expected += "\r\n" + blanks(80);
    ASSERT_EQ(output.writes.size(), 1u);
    EXPECT_EQ(output.writes[0], expected);
}

TEST(TerminalOutput, OutputWaitsForAReadAndThenGoesInOneWrite) {
    const ChildOutput output = runInChild([] {
        Screen screen;
        screen.setBaseAttribute(240);
        screen.putText("first", 0, 0, 0);
        screen.flush();
        screen.flush();
        // A word read sends what is pending before it waits; here input has ended at once.
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
        Console::standardOutput().readWord();
        screen.putText("second", 0, 0, 0);
        screen.flush();
    });
    ASSERT_TRUE(output.exitedCleanly);
    ASSERT_EQ(output.writes.size(), 2u);
    EXPECT_EQ(occurrences(output.writes[0], "first"), 2u);
    EXPECT_EQ(occurrences(output.writes[1], "second"), 1u);
    EXPECT_EQ(occurrences(output.writes[1], "first"), 0u);
}

} // namespace
