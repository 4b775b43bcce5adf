#include "TerminalEncoder.h"

#include "ConsoleShared.h"
#include "Utf8.h"
#include "screen/Attributes.h"

#include <cstdint>

namespace {

// Attribute colour bits run blue, green, red; ANSI colour numbers count red, green, blue.
int ansiColour(unsigned nibble) {
    return ((nibble & attributes::red) ? 1 : 0) | ((nibble & attributes::green) ? 2 : 0) |
           ((nibble & attributes::blue) ? 4 : 0);
}

constexpr int firstBrightForeground = 90;

// The scroll region to the whole screen, origin mode off, insert mode off, wrapping at the line's
// end on, the first character set as the one in use, the pen in the terminal's own colours.
constexpr const char* knownStart = "\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f\x1b[0m";

std::size_t digitsOf(int value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// What appendSequence sends: the introducer, the count unless it is 1, the final byte.
std::size_t sequenceBytes(int count) {
    return 3 + (count != 1 ? digitsOf(count) : 0);
}

// What horizontalMove and verticalMove send.
std::size_t horizontalBytes(int from, int to) {
    if (to > from)
        return sequenceBytes(to - from);
    return from - to <= 3 ? static_cast<std::size_t>(from - to) : sequenceBytes(from - to);
}

std::size_t verticalBytes(int from, int to) {
    return to == from ? 0 : sequenceBytes(to > from ? to - from : from - to);
}

} // namespace

// Without bright colours of its own, a terminal shows the table in the normal ones.
int TerminalEncoder::foregroundCode(unsigned nibble) const {
    const bool bright = (nibble & attributes::bright) != 0 && terminal.hasBrightColours();
    return (bright ? firstBrightForeground : 30) + ansiColour(nibble);
}

int TerminalEncoder::backgroundCode(unsigned nibble) const {
    const bool bright = (nibble & attributes::bright) != 0 && terminal.hasBrightColours();
    return (bright ? 100 : 40) + ansiColour(nibble);
}

TerminalEncoder TerminalEncoder::counting() const {
    TerminalEncoder copy;
    copy.terminal = terminal;
    copy.x = x;
    copy.y = y;
    copy.foreground = foreground;
    copy.background = background;
    return copy;
}

void TerminalEncoder::assumeCursor(int atX, int atY) {
    const bool known = atX >= 0 && atX <= pastTheEnd && atY >= 0 && atY < rows;
    x = known ? atX : unknown;
    y = known ? atY : unknown;
}

void TerminalEncoder::assumePen(std::uint16_t attribute) {
    if (attribute == attributes::terminalDefault || !terminal.sendsColour()) {
        foreground = background = defaultColour;
        return;
    }
    foreground = foregroundCode(attributes::foregroundOf(attribute));
    background = backgroundCode(attributes::backgroundOf(attribute));
}

void TerminalEncoder::assumeUnknownPen() {
    foreground = background = unknownColour;
}

void TerminalEncoder::clearTerminal() {
    append(knownStart);
    append("\x1b[H\x1b[2J");
    foreground = background = defaultColour;
    x = y = 0;
}

void TerminalEncoder::moveTo(int toX, int toY) {
    // Past the end can only be reached by a glyph in the last column, so it stands for that one.
    if (toX == pastTheEnd && !(x == pastTheEnd && y == toY))
        toX = columns - 1;
    if (toX == x && toY == y)
        return;
    Way best = Way::absolute;
    std::size_t shortest = SIZE_MAX;
    for (Way way : {Way::absolute, Way::relative, Way::fromLineStart, Way::fromNextLineStart,
                    Way::fromSecondLineStart}) {
        const std::size_t size = leads(way, toY) ? bytesOf(way, toX, toY) : SIZE_MAX;
        if (size < shortest) {
            shortest = size;
            best = way;
        }
    }
    go(best, toX, toY);
}

void TerminalEncoder::put(char32_t glyph, std::uint16_t attribute) {
    takeColours(attribute, !consoleshared::isBlank(glyph));
    char utf8[4];
    const std::size_t size = encodeUtf8(glyph, utf8);
    append(std::string_view(utf8, size));
    // A glyph past the end wraps on some terminals and not on others: nothing is known then.
    if (x == pastTheEnd)
        x = y = unknown;
    else if (x != unknown)
        ++x;
}

void TerminalEncoder::putText(std::string_view utf8, int cells) {
    append(utf8);
    if (x != unknown && x + cells <= pastTheEnd)
        x += cells;
    else
        x = y = unknown;
}

void TerminalEncoder::usePen(std::uint16_t attribute) {
    takeColours(attribute, true);
}

void TerminalEncoder::eraseToEndOfLine(std::uint16_t attribute) {
    takeColours(attribute, false);
    append("\x1b[K");
}

void TerminalEncoder::insertCells(int count) {
    appendSequence(count, '@');
}

void TerminalEncoder::deleteCells(int count) {
    appendSequence(count, 'P');
}

bool TerminalEncoder::penIsDefault() const {
    return foreground == defaultColour && background == defaultColour;
}

std::string_view TerminalEncoder::bytes() const {
    if (buffer == nullptr)
        return {};
    return {buffer, length < capacity ? length : capacity};
}

void TerminalEncoder::append(std::string_view text) {
    if (buffer != nullptr)
        for (std::size_t i = 0; i < text.size() && length + i < capacity; ++i)
            buffer[length + i] = text[i];
    length += text.size();
}

void TerminalEncoder::appendNumber(int value) {
    char digits[12];
    std::size_t count = 0;
    do {
        digits[sizeof digits - ++count] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    append(std::string_view(digits + sizeof digits - count, count));
}

// A control sequence with a count, left out where it is 1, the sequence's own default.
void TerminalEncoder::appendSequence(int count, char final) {
    append("\x1b[");
    if (count != 1)
        appendNumber(count);
    append(std::string_view(&final, 1));
}

// The foreground of a blank is not seen, so a blank never asks for a new one.
// A terminal that shows bright colours as bold ones (the Linux console) keeps the bold through a
// normal colour, so the intensity is put back to normal before one.
void TerminalEncoder::takeColours(std::uint16_t attribute, bool foregroundSeen) {
    if (!terminal.sendsColour())
        attribute = attributes::terminalDefault;
    if (attribute == attributes::terminalDefault) {
        if (!penIsDefault())
            append("\x1b[0m");
        foreground = background = defaultColour;
        return;
    }
    const int wantedForeground = foregroundCode(attributes::foregroundOf(attribute));
    const int wantedBackground = backgroundCode(attributes::backgroundOf(attribute));
    const bool newForeground = foregroundSeen && wantedForeground != foreground;
    const bool newBackground = wantedBackground != background;
    if (!newForeground && !newBackground)
        return;
    append("\x1b[");
    const bool mayBeBold = foreground >= firstBrightForeground || foreground == unknownColour;
    if (newForeground && terminal.hasBrightColours() && mayBeBold &&
        wantedForeground < firstBrightForeground)
        append("22;");
    if (newForeground)
        appendNumber(wantedForeground);
    if (newForeground && newBackground)
        append(";");
    if (newBackground)
        appendNumber(wantedBackground);
    append("m");
    if (newForeground)
        foreground = wantedForeground;
    background = wantedBackground;
}

// A line feed below the last row would scroll, and a count from past the end has no column to
// start from.
bool TerminalEncoder::leads(Way way, int toY) const {
    const bool known = x != unknown;
    switch (way) {
    case Way::absolute:
        return true;
    case Way::relative:
        return known && x != pastTheEnd;
    case Way::fromLineStart:
        return known;
    case Way::fromNextLineStart:
        return known && toY == y + 1;
    case Way::fromSecondLineStart:
        return known && toY == y + 2;
    }
    return false;
}

// What go sends, worked out without sending it.
std::size_t TerminalEncoder::bytesOf(Way way, int toX, int toY) const {
    switch (way) {
    case Way::absolute:
        return 3 + (toY > 0 || toX > 0 ? digitsOf(toY + 1) : 0) +
               (toX > 0 ? 1 + digitsOf(toX + 1) : 0);
    case Way::relative:
        return verticalBytes(y, toY) + horizontalBytes(x, toX);
    case Way::fromLineStart:
        return 1 + verticalBytes(y, toY) + horizontalBytes(0, toX);
    case Way::fromNextLineStart:
        return 2 + horizontalBytes(0, toX);
    case Way::fromSecondLineStart:
        return 4 + horizontalBytes(0, toX);
    }
    return SIZE_MAX;
}

void TerminalEncoder::go(Way way, int toX, int toY) {
    switch (way) {
    case Way::absolute:
        append("\x1b[");
        if (toY > 0 || toX > 0)
            appendNumber(toY + 1);
        if (toX > 0) {
            append(";");
            appendNumber(toX + 1);
        }
        append("H");
        break;
    case Way::relative:
        verticalMove(y, toY);
        horizontalMove(x, toX);
        break;
    case Way::fromLineStart:
        append("\r");
        verticalMove(y, toY);
        horizontalMove(0, toX);
        break;
    case Way::fromNextLineStart:
        append("\r\n");
        horizontalMove(0, toX);
        break;
    case Way::fromSecondLineStart:
        append("\r\n\r\n");
        horizontalMove(0, toX);
        break;
    }
    x = toX;
    y = toY;
}

void TerminalEncoder::horizontalMove(int from, int to) {
    if (to > from)
        appendSequence(to - from, 'C');
    else if (from - to <= 3)
        for (int i = from; i > to; --i)
            append("\b");
    else
        appendSequence(from - to, 'D');
}

void TerminalEncoder::verticalMove(int from, int to) {
    if (to > from)
        appendSequence(to - from, 'B');
    else if (to < from)
        appendSequence(from - to, 'A');
}
