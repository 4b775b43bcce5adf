/*
 * Turns a grid of terminal cells into one SVG string, built up in three groups: row backgrounds as
 * rectangles, box-drawing characters as stroked paths, then the remaining characters as text.
 * Later groups paint over earlier ones, so the backgrounds have to come first. The groups share
 * one read-only grid and take their colours through lookOf, which makes defaults, palette and
 * reverse video come out alike in all three. A character that has arms goes to the paths and not
 * to the texts, so nothing is drawn twice.
 */
#include "tests/picture/TerminalSvg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// Both sizes are even, so half a cell is a whole number of pixels and the middle of a cell ends in
// .5: 4.5 across and 9.5 down for the first cell.
constexpr int cellWidth = 10, cellHeight = 20;
constexpr int fontSize = 16;
// Where the text's baseline falls in its cell: capitals sit in the middle of the cell.
constexpr int baseline = 15;
// A stroke one pixel wide centred on 4.5 covers exactly the pixel from 4 to 5.
constexpr int lineWidth = 1;
constexpr int defaultForeground = 7, defaultBackground = 0;

// The colours a common terminal gives the 16 indexed colours.
constexpr std::array<const char*, 16> palette{
    "#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5",
    "#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"};

// The default flag wins over the index, and an index outside the palette falls back to the three
// components: 0x12, 0xab, 0x0f gives #12ab0f.
std::string colourOf(const PtyTerminal::Colour& colour, int defaultIndex) {
    if (colour.isDefault)
        return palette[static_cast<std::size_t>(defaultIndex)];
    if (colour.index >= 0 && colour.index < static_cast<int>(palette.size()))
        return palette[static_cast<std::size_t>(colour.index)];
    // A hash, six digits and the closing null fill the eight bytes exactly.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return hex;
}

// The colours are kept as the final strings, so cells compare by what is seen: a default
// background and an indexed 0 both give #000000 and merge into one run.
struct Look {
    std::string foreground, background;
    bool bold = false;
};

Look lookOf(const PtyTerminal::Cell& cell) {
    Look look{colourOf(cell.foreground, defaultForeground),
              colourOf(cell.background, defaultBackground), cell.bold};
    // The swap comes after the defaults are resolved, so a reversed cell with default colours
    // shows black on #e5e5e5.
    if (cell.reverse)
        std::swap(look.foreground, look.background);
    return look;
}

// The arms of a light box-drawing character, which are drawn as lines so that they meet
// across cells whatever the font's height and width.
enum Arm : unsigned { left = 1, right = 2, up = 4, down = 8 };

// A set of Arm bits, or 0 for a character that is not drawn as lines. Adding a case here also
// takes that character out of the texts, since isGlyph asks for 0.
unsigned armsOf(char32_t c) {
    switch (c) {
    case U'─':
        return left | right;
    case U'│':
        return up | down;
    case U'┌':
        return right | down;
    case U'┐':
        return left | down;
    case U'└':
        return right | up;
    case U'┘':
        return left | up;
    case U'├':
        return right | up | down;
    case U'┤':
        return left | up | down;
    case U'┬':
        return left | right | down;
    case U'┴':
        return left | right | up;
    case U'┼':
        return left | right | up | down;
    default:
        return 0;
    }
}

// Quotes pass unchanged, which is enough for the content of an element but would not be for an
// attribute value.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

std::string number(int n) {
    return std::to_string(n);
}

// %g drops trailing zeros, so 40.0 is written as 40 and 24.5 stays 24.5. Its six significant
// digits keep the half pixel for coordinates below 100000.
std::string decimal(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// The screen, rows one after another.
struct Grid {
    // A reference, so a Grid must not outlive the vector it was made from.
    const std::vector<PtyTerminal::Cell>& cells;
    int columns, rows;
};

// Cells past the end of the vector read as one shared empty cell, so a short vector still gives a
// full picture. Only the final index is checked: an x equal to columns would read the next row, so
// callers test x first.
const PtyTerminal::Cell& cellAt(const Grid& grid, int x, int y) {
    static const PtyTerminal::Cell empty;
    const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.columns) +
                   static_cast<std::size_t>(x);
    return i < grid.cells.size() ? grid.cells[i] : empty;
}

bool isGlyph(const PtyTerminal::Cell& cell) {
    return !cell.isBlank() && armsOf(cell.character) == 0;
}

void appendBackgrounds(std::string& out, const Grid& grid) {
    for (int y = 0; y < grid.rows; ++y) {
        // The loop has no step of its own: x jumps to the end of each run, which is at least one
        // cell further on. Eleven cells of one background give a single rectangle 110 wide.
        for (int x = 0; x < grid.columns;) {
            const std::string fill = lookOf(cellAt(grid, x, y)).background;
            int end = x + 1;
            while (end < grid.columns && lookOf(cellAt(grid, end, y)).background == fill)
                ++end;
            out += "<rect x=\"" + number(x * cellWidth) + "\" y=\"" + number(y * cellHeight) +
                   "\" width=\"" + number((end - x) * cellWidth) + "\" height=\"" +
                   number(cellHeight) + "\" fill=\"" + fill + "\"/>\n";
            x = end;
        }
    }
}

// The colour is part of the question, so an arm of another colour counts as missing and cuts the
// line there.
bool hasArm(const Grid& grid, int x, int y, unsigned arm, const std::string& colour) {
    const PtyTerminal::Cell& cell = cellAt(grid, x, y);
    return (armsOf(cell.character) & arm) != 0 && lookOf(cell).foreground == colour;
}

// A line runs through the middle of each row and of each column, a half cell for each arm; it
// is cut where an arm is missing. Lines sit on pixel centres to stay sharp.
void appendLinesOf(std::string& path, const Grid& grid, const std::string& colour,
                   bool horizontal) {
    // The same code serves both directions: step is the cell size along the line, across the size
    // at right angles to it.
    const int lines = horizontal ? grid.rows : grid.columns;
    const int length = horizontal ? grid.columns : grid.rows;
    const int step = horizontal ? cellWidth : cellHeight;
    const int across = horizontal ? cellHeight : cellWidth;
    const unsigned before = horizontal ? left : up;
    const unsigned after = horizontal ? right : down;
    auto middle = [](int cell, int size) { return cell * size + size / 2 - 0.5; };
    for (int line = 0; line < lines; ++line) {
        // Entry 2i is the left or upper half of cell i, entry 2i + 1 the right or lower half. The
        // row "┌─┐ " gives 0 1 1 1 1 0 0 0, one run from half 1 to half 4.
        std::vector<bool> halves(static_cast<std::size_t>(2 * length));
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : line, y = horizontal ? line : i;
            halves[static_cast<std::size_t>(2 * i)] = hasArm(grid, x, y, before, colour);
            halves[static_cast<std::size_t>(2 * i + 1)] = hasArm(grid, x, y, after, colour);
        }
        for (int h = 0; h < 2 * length;) {
            if (!halves[static_cast<std::size_t>(h)]) {
                ++h;
                continue;
            }
            const int first = h;
            while (h < 2 * length && halves[static_cast<std::size_t>(h)])
                ++h;
            const int last = h - 1;
            // An even half begins at the cell's edge, an odd one at its middle; ends work the
            // other way round. Halves 1 to 4 run from 4.5 to 24.5 with a step of 10. A bar in row
            // 1 has halves 2 and 3 and runs from 20 to 40 with a step of 20.
            const double from = first % 2 == 0 ? first / 2 * step : middle(first / 2, step);
            const double to = last % 2 == 1 ? (last / 2 + 1) * step : middle(last / 2, step);
            const double at = middle(line, across);
            path += horizontal ? "M" + decimal(from) + " " + decimal(at) + "H" + decimal(to)
                               : "M" + decimal(at) + " " + decimal(from) + "V" + decimal(to);
        }
    }
}

// One path per colour: the arms of neighbouring cells joined into long lines.
void appendLines(std::string& out, const Grid& grid) {
    // Kept in order of first appearance, so the same screen gives the same text each time.
    std::vector<std::string> colours;
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x)
            if (armsOf(cellAt(grid, x, y).character) != 0) {
                const std::string colour = lookOf(cellAt(grid, x, y)).foreground;
                if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                    colours.push_back(colour);
            }
    for (const std::string& colour : colours) {
        std::string path;
        appendLinesOf(path, grid, colour, true);
        appendLinesOf(path, grid, colour, false);
        out += "<path stroke=\"" + colour + "\" d=\"" + path + "\"/>\n";
    }
}

// Whether the glyph at x, or the one after a single blank at x, has the look. Wider gaps end
// the text, so that no reader can fold its blanks together and shift the glyphs after them.
bool continuesText(const Grid& grid, int x, int y, const Look& look) {
    if (x < grid.columns && cellAt(grid, x, y).isBlank())
        ++x;
    // The blank just skipped may have been the last column, so x is tested before the cell is
    // read.
    if (x == grid.columns || !isGlyph(cellAt(grid, x, y)))
        return false;
    const Look next = lookOf(cellAt(grid, x, y));
    // The background is left out because the rectangles have already painted it.
    return next.foreground == look.foreground && next.bold == look.bold;
}

// One text per run of glyphs with the same look, each character placed at its own column.
void appendTexts(std::string& out, const Grid& grid) {
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns;) {
            if (!isGlyph(cellAt(grid, x, y))) {
                ++x;
                continue;
            }
            const Look look = lookOf(cellAt(grid, x, y));
            std::string positions, text;
            // The first check succeeds, as x is on a glyph with this very look, so a text is never
            // empty. Afterwards x is just past the last glyph taken; a blank that did not join is
            // skipped by the outer loop.
            for (int end = x; end < grid.columns && continuesText(grid, end, y, look); x = ++end) {
                // A blank between words joins the text.
                if (cellAt(grid, end, y).isBlank()) {
                    positions += " " + number(end * cellWidth);
                    text += ' ';
                    ++end;
                }
                // SVG gives each character its own entry from the x list, so the font's advance
                // cannot shift the columns. An escaped &amp; still counts as one character.
                positions += (positions.empty() ? "" : " ") + number(end * cellWidth);
                appendEscaped(text, cellAt(grid, end, y).text);
            }
            out += "<text x=\"" + positions + "\" y=\"" + number(y * cellHeight + baseline) +
                   "\" fill=\"" + look.foreground + "\"" +
                   (look.bold ? " font-weight=\"bold\"" : "") + ">" + text + "</text>\n";
        }
    }
}

} // namespace

std::string terminalSvg(const std::vector<PtyTerminal::Cell>& cells, int columns, int rows) {
    const Grid grid{cells, columns, rows};
    const std::string width = number(columns * cellWidth), height = number(rows * cellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\">\n";
    out += "<g shape-rendering=\"crispEdges\">\n";
    appendBackgrounds(out, grid);
    // Square caps lengthen each end by half the stroke, so two lines that meet at 4.5, 9.5 fill
    // the corner pixel between them.
    out += "</g>\n<g fill=\"none\" stroke-width=\"" + number(lineWidth) +
           "\" stroke-linecap=\"square\">\n";
    appendLines(out, grid);
    // Blanks inside a text have entries in the x list too; preserving space keeps characters and
    // entries in step.
    out += "</g>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
           number(fontSize) + "\" xml:space=\"preserve\">\n";
    appendTexts(out, grid);
    out += "</g>\n</svg>\n";
    return out;
}
