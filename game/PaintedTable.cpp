#include "game/PaintedTable.h"

#include <cstddef>

PaintedTable::Bands PaintedTable::changesTo(const Player& side, const Player& other,
                                            const CardPile& pile) {
    Bands changed = personChanged(side) ? person : 0;
    // The computer's hand shows as backs alone: only how many there are.
    if (other.hand().cardCount() != computerCards || other.books() != computerBooks)
        changed |= computer;
    if (pile.cardCount() != deckCards)
        changed |= deck;
    computerCards = other.hand().cardCount();
    computerBooks = other.books();
    deckCards = pile.cardCount();
    return changed;
}

bool PaintedTable::personChanged(const Player& side) {
    const CardPile& hand = side.hand();
    bool changed = hand.cardCount() != personCards || side.books() != personBooks;
    for (int i = 0; i < hand.cardCount(); ++i) {
        const Face face{hand.cardAt(i)->rank(), hand.cardAt(i)->suit()};
        Face& noted = personFaces[static_cast<std::size_t>(i)];
        changed = changed || !(face == noted);
        noted = face;
    }
    personCards = hand.cardCount();
    personBooks = side.books();
    return changed;
}

void PaintedTable::forget() {
    personCards = personBooks = computerCards = computerBooks = deckCards = unknown;
}
