// What whole games cost on a terminal: the program plays twenty numbered deals on an 80 x 25
// pseudo-terminal read back through a terminal emulator, answered as a person would (the rank
// held most often at every question, a key at every message). The counters give the median
// bytes and writes per game over the deals; the time is that of a whole game.
//
// Built with the tests, run by hand: build/default/tests/benchmark/whole_game_benchmark
// ASKCARDS_BENCHMARK_PROGRAM names another build of the program to measure instead.

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int deals = 20;
constexpr int stopLimit = 2000;

struct GameCost {
    double bytes = 0, writes = 0;
};

std::string program() {
    const char* other = std::getenv("ASKCARDS_BENCHMARK_PROGRAM");
    return other != nullptr ? other : ASKCARDS_PROGRAM;
}

std::string answerFor(const PtyTerminal& terminal) {
    std::string rank = heldRank(terminal);
    for (char& c : rank)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rank + "\n";
}

GameCost playDeal(int deal) {
    WriteLog log;
    PtyTerminal::Options options;
    options.argv = {program(), "--deal", std::to_string(deal)};
    options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
    options.environment.emplace_back("TERM", "xterm-256color");
    PtyTerminal terminal(options);
    std::size_t mark = 0;
    for (int stops = 0; stops < stopLimit; ++stops) {
        const Stop stop = waitForStop(terminal, mark);
        if (stop == Stop::End)
            break;
        if (stop == Stop::Timeout)
            throw std::runtime_error("the game stopped answering:\n" + terminal.screenText());
        mark = terminal.bytesReceived();
        terminal.send(stop == Stop::KeyWait ? "k" : answerFor(terminal));
    }
    if (!terminal.waitForExit())
        throw std::runtime_error("the game did not end");
    // What the program wrote: the echo of the typed answers comes through the terminal too.
    GameCost cost;
    for (const std::string& write : log.writes()) {
        cost.bytes += static_cast<double>(write.size());
        ++cost.writes;
    }
    return cost;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void wholeGames(benchmark::State& state) {
    std::vector<double> bytes, writes;
    int deal = 0;
    for (auto _ : state) {
        const GameCost cost = playDeal(1 + deal++ % deals);
        bytes.push_back(cost.bytes);
        writes.push_back(cost.writes);
    }
    state.counters["median_bytes_per_game"] = median(bytes);
    state.counters["median_writes_per_game"] = median(writes);
    state.counters["largest_game_bytes"] = *std::max_element(bytes.begin(), bytes.end());
}

} // namespace

BENCHMARK(wholeGames)->Iterations(deals)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
