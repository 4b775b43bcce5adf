#include "screen/CardDrawing.h"

#include "cards/Card.h"
#include "cards/CardPile.h"
#include "screen/Screen.h"

namespace {

constexpr int cardWidth = 8, cardHeight = 7;
constexpr int faceUpStep = 3, backStep = 1;
constexpr std::uint16_t borderAttribute = 0, redAttribute = 12, blackAttribute = 0;

} // namespace

void drawCard(const Card& card, Screen& screen, int x, int y, bool faceUp) {
    screen.drawBox(x, y, x + cardWidth - 1, y + cardHeight - 1, borderAttribute, true);
    if (!faceUp)
        return;
    const std::uint16_t glyphAttribute = card.isRed() ? redAttribute : blackAttribute;
    if (card.rankGlyph() == '0') {
        // The ten is the one rank of two characters; it takes two cells in each corner.
        screen.putText("10", x + 1, y + 1, glyphAttribute);
        screen.putText("10", x + 5, y + 5, glyphAttribute);
    } else {
        screen.putChar(card.rankGlyph(), x + 1, y + 1, glyphAttribute);
        screen.putChar(card.rankGlyph(), x + 6, y + 5, glyphAttribute);
    }
    screen.putChar(card.suitGlyph(), x + 1, y + 2, glyphAttribute);
    screen.putChar(card.suitGlyph(), x + 6, y + 4, glyphAttribute);
}

void drawPile(const CardPile& pile, Screen& screen, int x, int y, bool faceUp) {
    const bool showFaces = faceUp && !pile.isDeck();
    const int step = showFaces ? faceUpStep : backStep;
    for (int i = 0; i < pile.cardCount(); ++i)
        drawCard(*pile.cardAt(i), screen, x + step * i, y, showFaces);
}
