// Arbitrary bytes as a whole game's input: the first byte says whether the game has the quit
// command (its low bit) and how many keys are pressed (the rest), the next four seed the deck and
// the computer's choices, the sixth sets the size of the deal (7 to 26 cards a side, so that the
// deck also runs out), and every byte after them is typed. The game is played to its end and
// the table checked after every turn; a fault aborts, so that the fuzzer keeps the input.

#include "game/Game.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/support/SeededStart.h"
#include "tests/support/TableInvariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t headerSize = 6;
constexpr int openingHand = 7;
constexpr int dealSizes = 20;

void failOn(const std::vector<std::string>& faults, int turn) {
    if (faults.empty())
        return;
    std::fprintf(stderr, "after turn %d:\n", turn);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "  %s\n", fault.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize)
        return 0;
    const bool quitCommand = (data[0] & 1) != 0;
    const int keys = data[0] >> 1;
    const std::uint32_t seed =
        static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
        static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24;

    scripted::reset();
    scripted::type(
        std::string(reinterpret_cast<const char*>(data) + headerSize, size - headerSize));
    scripted::pressKeys(keys);
    auto game = std::make_unique<Game>(quitCommand);
    startSeeded(*game, seed, openingHand + data[5] % dealSizes);
    TableInvariants table(*game, quitCommand);
    while (!game->isOver())
        failOn(table.playTurn(), table.turnsPlayed());
    failOn(table.showResult(), table.turnsPlayed());
    return 0;
}
