#include "screen/Screen.h"

#include "screen/Attributes.h"
#include "screen/Console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace {

constexpr std::uint8_t topLeft = 218, topRight = 191, bottomLeft = 192, bottomRight = 217;
constexpr std::uint8_t horizontal = 196, vertical = 179;
constexpr std::uint16_t interiorAttribute = attributes::terminalDefault;

// Cells stored as the words they are, which the compiler writes several at a time, where it
// would store each of a cell's fields on its own.
void fillCells(ScreenCell* from, ScreenCell* to, ScreenCell cell) {
    const auto word = std::bit_cast<std::uint32_t>(cell);
    for (; from != to; ++from)
        std::memcpy(static_cast<void*>(from), &word, sizeof word);
}

constexpr ScreenCell blank{attributes::none, ' '};

constexpr std::array<ScreenCell, table::columns> blankRow = [] {
    std::array<ScreenCell, table::columns> row{};
    row.fill(blank);
    return row;
}();

// Blanks go in as copies of a blank row, which the library copies many cells at a time; count is
// at most a row's.
void blankCells(ScreenCell* from, int count) {
    std::memcpy(static_cast<void*>(from), blankRow.data(),
                static_cast<std::size_t>(count) * sizeof(ScreenCell));
}

// Columns x1 to x2 of a row, x1 <= x2: the first cell, the middle ones, the last.
void paintRow(ScreenCell* row, int x1, int x2, ScreenCell first, ScreenCell middle,
              ScreenCell last) {
    row[x1] = first;
    if (x2 > x1 + 1)
        fillCells(row + x1 + 1, row + x2, middle);
    row[x2] = last;
}

} // namespace

Screen::Screen() : Screen(Console::standardOutput()) {}

Screen::Screen(Console& shownOn) : console(&shownOn) {
    clear();
}

void Screen::clear() {
    fillCells(cells.data(), cells.data() + cells.size(), blank);
}

void Screen::clearRows(int first, int last) {
    for (int y = first; y <= last; ++y)
        blankCells(cells.data() + index(0, y), table::columns);
}

void Screen::clearBlock(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, table::columns - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, table::rows - 1);
    if (x1 > x2 || y1 > y2)
        return;
    for (int y = y1; y <= y2; ++y)
        blankCells(cells.data() + index(x1, y), x2 - x1 + 1);
}

void Screen::putChar(std::uint8_t character, int x, int y, std::uint16_t attribute) {
    putCell(ScreenCell{attribute, character}, x, y);
}

// The part of the text within the grid is found once, and its cells go in without a check of each.
void Screen::putText(std::string_view text, int x, int y, std::uint16_t attribute) {
    text = text.substr(0, text.find('\0'));
    if (y < 0 || y >= table::rows || x >= table::columns)
        return;
    if (text.size() > static_cast<std::size_t>(table::columns))
        return putTextClipped(text, x, y, attribute);
    const int from = std::max(x, 0);
    const int to = std::min(x + static_cast<int>(text.size()), table::columns);
    ScreenCell* row = cells.data() + index(0, y);
    for (int column = from; column < to; ++column)
        row[column] = {attribute,
                       static_cast<std::uint8_t>(text[static_cast<std::size_t>(column - x)])};
}

void Screen::putTextClipped(std::string_view text, int x, int y, std::uint16_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        putChar(static_cast<std::uint8_t>(text[i]), x + static_cast<int>(i), y, attribute);
}

void Screen::putNumber(std::int32_t value, int x, int y, std::uint16_t attribute) {
    putText(std::to_string(value), x, y, attribute);
}

// Painted a row at a time: the box's edges and interior are runs of one cell each. No part of
// the box overlaps another but its corners, when it is one cell wide or high, where the right
// and the lower corner are the ones left. A box within the grid, as the table's are, is painted
// without a check of each cell.
void Screen::drawBox(int x1, int y1, int x2, int y2, std::uint16_t attribute, bool fill) {
    const bool inside =
        0 <= x1 && x1 <= x2 && x2 < table::columns && 0 <= y1 && y1 <= y2 && y2 < table::rows;
    if (!inside) {
        drawClippedBox(x1, y1, x2, y2, attribute, fill);
        return;
    }
    const ScreenCell side{attribute, vertical};
    const ScreenCell interior{interiorAttribute, ' '};
    paintRow(cells.data() + index(0, y1), x1, x2, {attribute, topLeft}, {attribute, horizontal},
             {attribute, topRight});
    // The inside rows of a filled box are all alike: the first is painted, the others copied.
    const ScreenCell* firstInside = cells.data() + index(x1, y1 + 1);
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    for (int y = y1 + 1; y < y2; ++y) {
        ScreenCell* row = cells.data() + index(0, y);
        if (!fill) {
            row[x1] = side;
            row[x2] = side;
        } else if (y == y1 + 1) {
            paintRow(row, x1, x2, side, interior, side);
        } else {
            std::memcpy(static_cast<void*>(row + x1), firstInside, width * sizeof *row);
        }
    }
    paintRow(cells.data() + index(0, y2), x1, x2, {attribute, bottomLeft}, {attribute, horizontal},
             {attribute, bottomRight});
}

void Screen::drawBoxLeftEdge(int x, int y1, int y2, std::uint16_t attribute) {
    if (x < 0 || x >= table::columns || y1 < 0 || y1 > y2 || y2 >= table::rows) {
        drawClippedLeftEdge(x, y1, y2, attribute);
        return;
    }
    // Within the grid, as the table's piles are, the cells go in without a check of each.
    cells[index(x, y1)] = {attribute, topLeft};
    for (int y = y1 + 1; y < y2; ++y)
        cells[index(x, y)] = {attribute, vertical};
    cells[index(x, y2)] = {attribute, bottomLeft};
}

void Screen::drawBoxLeftPart(int x, int y1, int y2, int width, std::uint16_t attribute) {
    const int x2 = x + width - 1;
    const ScreenCell edge{attribute, horizontal};
    drawPartRow(x, x2, y1, {attribute, topLeft}, edge);
    for (int y = y1 + 1; y < y2; ++y)
        drawPartRow(x, x2, y, {attribute, vertical}, {interiorAttribute, ' '});
    drawPartRow(x, x2, y2, {attribute, bottomLeft}, edge);
}

void Screen::drawPartRow(int x1, int x2, int y, ScreenCell first, ScreenCell rest) {
    if (y < 0 || y >= table::rows)
        return;
    putCell(first, x1, y);
    fillRun(rest, x1 + 1, x2 + 1, y);
}

void Screen::drawClippedLeftEdge(int x, int y1, int y2, std::uint16_t attribute) {
    putCell({attribute, topLeft}, x, y1);
    for (int y = y1 + 1; y < y2; ++y)
        putCell({attribute, vertical}, x, y);
    putCell({attribute, bottomLeft}, x, y2);
}

// A box that reaches beyond the grid: what lies outside is dropped.
void Screen::drawClippedBox(int x1, int y1, int x2, int y2, std::uint16_t attribute, bool fill) {
    drawEdgeRow(x1, x2, y1, {attribute, topLeft}, {attribute, horizontal}, {attribute, topRight});
    drawEdgeRow(x1, x2, y2, {attribute, bottomLeft}, {attribute, horizontal},
                {attribute, bottomRight});
    const ScreenCell side{attribute, vertical};
    const ScreenCell interior{interiorAttribute, ' '};
    for (int y = std::max(y1 + 1, 0); y < y2 && y < table::rows; ++y) {
        putCell(side, x1, y);
        if (fill)
            fillRun(interior, x1 + 1, x2, y);
        putCell(side, x2, y);
    }
}

void Screen::drawEdgeRow(int x1, int x2, int y, ScreenCell first, ScreenCell edge,
                         ScreenCell last) {
    if (y < 0 || y >= table::rows)
        return;
    putCell(first, x1, y);
    fillRun(edge, x1 + 1, x2, y);
    putCell(last, x2, y);
}

void Screen::putCell(ScreenCell cell, int x, int y) {
    if (x >= 0 && x < table::columns && y >= 0 && y < table::rows)
        cells[index(x, y)] = cell;
}

// The cells of row y from `from` up to, not including, `to`; y is within the grid.
void Screen::fillRun(ScreenCell cell, int from, int to, int y) {
    from = std::max(from, 0);
    to = std::min(to, table::columns);
    if (from < to)
        fillCells(cells.data() + index(from, y), cells.data() + index(to, y), cell);
}

void Screen::flush() {
    // Each row fills the console's 80 columns, so its wrap carries the next row to column 0.
    setCursor(0, 0);
    console->writeCells(std::span(cells).first(table::columns * table::shownRows), baseAttribute_);
}

std::string Screen::prompt(std::string question, int x, int y, std::uint16_t attribute) {
    setCursor(x, y);
    setAttribute(baseAttribute_ | attribute);
    for (char c : question)
        console->write(static_cast<std::uint8_t>(c));
    console->write(' ');
    console->say(question + " ");
    return console->readWord();
}

void Screen::say(std::string_view text) {
    console->say(text);
}

void Screen::setCursor(int x, int y) {
    console->setCursor(x, y);
}

void Screen::setAttribute(std::uint16_t attribute) {
    console->setAttribute(attribute);
}

void Screen::waitForKey() {
    console->waitForKey();
}

void Screen::setTitle(const std::string& title) {
    console->setTitle(title);
}

void Screen::giveBack() {
    console->setAttribute(attributes::terminalDefault);
    console->restore();
}
