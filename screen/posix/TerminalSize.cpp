/*
 * Reads the terminal's size and derives from it whether the table fits, or builds the notice. The
 * answers rest on what read() last stored, so an assumed size counts only from the next read.
 */
#include "TerminalSize.h"

#include "CharacterSet.h"
#include "ConsoleShared.h"
#include "SizeNotice.h"
#include "TerminalEncoder.h"
#include "screen/TableSize.h"

#include <sys/ioctl.h>

void TerminalSize::assumeWhenUntold(int entryColumns, int entryRows) {
    if (entryColumns > 0 && entryRows > 0) {
        untoldColumns = entryColumns;
        untoldRows = entryRows;
    }
}

// A terminal that tells no size has the size assumed for it, so that the table is never drawn
// taller than that; where its lines end is not known.
void TerminalSize::read(int outputFd) {
    winsize size{};
    // One zero discards both numbers: 0 x 50 is replaced whole by the assumed size.
    const bool told =
        ::ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0;
    known = told;
    columns = told ? size.ws_col : untoldColumns;
    rows = told ? size.ws_row : untoldRows;
    tableFits = columns >= table::columns && rows >= table::shownRows;
}

TerminalPicture::Width TerminalSize::width() const {
    return known && columns == table::columns ? TerminalPicture::Width::exactlyThePicture
                                              : TerminalPicture::Width::unknown;
}

int TerminalSize::lastRow() const {
    // Counted from 0: a terminal of 10 rows, if the table has more, gives 9.
    return (rows < table::rows ? rows : table::rows) - 1;
}

std::string TerminalSize::notice(const std::string& program, bool ascii) const {
    // The encoder writes into this string's own memory; the resize below cuts off the unused rest.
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
