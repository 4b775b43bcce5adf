// Whole games with seeded random input, checked after every turn: the person types requests read
// off the hand (letters also in lower case), words that name no card, the quit letter, and stops
// typing at random points; key presses come in random numbers. Every game is reproducible from its
// seed and whether it has the quit command.

#include "game/Game.h"
#include "tests/support/RankNames.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/support/SeededStart.h"
#include "tests/support/TableInvariants.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Thousands of games in the optimised build; fewer under the sanitizers, which run far slower.
// They are played in shards, each with seeds of its own, so that the test runner can play the
// shards side by side.
constexpr int games = underSanitizer ? 1200 : 3000;
constexpr int shards = 4;
constexpr int openingHand = 7;

const char* const noCardWords[] = {"1",  "t",  "T", "queen",        "0",  "11", "10s", "ace", "Q.",
                                   "k9", "JJ", "-", "\xe2\x99\xa0", "AA", "1O", "q!"};
const char* const separators[] = {" ", "\n", "\t", "  ", " \n", "\r\n"};

template <typename T, std::size_t n> const T& pick(std::mt19937& random, const T (&items)[n]) {
    return items[std::uniform_int_distribution<std::size_t>(0, n - 1)(random)];
}

bool chance(std::mt19937& random, int inThousand) {
    return std::uniform_int_distribution<int>(0, 999)(random) < inThousand;
}

bool holds(const CardPile& hand, const std::string& name) {
    return hand.findByName(name) != nullptr;
}

enum class Ending { handEmptied, quit, endOfInput };

// How the person picks a request. Peeking at the computer's hand steers the game: asking for what
// it lacks draws every turn and runs the deck out, asking for what it holds empties hands fast.
enum class Style { anyCard, drawing, taking };

std::string request(std::mt19937& random, const CardPile& hand, const CardPile& computerHand,
                    Style style) {
    std::vector<std::string> names;
    for (int i = 0; i < hand.cardCount(); ++i) {
        const std::string name = hand.cardAt(i)->name();
        const bool computerHolds = holds(computerHand, name);
        if (style == Style::anyCard || (style == Style::drawing && !computerHolds) ||
            (style == Style::taking && computerHolds))
            names.push_back(name);
    }
    if (names.empty())
        return request(random, hand, computerHand, Style::anyCard);
    return names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
}

// What the person types before a turn: a few words that name no card, then a request, or the
// quit letter, or nothing more at all. Returns how the turn is meant to end the game, if it is.
bool typeTurn(std::mt19937& random, Game& game, Style style, bool quitCommand, Ending& ending) {
    const CardPile& hand = game.player().hand();
    std::string text;
    const auto word = [&](const std::string& w) { text += w + pick(random, separators); };
    const int wrong = std::uniform_int_distribution<int>(0, 3)(random) == 0
                          ? std::uniform_int_distribution<int>(1, 4)(random)
                          : 0;
    for (int i = 0; i < wrong; ++i) {
        if (chance(random, 500)) {
            word(pick(random, noCardWords));
        } else {
            // A rank name the hand does not hold, or the quit letter where it is no command.
            const std::string name = pick(random, rankNames);
            if (!holds(hand, name))
                word(name);
            else if (!quitCommand)
                word(chance(random, 500) ? "x" : "X");
        }
    }
    bool ends = false;
    if (chance(random, 6)) {
        ending = Ending::endOfInput;
        ends = true;
    } else if (quitCommand && chance(random, 6)) {
        word(chance(random, 500) ? "x" : "X");
        ending = Ending::quit;
        ends = true;
    } else {
        std::string name = request(random, hand, game.computer().hand(), style);
        if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z' && chance(random, 500))
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
        word(name);
    }
    scripted::type(text);
    return ends;
}

// What the games of a shard reached, summed over them.
struct Tally {
    int turnsPlayed = 0, longest = 0, emptied = 0, quits = 0, inputEnds = 0, tied = 0;
    int emptyDeckTurns = 0, emptyDeckInOpeningDeal = 0;
};

// One game of the person typing in the style, key presses in random numbers, checked after every
// turn. Stopped is set where the person stopped typing, to quit or to end the input as the
// ending says.
void playTurns(Game& game, TableInvariants& table, std::mt19937& random, bool quitCommand,
               Style style, Ending& ending, bool& stopped, bool fromOpeningDeal, Tally& tally) {
    while (!game.isOver()) {
        if (game.turn() == Game::Side::player && !stopped)
            stopped = typeTurn(random, game, style, quitCommand, ending);
        if (game.deck().cardCount() == 0) {
            ++tally.emptyDeckTurns;
            tally.emptyDeckInOpeningDeal += fromOpeningDeal;
        }
        scripted::pressKeys(std::uniform_int_distribution<int>(0, 3)(random));
        const std::vector<std::string> faults = table.playTurn();
        ASSERT_TRUE(faults.empty()) << "after turn " << table.turnsPlayed() << ":\n"
                                    << ::testing::PrintToString(faults);
    }
}

// The g-th game of a shard, from its seed to its result; what it reached goes into the tally.
void playCheckedGame(std::uint32_t seed, int g, Tally& tally) {
    const bool quitCommand = g % 2 == 0;
    scripted::reset();
    auto game = std::make_unique<Game>(quitCommand);
    std::mt19937 random(seed);
    // One game in four starts from a bigger deal, to reach the empty deck.
    const int handSize =
        g % 4 == 3 ? std::uniform_int_distribution<int>(19, 26)(random) : openingHand;
    startSeeded(*game, seed, handSize);
    TableInvariants table(*game, quitCommand);
    Ending ending = Ending::handEmptied;
    bool stopped = false;
    ASSERT_NO_FATAL_FAILURE(playTurns(*game, table, random, quitCommand, static_cast<Style>(g % 3),
                                      ending, stopped, handSize == openingHand, tally));
    const std::vector<std::string> faults = table.showResult();
    ASSERT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // A game meant to stop by the quit letter or the end of input may end by an empty hand
    // before the person is asked again; one that ends with cards in both hands must have
    // been stopped.
    const bool handEmpty =
        game->player().hand().cardCount() == 0 || game->computer().hand().cardCount() == 0;
    ASSERT_TRUE(handEmpty || stopped);
    if (handEmpty)
        ++tally.emptied;
    else if (ending == Ending::quit)
        ++tally.quits;
    else
        ++tally.inputEnds;
    tally.tied += game->player().books() == game->computer().books();
    tally.turnsPlayed += table.turnsPlayed();
    tally.longest = std::max(tally.longest, table.turnsPlayed());
}

class WholeGames : public ::testing::TestWithParam<int> {};

TEST_P(WholeGames, KeepEveryCardAndEveryRuleToTheEnd) {
    constexpr int shardGames = games / shards;
    std::mt19937 seeds(static_cast<std::mt19937::result_type>(20261222 + GetParam()));
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    for (int g = 0; g < shardGames; ++g) {
        const auto seed = static_cast<std::uint32_t>(seeds()); // the engine gives 32 bits
        SCOPED_TRACE("shard " + std::to_string(GetParam()) + ", game " + std::to_string(g) +
                     ", seed " + std::to_string(seed) + (g % 2 == 0 ? ", with" : ", without") +
                     " the quit command");
        ASSERT_NO_FATAL_FAILURE(playCheckedGame(seed, g, tally));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << shardGames << " games, " << tally.turnsPlayed << " turns, longest "
              << tally.longest << " turns (bound " << TableInvariants::turnBound << "); "
              << tally.emptied << " ended by an empty hand, " << tally.quits
              << " by the quit command, " << tally.inputEnds << " by the end of input; "
              << tally.tied << " tied; " << tally.emptyDeckTurns << " turns with the deck empty ("
              << tally.emptyDeckInOpeningDeal << " after the opening deal); " << seconds << " s\n";
    // The input must reach every way a game ends, or the run has checked less than it claims.
    EXPECT_GT(tally.emptied, shardGames / 2);
    EXPECT_GT(tally.quits, 0);
    EXPECT_GT(tally.inputEnds, 0);
    EXPECT_GT(tally.emptyDeckTurns, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeGames, ::testing::Range(0, shards));

} // namespace
