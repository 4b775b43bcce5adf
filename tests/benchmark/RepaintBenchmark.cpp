// The cost of showing the opening table on the terminal console. Standard output goes to a
// sequenced-packet socket while the benchmark runs, so that each write the console makes arrives
// as one message: the counters say how many bytes and writes a repaint takes.

#include "game/Game.h"
#include "screen/Console.h"
#include "tests/benchmark/CapturedOutput.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <ctime>

namespace {

// What the game does each time the table changes: clear, paint the table, flush.
void repaint(Game& game) {
    game.screen().clear();
    game.drawTable();
    game.screen().flush();
}

// Repaints (or, with flushOnly, only flushes) the opening table as the game shows it.
void measure(benchmark::State& state, bool flushOnly) {
    CapturedOutput output;
    Game game(true);
    game.startUp(static_cast<std::uint32_t>(std::time(nullptr)));
    Console& console = Console::standardOutput();
    std::int64_t bytes = 0, writes = 0;
    // The first repaint also carries the clearing of the terminal; it is not counted.
    repaint(game);
    console.sendPending();
    output.drain(bytes, writes);
    bytes = writes = 0;
    for (auto _ : state) {
        if (flushOnly)
            game.screen().flush();
        else
            repaint(game);
        console.sendPending();
        state.PauseTiming();
        output.drain(bytes, writes);
        state.ResumeTiming();
    }
    state.counters["bytes_per_repaint"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["writes_per_repaint"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(bytes);
}

void openingTableRepaint(benchmark::State& state) {
    measure(state, false);
}

// The flush alone: the console's encoding of 1,920 cells and the write.
void openingTableFlush(benchmark::State& state) {
    measure(state, true);
}

} // namespace

BENCHMARK(openingTableRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(openingTableFlush)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The console puts the terminal's colours back on its way out; that goes where the repaints
    // went, not into the report.
    CapturedOutput output;
    Console::standardOutput().restore();
    return 0;
}
