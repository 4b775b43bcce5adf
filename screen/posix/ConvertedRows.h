#pragma once

#include "CodePage437.h"
#include "screen/ScreenCell.h"
#include "screen/TableSize.h"

#include <array>
#include <cstdint>
#include <span>

// The screen's cells last turned into each row of the picture, with the glyphs and the base
// attribute they were turned into: a row handed over as it was, into a picture row that nothing
// else wrote since, need not be turned again. It decides nothing of what is sent: the picture's
// difference from what the terminal shows does that.
//
// Measured on a whole game (callgrind, the play preset, deals 1-5, median): the game hands over
// all 24 rows for every picture, some 110 pictures a game, and turning 1,920 cells into glyphs
// costs about 12,000 instructions a picture; without this the game takes 7.0 M instructions, with
// it 5.9 M.
class ConvertedRows {
public:
    static constexpr int columns = table::columns;
    static constexpr int rows = table::rows;

    // Whether row y of the picture holds these cells, turned by these glyphs and base attribute.
    bool holds(int y, std::span<const ScreenCell> row, const GlyphTable& glyphs,
               std::uint16_t base) const;
    void keep(int y, std::span<const ScreenCell> row, const GlyphTable& glyphs, std::uint16_t base);
    // Something else was written into row y of the picture, or into all of them.
    void forget(int y);
    void forgetAll() { known = 0; }

private:
    static_assert(rows <= 32, "a bit for each row");

    std::array<std::array<ScreenCell, columns>, rows> cells{};
    std::uint32_t known = 0;
    const GlyphTable* glyphsUsed = nullptr;
    std::uint16_t baseUsed = 0;
};
