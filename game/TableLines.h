#pragma once

#include "cards/CardPile.h"
#include "game/Player.h"

#include <string>

// The table told in four lines of words, the way a screen reader or a script takes it in: the
// ranks the person holds, how many cards the computer holds and the deck has left, and the
// scores, under the table's own labels. Lines that were told already are not told again.
class TableLines {
public:
    // The lines of the table as it stands, each ending with "\n".
    static std::string of(const Player& player, const Player& computer, const CardPile& deck);

    // The lines, when they differ from those this gave last; the empty text when they do not.
    std::string changedSinceLastTold(const Player& player, const Player& computer,
                                     const CardPile& deck);

private:
    std::string lastTold;
};
