// The picture's SVG from hand-made screens: box characters joined into lines, texts placed at
// their columns and escaped, and the colours of the palette.

#include "tests/picture/TerminalSvg.h"

#include "Utf8.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

using Cell = PtyTerminal::Cell;
using Colour = PtyTerminal::Colour;

// The default flag must be cleared, or colourOf would answer the default colour without looking at
// the index.
Colour indexed(int index) {
    Colour colour;
    colour.isDefault = false;
    colour.index = index;
    return colour;
}

// Four bytes hold the longest UTF-8 sequence. There is no closing null, so the string takes its
// length from the encoder's result.
std::string utf8(char32_t c) {
    char bytes[4];
    return std::string(bytes, encodeUtf8(c, bytes));
}

// Rows of equal length; a blank is a cell nothing was written to.
std::vector<Cell> screenOf(const std::vector<std::u32string>& rows, Colour foreground = {},
                           Colour background = {}) {
    std::vector<Cell> cells;
    for (const std::u32string& row : rows)
        for (char32_t c : row) {
            Cell cell;
            // Both fields are needed: armsOf decides by the character, while appendTexts writes
            // the text.
            if (c != U' ') {
                cell.character = c;
                cell.text = utf8(c);
            }
            cell.foreground = foreground;
            cell.background = background;
            cells.push_back(cell);
        }
    return cells;
}

std::vector<std::string> all(const std::string& svg, const std::string& pattern) {
    std::vector<std::string> found;
    // A named object, because the iterators keep a pointer to the expression while they run.
    const std::regex element(pattern);
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The box covers columns 0 to 2, so its sides lie at 4.5 and 24.5. The bar in column 3 of row 1
// has both arms and so reaches the cell's edges, 20 and 40. Horizontal lines come before vertical
// ones in the path.
TEST(TerminalSvg, BoxCharactersBecomeLinesThatMeetAcrossCells) {
    const std::string svg =
        terminalSvg(screenOf({U"┌─┐ ", U"└─┘│"}, indexed(0), indexed(15)), 4, 2);
    // Each side of the box is one line from corner to corner; the lone bar runs the whole cell.
    EXPECT_EQ(all(svg, "<path[^>]*>"),
              std::vector<std::string>{"<path stroke=\"#000000\" d=\"M4.5 9.5H24.5M4.5 29.5H24.5"
                                       "M4.5 9.5V29.5M24.5 9.5V29.5M34.5 20V40\"/>"});
    EXPECT_TRUE(all(svg, "<text[^>]*>").empty()) << svg;
    // Equal backgrounds merge along a row but not from row to row, hence two rectangles.
    EXPECT_EQ(all(svg, "<rect[^>]*>"),
              (std::vector<std::string>{
                  "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#ffffff\"/>",
                  "<rect x=\"0\" y=\"20\" width=\"40\" height=\"20\" fill=\"#ffffff\"/>"}));
}

TEST(TerminalSvg, TextsAreEscapedPlacedAtTheirColumnsAndSplitAtWideGaps) {
    std::vector<Cell> cells = screenOf({U"a<&> b  c d"});
    // Cell 10 is the d. A single blank parts it from the c, so it is the colour alone that splits
    // them, while the two blanks after the b split by width.
    cells[10].foreground = indexed(9);
    const std::string svg = terminalSvg(cells, 11, 1);
    EXPECT_EQ(all(svg, "<text[^>]*>[^<]*</text>"),
              (std::vector<std::string>{
                  "<text x=\"0 10 20 30 40 50\" y=\"15\" fill=\"#e5e5e5\">a&lt;&amp;&gt; b</text>",
                  "<text x=\"80\" y=\"15\" fill=\"#e5e5e5\">c</text>",
                  "<text x=\"100\" y=\"15\" fill=\"#ff0000\">d</text>"}));
    // The changed foreground does not cut the background run.
    EXPECT_EQ(all(svg, "<rect[^>]*>"),
              std::vector<std::string>{
                  "<rect x=\"0\" y=\"0\" width=\"110\" height=\"20\" fill=\"#000000\"/>"});
}

TEST(TerminalSvg, ColoursComeFromThePaletteOrAsTheEmulatorShowsThem) {
    Colour direct;
    // The index is left as it is, so the colour is taken from the three components.
    direct.isDefault = false;
    direct.red = 0x12;
    direct.green = 0xab;
    direct.blue = 0x0f;
    struct Case {
        Colour foreground, background;
        bool reverse;
        const char *text, *fill;
    };
    const Case cases[] = {
        {{}, {}, false, "#e5e5e5", "#000000"},
        {indexed(0), indexed(15), false, "#000000", "#ffffff"},
        {indexed(9), indexed(4), false, "#ff0000", "#0000ee"},
        {indexed(0), indexed(15), true, "#ffffff", "#000000"},
        {{}, {}, true, "#000000", "#e5e5e5"},
        {direct, indexed(7), false, "#12ab0f", "#e5e5e5"},
    };
    for (const Case& c : cases) {
        std::vector<Cell> cells = screenOf({U"x"}, c.foreground, c.background);
        cells[0].reverse = c.reverse;
        const std::string svg = terminalSvg(cells, 1, 1);
        // The text's fill is followed by its content and the rectangle's by the closing slash, so
        // neither search can match the other's colour.
        EXPECT_NE(svg.find(std::string("fill=\"") + c.text + "\">x</text>"), std::string::npos)
            << svg;
        EXPECT_NE(svg.find(std::string("fill=\"") + c.fill + "\"/>"), std::string::npos) << svg;
    }
}

} // namespace
