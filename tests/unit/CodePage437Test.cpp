#include "CodePage437.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(CodePage437, CodesTheGameDrawsWithShowTheirSymbols) {
    const struct {
        std::uint8_t code;
        char32_t glyph;
    } cases[] = {
        {3, U'♥'},    {4, U'♦'},    {5, U'♣'},    {6, U'♠'},         {218, U'┌'},      {191, U'┐'},
        {192, U'└'},  {217, U'┘'},  {196, U'─'},  {179, U'│'},       {127, U'\u2302'}, {1, U'☺'},
        {0x80, U'Ç'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xFF, U'\u00A0'}, {' ', U' '},      {'~', U'~'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codePage437Glyph(c.code), c.glyph) << "code " << int(c.code);
}

TEST(CodePage437, PrintableAsciiShowsItself) {
    for (int code = 32; code < 127; ++code)
        EXPECT_EQ(codePage437Glyph(static_cast<std::uint8_t>(code)), static_cast<char32_t>(code));
}

TEST(CodePage437, NoCodeIsShownAsAControlCode) {
    std::set<char32_t> glyphs;
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = codePage437Glyph(static_cast<std::uint8_t>(code));
        // Both control ranges are barred: 0 to 0x1F, and 0x7F to 0x9F. The no-break space at 0xA0
        // is just outside and is allowed.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
        glyphs.insert(glyph);
    }
    // Code 0 is a blank like 32; every other code has a glyph of its own.
    EXPECT_EQ(codePage437Glyph(0), U' ');
    // The set drops duplicates, so 256 codes with one shared blank leave 255 glyphs; a second pair
    // of codes with the same glyph would lower the count.
    EXPECT_EQ(glyphs.size(), 255u);
}

// Every code the game writes has a printable ASCII stand-in that keeps the table's shape: the
// suits by their letters, the single-line box by '+', '-' and '|'.
TEST(CodePage437, CodesTheGameDrawsWithHavePrintableAsciiStandIns) {
    const struct {
        std::uint8_t code;
        char ascii;
    } cases[] = {
        {6, 'S'},   {5, 'C'},   {3, 'H'},   {4, 'D'},   {218, '+'}, {191, '+'},
        {192, '+'}, {217, '+'}, {196, '-'}, {179, '|'}, {' ', ' '}, {0, ' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asciiGlyph(c.code), c.ascii) << "code " << int(c.code);
    // The labels, scores, ranks and messages are printable ASCII and stay as they are.
    for (int code = 32; code < 127; ++code)
        EXPECT_EQ(asciiGlyph(static_cast<std::uint8_t>(code)), static_cast<char>(code));
}

TEST(CodePage437, EveryOtherCodeHasAPrintableAsciiStandInToo) {
    const struct {
        std::uint8_t code;
        char ascii;
    } cases[] = {
        {186, '|'}, {205, '='},  {201, '+'}, {197, '+'}, {180, '+'},
        {176, '#'}, {219, '#'},  {223, '#'}, {255, ' '}, {1, '?'},
        {127, '?'}, {0x80, '?'}, {224, '?'}, {254, '?'}, {175, '?'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asciiGlyph(c.code), c.ascii) << "code " << int(c.code);
    for (int code = 0; code < 256; ++code) {
        const char ascii = asciiGlyph(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "code " << code;
    }
}

TEST(CodePage437, AppendUtf8EncodesOneTwoAndThreeByteCharacters) {
    // The cases sit on both sides of each change in length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three. For 0x7FF the eleven set bits split into five and six, giving
    // 0xDF 0xBF.
    const struct {
        char32_t character;
        std::string bytes;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {U'Ç', "\xC3\x87"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'♥', "\xE2\x99\xA5"},
        {U'┌', "\xE2\x94\x8C"},
        {0xFFFF, "\xEF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty string shows that the bytes are added at the end and that the
        // earlier text survives.
        std::string out = "x";
        appendUtf8(out, c.character);
        EXPECT_EQ(out, "x" + c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.character);
    }
}

} // namespace
