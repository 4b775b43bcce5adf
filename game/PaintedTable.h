#pragma once

#include "cards/CardPile.h"
#include "game/Player.h"

#include <array>
#include <cstdint>

// What the table's painting last showed, band by band: the person's hand and score (rows 0 to
// 7), the computer's (rows 8 to 15) and the deck (rows 16 to 22). The bands do not overlap, so a
// repaint need paint again only those whose contents changed since.
class PaintedTable {
public:
    using Bands = unsigned;
    static constexpr Bands person = 1, computer = 2, deck = 4;
    static constexpr Bands all = person | computer | deck;

    // The bands whose contents differ from those last noted; the table as it stands is noted as
    // painted. The hands are taken in the order they are shown in.
    Bands changesTo(const Player& person, const Player& computer, const CardPile& deck);
    // Nothing is known to be painted: every band counts as changed next time.
    void forget();

private:
    struct Face {
        Rank rank;
        Suit suit;
        bool operator==(const Face&) const = default;
    };
    static constexpr int unknown = -1;

    bool personChanged(const Player& side);

    std::array<Face, CardPile::capacity> personFaces{};
    int personCards = unknown, personBooks = unknown;
    int computerCards = unknown, computerBooks = unknown;
    int deckCards = unknown;
};
