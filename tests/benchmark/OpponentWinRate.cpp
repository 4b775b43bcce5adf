// How often each of the computer's strategies wins: numbered deals, each started by the game's
// own start-up and played through its own turn loop on the scripted console, against a person who
// asks for a random rank of the hand, in two ways: the rank of a card picked at random (as the
// random computer picks), or one of the ranks held, each as likely as any other. Every strategy
// plays the same deals against the same person. Prints the computer's share of the games that
// were not tied.
//
// Built with the tests, run by hand: build/default/tests/benchmark/opponent_win_rate [DEALS]
// (10,000 deals unless a number is given).

#include "game/Game.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t defaultDeals = 10000;

struct Tally {
    std::uint32_t computer = 0, person = 0, tied = 0;
};

enum class Person { byCard, byRank };

// By card, a rank held three times is asked for three times as often as one held once; by rank,
// each rank in the hand is as likely as any other.
std::string heldRank(std::mt19937& random, const CardPile& hand, Person person) {
    std::vector<std::string> names;
    for (int i = 0; i < hand.cardCount(); ++i) {
        const std::string name = hand.cardAt(i)->name();
        if (person == Person::byCard || std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
}

// The person's choices come from a generator of their own, seeded by the deal, so that they do
// not disturb the computer's and are the same against either strategy.
void playDeal(std::uint32_t deal, Person person, Opponent::Strategy strategy, Tally& tally) {
    scripted::reset();
    auto game = std::make_unique<Game>(true, strategy);
    game->startUp(deal);
    std::mt19937 random(deal);
    while (!game->isOver()) {
        if (game->turn() == Game::Side::player)
            scripted::type(heldRank(random, game->player().hand(), person) + "\n");
        game->playTurn();
    }
    const int mine = game->computer().books(), theirs = game->player().books();
    (mine > theirs ? tally.computer : mine < theirs ? tally.person : tally.tied) += 1;
}

template <typename Play> void report(const char* opponent, std::uint32_t deals, Play play) {
    const auto started = std::chrono::steady_clock::now();
    Tally tally;
    for (std::uint32_t deal = 1; deal <= deals; ++deal)
        play(deal, tally);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::uint32_t decided = tally.computer + tally.person;
    std::printf("  %-6s computer won %u, person won %u, tied %u of %u deals: the computer's share "
                "of the decided games %.1f%% (%.1f s)\n",
                opponent, tally.computer, tally.person, tally.tied, deals,
                decided == 0 ? 0.0 : 100.0 * tally.computer / decided, seconds);
}

bool readDeals(int argc, char** argv, std::uint32_t& deals) {
    if (argc < 2)
        return true;
    const std::string_view text = argv[1];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), deals);
    return argc == 2 && error == std::errc() && end == text.data() + text.size() && deals > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::uint32_t deals = defaultDeals;
    if (!readDeals(argc, argv, deals)) {
        std::fprintf(stderr, "usage: %s [DEALS]\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        Opponent::Strategy strategy;
    } opponents[] = {{"random", Opponent::Strategy::random},
                     {"memory", Opponent::Strategy::memory}};
    for (const Person person : {Person::byCard, Person::byRank}) {
        std::printf("Against a person who asks for a random held rank, %s:\n",
                    person == Person::byCard ? "by card" : "by rank");
        for (const auto& opponent : opponents)
            report(opponent.name, deals, [&](std::uint32_t deal, Tally& tally) {
                playDeal(deal, person, opponent.strategy, tally);
            });
    }
    return 0;
}
