#pragma once

#include "AnswerLine.h"
#include "ConsoleShared.h"
#include "ControlHandler.h" // and with it <windows.h>
#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <array>
#include <cstddef>
#include <string_view>

// Standard output that is the console: a grid of the cells written since the last send, copied
// to the console buffer in one call, wide characters for the code page 437 glyphs so that they
// show whatever the console's code page, and the answer typed at the question drawn into the
// question's row. While the console's window is smaller than the table, a notice stands in its
// place.
class CellOutput {
public:
    explicit CellOutput(HANDLE output);

    void moveTo(int x, int y);
    void put(char32_t glyph, WORD attribute);
    // The table tells the person all; what the game says is for the lines.
    void say(std::string_view) {}
    void send(WORD attribute);
    void giveBack(ControlHandler& handler);
    // The window may have a new size: it is cleared, and the table or the notice shown whole.
    void resized(WORD attribute);
    // The same, only when the window's size has indeed changed.
    void followSize(WORD attribute);
    // The table, not the notice in its place.
    bool showsTable() const { return fits(); }

    // The answer to the question just written goes where it left the cursor, in the attribute
    // in effect, and takes the rest of the row.
    void startAnswer(WORD attribute);
    int answerRoom() const { return table::columns - answerPlace.x; }
    // The answer as typed so far, the cursor after it; sent with the next send.
    void showAnswer(const AnswerLine::View& view);

private:
    static constexpr std::size_t cellCount = table::columns * table::rows;

    void measure();
    // The window holds the whole table.
    bool fits() const { return windowColumns >= table::columns && windowRows >= table::shownRows; }
    void clearWindow();
    // All that was sent, again over what the console shows, or the notice while the console's
    // window is smaller than the table.
    void showWhole(WORD attribute);
    // The next write goes where the console's cursor now stands.
    void followCursor();
    void sendCells();
    void showNotice();
    void putTwoCells(char32_t glyph, WORD attribute);

    HANDLE output;
    int windowColumns = table::columns, windowRows = table::rows;
    COORD origin{0, 0}; // where the grid's top left lies in the console buffer
    std::array<CHAR_INFO, cellCount> cells{};
    std::array<bool, cellCount> written{};
    bool anyWritten = false;
    // Where the next character goes, and whether the console's cursor is to be moved there.
    struct Cursor {
        int x = 0, y = 0;
        bool moved = false;
    } cursor;
    WORD shownAttribute = attributes::terminalDefault;
    WORD lastForeground = attributes::foregroundOf(attributes::terminalDefault);
    // Whether the console holds a character of two cells as two halves of it, as Windows' console
    // does, or as a character in one cell, as Wine's does.
    bool wideCharactersHalved = true;
    struct AnswerPlace {
        int x = 0, y = 0;
        WORD attribute = attributes::terminalDefault;
    } answerPlace;
};
