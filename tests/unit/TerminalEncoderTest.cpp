// The bytes for cursor moves, colours and glyphs on an ANSI terminal, checked as plain strings.

#include "screen/TerminalEncoder.h"

#include "screen/CodePage437.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ColourCase {
    std::string name;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> cells; // attribute, character
    std::string sent;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EncoderColours, EscapeIsSentOnlyWhenTheVisibleColoursChange) {
    TerminalEncoder encoder;
    for (auto [attribute, character] : GetParam().cells)
        encoder.put(codePage437Glyph(character), attribute);
    EXPECT_EQ(encoder.take(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, EncoderColours,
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
        // Code page 437 shows 255 as a no-break space: a blank too.
        ColourCase{
            "NoBreakSpaceIsABlank", {{240, 'X'}, {252, 255}, {240, 'Y'}}, "\x1b[30;107mX\xC2\xA0Y"},
        // Attribute bits run blue, green, red; ANSI colour numbers run red, green, blue.
        ColourCase{"BrightYellowOnBlue", {{0x1E, 'X'}}, "\x1b[93;44mX"},
        ColourCase{"BrightGreenOnMagenta", {{0x5A, 'X'}}, "\x1b[92;45mX"},
        ColourCase{"BlueOnYellow", {{0x61, 'X'}}, "\x1b[34;43mX"},
        ColourCase{"CyanOnBrightRed", {{0xC3, 'X'}}, "\x1b[36;101mX"}),
    [](const auto& info) { return info.param.name; });

TEST(TerminalEncoder, CodePage437CharactersGoOutAsUtf8) {
    TerminalEncoder encoder;
    const std::vector<std::uint8_t> codes{3,   4,   5,   6,   218, 191, 192,
                                          217, 196, 179, 'A', 127, 1,   0x80};
    for (std::uint8_t code : codes)
        encoder.put(codePage437Glyph(code), 7);
    EXPECT_EQ(encoder.take(), "♥♦♣♠┌┐└┘─│A⌂☺Ç");
}

TEST(TerminalEncoder, NoCharacterReachesTheTerminalAsAControlCode) {
    for (int code = 0; code < 256; ++code) {
        TerminalEncoder encoder;
        encoder.put(codePage437Glyph(static_cast<std::uint8_t>(code)), 7);
        const std::string sent = encoder.take();
        ASSERT_FALSE(sent.empty()) << "code " << code;
        for (unsigned char byte : sent)
            ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "code " << code << ", byte " << int(byte);
    }
}

TEST(TerminalEncoder, CursorMovesCountFromOne) {
    TerminalEncoder encoder;
    encoder.moveTo(0, 0);
    encoder.moveTo(79, 24);
    encoder.lineBreak();
    EXPECT_EQ(encoder.take(), "\x1b[1;1H\x1b[25;80H\r\n");
}

TEST(TerminalEncoder, ClearingTheTerminalPutsThePenBackToItsOwnColours) {
    TerminalEncoder encoder;
    encoder.put(U'X', 240);
    EXPECT_FALSE(encoder.penIsDefault());
    encoder.clearTerminal();
    EXPECT_TRUE(encoder.penIsDefault());
    encoder.put(U'Y', 7);
    EXPECT_EQ(encoder.take(), "\x1b[30;107mX\x1b[0m\x1b[H\x1b[2JY");
}

TEST(TerminalEncoder, PenForTheEchoTakesTheForegroundThatBlanksLeftOut) {
    TerminalEncoder encoder;
    encoder.put(U'X', 240);
    encoder.put(U' ', 252);
    encoder.usePen(252);
    encoder.usePen(252);
    EXPECT_EQ(encoder.take(), "\x1b[30;107mX \x1b[91m");
    // What was taken is gone; the pen stays as the terminal has it.
    encoder.put(U'Y', 252);
    EXPECT_EQ(encoder.take(), "Y");
}

} // namespace
