/*
 * Checks three decisions about showing the table's glyphs: whether a locale's codeset can carry
 * them, whether a console code page draws them double width, and what text becomes when only ASCII
 * may be written. Each test runs a small table of inputs through one free function, with no shared
 * state.
 */
#include "CharacterSet.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// glibc names the C locale's set ANSI_X3.4-1968; other systems name it US-ASCII.
TEST(CharacterSet, Utf8AndTheCLocalesOwnSetShowTheGlyphsAndNoOtherDoes) {
    const struct {
        const char* codeset;
        const char* plainCodeset;
        bool showsGlyphs;
    } cases[] = {
        {"UTF-8", "ANSI_X3.4-1968", true},
        {"utf8", "ANSI_X3.4-1968", true},
        {"UTF8", "US-ASCII", true},
        {"ANSI_X3.4-1968", "ANSI_X3.4-1968", true},
        {"US-ASCII", "US-ASCII", true},
        {"ISO-8859-1", "ANSI_X3.4-1968", false},
        {"ISO-8859-15", "ANSI_X3.4-1968", false},
        {"KOI8-R", "ANSI_X3.4-1968", false},
        {"EUC-JP", "ANSI_X3.4-1968", false},
        {"CP1252", "US-ASCII", false},
        {"UTF-16", "ANSI_X3.4-1968", false},
        {"", "ANSI_X3.4-1968", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesetShowsGlyphs(c.codeset, c.plainCodeset), c.showsGlyphs)
            << c.codeset << " beside " << c.plainCodeset;
}

TEST(CharacterSet, TheEastAsianConsoleCodePagesDrawGlyphsWide) {
    // The match is on exact numbers and not on a range: 931 and 951, right beside accepted pages,
    // must be refused.
    for (const unsigned page : {932u, 936u, 949u, 950u})
        EXPECT_TRUE(isWideGlyphCodePage(page)) << page;
    for (const unsigned page : {0u, 437u, 850u, 1252u, 65001u, 931u, 951u, 1361u})
        EXPECT_FALSE(isWideGlyphCodePage(page)) << page;
}

TEST(CharacterSet, AsciiTextKeepsAsciiAndStandsInForEveryOtherCharacter) {
    const struct {
        std::string utf8;
        std::string ascii;
    } cases[] = {
        {"askcards needs a terminal of 80 \xC3\x97 24.", "askcards needs a terminal of 80 x 24."},
        {"askcards \xE2\x80\x94 deal 42", "askcards - deal 42"},
        {"a\xE2\x80\x93z", "a-z"},
        {"\xE2\x99\xA5\xC3\xA9\xF0\x9F\x82\xA1.", "???."},
        {"", ""},
        // A sequence cut short at the end is one character.
        {"ok\xE2\x99", "ok?"},
        // A byte that continues a sequence but begins none.
        {"\x80x", "?x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asciiText(c.utf8), c.ascii) << c.utf8;
}

} // namespace
