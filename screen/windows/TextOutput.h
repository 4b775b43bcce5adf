#pragma once

#include "ControlHandler.h" // and with it <windows.h>
#include "PlainLines.h"

#include <memory>
#include <string_view>

// Standard output for the game told in lines, whether it is a console, a file or a pipe: what the
// game says goes out as plain text, CR LF ending each line, and the picture is dropped. Nothing
// of the console is changed, so nothing is given back but the keyboard's mode.
class TextOutput {
public:
    TextOutput(HANDLE output, ControlHandler& handler);

    void moveTo(int, int) {}
    void put(char32_t, WORD) {}
    void say(std::string_view text) { lines->say(text); }
    void send(WORD) { lines->send(); }
    void giveBack(ControlHandler& handler);
    // Lines have no size to follow.
    void resized(WORD) {}
    void followSize(WORD) {}
    bool showsTable() const { return true; }

private:
    std::unique_ptr<PlainLines> lines;
};
