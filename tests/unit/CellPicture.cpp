/*
 * Reads cells back through Screen::cellAt and turns a rectangle of them into strings, or the whole
 * screen into one flat vector. Both row functions walk the same rows and columns, so the nth glyph
 * of one picture and the nth letter of the other describe the same cell. A width or height of zero
 * gives empty rows or no rows.
 */
#include "tests/unit/CellPicture.h"

#include "CodePage437.h"
#include "screen/Screen.h"
#include "screen/TableSize.h"

namespace {

char attributeLetter(std::uint16_t attribute) {
    switch (attribute) {
    case 0:
        return 'b';
    case 7:
        return '.';
    case 12:
        return 'r';
    default:
        return '?';
    }
}

} // namespace

std::vector<std::string> glyphRows(const Screen& screen, int x, int y, int width, int height) {
    std::vector<std::string> rows;
    for (int row = y; row < y + height; ++row) {
        std::string text;
        for (int column = x; column < x + width; ++column)
            appendUtf8(text, codePage437Glyph(screen.cellAt(column, row).character));
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> attributeRows(const Screen& screen, int x, int y, int width, int height) {
    std::vector<std::string> rows;
    for (int row = y; row < y + height; ++row) {
        std::string text;
        for (int column = x; column < x + width; ++column)
            text.push_back(attributeLetter(screen.cellAt(column, row).attribute));
        rows.push_back(text);
    }
    return rows;
}

std::vector<ScreenCell> allCells(const Screen& screen) {
    std::vector<ScreenCell> cells;
    for (int x = 0; x < table::columns; ++x)
        for (int y = 0; y < table::rows; ++y)
            cells.push_back(screen.cellAt(x, y));
    return cells;
}

int changedCells(const std::vector<ScreenCell>& before, const std::vector<ScreenCell>& after) {
    int changed = 0;
    // Cells are paired by index, so both vectors must come from the same column-by-column walk;
    // cells beyond the shorter one are not counted.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            ++changed;
    return changed;
}
