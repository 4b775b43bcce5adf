// What the expert computer's belief costs: numbered deals played through the game's own turn loop
// on the scripted console against each kind of person, every turn timed. A computer's turn is its
// ask: the choice, read off the belief, and the belief moved on by what the ask showed. A
// person's turn moves the belief on by the person's ask, hand-over or draw. Prints the median and
// the worst time of each, the largest number of hands the belief weighed and the memory they
// took, beside the same turns played by the random computer, which keeps no belief.
//
// Built with the tests, run by hand: build/default/tests/benchmark/expert_cost [DEALS]
// (2,000 deals unless a number is given).

#include "game/Game.h"
#include "game/PersonBelief.h"
#include "tests/benchmark/PlayedDeal.h"
#include "tests/benchmark/PlayingPerson.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr std::uint32_t defaultDeals = 2000;

struct Cost {
    std::vector<double> asks, personTurns; // microseconds
    std::vector<double> hands;             // after each turn
    std::size_t mostBytes = 0;
};

void playDeal(std::uint32_t deal, PlayingPerson::Kind kind, Opponent::Strategy strategy,
              Cost& cost) {
    ::playDeal(deal, kind, strategy, [&cost](const Game& game, bool personMoved, double took) {
        (personMoved ? cost.personTurns : cost.asks).push_back(took);
        if (const PersonBelief* belief = game.computerChoice().personBelief()) {
            cost.hands.push_back(static_cast<double>(belief->stateCount()));
            cost.mostBytes = std::max(cost.mostBytes, belief->bytesHeld());
        }
    });
}

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

double worst(const std::vector<double>& times) {
    return *std::max_element(times.begin(), times.end());
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(const char* opponent, const Cost& cost) {
    std::printf("  %-6s %zu asks: median %.1f us, worst %.1f us; %zu person's turns: median %.1f "
                "us, worst %.1f us\n",
                opponent, cost.asks.size(), median(cost.asks), worst(cost.asks),
                cost.personTurns.size(), median(cost.personTurns), worst(cost.personTurns));
    if (!cost.hands.empty())
        std::printf("         hands in the belief: median %.0f, at most %.0f, taking %.1f MB\n",
                    median(cost.hands), worst(cost.hands),
                    static_cast<double>(cost.mostBytes) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    std::uint32_t deals = defaultDeals;
    if (!readDeals(argc, argv, deals)) {
        std::fprintf(stderr, "usage: %s [DEALS]\n", argv[0]);
        return 2;
    }
    const long before = peakKilobytes();
    for (const PlayingPerson::Kind person :
         {PlayingPerson::Kind::randomCard, PlayingPerson::Kind::remembering}) {
        std::printf("Deals 1 to %u against a person who %s:\n", deals,
                    person == PlayingPerson::Kind::randomCard
                        ? "asks for a random card's rank"
                        : "remembers what the computer gave away");
        for (const auto strategy : {Opponent::Strategy::random, Opponent::Strategy::expert}) {
            Cost cost;
            for (std::uint32_t deal = 1; deal <= deals; ++deal)
                playDeal(deal, person, strategy, cost);
            report(strategy == Opponent::Strategy::random ? "random" : "expert", cost);
        }
        std::printf("  the process's largest resident size so far: %.1f MB (%.1f MB before the "
                    "first game)\n",
                    static_cast<double>(peakKilobytes()) / 1e3, static_cast<double>(before) / 1e3);
    }
    return 0;
}
