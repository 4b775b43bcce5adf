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
    bool shows(int y, const GlyphTable& glyphs, std::uint16_t baseAttribute) const;
    // Whether the cells kept for row y were copied from this memory.
    bool keptFrom(int y, const ScreenCell* source) const {
        return sources[static_cast<std::size_t>(y)] == source;
    }
    // Row y of the picture now holds these cells, shown so.
    void keep(int y, std::span<const ScreenCell, columns> cells, const GlyphTable& glyphs,
              std::uint16_t baseAttribute);
    // Row y, which shows the cells kept for it, is to show these: copy(x, n) is called for each
    // run of n cells from column x on that differ from those kept, and the cells are kept.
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

    // Cells x and x + 1 of the two rows are alike, compared as one word.
    static bool pairAlike(const ScreenCell* a, const ScreenCell* b, std::size_t x) {
        std::uint64_t first, second;
        std::memcpy(&first, a + x, sizeof first);
        std::memcpy(&second, b + x, sizeof second);
        return first == second;
    }
};

// Most of a row that the screen wrote again is as it was: a run that differs is found a pair of
// cells at a time, and only its cells are copied.
template <typename Copy>
void CopiedRows::update(int y, std::span<const ScreenCell, columns> row, Copy copy) {
    static_assert(columns % 2 == 0, "a row is whole pairs of cells");
    const std::size_t at = static_cast<std::size_t>(y);
    sources[at] = row.data();
    ScreenCell* kept = cells[at].data();
    if (std::memcmp(kept, row.data(), sizeof cells[at]) == 0)
        return;
    for (std::size_t x = 0; x < columns; x += 2) {
        if (pairAlike(kept, row.data(), x))
            continue;
        std::size_t end = x + 2;
        while (end < columns && !pairAlike(kept, row.data(), end))
            end += 2;
        std::memcpy(static_cast<void*>(kept + x), row.data() + x, (end - x) * sizeof *kept);
        copy(x, end - x);
        x = end;
    }
}
