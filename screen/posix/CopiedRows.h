#pragma once

#include "CodePage437.h"
#include "screen/ScreenCell.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The screen's cells last copied into each whole row of the picture, and the glyphs and base
// attribute they were shown with: a row the screen hands over unchanged, into a picture whose
// row nothing else wrote since, need not be copied again.
class CopiedRows {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    // Whether row y of the picture holds the cells kept for it, shown so.
    bool shows(int y, const GlyphTable& shownBy, std::uint16_t base) const {
        return (known >> y & 1u) != 0 && glyphs == &shownBy && baseAttribute == base;
    }
    // Whether the cells kept for row y were copied from this memory.
    bool keptFrom(int y, const ScreenCell* source) const {
        return sources[static_cast<std::size_t>(y)] == source;
    }
    // Row y of the picture now holds these cells, shown so.
    void keep(int y, std::span<const ScreenCell, columns> cells, const GlyphTable& glyphs,
              std::uint16_t baseAttribute);
    // Row y, which shows the cells kept for it, is to show these: copy(x, n) is called for the
    // run of n cells from column x on that holds all that differ from those kept, and the cells
    // are kept.
    template <typename Copy>
    void update(int y, std::span<const ScreenCell, columns> cells, Copy copy);
    // Something else was written into row y of the picture.
    void forget(int y);

private:
    using Rows = std::uint32_t;
    static_assert(rows <= 32, "a bit for each row");

    std::array<std::array<ScreenCell, columns>, rows> cells{};
    std::array<const ScreenCell*, rows> sources{};
    Rows known = 0;
    const GlyphTable* glyphs = nullptr;
    std::uint16_t baseAttribute = 0;

    static constexpr std::size_t block = 4;
    static_assert(columns % block == 0, "a row is whole blocks of cells");
    // Cells x to x + 3 of the two rows are alike, compared as two words.
    static bool blockAlike(const ScreenCell* a, const ScreenCell* b, std::size_t x) {
        std::uint64_t a1, a2, b1, b2;
        std::memcpy(&a1, a + x, sizeof a1);
        std::memcpy(&a2, a + x + 2, sizeof a2);
        std::memcpy(&b1, b + x, sizeof b1);
        std::memcpy(&b2, b + x + 2, sizeof b2);
        return ((a1 ^ b1) | (a2 ^ b2)) == 0;
    }
};

// Most of a row that the screen wrote again is as it was: what differs lies between cells alike
// on the left, where the cards before the one that changed stand, and alike on the right, where
// the row is blank; only that run is copied.
template <typename Copy>
void CopiedRows::update(int y, std::span<const ScreenCell, columns> row, Copy copy) {
    const std::size_t at = static_cast<std::size_t>(y);
    sources[at] = row.data();
    ScreenCell* kept = cells[at].data();
    if (std::memcmp(kept, row.data(), sizeof cells[at]) == 0)
        return;
    std::size_t from = 0, to = columns;
    while (blockAlike(kept, row.data(), from))
        from += block;
    while (blockAlike(kept, row.data(), to - block))
        to -= block;
    std::memcpy(static_cast<void*>(kept + from), row.data() + from, (to - from) * sizeof *kept);
    copy(from, to - from);
}
