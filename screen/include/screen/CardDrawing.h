#pragma once

class Card;
class CardPile;
class Screen;

// A card is a box of 8 columns by 7 rows with its top-left cell at (x, y). Face up it shows the
// rank and suit at the top left and, mirrored, at the bottom right; a back is the bare box.
void drawCard(const Card& card, Screen& screen, int x, int y, bool faceUp);

// A pile is a row of overlapping cards in slot order: face up 3 columns apart, backs 1 column
// apart. The deck is always drawn as backs. A face-up row that would run past column 79 stands
// closer, so that its last card ends within the screen and every card still shows its rank and
// suit: 2 columns apart, a border and the rank each (3 for a ten), or, when even that is too
// wide, with only the rank and the suit showing, in the border's place (2 columns for a ten).
void drawPile(const CardPile& pile, Screen& screen, int x, int y, bool faceUp);

// The columns from one card's left edge to the next one's in the pile drawn at column x: for
// face-up cards the widest of the steps above that fits, for backs 1.
int pileStep(const CardPile& pile, int x, bool faceUp);
