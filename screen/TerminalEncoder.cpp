/*
 * Turns cells and cursor moves into terminal bytes, gathered in one buffer until take hands them
 * over. Both put and usePen go through takeColours, which compares the wanted colour codes with
 * those last sent and adds an escape only for a difference. The pen outlives take, so the pieces
 * must reach the terminal in order.
 */
#include "screen/TerminalEncoder.h"

#include "screen/CodePage437.h"
#include "screen/ConsoleShared.h"

#include <utility>

namespace {

constexpr const char* resetColours = "\x1b[0m";

// Attribute colour bits run blue, green, red; ANSI colour numbers count red, green, blue.
int ansiColour(unsigned nibble) {
    return ((nibble & 4u) ? 1 : 0) | ((nibble & 2u) ? 2 : 0) | ((nibble & 1u) ? 4 : 0);
}

int foregroundCode(unsigned nibble) {
    return ((nibble & 8u) ? 90 : 30) + ansiColour(nibble);
}

int backgroundCode(unsigned nibble) {
    return ((nibble & 8u) ? 100 : 40) + ansiColour(nibble);
}

} // namespace

void TerminalEncoder::clearTerminal() {
    // Colours are reset before the erase, since many terminals fill erased cells with the current
    // background.
    out += "\x1b[0m\x1b[H\x1b[2J";
    forgetPen();
}

void TerminalEncoder::moveTo(int x, int y) {
    out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
}

void TerminalEncoder::lineBreak() {
    out += "\r\n";
}

void TerminalEncoder::put(char32_t glyph, std::uint16_t attribute) {
    takeColours(attribute, !consoleshared::isBlank(glyph));
    appendUtf8(out, glyph);
}

void TerminalEncoder::usePen(std::uint16_t attribute) {
    takeColours(attribute, true);
}

void TerminalEncoder::forgetPen() {
    // No colour code is -1, so the next attribute other than the default sends its background
    // again.
    foreground = background = defaultColour;
}

bool TerminalEncoder::penIsDefault() const {
    return foreground == defaultColour && background == defaultColour;
}

std::string TerminalEncoder::take() {
    return std::exchange(out, std::string());
}

// The foreground of a blank is not seen, so a blank never asks for a new one.
void TerminalEncoder::takeColours(std::uint16_t attribute, bool foregroundSeen) {
    if (attribute == consoleshared::defaultAttribute) {
        if (!penIsDefault())
            out += resetColours;
        forgetPen();
        return;
    }
    // From a default pen, a visible glyph in 0x1E gives 93 and 44, sent together as "\x1b[93;44m".
    const int wantedForeground = foregroundCode(attribute & 0xFu);
    const int wantedBackground = backgroundCode((attribute >> 4) & 0xFu);
    const bool newForeground = foregroundSeen && wantedForeground != foreground;
    const bool newBackground = wantedBackground != background;
    if (!newForeground && !newBackground)
        return;
    out += "\x1b[";
    if (newForeground)
        out += std::to_string(wantedForeground);
    if (newForeground && newBackground)
        out += ";";
    if (newBackground)
        out += std::to_string(wantedBackground);
    out += "m";
    // After a blank the old foreground stays on record, as no new one was sent.
    if (newForeground)
        foreground = wantedForeground;
    background = wantedBackground;
}
