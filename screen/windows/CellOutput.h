#pragma once

#include "ConsoleShared.h"
#include "ControlHandler.h" // and with it <windows.h>
#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <array>
#include <cstddef>
#include <string_view>

// Standard output that is the console: a grid of the cells written since the last send, copied
// to the console buffer in one call, wide characters for the code page 437 glyphs so that they
// show whatever the console's code page. While the console's window is smaller than the table,
// a notice stands in its place.
class CellOutput {
public:
    explicit CellOutput(HANDLE output);

    void moveTo(int x, int y);
    void put(char32_t glyph, WORD attribute);
    // The table tells the person all; what the game says is for the lines.
    void say(std::string_view) {}
    void send(WORD attribute);
    // After a read the console's echo has moved its cursor; the next write goes where it now
    // stands.
    void followCursor();
    void giveBack(ControlHandler& handler);
    // All that was sent, again over what the console shows, or the notice while the console's
    // window is smaller than the table.
    void showWhole(WORD attribute);
    // The window may have a new size: it is cleared, and the table or the notice shown whole.
    void resized(WORD attribute);
    // The same, only when the window's size has indeed changed.
    void followSize(WORD attribute);
    // The table, not the notice in its place.
    bool showsTable() const { return fits(); }

private:
    static constexpr std::size_t cellCount = table::columns * table::rows;

    void measure();
    // The window holds the whole table.
    bool fits() const { return windowColumns >= table::columns && windowRows >= table::shownRows; }
    void clearWindow();
    void sendCells();
    void showNotice();

    HANDLE output;
    int windowColumns = table::columns, windowRows = table::rows;
    COORD origin{0, 0}; // where the grid's top left lies in the console buffer
    std::array<CHAR_INFO, cellCount> cells{};
    std::array<bool, cellCount> written{};
    bool anyWritten = false;
    int cursorX = 0, cursorY = 0;
    bool cursorMoved = false;
    WORD shownAttribute = attributes::terminalDefault;
    WORD lastForeground = attributes::foregroundOf(attributes::terminalDefault);
};
