// How often each of the computer's strategies wins: numbered deals, each started by the game's
// own start-up and played through its own turn loop on the scripted console, against two kinds of
// person: one who asks for the rank of a card picked at random from the hand (as the random
// computer picks), and one who remembers what the computer gave away, from what the game shows
// the person. Every strategy plays the same deals against the same person. Prints, for each, the
// games the computer won, lost and tied, and its share of the games that were not tied.
//
// Built with the tests, run by hand: build/default/tests/benchmark/opponent_win_rate [DEALS]
// (2,000 deals unless a number is given).

#include "game/Game.h"
#include "tests/benchmark/PlayedDeal.h"
#include "tests/benchmark/PlayingPerson.h"
#include "tests/support/ScriptedConsole.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t defaultDeals = 2000;

struct Tally {
    std::uint32_t computer = 0, person = 0, tied = 0;
};

void playDeal(std::uint32_t deal, PlayingPerson::Kind kind, Opponent::Strategy strategy,
              Tally& tally) {
    const std::unique_ptr<Game> game =
        ::playDeal(deal, kind, strategy, [](const Game&, bool, double) {});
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
    std::printf("  %-6s computer won %u, person won %u, tied %u (%.1f%%) of %u deals: the "
                "computer's share of the decided games %.1f%% (%.1f s)\n",
                opponent, tally.computer, tally.person, tally.tied, 100.0 * tally.tied / deals,
                deals, decided == 0 ? 0.0 : 100.0 * tally.computer / decided, seconds);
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
                     {"memory", Opponent::Strategy::memory},
                     {"expert", Opponent::Strategy::expert}};
    for (const PlayingPerson::Kind person :
         {PlayingPerson::Kind::randomCard, PlayingPerson::Kind::remembering}) {
        std::printf("Against a person who %s:\n", person == PlayingPerson::Kind::randomCard
                                                      ? "asks for a random card's rank"
                                                      : "remembers what the computer gave away");
        for (const auto& opponent : opponents)
            report(opponent.name, deals, [&](std::uint32_t deal, Tally& tally) {
                playDeal(deal, person, opponent.strategy, tally);
            });
    }
    return 0;
}
