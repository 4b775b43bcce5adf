#pragma once

#include "TerminalDescription.h"

#include <string>
#include <vector>

// What the system's terminfo database says of the terminal named by TERM, asked through the
// terminfo library: what the bytes sent to it may use, and the byte sequences of its keys. A type
// the database does not know is taken to be like xterm.
class TerminfoEntry {
public:
    // The entry of the terminal type (TERM's value; null or empty for none). The person's
    // refusal of colour (NO_COLOR set and not empty) goes into the description too.
    static TerminfoEntry of(const char* type, bool colourRefused);
    // As of(), for the terminal this program runs on.
    static TerminfoEntry ofThisTerminal();

    const TerminalDescription& description() const { return terminal; }
    // The sequences of the keys that send more than one byte, each one key press; and those of
    // them that erase (the Delete key's, and a Backspace of more than one byte).
    const std::vector<std::string>& keySequences() const { return keys; }
    const std::vector<std::string>& eraseSequences() const { return erasing; }
    // The size the entry gives a terminal that tells none of its own; 0 where it gives none.
    int columns() const { return entryColumns; }
    int rows() const { return entryRows; }

private:
    TerminalDescription terminal;
    std::vector<std::string> keys;
    std::vector<std::string> erasing;
    int entryColumns = 0, entryRows = 0;
};
