/*
 * Builds, as strings for the caller to write, the escape sequences that echo a typed line within a
 * scroll region. confinement() records the geometry that moveTo() later turns into rows and
 * columns, so it comes before show(), which compares the typed line with the remembered one,
 * blanks the differing tail and appends the new one. The remembered text and start row change
 * while a string is built, so the strings must reach the terminal in the order they were made.
 */
#include "EchoRegion.h"

#include "ConsoleShared.h"
#include "LineEditor.h"
#include "TerminalHandback.h"
#include "TerminalPicture.h"
#include "screen/TableSize.h"

void EchoRegion::startQuestion(bool typed) {
    inQuestion = typed;
    dropLine();
}

std::string EchoRegion::freeing() {
    return TerminalHandback::ofThisProcess().takeEchoConfined() ? "\x1b[r" : "";
}

std::string EchoRegion::confinement(int x, int y, bool fits, int bottom, int columns) {
    if (!inQuestion || !fits || y == TerminalPicture::nowhere || y > bottom || bottom < 1)
        return {};
    // A scroll region needs two rows at least: with y and bottom both 24, echoTop is 23 and the
    // sequence sets rows 24 to 25, counted from one.
    echoTop = y < bottom ? y : bottom - 1;
    TerminalHandback::ofThisProcess().echoConfined();
    width = columns > 0 ? columns : table::columns;
    startColumn = x < width ? x : width - 1;
    startRow = y;
    lastRow = bottom;
    // With nothing remembered as shown, added() writes the line from its first cell.
    dropLine();
    return "\x1b[" + std::to_string(echoTop + 1) + ";" + std::to_string(bottom + 1) + "r" +
           moveTo(0) + added(line->cells());
}

bool EchoRegion::confined() const {
    return TerminalHandback::ofThisProcess().isEchoConfined();
}

std::string EchoRegion::show(bool showable) {
    if (!showable)
        return {};
    const std::size_t same = cellsAsShown();
    std::string bytes = same < shownCells ? erased(same) : std::string();
    if (lost)
        return bytes;
    return bytes + added(line->cells());
}

// The characters at the line's start that the shown line has as well.
std::size_t EchoRegion::cellsAsShown() const {
    const std::string& text = line->text();
    std::size_t cells = 0;
    while (cells < line->cells() && cells < shownCells) {
        const std::size_t end = line->byteOfCell(cells + 1);
        if (end > shownText.size() || text.compare(0, end, shownText, 0, end) != 0)
            break;
        ++cells;
    }
    return cells;
}

void EchoRegion::dropLine() {
    shownText.clear();
    shownCells = 0;
    lost = false;
}

// A character written past the last cell of the region's last row scrolls the region by a row.
std::string EchoRegion::added(std::size_t cells) {
    if (cells <= shownCells)
        return {};
    const std::string bytes = line->text().substr(line->byteOfCell(shownCells));
    // From column 70 at width 80, 11 cells end at (70 + 11 - 1) / 80 = 1, one row below startRow.
    const int deepest =
        startRow + static_cast<int>((static_cast<std::size_t>(startColumn) + cells - 1) /
                                    static_cast<std::size_t>(width));
    if (deepest > lastRow)
        startRow -= deepest - lastRow;
    shownCells = cells;
    shownText = line->text();
    return bytes;
}

std::string EchoRegion::erased(std::size_t cells) {
    const std::size_t first = static_cast<std::size_t>(startColumn) + cells;
    if (startRow + static_cast<int>(first / static_cast<std::size_t>(width)) < echoTop) {
        lost = true;
        return {};
    }
    // The second move brings the cursor back over the blanks, where added() goes on writing.
    std::string bytes = moveTo(cells) + std::string(shownCells - cells, ' ') + moveTo(cells);
    shownCells = cells;
    shownText.resize(line->byteOfCell(cells));
    return bytes;
}

std::string EchoRegion::moveTo(std::size_t cell) const {
    const std::size_t at = static_cast<std::size_t>(startColumn) + cell;
    const std::size_t w = static_cast<std::size_t>(width);
    const int row = startRow + static_cast<int>(at / w);
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(at % w + 1) + "H";
}
