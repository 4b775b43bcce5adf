#pragma once

#include "screen/ScreenCell.h"
#include "screen/TableSize.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Console;

// The off-screen grid of 80 x 25 cells that everything is painted into, and the only way to the
// console: flush copies rows 0 to 23 of the grid to it, prompt asks a question and reads the reply,
// waitForKey waits for a key press and giveBack hands the console back at the end. Beside the
// grid, say tells in words what happens, for a console that tells the game in lines.
// Every operation takes the column x (0..79) before the row y (0..24); cells outside are dropped.
class Screen {
public:
    // On the process's own console.
    Screen();
    explicit Screen(Console& console);

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void clear();
    // Rows first to last, both within the grid, blank as clear leaves them.
    void clearRows(int first, int last);
    // The cells from (x1, y1) to (x2, y2) blank, those outside the grid dropped.
    void clearBlock(int x1, int y1, int x2, int y2);
    void putChar(std::uint8_t character, int x, int y, std::uint16_t attribute);
    // Stops at the end of the text or at a zero byte, whichever comes first.
    void putText(std::string_view text, int x, int y, std::uint16_t attribute);
    void putNumber(std::int32_t value, int x, int y, std::uint16_t attribute);
    // A single-line box with corners (x1, y1) and (x2, y2); a filled box has a blank interior in
    // attribute 7, whatever the box's own attribute.
    void drawBox(int x1, int y1, int x2, int y2, std::uint16_t attribute, bool fill);
    // The left edge alone of such a box from row y1 to row y2, as it shows where another box
    // covers all of it but that column.
    void drawBoxLeftEdge(int x, int y1, int y2, std::uint16_t attribute);
    // Columns x to x + width - 1 of a filled box from (x, y1) to row y2 whose right edge lies
    // beyond them, as they show where another box covers the rest.
    void drawBoxLeftPart(int x, int y1, int y2, int width, std::uint16_t attribute);

    void flush();
    // The question is also said, with the blank after it and no line end.
    std::string prompt(std::string question, int x, int y, std::uint16_t attribute);
    // Words for the lines, "\n" ending each line; a console showing the table drops them.
    void say(std::string_view text);
    // Waits for one key press; returns at once when there is no keyboard.
    void waitForKey();
    // Gives the console back as it was found, in its default colours, for the end of the program.
    void giveBack();
    // The title of the terminal's window until the console is given back.
    void setTitle(const std::string& title);

    void setCursor(int x, int y);
    void setAttribute(std::uint16_t attribute);

    std::uint16_t baseAttribute() const { return baseAttribute_; }
    void setBaseAttribute(std::uint16_t attribute) { baseAttribute_ = attribute; }

    // The cell at (x, y); the caller keeps to the grid.
    const ScreenCell& cellAt(int x, int y) const { return cells[index(x, y)]; }

private:
    // The grid is stored row by row, so that the shown rows go to the console in one piece.
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(table::columns * y + x);
    }
    void drawClippedBox(int x1, int y1, int x2, int y2, std::uint16_t attribute, bool fill);
    void drawClippedLeftEdge(int x, int y1, int y2, std::uint16_t attribute);
    void putCell(ScreenCell cell, int x, int y);
    // Text longer than a row, a cell at a time.
    void putTextClipped(std::string_view text, int x, int y, std::uint16_t attribute);
    void fillRun(ScreenCell cell, int from, int to, int y);
    void drawEdgeRow(int x1, int x2, int y, ScreenCell first, ScreenCell edge, ScreenCell last);
    // The cell at x1, then the others up to x2, of row y; what lies outside the grid is dropped.
    void drawPartRow(int x1, int x2, int y, ScreenCell first, ScreenCell rest);

    std::array<ScreenCell, table::columns * table::rows> cells;
    Console* console;
    std::uint16_t baseAttribute_ = 0;
};
