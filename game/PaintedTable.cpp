/*
 * Compares each pile with the note of its last painting and replaces the note in the same call. An
 * answer is therefore given once: asked again about the same pile, it is `unchanged`, so the
 * caller must draw on the first. Forgetting resets every note, and drawing then starts from slot
 * 0.
 */
#include "game/PaintedTable.h"

#include <algorithm>

int PaintedTable::firstToDraw(Pile which, const CardPile& pile, bool facesShown, int step) {
    Noted& noted = of(which);
    const int count = pile.cardCount();
    const bool laidOutAlike = noted.count != unknown && noted.step == step;
    int first = laidOutAlike ? std::min(count, noted.count) : 0;
    if (facesShown)
        first = std::min(first, firstNewFace(noted, pile, count));
    // The counts must match too: when 7 cards become 5, first is 5, equal to count, yet two cards
    // need clearing.
    const bool alike = laidOutAlike && first == count && count == noted.count;
    noted.count = count;
    noted.step = step;
    return alike ? unchanged : first;
}

// The first slot whose face differs from the one noted, or upTo; the faces are noted up to it.
int PaintedTable::firstNewFace(Noted& noted, const CardPile& pile, int upTo) {
    int first = upTo;
    for (int i = 0; i < upTo; ++i) {
        const Face face{pile.cardAt(i)->rank(), pile.cardAt(i)->suit()};
        Face& was = noted.faces[static_cast<std::size_t>(i)];
        if (first == upTo && !(face == was))
            first = i;
        // Noted even past the first difference, or the next comparison would use stale faces.
        was = face;
    }
    return first;
}

bool PaintedTable::labelChanged(Pile which, int number) {
    Noted& noted = of(which);
    const bool changed = noted.label == unknown || noted.label != number;
    noted.label = number;
    return changed;
}

void PaintedTable::forget() {
    piles = {};
}
