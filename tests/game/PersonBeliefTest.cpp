// The belief about the person's hand, on its own: hand-made histories whose answers can be worked
// out by hand, and random histories in small worlds of cards whose answers are counted out over
// every order the unseen cards could lie in.

#include "game/PersonBelief.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr Rank ace = 1, jack = 11, queen = 12, king = 13;

// Unseen cards by rank: the rank's number of cards for each rank named, none of the others.
PersonBelief::Counts unseenOf(const std::map<Rank, int>& cards) {
    PersonBelief::Counts unseen{};
    for (const auto& [rank, count] : cards)
        unseen[static_cast<std::size_t>(rank - 1)] = count;
    return unseen;
}

double holding(const PersonBelief& belief, Rank rank) {
    return belief.chancesOfHolding()[static_cast<std::size_t>(rank - 1)];
}

double binomial(int n, int k) {
    return k < 0 || k > n
               ? 0
               : std::round(std::tgamma(n + 1) / std::tgamma(k + 1) / std::tgamma(n - k + 1));
}

constexpr double close = 1e-6;

// Two aces, a two and a three unseen, two cards in the person's hand: the hands AA, A2, A3 and
// 23, which can be picked in 1, 2, 2 and 1 ways.
TEST(PersonBelief, StartsFromTheWaysEachHandCanBePicked) {
    const PersonBelief belief(unseenOf({{ace, 2}, {2, 1}, {3, 1}}), 2);
    EXPECT_EQ(belief.stateCount(), 4u);
    EXPECT_NEAR(holding(belief, ace), 5.0 / 6, close);
    EXPECT_NEAR(belief.chanceOfCount(ace, 2), 1.0 / 6, close);
    EXPECT_NEAR(holding(belief, 2), 3.0 / 6, close);
    EXPECT_NEAR(holding(belief, king), 0, close);
}

// Dealt from a whole deck, the chance of holding none of a rank is that of seven cards all
// coming from the others.
TEST(PersonBelief, AfterTheDealEachRankIsAsLikelyAsTheCardsLeftMakeIt) {
    PersonBelief::Counts unseen;
    unseen.fill(4);
    // The computer holds K K 5 5 5 2 A.
    unseen[king - 1] = 2;
    unseen[5 - 1] = 1;
    unseen[2 - 1] = 3;
    unseen[ace - 1] = 3;
    const PersonBelief belief(unseen, 7);
    for (Rank rank = ace; rank <= king; ++rank) {
        const int left = unseen[static_cast<std::size_t>(rank - 1)];
        EXPECT_NEAR(holding(belief, rank), 1 - binomial(45 - left, 7) / binomial(45, 7), close)
            << rank;
    }
}

TEST(PersonBelief, ARefusalRemovesTheRankAndTheRestGainItsWeight) {
    PersonBelief belief(unseenOf({{ace, 2}, {2, 1}, {3, 1}}), 2);
    belief.personRefused(2);
    // AA and A3 are left, picked in 1 and 2 ways.
    EXPECT_EQ(belief.stateCount(), 2u);
    EXPECT_NEAR(holding(belief, 2), 0, close);
    EXPECT_NEAR(holding(belief, ace), 1, close);
    EXPECT_NEAR(holding(belief, 3), 2.0 / 3, close);
}

// The computer held two kings; the person asked for kings, so held one or two, and got the two.
// Four would have been laid down at the end of the turn, so the person holds three.
TEST(PersonBelief, AHandOverOfTwoFixesTheCount) {
    PersonBelief::Counts unseen;
    unseen.fill(4);
    unseen[king - 1] = 2;
    unseen[queen - 1] = 0;
    unseen[jack - 1] = 1;
    PersonBelief belief(unseen, 7);
    belief.personAsked(king);
    EXPECT_GT(belief.chanceOfCount(king, 1), 0.5);
    belief.computerGave(king, 2);
    EXPECT_NEAR(belief.chanceOfCount(king, 3) + belief.chanceOfCount(king, 4), 1, close);
    belief.personTurnEnded(king);
    EXPECT_NEAR(belief.chanceOfCount(king, 3), 1, close);
    // Handed over later, they are gone from the hand.
    belief.personGave(king, 3);
    EXPECT_NEAR(belief.chanceOfCount(king, 0), 1, close);
}

// The person holds exactly one ace, and draws a card that is no ace: one of the two or the two
// threes, so a three twice as often as the two.
TEST(PersonBelief, ADrawSpreadsTheWeightByTheCardsTheDeckHolds) {
    PersonBelief belief(unseenOf({{ace, 1}, {2, 1}, {3, 2}}), 1);
    belief.personAsked(ace);
    ASSERT_EQ(belief.stateCount(), 1u);
    belief.personDrewOther(ace, 0);
    EXPECT_EQ(belief.stateCount(), 2u);
    EXPECT_NEAR(holding(belief, ace), 1, close);
    EXPECT_NEAR(holding(belief, 2), 1.0 / 3, close);
    EXPECT_NEAR(holding(belief, 3), 2.0 / 3, close);
    // The computer then draws a three: likelier where the person did not take one.
    belief.computerDrew(3);
    // A2 left two threes in the deck, A3 one: weights 1 * 2 and 2 * 1.
    EXPECT_NEAR(holding(belief, 3), 1.0 / 2, close);
}

TEST(PersonBelief, ADrawOfTheRankAskedForRaisesItsCount) {
    PersonBelief belief(unseenOf({{ace, 1}, {2, 1}, {3, 2}}), 1);
    belief.personAsked(3);
    belief.personDrewAsked(3);
    EXPECT_NEAR(belief.chanceOfCount(3, 2), 1, close);
}

// The person's three sevens and the one the computer handed over make a book, which leaves no
// seven anywhere: no later draw can bring one.
TEST(PersonBelief, ABookClearsTheRank) {
    PersonBelief::Counts unseen;
    unseen.fill(4);
    unseen[7 - 1] = 3;
    unseen[king - 1] = 0;
    PersonBelief belief(unseen, 7);
    belief.personAsked(7);
    belief.computerGave(7, 1);
    belief.bookLaid(7);
    belief.personTurnEnded(7);
    EXPECT_NEAR(belief.chanceOfCount(7, 0), 1, close);
    belief.personAsked(2);
    belief.personDrewOther(2, 0);
    belief.personTurnEnded(2);
    EXPECT_NEAR(belief.chanceOfCount(7, 0), 1, close);
    EXPECT_GT(holding(belief, 8), 0);
}

// A draw that made a book says what the card was; a draw that made none cannot have.
TEST(PersonBelief, ABookAfterADrawNamesTheCardDrawn) {
    PersonBelief belief(unseenOf({{ace, 1}, {2, 1}, {9, 4}}), 4);
    // Hands: 9999 (1 way), A999, 2999 (4 ways each), A299 (6 ways).
    belief.personAsked(ace);
    belief.personDrewOther(ace, 9);
    belief.bookLaid(9);
    EXPECT_NEAR(belief.chanceOfCount(9, 0), 1, close);
    EXPECT_NEAR(belief.chanceOfCount(ace, 1), 1, close);
    EXPECT_NEAR(holding(belief, 2), 0, close);

    PersonBelief other(unseenOf({{ace, 1}, {2, 1}, {9, 4}}), 4);
    other.personAsked(ace);
    other.personDrewOther(ace, 0);
    // From A999 the card was the two, since the last nine would have made a book; from A299 it
    // was a nine. Either way the hand is A2999.
    EXPECT_EQ(other.stateCount(), 1u);
    EXPECT_NEAR(other.chanceOfCount(9, 3), 1, close);
    EXPECT_NEAR(holding(other, 2), 1, close);
}

TEST(PersonBelief, AFourNotLaidDownAtTheEndOfTheTurnWasNeverThere) {
    PersonBelief belief(unseenOf({{ace, 1}, {9, 4}}), 4);
    // 9999 (1 way) or A999 (4 ways).
    belief.personAsked(9);
    belief.personTurnEnded(9);
    EXPECT_NEAR(belief.chanceOfCount(ace, 1), 1, close);
}

TEST(PersonBelief, AHistoryThatContradictsItselfLeavesNoHand) {
    PersonBelief belief(unseenOf({{ace, 2}, {2, 1}}), 1);
    belief.personRefused(ace);
    belief.personRefused(2);
    EXPECT_EQ(belief.stateCount(), 0u);
    EXPECT_EQ(belief.chancesOfHolding(), PersonBelief::Chances{});
}

// A small world of unseen cards, dealt in every order they can lie in: the person's hand first,
// then the deck. Every order is as likely as any other, so after a history the belief must give
// each count the share of the orders that the history leaves standing.
struct World {
    std::array<int, king + 1> hand{};
    std::array<int, king + 1> unseen{}; // in the hand or the deck
    std::array<Rank, 16> deck{};
    int deckCards = 0; // the top one last

    int& handOf(Rank rank) { return hand[static_cast<std::size_t>(rank)]; }
    int& unseenOf(Rank rank) { return unseen[static_cast<std::size_t>(rank)]; }
    Rank top() const { return deckCards == 0 ? 0 : deck[static_cast<std::size_t>(deckCards - 1)]; }
};

std::vector<World> everyOrder(std::vector<Rank> cards, int personCards) {
    std::sort(cards.begin(), cards.end());
    std::vector<World> worlds;
    do {
        World world;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            ++world.unseenOf(cards[i]);
            if (i < static_cast<std::size_t>(personCards))
                ++world.handOf(cards[i]);
            else
                world.deck[static_cast<std::size_t>(world.deckCards++)] = cards[i];
        }
        worlds.push_back(world);
    } while (std::next_permutation(cards.begin(), cards.end()));
    return worlds;
}

// An event as the belief is told it, and as it changes a world: false where the world could not
// have shown it.
struct Event {
    std::string what;
    std::function<void(PersonBelief&)> tell;
    std::function<bool(World&)> apply;
};

Event asked(Rank rank) {
    return {"person asked " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.personAsked(rank); },
            [=](World& world) { return world.handOf(rank) > 0; }};
}

Event computerGave(Rank rank, int count) {
    return {"computer gave " + std::to_string(count) + " of " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.computerGave(rank, count); },
            [=](World& world) {
                world.handOf(rank) += count;
                world.unseenOf(rank) += count;
                return true;
            }};
}

Event personGave(Rank rank, int count) {
    return {"person gave " + std::to_string(count) + " of " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.personGave(rank, count); },
            [=](World& world) {
                if (world.handOf(rank) != count)
                    return false;
                world.handOf(rank) = 0;
                world.unseenOf(rank) -= count;
                return true;
            }};
}

Event refused(Rank rank) {
    return {"person refused " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.personRefused(rank); },
            [=](World& world) { return world.handOf(rank) == 0; }};
}

Event drewAsked(Rank rank) {
    return {"person drew the asked " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.personDrewAsked(rank); },
            [=](World& world) {
                if (world.top() != rank)
                    return false;
                --world.deckCards;
                ++world.handOf(rank);
                return true;
            }};
}

Event drewOther(Rank asked, Rank completed) {
    return {"person drew other than " + std::to_string(asked) + ", book " +
                std::to_string(completed),
            [=](PersonBelief& belief) { belief.personDrewOther(asked, completed); },
            [=](World& world) {
                const Rank card = world.top();
                if (card == 0 || card == asked || (completed != 0 && card != completed))
                    return false;
                --world.deckCards;
                return (++world.handOf(card) == 4) == (completed != 0);
            }};
}

Event computerDrew(Rank rank) {
    return {"computer drew " + std::to_string(rank),
            [=](PersonBelief& belief) { belief.computerDrew(rank); },
            [=](World& world) {
                if (world.top() != rank)
                    return false;
                --world.deckCards;
                --world.unseenOf(rank);
                return true;
            }};
}

Event book(Rank rank) {
    return {"book of " + std::to_string(rank), [=](PersonBelief& belief) { belief.bookLaid(rank); },
            [=](World& world) {
                if (world.unseenOf(rank) == 0)
                    return true;
                if (world.handOf(rank) != 4)
                    return false;
                world.handOf(rank) = 0;
                world.unseenOf(rank) = 0;
                return true;
            }};
}

Event turnEnded(Rank asked) {
    return {"turn ended", [=](PersonBelief& belief) { belief.personTurnEnded(asked); },
            [=](World& world) { return world.handOf(asked) != 4; }};
}

// Plays a random history on the hidden world as the turn loop would, turn by turn.
class History {
public:
    History(World hidden, std::uint32_t seed) : world(hidden), random(seed) {}

    std::vector<Event> turn() {
        events.clear();
        std::vector<Rank> personHolds, computerHolds;
        for (Rank rank = ace; rank <= king; ++rank) {
            if (world.handOf(rank) > 0)
                personHolds.push_back(rank);
            if (computerCount(rank) > 0)
                computerHolds.push_back(rank);
        }
        const bool personMoves = std::bernoulli_distribution(0.5)(random);
        if (personMoves && !personHolds.empty())
            personTurn(pick(personHolds));
        else if (!computerHolds.empty())
            computerTurn(pick(computerHolds));
        return events;
    }

private:
    int computerCount(Rank rank) {
        return laid[static_cast<std::size_t>(rank)] ? 0 : 4 - world.unseenOf(rank);
    }

    Rank pick(const std::vector<Rank>& ranks) {
        return ranks[std::uniform_int_distribution<std::size_t>(0, ranks.size() - 1)(random)];
    }

    void happen(Event event) {
        ASSERT_TRUE(event.apply(world)) << event.what;
        events.push_back(std::move(event));
    }

    void layIfFour(Rank rank, int count) {
        if (count == 4) {
            happen(book(rank));
            laid[static_cast<std::size_t>(rank)] = true;
        }
    }

    void personTurn(Rank rank) {
        happen(asked(rank));
        const Rank card = world.top();
        if (computerCount(rank) > 0) {
            happen(computerGave(rank, computerCount(rank)));
        } else if (card == rank) {
            happen(drewAsked(rank));
        } else if (card != 0) {
            happen(drewOther(rank, world.handOf(card) == 3 ? card : 0));
        }
        layIfFour(rank, world.handOf(rank));
        if (card != 0 && card != rank)
            layIfFour(card, world.handOf(card));
        happen(turnEnded(rank));
    }

    void computerTurn(Rank rank) {
        const int held = world.handOf(rank);
        if (held > 0) {
            happen(personGave(rank, held));
            layIfFour(rank, computerCount(rank));
            return;
        }
        happen(refused(rank));
        const Rank card = world.top();
        if (card != 0) {
            happen(computerDrew(card));
            layIfFour(card, computerCount(card));
        }
        layIfFour(rank, computerCount(rank));
    }

    World world;
    std::mt19937 random;
    std::array<bool, king + 1> laid{};
    std::vector<Event> events;
};

struct SmallWorldCase {
    const char* what;
    std::vector<Rank> cards;
    int personCards;
};

// Ranks at both ends, and on both sides of the middle, so that a draw's hands are added up both
// within a block of weights and across blocks.
TEST(PersonBelief, AgreesWithEveryOrderTheUnseenCardsCouldLieIn) {
    const SmallWorldCase cases[] = {
        {"two of most ranks", {ace, ace, 6, 7, 7, 9, jack, king, king}, 3},
        {"three of a low rank", {2, 2, 2, 5, 6, 8, queen, queen, king}, 4},
        {"four of a high rank", {ace, 6, 7, 9, 9, 9, 9, king}, 3},
    };
    int compared = 0;
    for (const SmallWorldCase& c : cases) {
        const std::vector<World> all = everyOrder(c.cards, c.personCards);
        std::mt19937 pickWorld(7);
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            std::vector<World> worlds = all;
            PersonBelief::Counts unseen{};
            for (Rank rank : c.cards)
                ++unseen[static_cast<std::size_t>(rank - 1)];
            PersonBelief belief(unseen, c.personCards);
            History history(
                all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(pickWorld)],
                seed);
            for (int turn = 0; turn < 30; ++turn) {
                std::vector<Event> events;
                ASSERT_NO_FATAL_FAILURE(events = history.turn());
                for (const Event& event : events) {
                    SCOPED_TRACE(event.what);
                    event.tell(belief);
                    std::erase_if(worlds, [&](World& world) { return !event.apply(world); });
                    ASSERT_FALSE(worlds.empty());
                    ASSERT_GT(belief.stateCount(), 0u);
                    for (Rank rank = ace; rank <= king; ++rank)
                        for (int count = 0; count <= 4; ++count) {
                            const auto matching =
                                std::count_if(worlds.begin(), worlds.end(), [&](World& world) {
                                    return world.handOf(rank) == count;
                                });
                            ASSERT_NEAR(belief.chanceOfCount(rank, count),
                                        static_cast<double>(matching) /
                                            static_cast<double>(worlds.size()),
                                        1e-5)
                                << "rank " << rank << ", count " << count;
                        }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 500);
}

} // namespace
