#include "ConvertedRows.h"

#include <algorithm>
#include <cstring>

bool ConvertedRows::holds(int y, std::span<const ScreenCell> row, const GlyphTable& glyphs,
                          std::uint16_t base) const {
    if (y < 0 || y >= rows || row.size() != columns || (known >> y & 1u) == 0 ||
        glyphsUsed != &glyphs || baseUsed != base)
        return false;
    return std::memcmp(cells[static_cast<std::size_t>(y)].data(), row.data(), sizeof cells[0]) == 0;
}

void ConvertedRows::keep(int y, std::span<const ScreenCell> row, const GlyphTable& glyphs,
                         std::uint16_t base) {
    if (y < 0 || y >= rows)
        return;
    if (row.size() != columns) {
        forget(y);
        return;
    }
    if (glyphsUsed != &glyphs || baseUsed != base)
        known = 0;
    glyphsUsed = &glyphs;
    baseUsed = base;
    std::copy(row.begin(), row.end(), cells[static_cast<std::size_t>(y)].begin());
    known |= std::uint32_t{1} << y;
}

void ConvertedRows::forget(int y) {
    if (y >= 0 && y < rows)
        known &= ~(std::uint32_t{1} << y);
}
