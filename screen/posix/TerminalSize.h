#pragma once

#include "TerminalPicture.h"
#include "screen/TableSize.h"

#include <string>

// The terminal's size as last read, and whether the table fits in it; and what a terminal too
// small for the table shows in its place.
class TerminalSize {
public:
    // The size of a terminal that tells none of its own (0 x 0, as a serial console or a
    // detached session may): its terminfo entry's, else 80 x 24.
    void assumeWhenUntold(int columns, int rows);
    void read(int outputFd);
    bool fits() const { return tableFits; }
    // Rows are erased to their end in a colour, and their cells shifted, only on a terminal whose
    // lines end where the picture's do.
    TerminalPicture::Width width() const;
    // The terminal's width, where a line wraps; the picture's where it tells none.
    int columnCount() const { return columns; }
    // The last row of the picture that the terminal shows.
    int lastRow() const;
    // The notice, centred, in the terminal's own colours, on the terminal cleared.
    std::string notice(const std::string& program, bool ascii) const;

private:
    int columns = TerminalPicture::columns, rows = TerminalPicture::rows;
    int untoldColumns = table::columns, untoldRows = table::shownRows;
    bool known = false;
    bool tableFits = true;
};
