#pragma once

#include <cstdint>

class Game;

// The start-up of a game, made reproducible: the same seed gives the same deck order, the same
// deal and the same choices of the computer. The game's own start-up shuffles from the clock.
// A deal of more than seven cards a side (up to 26, the whole deck) leaves less to draw, so that
// play with the deck run out, which games from the opening deal almost never reach, gets tested.
void startSeeded(Game& game, std::uint32_t seed, int handSize = 7);
