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
    echoTop = y < bottom ? y : bottom - 1;
    TerminalHandback::ofThisProcess().echoConfined();
    width = columns > 0 ? columns : table::columns;
    startColumn = x < width ? x : width - 1;
    startRow = y;
    lastRow = bottom;
    shownCells = 0;
    lost = false;
    return "\x1b[" + std::to_string(echoTop + 1) + ";" + std::to_string(bottom + 1) + "r" +
           moveTo(0) + added(line->cells());
}

bool EchoRegion::confined() const {
    return TerminalHandback::ofThisProcess().isEchoConfined();
}

std::string EchoRegion::show(bool showable) {
    if (!showable)
        return {};
    const std::size_t cells = line->cells();
    if (cells >= shownCells)
        return added(cells);
    return erased(cells);
}

void EchoRegion::dropLine() {
    shownCells = 0;
    lost = false;
}

// A character written past the last cell of the region's last row scrolls the region by a row.
std::string EchoRegion::added(std::size_t cells) {
    if (cells <= shownCells)
        return {};
    const std::string bytes = line->text().substr(line->byteOfCell(shownCells));
    const int deepest =
        startRow + static_cast<int>((static_cast<std::size_t>(startColumn) + cells - 1) /
                                    static_cast<std::size_t>(width));
    if (deepest > lastRow)
        startRow -= deepest - lastRow;
    shownCells = cells;
    return bytes;
}

std::string EchoRegion::erased(std::size_t cells) {
    const std::size_t first = static_cast<std::size_t>(startColumn) + cells;
    if (startRow + static_cast<int>(first / static_cast<std::size_t>(width)) < echoTop) {
        lost = true;
        return {};
    }
    std::string bytes = moveTo(cells) + std::string(shownCells - cells, ' ') + moveTo(cells);
    shownCells = cells;
    return bytes;
}

std::string EchoRegion::moveTo(std::size_t cell) const {
    const std::size_t at = static_cast<std::size_t>(startColumn) + cell;
    const std::size_t w = static_cast<std::size_t>(width);
    const int row = startRow + static_cast<int>(at / w);
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(at % w + 1) + "H";
}
