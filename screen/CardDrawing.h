#pragma once

class Card;
class CardPile;
class Screen;

// A card is a box of 8 columns by 7 rows with its top-left cell at (x, y). Face up it shows the
// rank and suit at the top left and, mirrored, at the bottom right; a back is the bare box.
void drawCard(const Card& card, Screen& screen, int x, int y, bool faceUp);

// A pile is a row of overlapping cards in slot order: face up 3 columns apart, backs 1 column
// apart. The deck is always drawn as backs.
void drawPile(const CardPile& pile, Screen& screen, int x, int y, bool faceUp);
