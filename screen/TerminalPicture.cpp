/*
 * Keeps a grid of cells and renders it through a fresh encoder, whose opening clear leaves rows
 * never written to blank, so they are skipped.
 */
#include "screen/TerminalPicture.h"

#include "screen/TerminalEncoder.h"

void TerminalPicture::put(int x, int y, char32_t glyph, std::uint16_t attribute) {
    if (x < 0 || x >= columns || y < 0 || y >= rows)
        return;
    cells[y][x] = {glyph, attribute};
    touched[y] = true;
}

void TerminalPicture::placeCursor(int x, int y) {
    cursorX = x;
    cursorY = y;
}

std::string TerminalPicture::render() const {
    TerminalEncoder encoder;
    encoder.clearTerminal();
    for (int y = 0; y < rows; ++y) {
        if (!touched[y])
            continue;
        encoder.moveTo(0, y);
        for (const Cell& cell : cells[y])
            encoder.put(cell.glyph, cell.attribute);
    }
    if (cursorX != nowhere && cursorY != nowhere)
        encoder.moveTo(cursorX < columns ? cursorX : columns - 1, cursorY);
    encoder.usePen(echoAttribute);
    return encoder.take();
}
