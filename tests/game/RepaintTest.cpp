// Whatever moves between two repaints, the screen must come out as clearing it and drawing the
// table whole on a blank screen of its own would leave it: nothing of the table before shows.

#include "cards/Card.h"
#include "cards/CardPile.h"
#include "game/Game.h"
#include "screen/Screen.h"
#include "screen/TableSize.h"
#include "tests/support/ScriptedConsole.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<ScreenCell> shownRows(const Screen& screen) {
    std::vector<ScreenCell> cells;
    for (int y = 0; y < table::shownRows; ++y)
        for (int x = 0; x < table::columns; ++x)
            cells.push_back(screen.cellAt(x, y));
    return cells;
}

CardPile& pileOf(Game& game, int which) {
    return which == 0 ? game.player().hand() : which == 1 ? game.computer().hand() : game.deck();
}

// The table drawn whole on a blank screen of its own: the table of a game that holds the same
// cards in the same order and the same scores.
std::vector<ScreenCell> drawnWhole(Game& game) {
    Game copy(true);
    std::map<std::pair<Rank, Suit>, std::unique_ptr<Card>> cards;
    while (std::unique_ptr<Card> card = copy.deck().drawTop())
        cards[{card->rank(), card->suit()}] = std::move(card);
    for (int which = 0; which < 3; ++which) {
        const CardPile& pile = pileOf(game, which);
        for (int i = 0; i < pile.cardCount(); ++i)
            pileOf(copy, which)
                .add(std::move(cards[{pile.cardAt(i)->rank(), pile.cardAt(i)->suit()}]));
    }
    for (int i = 0; i < game.player().books(); ++i)
        copy.player().addBook();
    for (int i = 0; i < game.computer().books(); ++i)
        copy.computer().addBook();
    copy.drawTable();
    return shownRows(copy.screen());
}

// One card of a random rank of one pile into another, or a rank laid down as a book, or a point
// scored alone; at times many cards at once, so that the person's hand grows wide enough to close
// up and then empties.
void moveSomething(Game& game, std::mt19937& random) {
    const int from = std::uniform_int_distribution<int>(0, 2)(random);
    CardPile& pile = pileOf(game, from);
    if (pile.cardCount() == 0)
        return;
    const int slot = std::uniform_int_distribution<int>(0, pile.cardCount() - 1)(random);
    const Rank rank = pile.cardAt(slot)->rank();
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind <= 1 && from != 2) {
        // A score that changes alone, too, however the game comes to it.
        while (kind == 0 && pile.removeRank(rank)) {
        }
        (from == 0 ? game.player() : game.computer()).addBook();
        return;
    }
    const int count = kind == 2 ? pile.cardCount() : 1;
    CardPile& to = pileOf(game, (from + 1 + kind % 2) % 3);
    for (int i = 0; i < count && pile.cardCount() > 0; ++i)
        to.add(from == 2 ? pile.drawTop() : pile.removeRank(pile.cardAt(0)->rank()));
}

TEST(Repaint, PaintsWhatClearingAndDrawingTheTableWouldPaint) {
    for (const std::uint32_t seed : {1u, 7u, 1700000012u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        scripted::reset();
        Game game(true);
        game.startUp(seed);
        std::mt19937 random(seed);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            game.screen().putText("Computer drew a 10 from the deck.  Going again...", 0, 23, 0);
            game.repaint();
            ASSERT_EQ(shownRows(game.screen()), drawnWhole(game));
            moveSomething(game, random);
        }
    }
}

} // namespace
