#pragma once

#include "cards/CardPile.h"
#include "game/Player.h"

#include <array>
#include <string>

// The table told in four lines of words, the way a screen reader or a script takes it in: the
// ranks the person holds, as they are spoken, how many cards the computer holds and the deck has
// left, and the scores, under the table's own labels. A listener hears a line again only where it
// says something new, unless all four are asked for.
class TableLines {
public:
    static constexpr int count = 4;
    using Lines = std::array<std::string, count>;

    // The lines of the table as it stands, each ending with "\n".
    static Lines of(const Player& player, const Player& computer, const CardPile& deck);

    // Each rank the hand holds once, in rank order, as spoken: "2 9 queen king".
    static std::string ranksHeld(const CardPile& hand);

    // All four lines, told again.
    std::string all(const Player& player, const Player& computer, const CardPile& deck);
    // The lines that differ from the last time each was told, in their order; all four the first
    // time, the empty text when none changed.
    std::string changed(const Player& player, const Player& computer, const CardPile& deck);

private:
    Lines lastTold;
};
