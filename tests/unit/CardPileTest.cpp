/*
 * Tests a card pile by turning its contents into text or slot numbers and comparing them with
 * known results. Slot 0 is the bottom and the last slot the top, so the "first" card of a rank is
 * the one in the lowest slot. Several shuffle tests read a pile as a permutation and judge it by
 * its cycles, while others compare whole orders. The C library's generator is shared by the whole
 * process, so tests that depend on its numbers give a seed.
 */
#include "cards/CardPile.h"

#include "tests/support/RankNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Indexed by suit number, so the order matters: 0 is spades, 1 clubs, 2 hearts and 3 diamonds.
constexpr char suitLetters[] = {'S', 'C', 'H', 'D'};

// A pile as text, slot 0 first: "2S 5C 10H".
std::string contents(const CardPile& pile) {
    std::string text;
    for (int i = 0; i < pile.cardCount(); ++i) {
        const Card* card = pile.cardAt(i);
        if (!text.empty())
            text += ' ';
        text += card->name() + suitLetters[card->suit()];
    }
    return text;
}

// A hand holding these cards in this order (rank, suit), not sorted.
std::unique_ptr<CardPile> hand(std::initializer_list<std::pair<Rank, Suit>> cards) {
    auto pile = std::make_unique<CardPile>(0, false);
    for (auto [rank, suit] : cards)
        pile->add(std::make_unique<Card>(rank, suit));
    return pile;
}

// Where each card of a deck started: the built order puts card (rank, suit) in slot
// (rank - 1) * 4 + suit.
std::vector<int> startingSlots(const CardPile& deck) {
    // The queen of hearts, rank 12 and suit 2, gives 11 * 4 + 2 = 46. For a full deck the result
    // is a permutation of 0 to 51, which is what cycleLengths() needs.
    std::vector<int> slots;
    for (int i = 0; i < deck.cardCount(); ++i)
        slots.push_back((deck.cardAt(i)->rank() - 1) * 4 + deck.cardAt(i)->suit());
    return slots;
}

// The lengths of the cycles of a permutation given as "slot i holds what began in from[i]".
std::vector<int> cycleLengths(const std::vector<int>& from) {
    // Follows from[] out of each unseen slot until it comes back to a seen one. The values index
    // the vectors unchecked, so they must be a permutation of 0 to size - 1. For {1, 0, 2} the
    // result is {2, 1}: slots 0 and 1 have changed places, and slot 2 keeps its card as a cycle of
    // length 1.
    std::vector<bool> seen(from.size(), false);
    std::vector<int> lengths;
    for (std::size_t start = 0; start < from.size(); ++start) {
        int length = 0;
        for (std::size_t i = start; !seen[i]; i = static_cast<std::size_t>(from[i])) {
            seen[i] = true;
            ++length;
        }
        // A length of 0 means that this slot was already counted in an earlier cycle.
        if (length > 0)
            lengths.push_back(length);
    }
    return lengths;
}

TEST(CardPileConstruction, DeckHoldsTheFiftyTwoCardsInBuiltOrder) {
    CardPile deck(52, true);
    ASSERT_EQ(deck.cardCount(), 52);
    EXPECT_TRUE(deck.isDeck());
    for (int slot = 0; slot < 52; ++slot) {
        // Slot 51 gives rank 13 and suit 3, the king of diamonds, which is why drawTop() must
        // yield "KD" first below.
        EXPECT_EQ(deck.cardAt(slot)->rank(), slot / 4 + 1) << "slot " << slot;
        EXPECT_EQ(deck.cardAt(slot)->suit(), slot % 4) << "slot " << slot;
    }
    EXPECT_EQ(deck.cardAt(52), nullptr);
    EXPECT_EQ(deck.cardAt(-1), nullptr);

    // The top is the last slot.
    std::unique_ptr<Card> top = deck.drawTop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name() + suitLetters[top->suit()], "KD");
    EXPECT_EQ(deck.cardCount(), 51);
    top = deck.drawTop();
    EXPECT_EQ(top->name() + suitLetters[top->suit()], "KH");
    EXPECT_EQ(deck.cardCount(), 50);
}

TEST(CardPileConstruction, AnyOtherFormIsAnEmptyPileThatGivesNothing) {
    // Only the size 52 together with true builds a deck. Each pair here breaks one or both of
    // these conditions.
    const std::pair<int, bool> forms[] = {
        {0, false}, {52, false}, {10, true}, {0, true}, {-1, true}};
    for (auto [size, isDeck] : forms) {
        SCOPED_TRACE(testing::Message() << "CardPile(" << size << ", " << isDeck << ")");
        CardPile pile(size, isDeck);
        EXPECT_EQ(pile.cardCount(), 0);
        // The flag is kept even where no cards were made, as for (10, true).
        EXPECT_EQ(pile.isDeck(), isDeck);
        EXPECT_EQ(pile.cardAt(0), nullptr);
        EXPECT_EQ(pile.drawTop(), nullptr);
        EXPECT_EQ(pile.findByName("A"), nullptr);
        EXPECT_EQ(pile.countByName("A"), 0);
        EXPECT_EQ(pile.removeByName("A"), nullptr);
        EXPECT_EQ(pile.removeRank(1), nullptr);
        EXPECT_EQ(pile.randomCard(), nullptr);
        // On an empty pile these two have nothing to reorder; the test is that they return and
        // leave the count at 0.
        pile.sortByRank();
        pile.shuffle(1, 1);
        EXPECT_EQ(pile.cardCount(), 0);
    }
}

TEST(CardPileAdd, PutsTheCardOnTopAndTakesItFromTheCaller) {
    auto pile = hand({{2, 0}});
    auto card = std::make_unique<Card>(9, 3);
    const Card* given = card.get();
    pile->add(std::move(card));
    // A moved-from unique_ptr is null, so this shows that ownership has passed. The address
    // compared below shows that the pile holds the very same object and not a copy.
    EXPECT_EQ(card, nullptr);
    EXPECT_EQ(pile->cardCount(), 2);
    EXPECT_EQ(pile->cardAt(1), given);
}

TEST(CardPileAdd, FullPileLeavesTheCardWithTheCaller) {
    CardPile deck(52, true);
    auto card = std::make_unique<Card>(1, 0);
    const Card* given = card.get();
    // std::move only permits a move. The caller's pointer can survive this call only because add()
    // takes it by reference and leaves it alone when the pile is full; a parameter taken by value
    // would have emptied it.
    deck.add(std::move(card));
    EXPECT_EQ(card.get(), given);
    EXPECT_EQ(deck.cardCount(), 52);
    EXPECT_EQ(contents(deck), contents(CardPile(52, true)));
}

TEST(CardPileAdd, NullCardChangesNothing) {
    auto pile = hand({{2, 0}});
    pile->add(nullptr);
    EXPECT_EQ(contents(*pile), "2S");
}

// Both before and after list slot 0 first, and after is in the form that contents() gives.
struct RemoveRankCase {
    std::string name;
    std::vector<std::pair<Rank, Suit>> before;
    Rank rank;
    std::string removed; // empty: none
    std::string after;
};

// GoogleTest finds this function through the argument's namespace and prints the name instead of
// the raw bytes of the case.
void PrintTo(const RemoveRankCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveRank : public ::testing::TestWithParam<RemoveRankCase> {};

TEST_P(RemoveRank, TakesTheFirstCardOfTheRankAndReSorts) {
    const RemoveRankCase& c = GetParam();
    // Built by hand because hand() takes an initializer_list, which cannot be made from the vector
    // in the case.
    auto pile = std::make_unique<CardPile>(0, false);
    for (auto [rank, suit] : c.before)
        pile->add(std::make_unique<Card>(rank, suit));
    std::unique_ptr<Card> card = pile->removeRank(c.rank);
    if (c.removed.empty()) {
        EXPECT_EQ(card, nullptr);
    } else {
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->name() + suitLetters[card->suit()], c.removed);
    }
    EXPECT_EQ(contents(*pile), c.after);
}

// In the first case 9D fills the gap that 5C leaves, giving 2S 9D 5H, which sorts to 2S 5H 9D. In
// the second, 3D moves into slot 1 and gives 3S 3D 3H; closing the gap by shifting would leave 3S
// 3H 3D instead. The last case starts out of order, so that a sort made when nothing was removed
// would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveRank,
    ::testing::Values(
        RemoveRankCase{
            "LastHeldCardFillsTheGap", {{2, 0}, {5, 1}, {5, 2}, {9, 3}}, 5, "5C", "2S 5H 9D"},
        // The last card moves into the gap before the stable sort, so it now leads its rank.
        RemoveRankCase{
            "MovedCardLeadsItsRank", {{3, 0}, {5, 1}, {3, 2}, {3, 3}}, 5, "5C", "3S 3D 3H"},
        RemoveRankCase{"OnlyCardOfTheRankIsTheLast", {{2, 0}, {5, 1}, {9, 3}}, 9, "9D", "2S 5C"},
        RemoveRankCase{"NoneOfTheRankLeavesThePileUnsorted", {{9, 3}, {2, 0}}, 5, "", "9D 2S"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(CardPileRemoveByName, EveryNameTakesTheFirstCardOfItsRank) {
    CardPile deck(52, true);
    for (Rank rank = 1; rank <= 13; ++rank) {
        std::unique_ptr<Card> card = deck.removeByName(rankNames[rank - 1]);
        ASSERT_NE(card, nullptr) << rankNames[rank - 1];
        EXPECT_EQ(card->rank(), rank);
        // This holds for the king too, even if the last card fills each gap as in removeRank().
        // Each of the twelve earlier removals then brings the last king to the front of the four,
        // and twelve such turns put the spade first again.
        EXPECT_EQ(card->suit(), 0) << "the spade comes first in slot order";
    }
    EXPECT_EQ(deck.cardCount(), 39);
}

TEST(CardPileRemoveByName, TextThatNamesNoCardLeavesThePileExactlyAsItWas) {
    auto pile = hand({{10, 3}, {9, 2}, {1, 0}, {10, 1}});
    // The pile is out of rank order on purpose: a failed call that still sorted it would change
    // this text.
    const std::string unsorted = contents(*pile);
    // Matching is exact in case and spacing. The pile holds an ace and two tens, so "1", "a", "T",
    // "10 " and " A" would each remove a card if names were matched by number, by prefix or after
    // trimming.
    for (const char* text : {"1", "a", "T", "", "10 ", " A", "A ", "k", "5"}) {
        EXPECT_EQ(pile->removeByName(text), nullptr) << '"' << text << '"';
        EXPECT_EQ(contents(*pile), unsorted) << '"' << text << '"';
    }
    std::unique_ptr<Card> ten = pile->removeByName("10");
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->suit(), 3) << "the first ten in slot order";
    // A successful removal does sort: without 10D the other three cards come out in rank order.
    EXPECT_EQ(contents(*pile), "AS 9H 10C");
}

TEST(CardPileSearch, FindByNameReturnsTheFirstMatchAndLeavesItInThePile) {
    auto pile = hand({{5, 2}, {5, 1}, {7, 0}});
    // Addresses are compared, so the result must be the pile's own card in the lowest matching
    // slot; 5H stands before 5C here.
    EXPECT_EQ(pile->findByName("5"), pile->cardAt(0));
    EXPECT_EQ(pile->findByName("7"), pile->cardAt(2));
    EXPECT_EQ(pile->findByName("a"), nullptr);
    EXPECT_EQ(pile->findByName(""), nullptr);
    EXPECT_EQ(pile->cardCount(), 3);
}

TEST(CardPileSearch, CountByNameCountsExactMatches) {
    auto pile = hand({{7, 0}, {2, 1}, {7, 1}, {7, 2}, {10, 0}, {7, 3}});
    EXPECT_EQ(pile->countByName("7"), 4);
    EXPECT_EQ(pile->countByName("10"), 1);
    EXPECT_EQ(pile->countByName("2"), 1);
    EXPECT_EQ(pile->countByName("K"), 0);
    EXPECT_EQ(pile->countByName(""), 0);
    EXPECT_EQ(pile->countByName("7 "), 0);
}

TEST(CardPileSort, OrdersByRankKeepingTheOrderOfEqualRanks) {
    auto pile = hand({{13, 2}, {3, 1}, {13, 0}, {3, 3}});
    pile->sortByRank();
    // KH was added before KS and stays before it; a sort that also looked at suits would give KS
    // KH.
    EXPECT_EQ(contents(*pile), "3C 3D KH KS");
}

TEST(CardPileSort, FullShuffledDeckSortsAsAStableSortWould) {
    CardPile deck(52, true);
    deck.shuffle(5, 1);
    // Taken before the sort, since the expected result must start from the same shuffled order.
    std::vector<int> expected = startingSlots(deck);
    // Dividing by 4 drops the suit: 20 and 23, the sixes of spades and diamonds, both give 5 and
    // count as equal, so only stability decides their order.
    std::stable_sort(expected.begin(), expected.end(), [](int a, int b) { return a / 4 < b / 4; });
    deck.sortByRank();
    EXPECT_EQ(startingSlots(deck), expected);
}

TEST(CardPileShuffle, NoPassLeavesTheOrder) {
    // A negative number of passes must act like zero.
    for (int passes : {0, -3}) {
        CardPile deck(52, true);
        deck.shuffle(passes, 1);
        EXPECT_EQ(contents(deck), contents(CardPile(52, true))) << passes << " passes";
    }
}

TEST(CardPileShuffle, OnePassCarriesEveryCardAlongOneCycle) {
    CardPile deck(52, true);
    deck.shuffle(1, 1);
    // One cycle through all 52 slots means that no card stays where it was, since such a card
    // would be a cycle of length 1. A pass that could leave a card in place would not keep this
    // rule for every seed.
    EXPECT_EQ(cycleLengths(startingSlots(deck)), std::vector<int>{52});
}

TEST(CardPileShuffle, FivePassesGiveAnOddPermutation) {
    CardPile deck(52, true);
    deck.shuffle(5, 1);
    // A permutation is odd when its cycles of even length are odd in number.
    const std::vector<int> lengths = cycleLengths(startingSlots(deck));
    // A cycle of 52 amounts to 51 swaps, so one pass is odd, and five odd permutations in a row
    // are odd again. Four or six passes would give an even one.
    const auto evenCycles =
        std::count_if(lengths.begin(), lengths.end(), [](int length) { return length % 2 == 0; });
    EXPECT_EQ(evenCycles % 2, 1);
}

// Deals whose whole order is known, slot 0 first: the order five passes give from a freshly built
// deck with the C library's generator seeded with the number. Glibc's generator and the Windows C
// library's differ, so each has its own.
struct GoldenDeal {
    // Unsigned 32 bits, so that the largest seed, 4294967295, fits.
    std::uint32_t seed;
    // Must match contents() to the character. Each order is split over adjacent literals that the
    // compiler joins, so the first part has to end in a space.
    const char* order;
};

#if defined(_WIN32)
constexpr GoldenDeal goldenDeals[] = {
    {0u, "8D 4S 2C 9C JD 5C AD 10C 7S AS 6S 7D KS 9D 5D 3H QD 6C 8C 7C 9H 3C 4C 6H 2S 5S "
         "10H AH 10S 5H JS KD QH JH QC 10D 8H 9S 4H JC 3D 2D AC KC 2H 7H 6D KH 3S 4D 8S QS"},
    {42u, "9D KS 2D 7S 5D 6S JS JH 9H QD AC AH 4D 6H 9S 4S QS 2S KH 5S 3C 7H 2H 8C 8D JC "
          "7D 9C 10C 7C JD 3S 5H 5C KC QC 10D KD 10S 6D 8H AS AD QH 4H 8S 6C 10H 4C 3H 3D 2C"},
    {1700000012u,
     "9S 2D JS 3S QS QC 5D QD 8D 10S AH 2S 8S 3D KC 6D 7D 7C 8C KD 5C JH JC 4D 10H 7H "
     "9C 5H KH AC 3H AS 3C 7S 10C 5S QH KS 6C 10D 9H 2C JD 2H 4C 4H 4S 8H 6H AD 9D 6S"},
    {4294967295u,
     "JD AH 10D AC JC QD 7C 7H 4H AS 6H QC 10H 5H 9S 4D 6S 3D 5S 6C 10C 3C KC 4C 3H 8H "
     "2D 9C 8S JS 2H KS 8D AD QH 2C 5D 7D JH KD 8C 7S 10S QS 2S 4S 9D 5C KH 9H 6D 3S"},
};
#else
// Used wherever _WIN32 is not defined; a C library with yet another generator would need a table
// of its own.
constexpr GoldenDeal goldenDeals[] = {
    {0u, "JD 10D JS QH 5S 8D 5C 4S QC JC 3H 6S 8H JH 10S 2H 3D AH QD 3C 3S KD 8S 8C 10H 9D "
         "10C 4C KS 2S AC KH 2D 5H AD 2C 7S 6D 4H 7H 5D 6C 7D 4D 9C 9S 7C 9H QS KC 6H AS"},
    {42u, "2C 8C 9D 9S AH QS QC 5D 8H 6H JH KH 2H 4H 3H 6S QH 5H 8D 10S AC 3C 10H 10C 3S KD "
          "7C 10D 4C 2S 8S KS 7D 7H 9C AS JD 5C AD 3D JS 9H 6C QD 7S 4D 5S KC 6D 2D JC 4S"},
    {1700000012u,
     "7H 8C JD 3D 4C JS 6S 5D 3S QS 7S AC 10C AD 10S 5C 9S 9H 7C 4D 9C QC KS 2H 2D KH "
     "8H KD AS 4H JH 9D KC QD 4S 5S 2C 5H 10D 10H 3H AH QH 2S 7D 8S 8D 6D 3C 6C 6H JC"},
    {4294967295u,
     "KS 10D KC QH 2D 3D 5H 10H KH 10C 5D 3H 7S 3S KD AS 2S 8H JD QC 7C 4S 7H 6D JS 9H "
     "QD JH 5C AC 5S 6S 4C 9D AD 8S AH 7D 3C 2H 4D 4H JC 8C 9C 9S 6C 2C 10S QS 8D 6H"},
};
#endif

TEST(CardPileShuffle, DecksShuffledWithOneSeedEndInTheKnownOrderOfThatSeed) {
    for (const GoldenDeal& deal : goldenDeals) {
        CardPile first(52, true), second(52, true);
        first.shuffle(5, deal.seed);
        std::rand(); // whatever the generator did in between
        // Gives the same order only if shuffle() seeds the generator anew on each call, since the
        // draw above has moved it on.
        second.shuffle(5, deal.seed);
        EXPECT_EQ(contents(first), deal.order) << "seed " << deal.seed;
        EXPECT_EQ(contents(second), deal.order) << "seed " << deal.seed;
    }
}

TEST(CardPileShuffle, NeighbouringSeedsGiveDifferentOrders) {
    CardPile first(52, true), second(52, true);
    first.shuffle(5, 41);
    second.shuffle(5, 42);
    // Equal orders would mean that the seed was ignored or lost its lowest bits.
    EXPECT_NE(contents(first), contents(second));
}

TEST(CardPileShuffle, PileThatIsNotFullPermutesOnlyItsCards) {
    auto pile = hand({{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}});
    pile->shuffle(1, 1);
    ASSERT_EQ(pile->cardCount(), 5);
    EXPECT_EQ(pile->cardAt(5), nullptr);
    // Ranks 1 to 5 went into slots 0 to 4, so rank - 1 is the slot where a card began.
    std::vector<int> from;
    for (int i = 0; i < 5; ++i)
        from.push_back(pile->cardAt(i)->rank() - 1);
    // Every one of the five is still there, and one pass moved each of them.
    EXPECT_EQ(std::set<int>(from.begin(), from.end()), (std::set<int>{0, 1, 2, 3, 4}));
    // Comes after the set check because cycleLengths() needs a true permutation. A single cycle of
    // 5 shows that the pass kept to the filled slots and moved every card.
    EXPECT_EQ(cycleLengths(from), std::vector<int>{5});

    // The smallest pile with a card in it: there is no other slot to change places with.
    auto single = hand({{8, 2}});
    single->shuffle(5, 1);
    EXPECT_EQ(contents(*single), "8H");
}

TEST(CardPileRandomCard, OneCardPileGivesThatCardAndKeepsIt) {
    auto pile = hand({{12, 1}});
    EXPECT_EQ(pile->randomCard(), pile->cardAt(0));
    EXPECT_EQ(pile->cardCount(), 1);
}

TEST(CardPileRandomCard, DrawsFromEverySlotOfThePile) {
    auto pile = hand({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
    // The fixed seed makes the draws repeatable with a given C library. If the seven slots are
    // equally likely, 500 draws miss one of them with a chance of about 7 * (6/7)^500, which is
    // practically nil.
    std::srand(1);
    std::set<Rank> seen;
    for (int i = 0; i < 500; ++i) {
        const Card* card = pile->randomCard();
        ASSERT_NE(card, nullptr);
        seen.insert(card->rank());
    }
    // The seven ranks differ, so the number of ranks seen is the number of slots drawn from.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(pile->cardCount(), 7);
}

} // namespace
