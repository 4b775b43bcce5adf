#pragma once

#include "tests/toolkit/PtyTerminal.h"

#include <string>
#include <vector>

// A terminal's screen as an SVG picture: one cell of 10 x 20 pixels per character, the colours
// of the 16-colour palette, and the terminal's default colours as light grey on black.
// cells holds the rows one after another, columns cells each.
std::string terminalSvg(const std::vector<PtyTerminal::Cell>& cells, int columns, int rows);
