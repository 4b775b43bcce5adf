/*
 * Pins down what Card derives from a rank and a suit: the short name, two glyph codes and the
 * colour, and the words used for a rank in speech. The first test runs once for a row of its
 * table, while the two word tests walk their tables in a loop. Ranks outside 1 to 13 and suits
 * outside 0 to 3 have rows as well, because a Card can be made from such values and must still
 * give defined answers.
 */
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
    // The sum 48 + rank is cut to 8 bits: rank 300 gives 348, which leaves 92, and rank -1 gives
    // 47, the '/'.
    std::uint8_t rankGlyph;
    std::uint8_t suitGlyph;
    // Depends on the suit alone: suit 2 stays red with rank -1, and suits 4 and -1 are not red.
    bool isRed;
};

// GoogleTest finds this through the namespace of CardCase, so it has to stay beside the struct; a
// failing row is then shown by its rank and suit.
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

// The words each rank is told with in the lines, and the words it is known by at the question.
struct SpokenRank {
    Rank rank;
    const char* name;
    const char* spoken;
    const char* plural;
    // Follows the sound of the spoken word, so 8 takes "an" as the ace does.
    const char* article;
};

TEST(CardWords, EveryRankHasItsNameSpokenNamePluralAndArticle) {
    const SpokenRank ranks[] = {
        {1, "A", "ace", "aces", "an"},
        {2, "2", "2", "2s", "a"},
        {3, "3", "3", "3s", "a"},
        {4, "4", "4", "4s", "a"},
        {5, "5", "5", "5s", "a"},
        {6, "6", "6", "6s", "a"},
        {7, "7", "7", "7s", "a"},
        {8, "8", "8", "8s", "an"},
        {9, "9", "9", "9s", "a"},
        {10, "10", "10", "10s", "a"},
        {11, "J", "jack", "jacks", "a"},
        {12, "Q", "queen", "queens", "a"},
        {13, "K", "king", "kings", "a"},
        // Out of range: no words at all.
        {0, "", "", "", ""},
        {14, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    for (const SpokenRank& r : ranks) {
        // Adds the rank to a failure of the checks below, which do not name it themselves.
        SCOPED_TRACE(r.rank);
        EXPECT_EQ(Card::nameOf(r.rank), r.name);
        EXPECT_EQ(Card(r.rank, 0).name(), r.name);
        EXPECT_EQ(Card::spokenName(r.rank), r.spoken);
        EXPECT_EQ(Card::spokenPlural(r.rank), r.plural);
        EXPECT_EQ(Card::spokenArticle(r.rank), r.article);
    }
}

TEST(CardWords, NamesAreExactAndSpokenNamesTakeAnyCase) {
    const struct {
        const char* text;
        // 0 means that the text is no rank, which works because ranks start at 1.
        Rank named, spoken;
    } cases[] = {
        {"A", 1, 0},      {"10", 10, 10},  {"Q", 12, 0},    {"q", 0, 0},      {"ace", 0, 1},
        {"Ace", 0, 1},    {"ACE", 0, 1},   {"jack", 0, 11}, {"queen", 0, 12}, {"Queen", 0, 12},
        {"QUEEN", 0, 12}, {"kInG", 0, 13}, {"7", 7, 7},     {"queens", 0, 0}, {"quee", 0, 0},
        {"", 0, 0},       {"1", 0, 0},     {" ace", 0, 0},  {"ace ", 0, 0},   {"10s", 0, 0},
    };
    for (const auto& c : cases) {
        // The quotes make a leading or trailing space visible, as in " ace".
        EXPECT_EQ(Card::rankNamed(c.text), c.named) << '"' << c.text << '"';
        EXPECT_EQ(Card::rankSpoken(c.text), c.spoken) << '"' << c.text << '"';
    }
}

} // namespace
