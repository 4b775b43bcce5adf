#pragma once

#include <array>
#include <cstdint>
#include <string>

// What a terminal of 80 x 25 cells shows, cell by cell, with the cursor and the colours that
// typed text is echoed in, and the bytes that paint it whole on a terminal of unknown contents.
// Pure: nothing here touches a terminal.
class TerminalPicture {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr int nowhere = -1;

    struct Cell {
        char32_t glyph = U' ';
        std::uint16_t attribute = 7;

        bool operator==(const Cell&) const = default;
    };

    // Cells outside the picture are dropped.
    void put(int x, int y, char32_t glyph, std::uint16_t attribute);
    const Cell& cell(int x, int y) const { return cells[y][x]; }

    // Where the cursor is left, nowhere when that is not known; x may be columns, past the end of
    // the row.
    void placeCursor(int x, int y);
    void setEchoAttribute(std::uint16_t attribute) { echoAttribute = attribute; }

    // The terminal cleared, then every row that was ever written to, then the cursor and the
    // echo's colours.
    std::string render() const;

private:
    std::array<std::array<Cell, columns>, rows> cells{};
    std::array<bool, rows> touched{};
    int cursorX = nowhere, cursorY = nowhere;
    std::uint16_t echoAttribute = 7;
};
