#include "CopiedRows.h"

#include <algorithm>
#include <cstring>

// The rows kept with other glyphs or another base attribute are not held any more.
void CopiedRows::keep(int y, std::span<const ScreenCell, columns> row, const GlyphTable& shownBy,
                      std::uint16_t base) {
    if (glyphs != &shownBy || baseAttribute != base)
        known = 0;
    glyphs = &shownBy;
    baseAttribute = base;
    std::copy(row.begin(), row.end(), cells[static_cast<std::size_t>(y)].begin());
    sources[static_cast<std::size_t>(y)] = row.data();
    known |= Rows{1} << y;
}

void CopiedRows::forget(int y) {
    if (y >= 0 && y < rows)
        known &= ~(Rows{1} << y);
}
