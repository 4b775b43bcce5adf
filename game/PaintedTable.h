#pragma once

#include "cards/CardPile.h"

#include <array>
#include <cstddef>

// What the table's painting last showed of each pile (the person's hand, the computer's, the
// deck) and of the label row above or beside it, so that a repaint paints again only what
// changed since.
class PaintedTable {
public:
    enum class Pile { person, computer, deck };
    static constexpr int unchanged = -1;
    static constexpr int unknown = -1;

    // The first slot from which the pile is to be drawn again: the first whose card differs from
    // the one noted there (only how many there are, when the faces are not shown), or 0 when the
    // pile stands at another step; `unchanged` when it would be drawn as it was. The pile is noted
    // as drawn.
    int firstToDraw(Pile which, const CardPile& pile, bool facesShown, int step);
    // The column after the pile's last card as it was drawn last, `unknown` when not known.
    int drawnTo(Pile which) { return of(which).end; }
    void noteDrawnTo(Pile which, int column) { of(which).end = column; }
    // Whether the number shown in the pile's label differs from the one noted; it is noted.
    bool labelChanged(Pile which, int number);
    // Nothing is known to be painted: all is drawn again next time.
    void forget();

private:
    struct Face {
        Rank rank = 0;
        Suit suit = 0;
        bool operator==(const Face&) const = default;
    };
    struct Noted {
        std::array<Face, CardPile::capacity> faces{};
        int count = unknown, step = unknown, label = unknown, end = unknown;
    };

    static int firstNewFace(Noted& noted, const CardPile& pile, int upTo);
    Noted& of(Pile which) { return piles[static_cast<std::size_t>(which)]; }

    std::array<Noted, 3> piles;
};
