// The cost of showing the opening table on the terminal console, the same table again (which
// sends nothing) or the opening table of another deal in its place (which sends what differs).
// The console writes to a sequenced-packet socket, so that each write it makes arrives as one
// message: the counters say how many bytes and writes a repaint takes.

#include "game/Game.h"
#include "screen/Console.h"
#include "tests/unit/CapturedWrites.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// What the game does each time the table changes: clear, paint the table, flush.
void repaint(Game& game) {
    game.screen().clear();
    game.drawTable();
    game.screen().flush();
}

void addUp(CapturedWrites& output, std::int64_t& bytes, std::int64_t& writes) {
    for (const std::string& write : output.take()) {
        bytes += static_cast<std::int64_t>(write.size());
        ++writes;
    }
}

enum class Repaint { sameTable, flushOnly, otherDeal };

// Repaints (or only flushes) the opening table as the game shows it, or the opening tables of two
// deals by turns.
void measure(benchmark::State& state, Repaint what) {
    CapturedWrites output;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Console console(input, output.fd());
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    Game first(true, std::make_unique<Screen>(console)),
        second(true, std::make_unique<Screen>(console));
    first.startUp(seed);
    second.startUp(seed + 1);
    Game* game = &first;
    std::int64_t bytes = 0, writes = 0;
    // The first repaint also carries the clearing of the terminal; it is not counted.
    repaint(*game);
    console.sendPending();
    output.take();
    for (auto _ : state) {
        if (what == Repaint::otherDeal)
            game = game == &first ? &second : &first;
        if (what == Repaint::flushOnly)
            game->screen().flush();
        else
            repaint(*game);
        console.sendPending();
        state.PauseTiming();
        addUp(output, bytes, writes);
        state.ResumeTiming();
    }
    state.counters["bytes_per_repaint"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["writes_per_repaint"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(bytes);
    ::close(input);
}

void openingTableRepaint(benchmark::State& state) {
    measure(state, Repaint::sameTable);
}

// The flush alone: the console's comparison of 1,920 cells with what it sent before.
void openingTableFlush(benchmark::State& state) {
    measure(state, Repaint::flushOnly);
}

void anotherDealsTable(benchmark::State& state) {
    measure(state, Repaint::otherDeal);
}

} // namespace

BENCHMARK(openingTableRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(openingTableFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(anotherDealsTable)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
