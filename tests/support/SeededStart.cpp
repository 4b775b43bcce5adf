#include "tests/support/SeededStart.h"

#include "game/Game.h"
#include "screen/Attributes.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

void startSeeded(Game& game, std::uint32_t seed, int handSize) {
    constexpr std::uint16_t tableAttribute = attributes::blackOnBrightWhite;
    game.screen().setBaseAttribute(tableAttribute);
    // The deck is taken apart and put back in a seeded order; the cards themselves stay the ones
    // the deck was built with.
    std::vector<std::unique_ptr<Card>> cards;
    while (std::unique_ptr<Card> card = game.deck().drawTop())
        cards.push_back(std::move(card));
    std::mt19937 order(seed);
    std::shuffle(cards.begin(), cards.end(), order);
    for (std::unique_ptr<Card>& card : cards)
        game.deck().add(std::move(card));
    game.deal(handSize);
    // The computer picks its requests with the C library's generator.
    std::srand(seed);
}
