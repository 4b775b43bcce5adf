#pragma once

#include "TerminalDescription.h"
#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

class TerminalEncoder;

// What a terminal of 80 x 25 cells shows, cell by cell, with the cursor and the colours that
// typed text is echoed in; and the bytes that turn one picture into another, sending only the
// cells that differ. Pure: nothing here touches a terminal.
//
// A picture of what the terminal shows may have rows whose contents are not known (the echo of
// a typed line went over them, say), and an unknown cursor and pen: those are sent afresh.
class TerminalPicture {
public:
    static constexpr int columns = table::columns;
    static constexpr int rows = table::rows;
    static constexpr int nowhere = -1;
    // No change or painting takes more bytes than this.
    static constexpr std::size_t largestChange = 1 << 16;
    // The glyph of the cell that the right half of a two-cell character covers; the character
    // itself is the glyph of the cell before. No code point has this value.
    static constexpr char32_t rightHalf = 0x110000;

    // Spelled out to its last byte, so that rows of cells compare by their memory.
    struct Cell {
        char32_t glyph = U' ';
        std::uint16_t attribute = attributes::terminalDefault;
        std::uint16_t spare = 0; // always 0

        bool operator==(const Cell&) const = default;
    };

    // How far the terminal's lines reach. Only where a line ends with the picture's last column
    // can a row be erased to its end in a colour or its cells be shifted right: elsewhere that
    // would show beyond the picture.
    enum class Width { unknown, exactlyThePicture };

    // What the terminal that shows the picture can do; copied with the picture.
    void describe(const TerminalDescription& terminal) { description = terminal; }

    // Cells outside the picture are dropped. A two-cell character goes in here, never through
    // row(), so that the rows that may hold one are known without a look at every row.
    void put(int x, int y, char32_t glyph, std::uint16_t attribute) {
        if (x >= 0 && x < columns && y >= 0 && y < rows) {
            cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = {glyph, attribute};
            written |= Rows{1} << y;
            if (glyph == rightHalf)
                mayHoldWide |= Rows{1} << y;
        }
    }
    const Cell& cell(int x, int y) const {
        return cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }
    // Row y's cells, to be written in place; the caller keeps to the picture's rows.
    std::span<Cell, columns> row(int y) {
        written |= Rows{1} << y;
        return cells[static_cast<std::size_t>(y)];
    }
    // The picture was compared with one that now shows it (it was caught up with this one): only
    // the rows written to from now on may differ from it, as far as that one's rows are known.
    void compared() { written = 0; }

    // Where the cursor is left: x up to columns, just past the last one; nowhere when unknown.
    void placeCursor(int x, int y);
    void setEchoAttribute(std::uint16_t attribute);
    int cursorColumn() const { return cursorX; }
    int cursorRow() const { return cursorY; }
    std::uint16_t echo() const { return echoAttribute; }

    // The terminal's contents are not known: all of them, or rows first to last and the cursor,
    // or the cursor alone.
    void forget();
    void forgetRows(int first, int last);
    void forgetCursor() { cursorKnown = false; }

    // Rows of the picture, bit y for row y.
    using Rows = std::uint32_t;
    // The rows that a terminal showing `shown` does not show as this picture: those that differ
    // and those not known there. Worked out once, it serves the question whether anything is to
    // be sent, the change and the catching up of `shown` after it.
    Rows rowsDifferingFrom(const TerminalPicture& shown) const;

    // Whether a terminal showing `shown`, all of it known, already shows this picture, with the
    // cursor where it is to be and the pen in the echo's colours.
    bool isShownBy(const TerminalPicture& shown) const;
    bool isShownBy(const TerminalPicture& shown, Rows differing) const;

    // The bytes that turn a terminal showing `shown` into this picture; none when it already does.
    std::size_t changesInto(const TerminalPicture& shown, Width width, char* buffer,
                            std::size_t capacity) const;
    std::size_t changesInto(const TerminalPicture& shown, Width width, Rows differing, char* buffer,
                            std::size_t capacity) const;

    // The terminal cleared, then this picture painted on it. paintInto neither allocates nor
    // takes a lock, so a signal handler may call it; it writes at most capacity bytes and
    // returns how many.
    std::size_t paintInto(Width width, char* buffer, std::size_t capacity) const;

    // This picture of what the terminal shows becomes `sent`, once the changes into it (or all of
    // it) were sent: only the rows that differ are copied.
    void catchUpWith(const TerminalPicture& sent);
    void catchUpWith(const TerminalPicture& sent, Rows differing);

private:
    using Row = std::array<Cell, columns>;

    // Whether row y holds a two-cell character.
    bool holdsWide(int y) const;

    void finish(TerminalEncoder& out) const;
    static bool holds(Rows set, int y) { return (set >> y & 1u) != 0; }

    std::array<Row, rows> cells{};
    // The rows a two-cell character was put into; only those are looked at for one.
    Rows mayHoldWide = 0;
    // The rows written to since the picture was last compared; all of them until it was.
    Rows written = ~Rows{0};
    int cursorX = nowhere, cursorY = nowhere;
    std::uint16_t echoAttribute = attributes::terminalDefault;
    TerminalDescription description;
    // What is known of the terminal that shows this picture; a forgotten picture keeps its
    // cells, cursor and colours all the same, to be painted whole.
    std::array<bool, rows> rowKnown = allRows(true);
    bool cursorKnown = true, penKnown = true;

    static constexpr std::array<bool, rows> allRows(bool value) {
        std::array<bool, rows> all{};
        all.fill(value);
        return all;
    }
};

static_assert(std::has_unique_object_representations_v<TerminalPicture::Cell>,
              "a cell without padding, so that rows compare by memory");
