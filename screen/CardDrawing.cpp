#include "screen/CardDrawing.h"

#include "cards/Card.h"
#include "cards/CardPile.h"
#include "screen/Attributes.h"
#include "screen/Screen.h"
#include "screen/TableSize.h"

#include <algorithm>

namespace {

constexpr int cardWidth = 8, cardHeight = 7;
constexpr int faceUpStep = 3, narrowStep = 2, narrowestStep = 1, backStep = 1;
constexpr std::uint16_t borderAttribute = attributes::none,
                        interiorAttribute = attributes::terminalDefault,
                        redAttribute = attributes::brightRed, blackAttribute = attributes::none;

std::uint16_t glyphAttribute(const Card& card) {
    return card.isRed() ? redAttribute : blackAttribute;
}

// The ten is the one rank of two characters.
int rankColumns(const Card& card) {
    return card.rankGlyph() == '0' ? 2 : 1;
}

// The rank with its first character at (x, y).
void putRank(const Card& card, Screen& screen, int x, int y) {
    if (rankColumns(card) == 2)
        screen.putText("10", x, y, glyphAttribute(card));
    else
        screen.putChar(card.rankGlyph(), x, y, glyphAttribute(card));
}

// How many columns of a face-up card show before the next card covers it. At every step but the
// narrowest the left border shows and then the whole rank, so a ten takes a column more than the
// step when the step is too narrow for it; at the narrowest the rank alone shows.
int shownColumns(const Card& card, int step) {
    if (step == narrowestStep)
        return rankColumns(card);
    const int needed = 1 + rankColumns(card);
    return step > needed ? step : needed;
}

// The columns from the first card's left edge to the last card's right edge.
int rowWidth(const CardPile& hand, int step) {
    int width = cardWidth;
    for (int i = 0; i + 1 < hand.cardCount(); ++i)
        width += shownColumns(*hand.cardAt(i), step);
    return width;
}

// The widest step at which the whole row stays within the screen.
int faceUpStepFor(const CardPile& hand, int x) {
    for (const int step : {faceUpStep, narrowStep})
        if (x + rowWidth(hand, step) <= table::columns)
            return step;
    return narrowestStep;
}

// At the narrowest step a card shows only the columns of its rank: the rank and the suit under
// it take the border's place, and the suit's own corner, which a ten still shows, is cleared.
void showInBorder(const Card& card, Screen& screen, int x, int y) {
    putRank(card, screen, x, y + 1);
    screen.putChar(card.suitGlyph(), x, y + 2, glyphAttribute(card));
    if (rankColumns(card) == 2)
        screen.putChar(' ', x + 1, y + 2, interiorAttribute);
}

// What shows of a face-up card that the next one covers from `columns` columns on: its left
// edge and the inside beside it, with the top corner's rank and suit, which always show whole,
// or at the narrowest step the rank and suit in the border's place. The bottom corner's lie
// under the next card.
void drawCoveredCard(const Card& card, Screen& screen, int x, int y, int columns, int step) {
    screen.drawBoxLeftPart(x, y, y + cardHeight - 1, columns, borderAttribute);
    if (step == narrowestStep) {
        showInBorder(card, screen, x, y);
        return;
    }
    putRank(card, screen, x + 1, y + 1);
    screen.putChar(card.suitGlyph(), x + 1, y + 2, glyphAttribute(card));
}

// The cards from slot `first` on, the first of them at column x; only the last shows whole. The
// column after the last card, x when there is none.
int drawFaceUpRow(const CardPile& hand, Screen& screen, int x, int y, int step, int first) {
    static_assert(faceUpStep + 1 < cardWidth, "a covered card shows no more than its top corner");
    const int last = hand.cardCount() - 1;
    for (int i = first; i < last; ++i) {
        const Card& card = *hand.cardAt(i);
        const int columns = shownColumns(card, step);
        drawCoveredCard(card, screen, x, y, columns, step);
        x += columns;
    }
    if (last < first)
        return x;
    drawCard(*hand.cardAt(last), screen, x, y, true);
    return x + cardWidth;
}

// Each back but the last is covered by the next one, all but its left edge: from slot `first`
// on, the first of them at column x. The column after the last card, x when there is none.
int drawBacks(const CardPile& pile, Screen& screen, int x, int y, int first) {
    static_assert(backStep == 1, "a covered back shows one column");
    const int last = pile.cardCount() - 1;
    for (int i = first; i < last; ++i)
        screen.drawBoxLeftEdge(x + backStep * (i - first), y, y + cardHeight - 1, borderAttribute);
    if (last < first)
        return x;
    const int lastColumn = x + backStep * (last - first);
    drawCard(*pile.cardAt(last), screen, lastColumn, y, false);
    return lastColumn + cardWidth;
}

bool showsFaces(const CardPile& pile, bool faceUp) {
    return faceUp && !pile.isDeck();
}

} // namespace

void drawCard(const Card& card, Screen& screen, int x, int y, bool faceUp) {
    screen.drawBox(x, y, x + cardWidth - 1, y + cardHeight - 1, borderAttribute, true);
    if (!faceUp)
        return;
    // The corners mirror each other: the bottom rank ends at the column the top one starts from.
    putRank(card, screen, x + 1, y + 1);
    putRank(card, screen, x + cardWidth - 1 - rankColumns(card), y + 5);
    screen.putChar(card.suitGlyph(), x + 1, y + 2, glyphAttribute(card));
    screen.putChar(card.suitGlyph(), x + 6, y + 4, glyphAttribute(card));
}

int pileStep(const CardPile& pile, int x, bool faceUp) {
    return showsFaces(pile, faceUp) ? faceUpStepFor(pile, x) : backStep;
}

// Every card drawn covers all of those before it from its own left edge on.
void drawPile(const CardPile& pile, Screen& screen, int x, int y, bool faceUp) {
    const int step = pileStep(pile, x, faceUp);
    if (showsFaces(pile, faceUp))
        drawFaceUpRow(pile, screen, x, y, step, 0);
    else
        drawBacks(pile, screen, x, y, 0);
}
