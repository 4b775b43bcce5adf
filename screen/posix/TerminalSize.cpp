/*
 * Reads the window size, derives from it whether the table fits and how rows may be drawn, and
 * encodes the notice for a terminal that is too small. The other methods answer from the last
 * read, so it must be repeated after a resize.
 */
#include "TerminalSize.h"

#include "CharacterSet.h"
#include "ConsoleShared.h"
#include "SizeNotice.h"
#include "TerminalEncoder.h"
#include "screen/TableSize.h"

#include <sys/ioctl.h>

void TerminalSize::read(int outputFd) {
    winsize size{};
    if (::ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        tableFits = true;
        known = false;
        return;
    }
    known = true;
    columns = size.ws_col;
    rows = size.ws_row;
    tableFits = columns >= table::columns && rows >= table::shownRows;
}

TerminalPicture::Width TerminalSize::width() const {
    return known && columns == table::columns ? TerminalPicture::Width::exactlyThePicture
                                              : TerminalPicture::Width::unknown;
}

int TerminalSize::lastRow() const {
    // Rows count from 0: a known height of 20, if below table::rows, gives 19.
    return (known && rows < table::rows ? rows : table::rows) - 1;
}

std::string TerminalSize::notice(const std::string& program, bool ascii) const {
    // The encoder writes into the string's own storage, which is cut to the length used at the
    // end.
    std::string bytes(TerminalPicture::largestChange, '\0');
    TerminalEncoder out(bytes.data(), bytes.size());
    out.clearTerminal();
    for (const NoticeLine& line : sizeNotice(program, columns, rows)) {
        const std::string text = ascii ? asciiText(line.text) : line.text;
        out.moveTo(line.x, line.y);
        out.putText(text, widthOf(text));
    }
    bytes.resize(out.bytes().size());
    return bytes;
}
