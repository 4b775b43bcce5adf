#include "tests/unit/ShownPicture.h"

#include "screen/Attributes.h"

#include <cstdint>

namespace {

constexpr std::uint16_t plain = attributes::terminalDefault;

// A console colour number, 0 to 15 (blue in bit 0, red in bit 2), as a terminal numbers it (red
// in bit 0, blue in bit 2).
int terminalColour(int console) {
    return (console & 1) << 2 | (console & 2) | (console & 4) >> 2 | (console & 8);
}

// The colours as a terminal shows them; -1 for its own, which the plain attribute stands for.
int foregroundOf(std::uint16_t attribute) {
    return attribute == plain ? -1 : terminalColour(attribute & 15);
}

int backgroundOf(std::uint16_t attribute) {
    return attribute == plain ? -1 : terminalColour(attribute >> 4 & 15);
}

bool isBlank(char32_t glyph) {
    return glyph == U' ' || glyph == 0x00A0;
}

std::string at(const char* what, int x, int y) {
    return std::string(what) + " at " + std::to_string(x) + ", " + std::to_string(y);
}

// The right half of a two-cell character shows whatever the emulator keeps there: the character
// itself, in the cell before, is what is checked.
std::string cellDifference(const VirtualTerminal::Cell& shown, const TerminalPicture::Cell& wanted,
                           int x, int y) {
    if (wanted.glyph == TerminalPicture::rightHalf)
        return "";
    if ((isBlank(shown.glyph) ? U' ' : shown.glyph) !=
        (isBlank(wanted.glyph) ? U' ' : wanted.glyph))
        return at("glyph", x, y);
    if (shown.background != backgroundOf(wanted.attribute))
        return at("background", x, y);
    // The foreground of a blank is not seen.
    if (!isBlank(wanted.glyph) && shown.foreground != foregroundOf(wanted.attribute))
        return at("foreground", x, y);
    return "";
}

std::string cursorDifference(const VirtualTerminal& terminal, const TerminalPicture& picture) {
    const int x = picture.cursorColumn();
    if (x == TerminalPicture::nowhere)
        return "";
    // Just past the last column the cursor stands on it, or beyond on a wider terminal.
    const bool column = x == TerminalPicture::columns
                            ? terminal.cursorX() >= x - 1 && terminal.cursorX() <= x
                            : terminal.cursorX() == x;
    if (!column || terminal.cursorY() != picture.cursorRow())
        return at("cursor", terminal.cursorX(), terminal.cursorY());
    return "";
}

} // namespace

std::string firstDifference(const VirtualTerminal& terminal, const TerminalPicture& picture,
                            int terminalColumns) {
    for (int y = 0; y < TerminalPicture::rows; ++y) {
        for (int x = 0; x < terminalColumns; ++x) {
            const TerminalPicture::Cell wanted =
                x < TerminalPicture::columns ? picture.cell(x, y) : TerminalPicture::Cell{};
            const std::string difference = cellDifference(terminal.cell(x, y), wanted, x, y);
            if (!difference.empty())
                return difference;
        }
    }
    const std::string cursor = cursorDifference(terminal, picture);
    if (!cursor.empty())
        return cursor;
    if (terminal.pen().foreground != foregroundOf(picture.echo()) ||
        terminal.pen().background != backgroundOf(picture.echo()))
        return "the echo's colours";
    return "";
}
