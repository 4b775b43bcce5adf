#pragma once

#include "CodePage437.h"
#include "screen/ScreenCell.h"

#include <array>
#include <cstdint>
#include <span>

// The screen's cells last copied into each whole row of the picture, and the glyphs and base
// attribute they were shown with: a row the screen hands over unchanged, into a picture whose
// row nothing else wrote since, need not be copied again.
class CopiedRows {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    // Whether row y of the picture holds these cells, all of its columns, shown so.
    bool hold(int y, std::span<const ScreenCell, columns> cells, const GlyphTable& glyphs,
              std::uint16_t baseAttribute) const;
    // Whether row y of the picture holds the cells copied from this memory last, shown so.
    bool keptFrom(int y, const ScreenCell* source, const GlyphTable& glyphs,
                  std::uint16_t baseAttribute) const;
    // Row y of the picture now holds these cells, shown so.
    void keep(int y, std::span<const ScreenCell, columns> cells, const GlyphTable& glyphs,
              std::uint16_t baseAttribute);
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
};
