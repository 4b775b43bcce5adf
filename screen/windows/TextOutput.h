#pragma once

#include "ControlHandler.h" // and with it <windows.h>

#include <string>

// Standard output that is no console: the characters go out as UTF-8 text, a line per row. A file
// cannot be written at a position, so a new position starts a new line.
class TextOutput {
public:
    TextOutput(HANDLE output, ControlHandler& handler) : output(output), handler(handler) {}

    void moveTo(int, int) { endLine(); }
    void put(char32_t glyph, WORD attribute);
    void send(WORD attribute);
    void followCursor() {}
    void giveBack(ControlHandler& handler);
    // A file has no size and shows nothing again.
    void showWhole(WORD) {}
    void resized(WORD) {}
    void followSize(WORD) {}
    bool showsTable() const { return true; }

private:
    void endLine();

    HANDLE output;
    ControlHandler& handler;
    std::string text;
    int column = 0;
};
