// The computer chooses from what it has seen, never from the cards it has not: the person's hand
// and the deck. Each seed deals a game twice; the second time a few of the person's cards are
// exchanged with cards of other ranks in the deck. Both games are played through the turn loop
// with the same generator, against a person who asks for the first rank held in an order of
// preference of their own, and the table is read after every turn as the computer sees it: its own
// hand, the person's request, how many cards the person and the deck hold, the scores and the
// ranks laid down. As long as the two games have looked the same to the computer, it must make
// the same choices in both, although the person's hand or the deck differs.

#include "game/Game.h"
#include "tests/support/RankNames.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/support/SeededStart.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int turnLimit = 400;

struct Computer {
    const char* name;
    Opponent::Strategy strategy;
    int games; // fewer under the sanitizers, which run far slower, and fewer for the expert
};

// Where a choice differs, the computer is named, not shown as bytes.
void PrintTo(const Computer& computer, std::ostream* out) {
    *out << computer.name;
}

// One turn as the computer sees it, and what it did not see.
struct Turn {
    // Seen by both sides.
    Game::Side mover = Game::Side::player;
    std::string request{};
    std::vector<std::string> computerHand{}; // in slot order, rank and suit
    int personCards = 0, deckCards = 0;
    std::array<int, 2> books{};
    std::set<std::string> laidDown{};
    Game::Side next = Game::Side::player;
    bool over = false;
    // Hidden from the computer: the person's ranks and the deck's, before the turn.
    std::multiset<std::string> personRanks{};
    std::vector<std::string> deckRanks{};

    bool looksAlike(const Turn& other) const {
        return mover == other.mover && request == other.request &&
               computerHand == other.computerHand && personCards == other.personCards &&
               deckCards == other.deckCards && books == other.books && laidDown == other.laidDown &&
               next == other.next && over == other.over;
    }
};

std::vector<std::string> codes(const CardPile& pile) {
    std::vector<std::string> all;
    for (int i = 0; i < pile.cardCount(); ++i)
        all.push_back(pile.cardAt(i)->name() + "SCHD"[pile.cardAt(i)->suit()]);
    return all;
}

std::vector<std::string> names(const CardPile& pile) {
    std::vector<std::string> all;
    for (int i = 0; i < pile.cardCount(); ++i)
        all.push_back(pile.cardAt(i)->name());
    return all;
}

// The ranks of which no card is left in the hands or the deck.
std::set<std::string> laidDown(Game& game) {
    std::set<std::string> gone(std::begin(rankNames), std::end(rankNames));
    for (const CardPile* pile : {&game.player().hand(), &game.computer().hand(), &game.deck()})
        for (const std::string& name : names(*pile))
            gone.erase(name);
    return gone;
}

// The computer's request of the turn just played, read off its message.
std::string computerRequest() {
    const std::string asks = "key: Computer asks for ";
    const std::vector<std::string>& transcript = scripted::record().transcript;
    const auto line = std::find_if(transcript.rbegin(), transcript.rend(),
                                   [&](const auto& text) { return text.starts_with(asks); });
    return line == transcript.rend() ? ""
                                     : line->substr(asks.size(), line->size() - asks.size() - 4);
}

// The first rank in the person's order of preference that the hand holds.
std::string preferred(const std::vector<std::string>& order, const CardPile& hand) {
    for (const std::string& name : order)
        if (hand.findByName(name) != nullptr)
            return name;
    return {};
}

std::vector<Turn> play(Game& game, const std::vector<std::string>& order) {
    std::vector<Turn> turns;
    while (!game.isOver() && turns.size() < turnLimit) {
        Turn turn;
        turn.mover = game.turn();
        const std::vector<std::string> ranks = names(game.player().hand());
        turn.personRanks = {ranks.begin(), ranks.end()};
        turn.deckRanks = names(game.deck());
        if (turn.mover == Game::Side::player) {
            turn.request = preferred(order, game.player().hand());
            scripted::type(turn.request + "\n");
        }
        game.playTurn();
        if (turn.mover == Game::Side::computer)
            turn.request = computerRequest();
        turn.computerHand = codes(game.computer().hand());
        turn.personCards = game.player().hand().cardCount();
        turn.deckCards = game.deck().cardCount();
        turn.books = {game.player().books(), game.computer().books()};
        turn.laidDown = laidDown(game);
        turn.next = game.turn();
        turn.over = game.isOver();
        turns.push_back(std::move(turn));
    }
    return turns;
}

// Exchanges a few of the person's cards with cards of other ranks in the deck, which keeps the
// number of cards in each and changes only what the computer has not seen.
void exchangeHidden(Game& game, std::mt19937& random) {
    CardPile& hand = game.player().hand();
    CardPile& deck = game.deck();
    std::vector<std::unique_ptr<Card>> held, pile;
    while (std::unique_ptr<Card> card = hand.drawTop())
        held.push_back(std::move(card));
    while (std::unique_ptr<Card> card = deck.drawTop())
        pile.push_back(std::move(card));
    const int exchanges = std::uniform_int_distribution<int>(1, 3)(random);
    for (int n = 0; n < exchanges; ++n) {
        auto& mine = held[std::uniform_int_distribution<std::size_t>(0, held.size() - 1)(random)];
        auto& other = pile[std::uniform_int_distribution<std::size_t>(0, pile.size() - 1)(random)];
        if (mine->rank() != other->rank())
            std::swap(mine, other);
    }
    for (auto card = held.rbegin(); card != held.rend(); ++card)
        hand.add(std::move(*card));
    for (auto card = pile.rbegin(); card != pile.rend(); ++card)
        deck.add(std::move(*card));
}

std::vector<Turn> playSeeded(Opponent::Strategy strategy, std::uint32_t seed, bool exchanged) {
    scripted::reset();
    auto game = std::make_unique<Game>(true, strategy);
    startSeeded(*game, seed);
    std::mt19937 random(seed);
    std::vector<std::string> order(std::begin(rankNames), std::end(rankNames));
    std::shuffle(order.begin(), order.end(), random);
    if (exchanged)
        exchangeHidden(*game, random);
    return play(*game, order);
}

// What the comparisons reached, so that a run that compared little says so.
struct Reach {
    int choices = 0, personDiffered = 0, deckDiffered = 0;
};

void compare(const std::vector<Turn>& first, const std::vector<Turn>& second, Reach& reach) {
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
        const Turn &a = first[i], &b = second[i];
        if (a.mover == Game::Side::computer && b.mover == Game::Side::computer) {
            ASSERT_EQ(a.request, b.request) << "turn " << i;
            ++reach.choices;
            reach.personDiffered += a.personRanks != b.personRanks;
            reach.deckDiffered += a.deckRanks != b.deckRanks;
        }
        if (!a.looksAlike(b))
            return;
    }
}

class HiddenCards : public ::testing::TestWithParam<Computer> {};

TEST_P(HiddenCards, LeaveEveryChoiceOfTheComputerAsItWas) {
    const int games = GetParam().games;
    std::mt19937 seeds(20260419);
    Reach reach;
    int gamesWithDifferentHands = 0;
    for (int g = 0; g < games; ++g) {
        const auto seed = static_cast<std::uint32_t>(seeds()); // the engine gives 32 bits
        SCOPED_TRACE("game " + std::to_string(g) + ", seed " + std::to_string(seed));
        const std::vector<Turn> first = playSeeded(GetParam().strategy, seed, false);
        const std::vector<Turn> second = playSeeded(GetParam().strategy, seed, true);
        const int before = reach.personDiffered;
        ASSERT_NO_FATAL_FAILURE(compare(first, second, reach));
        gamesWithDifferentHands += reach.personDiffered > before;
    }
    std::cout << reach.choices << " choices compared, " << reach.personDiffered
              << " of them with the person's ranks different (in " << gamesWithDifferentHands
              << " games), " << reach.deckDiffered << " with the deck's different\n";
    // Most exchanges must stay hidden for a while, or the property has hardly been put to the
    // test.
    EXPECT_GT(gamesWithDifferentHands, games / 2);
    EXPECT_GT(reach.deckDiffered, reach.choices / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, HiddenCards,
    ::testing::Values(Computer{"Random", Opponent::Strategy::random, underSanitizer ? 600 : 2000},
                      Computer{"Memory", Opponent::Strategy::memory, underSanitizer ? 600 : 2000},
                      Computer{"Expert", Opponent::Strategy::expert, underSanitizer ? 10 : 100}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
