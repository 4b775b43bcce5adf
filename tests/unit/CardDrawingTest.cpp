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
    [](const auto& info) { return info.param.name; });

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
    [](const auto& info) { return info.param.name; });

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

TEST(DrawPileEdges, LongFaceUpRowIsCutAtColumnSeventyNine) {
    scripted::reset();
    // Drawn from the unshuffled deck's top: ... 8S, then 7D, 7H, 7C, 7S as cards 25 to 28.
    const struct {
        int cards;
        Rows lastColumns; // columns 72 to 79
    } cases[] = {
        {25, {"┌──────┐", "│7     │", "│♦     │", "│      │", "│     ♦│", "│     7│", "└──────┘"}},
        {26, {"┌──┌────", "│7 │7   ", "│♦ │♥   ", "│  │    ", "│  │    ", "│  │    ", "└──└────"}},
        {27, {"┌──┌──┌─", "│7 │7 │7", "│♦ │♥ │♣", "│  │  │ ", "│  │  │ ", "│  │  │ ", "└──└──└─"}},
        {28, {"┌──┌──┌─", "│7 │7 │7", "│♦ │♥ │♣", "│  │  │ ", "│  │  │ ", "│  │  │ ", "└──└──└─"}},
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
        EXPECT_EQ(glyphRows(screen, 72, 1, 8, 7), c.lastColumns);
        // Columns 0 to 79 of rows 1 to 7, and not one cell more.
        EXPECT_EQ(changedCells(before, allCells(screen)), 80 * 7);
    }
}

} // namespace
