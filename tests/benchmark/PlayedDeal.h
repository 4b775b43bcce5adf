#pragma once

#include "game/Game.h"
#include "game/Opponent.h"
#include "tests/benchmark/PlayingPerson.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the benchmarks of the computers share: a deal played to its end through the game's own
// turn loop on the scripted console, and the number of deals they were asked to play.

// Called after each turn with the game, whether the person moved, and how long the turn took.
using TurnWatch = std::function<void(const Game& game, bool personMoved, double microseconds)>;

// The deal played to its end against the computer of the strategy, the person of the kind asking
// every question; the game comes back, over.
std::unique_ptr<Game> playDeal(std::uint32_t deal, PlayingPerson::Kind kind,
                               Opponent::Strategy strategy, const TurnWatch& watch);

// The number of deals the program's only argument gives, if any; false where it is no whole
// number above 0, or more than one argument is given.
bool readDeals(int argc, char** argv, std::uint32_t& deals);
