#include "screen/CardDrawing.h"

#include "cards/Card.h"
#include "cards/CardPile.h"
#include "screen/Screen.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/unit/CellPicture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

struct CardCase {
    std::string name;
    Rank rank;
    Suit suit;
    bool faceUp;
    Rows glyphs;
    Rows attributes; // b: 0, '.': 7, r: 12
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawCard : public ::testing::TestWithParam<CardCase> {
protected:
    void SetUp() override { scripted::reset(); }
};

TEST_P(DrawCard, PaintsTheCardMapAndNothingElse) {
    const CardCase& c = GetParam();
    Screen screen;
    const auto before = allCells(screen);
    drawCard(Card(c.rank, c.suit), screen, 2, 1, c.faceUp);
    EXPECT_EQ(glyphRows(screen, 2, 1, 8, 7), c.glyphs);
    EXPECT_EQ(attributeRows(screen, 2, 1, 8, 7), c.attributes);
    EXPECT_EQ(changedCells(before, allCells(screen)), 8 * 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DrawCard,
    ::testing::Values(
        CardCase{
            "SevenOfClubs",
            7,
            1,
            true,
            {"┌──────┐", "│7     │", "│♣     │", "│      │", "│     ♣│", "│     7│", "└──────┘"},
            {"bbbbbbbb", "bb.....b", "bb.....b", "b......b", "b.....bb", "b.....bb", "bbbbbbbb"}},
        CardCase{
            "TenOfHearts",
            10,
            2,
            true,
            {"┌──────┐", "│10    │", "│♥     │", "│      │", "│     ♥│", "│    10│", "└──────┘"},
            {"bbbbbbbb", "brr....b", "br.....b", "b......b", "b.....rb", "b....rrb", "bbbbbbbb"}},
        CardCase{
            "QueenOfDiamonds",
            12,
            3,
            true,
            {"┌──────┐", "│Q     │", "│♦     │", "│      │", "│     ♦│", "│     Q│", "└──────┘"},
            {"bbbbbbbb", "br.....b", "br.....b", "b......b", "b.....rb", "b.....rb", "bbbbbbbb"}},
        CardCase{
            "BackOfARedCard",
            13,
            2,
            false,
            {"┌──────┐", "│      │", "│      │", "│      │", "│      │", "│      │", "└──────┘"},
            {"bbbbbbbb", "b......b", "b......b", "b......b", "b......b", "b......b", "bbbbbbbb"}}),
    [](const auto& testCase) { return testCase.param.name; });

// The ten of hearts, two of spades and king of diamonds, in that order.
std::unique_ptr<CardPile> threeCardHand() {
    auto hand = std::make_unique<CardPile>(0, false);
    hand->add(std::make_unique<Card>(10, 2));
    hand->add(std::make_unique<Card>(2, 0));
    hand->add(std::make_unique<Card>(13, 3));
    return hand;
}

// A deck down to its last three cards, the aces of spades, clubs and hearts.
std::unique_ptr<CardPile> threeCardDeck() {
    auto deck = std::make_unique<CardPile>(52, true);
    while (deck->cardCount() > 3)
        deck->drawTop();
    return deck;
}

const Rows threeBacks{"┌┌┌──────┐", "│││      │", "│││      │", "│││      │",
                      "│││      │", "│││      │", "└└└──────┘"};

struct PileCase {
    std::string name;
    std::function<std::unique_ptr<CardPile>()> pile;
    bool faceUp;
    Rows glyphs;
    Rows attributes;
};

void PrintTo(const PileCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawPile : public ::testing::TestWithParam<PileCase> {
protected:
    void SetUp() override { scripted::reset(); }
};

TEST_P(DrawPile, OverlapsTheCardsInSlotOrder) {
    const PileCase& c = GetParam();
    Screen screen;
    const auto before = allCells(screen);
    const int width = static_cast<int>(c.attributes[0].size());
    drawPile(*c.pile(), screen, 4, 1, c.faceUp);
    EXPECT_EQ(glyphRows(screen, 4, 1, width, 7), c.glyphs);
    EXPECT_EQ(attributeRows(screen, 4, 1, width, 7), c.attributes);
    EXPECT_EQ(changedCells(before, allCells(screen)), width * 7);
}

const Rows backAttributes{"bbbbbbbbbb", "bbb......b", "bbb......b", "bbb......b",
                          "bbb......b", "bbb......b", "bbbbbbbbbb"};

INSTANTIATE_TEST_SUITE_P(
    Piles, DrawPile,
    ::testing::Values(
        // A face-up row shows every card's left three columns: a ten shows its whole "10".
        PileCase{"HandFaceUp",
                 threeCardHand,
                 true,
                 {"┌──┌──┌──────┐", "│10│2 │K     │", "│♥ │♠ │♦     │", "│  │  │      │",
                  "│  │  │     ♦│", "│  │  │     K│", "└──└──└──────┘"},
                 {"bbbbbbbbbbbbbb", "brrbb.br.....b", "br.bb.br.....b", "b..b..b......b",
                  "b..b..b.....rb", "b..b..b.....rb", "bbbbbbbbbbbbbb"}},
        PileCase{"HandFaceDown", threeCardHand, false, threeBacks, backAttributes},
        PileCase{"DeckAskedFaceUpShowsBacks", threeCardDeck, true, threeBacks, backAttributes},
        PileCase{"DeckFaceDown", threeCardDeck, false, threeBacks, backAttributes}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(DrawPileEdges, EmptyPileLeavesTheCellsAsTheyWere) {
    scripted::reset();
    Screen screen;
    screen.putText("kept", 0, 1, 12);
    const auto before = allCells(screen);
    for (bool faceUp : {true, false}) {
        drawPile(CardPile(0, false), screen, 0, 1, faceUp);
        EXPECT_EQ(allCells(screen), before);
    }
}

// A face-up row too long for the screen at its usual step is narrowed until its last card ends
// at column 79 or before, and every card still shows its rank and its suit.
TEST(DrawPileEdges, LongFaceUpRowNarrowsToFitTheScreen) {
    scripted::reset();
    // Drawn from the unshuffled deck's top: the four kings, queens, jacks, tens, and so on down.
    const struct {
        int cards;
        int width; // from column 0 to the last card's right border
        Rows tops; // rows 1 to 3: the top border, the ranks, the suits
    } cases[] = {
        {25,
         80,
         {"┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──┌──────┐",
          "│K │K │K │K │Q │Q │Q │Q │J │J │J │J │10│10│10│10│9 │9 │9 │9 │8 │8 │8 │8 │7     │",
          "│♦ │♥ │♣ │♠ │♦ │♥ │♣ │♠ │♦ │♥ │♣ │♠ │♦ │♥ │♣ │♠ │♦ │♥ │♣ │♠ │♦ │♥ │♣ │♠ │♦     │"}},
        // Narrowed, a card shows its border and its rank; a ten keeps a column more.
        {26,
         62,
         {"┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌──┌──┌──┌──┌─┌─┌─┌─┌─┌─┌─┌─┌─┌──────┐",
          "│K│K│K│K│Q│Q│Q│Q│J│J│J│J│10│10│10│10│9│9│9│9│8│8│8│8│7│7     │",
          "│♦│♥│♣│♠│♦│♥│♣│♠│♦│♥│♣│♠│♦ │♥ │♣ │♠ │♦│♥│♣│♠│♦│♥│♣│♠│♦│♥     │"}},
        {35,
         80,
         {"┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌──┌──┌──┌──┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌─┌──────┐",
          "│K│K│K│K│Q│Q│Q│Q│J│J│J│J│10│10│10│10│9│9│9│9│8│8│8│8│7│7│7│7│6│6│6│6│5│5│5     │",
          "│♦│♥│♣│♠│♦│♥│♣│♠│♦│♥│♣│♠│♦ │♥ │♣ │♠ │♦│♥│♣│♠│♦│♥│♣│♠│♦│♥│♣│♠│♦│♥│♣│♠│♦│♥│♣     │"}},
        // Narrowest, the rank and suit take the border's place; a ten still shows both digits.
        {36,
         47,
         {"┌┌┌┌┌┌┌┌┌┌┌┌┌─┌─┌─┌─┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌──────┐",
          "KKKKQQQQJJJJ101010109999888877776666555│5     │",
          "♦♥♣♠♦♥♣♠♦♥♣♠♦ ♥ ♣ ♠ ♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣│♠     │"}},
        {52,
         63,
         {"┌┌┌┌┌┌┌┌┌┌┌┌┌─┌─┌─┌─┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌┌──────┐",
          "KKKKQQQQJJJJ1010101099998888777766665555444433332222AAA│A     │",
          "♦♥♣♠♦♥♣♠♦♥♣♠♦ ♥ ♣ ♠ ♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣♠♦♥♣│♠     │"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cards << " cards");
        CardPile deck(52, true);
        CardPile hand(0, false);
        while (hand.cardCount() < c.cards)
            hand.add(deck.drawTop());
        Screen screen;
        const auto before = allCells(screen);
        drawPile(hand, screen, 0, 1, true);
        EXPECT_EQ(glyphRows(screen, 0, 1, c.width, 3), c.tops);
        // A box of its width and the cards' height, and not one cell more.
        EXPECT_EQ(changedCells(before, allCells(screen)), c.width * 7);
        EXPECT_EQ(glyphRows(screen, c.width - 1, 1, 1, 7),
                  (Rows{"┐", "│", "│", "│", "│", "│", "┘"}));
    }
}

// A rank drawn in the border's place is in the card's own colour, as its corner is.
TEST(DrawPileEdges, NarrowestRowShowsEachRankInItsCardsColour) {
    scripted::reset();
    CardPile deck(52, true);
    CardPile hand(0, false);
    while (hand.cardCount() < 40)
        hand.add(deck.drawTop());
    Screen screen;
    drawPile(hand, screen, 0, 1, true);
    // K♦ K♥ K♣ K♠ ... 10♦ 10♥ 10♣ 10♠, each ten two columns wide.
    EXPECT_EQ(attributeRows(screen, 0, 2, 20, 2),
              (Rows{"rrbbrrbbrrbbrrrrbbbb", "rrbbrrbbrrbbr.r.b.b."}));
}

} // namespace
