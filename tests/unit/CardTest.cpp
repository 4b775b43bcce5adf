#include "cards/Card.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct CardCase {
    Rank rank;
    Suit suit;
    std::string name;
    std::uint8_t rankGlyph;
    std::uint8_t suitGlyph;
    bool isRed;
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << "Card(" << c.rank << ", " << c.suit << ")";
}

class CardFaces : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardFaces, NameGlyphsAndColourFollowRankAndSuit) {
    const CardCase& c = GetParam();
    const Card card(c.rank, c.suit);
    EXPECT_EQ(card.rank(), c.rank);
    EXPECT_EQ(card.suit(), c.suit);
    EXPECT_EQ(card.name(), c.name);
    EXPECT_EQ(card.rankGlyph(), c.rankGlyph);
    EXPECT_EQ(card.suitGlyph(), c.suitGlyph);
    EXPECT_EQ(card.isRed(), c.isRed);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRankAndSuit, CardFaces,
    ::testing::Values(
        // rank, suit, name, rank glyph, suit glyph, red
        CardCase{1, 0, "A", 'A', 6, false}, CardCase{2, 3, "2", '2', 4, true},
        CardCase{3, 2, "3", '3', 3, true}, CardCase{4, 1, "4", '4', 5, false},
        CardCase{5, 0, "5", '5', 6, false}, CardCase{6, 1, "6", '6', 5, false},
        CardCase{7, 1, "7", '7', 5, false}, CardCase{8, 2, "8", '8', 3, true},
        CardCase{9, 3, "9", '9', 4, true},
        // The ten is the one two-character name; its glyph is the single character 0.
        CardCase{10, 2, "10", '0', 3, true}, CardCase{11, 0, "J", 'J', 6, false},
        CardCase{12, 3, "Q", 'Q', 4, true}, CardCase{13, 3, "K", 'K', 4, true},
        // Out of range: no name, the glyph 48 + rank in 8 bits, no suit symbol, never red.
        CardCase{0, 0, "", '0', 6, false}, CardCase{14, 1, "", '>', 5, false},
        CardCase{-1, 2, "", '/', 3, true}, CardCase{300, 0, "", 92, 6, false},
        CardCase{5, 4, "5", '5', 0, false}, CardCase{5, -1, "5", '5', 0, false}));

} // namespace
