#pragma once

#include <functional>
#include <string>
#include <vector>

// What a screen shows in the cell at column x, row y, as text.
using CellText = std::function<std::string(int x, int y)>;

// How a screen writes the two box characters that the reading of a hand looks at.
struct BoxGlyphs {
    std::string topLeft;
    std::string vertical;
};

// The ranks of the person's hand in the order a screen of the given width shows them. The first
// card's box starts at column 0 of row 1; however closely the cards stand, row 2 holds the top
// rank of every card and otherwise only borders and blanks. The ten is the one rank of two
// characters.
inline std::vector<std::string> shownHand(int columns, const BoxGlyphs& box,
                                          const CellText& cellText) {
    std::vector<std::string> ranks;
    if (cellText(0, 1) != box.topLeft)
        return ranks;
    for (int x = 0; x < columns; ++x) {
        const std::string glyph = cellText(x, 2);
        if (glyph == box.vertical || glyph == " ")
            continue;
        if (glyph == "1" && cellText(x + 1, 2) == "0") {
            ranks.push_back("10");
            ++x;
        } else {
            ranks.push_back(glyph);
        }
    }
    return ranks;
}
