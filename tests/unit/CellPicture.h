#pragma once

// Regions of a screen's cells drawn as text, so that a test reads like the picture it checks.

#include "screen/ScreenCell.h"

#include <string>
#include <vector>

class Screen;

// The glyphs of columns x .. x + width - 1, rows y .. y + height - 1, one UTF-8 row each.
std::vector<std::string> glyphRows(const Screen& screen, int x, int y, int width, int height);

// The attributes of the same region, one letter a cell: 'b' for 0 (the border and black
// glyphs), '.' for 7 (a card's blank interior), 'r' for 12 (red glyphs), '?' for any other.
std::vector<std::string> attributeRows(const Screen& screen, int x, int y, int width, int height);

// Every cell of the screen, to tell which ones an operation changed.
std::vector<ScreenCell> allCells(const Screen& screen);

// How many cells differ between two snapshots taken by allCells.
int changedCells(const std::vector<ScreenCell>& before, const std::vector<ScreenCell>& after);
