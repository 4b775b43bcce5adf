/*
 * Pins down how many terminal cells cellsOf gives for one code point: 0 for marks and joiners that
 * take no room, 1 or 2 for visible characters, and -1 for controls, surrogates and values past the
 * last code point. A row becomes a test of its own, and the value rightHalf is checked apart from
 * the table.
 */
#include "CharacterWidth.h"

#include <gtest/gtest.h>

namespace {

struct WidthCase {
    // Becomes the end of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* name;
    char32_t character;
    int cells;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

class CharacterWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(CharacterWidthTest, TakesTheCellsAUtf8LocaleGives) {
    EXPECT_EQ(characterWidth::cellsOf(GetParam().character), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterWidthTest,
    testing::Values(
        WidthCase{"Letter", U'a', 1}, WidthCase{"AccentedLetter", U'\u00E9', 1},
        WidthCase{"CombiningAcute", U'\u0301', 0}, WidthCase{"FirstCombiningMark", U'\u0300', 0},
        WidthCase{"LastCombiningDiacritic", U'\u036F', 0},
        WidthCase{"GreekAfterTheMarks", U'\u0370', 1}, WidthCase{"ZeroWidthSpace", U'\u200B', 0},
        WidthCase{"ZeroWidthJoiner", U'\u200D', 0},
        // The soft hyphen is a format character that the C library shows as a hyphen.
        WidthCase{"SoftHyphen", U'\u00AD', 1}, WidthCase{"HanCharacter", U'\u4E2D', 2},
        WidthCase{"HangulSyllable", U'\uAC00', 2}, WidthCase{"HangulMedialVowel", U'\u1160', 0},
        WidthCase{"IdeographicSpace", U'\u3000', 2}, WidthCase{"HalfwidthKatakana", U'\uFF71', 1},
        WidthCase{"FullwidthLetter", U'\uFF21', 2}, WidthCase{"EmojiFace", U'\U0001F600', 2},
        WidthCase{"SupplementaryIdeograph", U'\U00020000', 2},
        WidthCase{"PrivateUse", U'\uE000', 1}, WidthCase{"Tab", U'\t', -1},
        WidthCase{"Nul", U'\0', -1}, WidthCase{"Delete", U'\x7F', -1},
        WidthCase{"ControlSequenceIntroducer", U'\u009B', -1},
        WidthCase{"LastC1Control", U'\u009F', -1}, WidthCase{"NoBreakSpace", U'\u00A0', 1},
        WidthCase{"Surrogate", static_cast<char32_t>(0xD800), -1},
        WidthCase{"PastTheLastCharacter", static_cast<char32_t>(0x110000), -1}),
    [](const testing::TestParamInfo<WidthCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST(CharacterWidth, RightHalfIsNoCharacter) {
    // Asks for any negative number, unlike the table rows, which want exactly -1.
    EXPECT_LT(characterWidth::cellsOf(characterWidth::rightHalf), 0);
}

} // namespace
