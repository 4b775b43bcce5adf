#include "TerminalEncoder.h"

#include "ConsoleShared.h"
#include "Utf8.h"
#include "screen/Attributes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Attribute colour bits run blue, green, red; ANSI colour numbers count red, green, blue.
constexpr int ansiColour(unsigned nibble) {
    return ((nibble & attributes::red) ? 1 : 0) | ((nibble & attributes::green) ? 2 : 0) |
           ((nibble & attributes::blue) ? 4 : 0);
}

constexpr int firstBrightForeground = 90;

// The colour number of each attribute nibble, counted from `normal` and, where the nibble is
// bright, from `bright`: looked up, as every cell sent asks for them.
using ColourNumbers = std::array<int, 16>;
constexpr ColourNumbers colourNumbers(int normal, int bright) {
    ColourNumbers numbers{};
    for (unsigned nibble = 0; nibble < numbers.size(); ++nibble)
        numbers[nibble] =
            ((nibble & attributes::bright) != 0 ? bright : normal) + ansiColour(nibble);
    return numbers;
}

constexpr ColourNumbers brightForegrounds = colourNumbers(30, firstBrightForeground);
constexpr ColourNumbers plainForegrounds = colourNumbers(30, 30);
constexpr ColourNumbers brightBackgrounds = colourNumbers(40, 100);
constexpr ColourNumbers plainBackgrounds = colourNumbers(40, 40);

// The scroll region to the whole screen, origin mode off, insert mode off, wrapping at the line's
// end on, the first character set as the one in use, the pen in the terminal's own colours.
constexpr const char* knownStart = "\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f\x1b[0m";

// Rows, columns, counts and colour numbers take at most three digits, told without a division.
std::size_t digitsOf(int value) {
    if (value < 10)
        return 1;
    if (value < 100)
        return 2;
    std::size_t digits = 3;
    for (value /= 1000; value > 0; value /= 10)
        ++digits;
    return digits;
}

// The decimal digits of a value that is not negative, into `out`, which holds 12: how many.
std::size_t decimal(int value, char* out) {
    const std::size_t count = digitsOf(value);
    for (std::size_t i = count; i > 0; --i, value /= 10)
        out[i - 1] = static_cast<char>('0' + value % 10);
    return count;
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

// An escape or a move formed whole before it goes in: they come a few bytes at a time, fewer
// than a call to copy each piece would take.
class Formed {
public:
    void add(std::string_view text) {
        std::copy(text.begin(), text.end(), bytes.data() + size);
        size += text.size();
    }
    void add(char c) { bytes[size++] = c; }
    void number(int value) { size += decimal(value, bytes.data() + size); }
    // A control sequence with a count, left out where it is 1, the sequence's own default.
    void sequence(int count, char final) {
        add("\x1b[");
        if (count != 1)
            number(count);
        add(final);
    }
    void horizontal(int from, int to) {
        if (to > from)
            sequence(to - from, 'C');
        else if (from - to <= 3)
            for (int i = from; i > to; --i)
                add('\b');
        else
            sequence(from - to, 'D');
    }
    void vertical(int from, int to) {
        if (to > from)
            sequence(to - from, 'B');
        else if (to < from)
            sequence(from - to, 'A');
    }
    std::string_view text() const { return {bytes.data(), size}; }

private:
    // The longest: a move from the line's start down and along, of counts of 10 digits.
    std::array<char, 32> bytes{};
    std::size_t size = 0;
};

} // namespace

// Without bright colours of its own, a terminal shows the table in the normal ones.
inline int TerminalEncoder::foregroundCode(unsigned nibble) const {
    return (terminal.hasBrightColours() ? brightForegrounds : plainForegrounds)[nibble & 15u];
}

inline int TerminalEncoder::backgroundCode(unsigned nibble) const {
    return (terminal.hasBrightColours() ? brightBackgrounds : plainBackgrounds)[nibble & 15u];
}

TerminalEncoder TerminalEncoder::counting() const {
    TerminalEncoder copy;
    copy.terminal = terminal;
    copy.x = x;
    copy.y = y;
    copy.penNow = penNow;
    return copy;
}

TerminalEncoder::Mark TerminalEncoder::mark() const {
    return {length, x, y, penNow};
}

void TerminalEncoder::rewind(const Mark& back) {
    length = back.length;
    x = back.x;
    y = back.y;
    penNow = back.pen;
}

std::size_t TerminalEncoder::sentSince(const Mark& back) const {
    return length - back.length;
}

void TerminalEncoder::assumeCursor(int atX, int atY) {
    const bool known = atX >= 0 && atX <= pastTheEnd && atY >= 0 && atY < rows;
    x = known ? atX : unknown;
    y = known ? atY : unknown;
}

void TerminalEncoder::assumePen(std::uint16_t attribute) {
    if (attribute == attributes::terminalDefault || !terminal.sendsColour()) {
        penNow = {defaultColour, defaultColour, attribute};
        return;
    }
    penNow = {foregroundCode(attributes::foregroundOf(attribute)),
              backgroundCode(attributes::backgroundOf(attribute)), attribute};
}

void TerminalEncoder::assumeUnknownPen() {
    penNow = {unknownColour, unknownColour, noAttribute};
}

void TerminalEncoder::clearTerminal() {
    append(knownStart);
    append("\x1b[H\x1b[2J");
    penNow = {defaultColour, defaultColour, attributes::terminalDefault};
    x = y = 0;
}

void TerminalEncoder::moveTo(int toX, int toY) {
    // Past the end can only be reached by a glyph in the last column, so it stands for that one.
    if (toX == pastTheEnd && !(x == pastTheEnd && y == toY))
        toX = columns - 1;
    if (toX == x && toY == y)
        return;
    // Along the row to the right, the relative move is the shortest.
    if (toY == y && x != unknown && x < toX) {
        appendSequence(toX - x, 'C');
        x = toX;
        return;
    }
    std::size_t bytes = 0;
    const Way way = shortestWay(x, y, toX, toY, bytes);
    if (buffer == nullptr) {
        length += bytes;
        x = toX;
        y = toY;
    } else {
        go(way, toX, toY);
    }
}

void TerminalEncoder::putGlyph(char32_t glyph) {
    if (buffer == nullptr) {
        length += glyphBytes(glyph);
    } else if (length + maxGlyphBytes <= capacity) {
        length += encodeUtf8(glyph, buffer + length);
    } else {
        char utf8[maxGlyphBytes];
        const std::size_t size = encodeUtf8(glyph, utf8);
        append(std::string_view(utf8, size));
    }
}

// A glyph past the end wraps on some terminals and not on others: nothing is known then.
void TerminalEncoder::loseCursor() {
    x = y = unknown;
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
    return penNow.foreground == defaultColour && penNow.background == defaultColour;
}

std::size_t TerminalEncoder::colourChangeBytes(Pen& from, std::uint16_t attribute,
                                               bool foregroundSeen) const {
    const ColourChange change = colourChange(from, attribute, foregroundSeen);
    from = change.after;
    return bytesOf(change);
}

std::size_t TerminalEncoder::anyMoveBytes(int fromX, int fromY, int toX, int toY) const {
    if (toX == pastTheEnd && !(fromX == pastTheEnd && fromY == toY))
        toX = columns - 1;
    if (toX == fromX && toY == fromY)
        return 0;
    std::size_t bytes = 0;
    shortestWay(fromX, fromY, toX, toY, bytes);
    return bytes;
}

std::size_t TerminalEncoder::largeShiftBytes(int count) {
    return sequenceBytes(count);
}

std::string_view TerminalEncoder::bytes() const {
    if (buffer == nullptr)
        return {};
    return {buffer, length < capacity ? length : capacity};
}

// The bytes come a few at a time, fewer than a call to copy them would take.
void TerminalEncoder::append(std::string_view text) {
    if (buffer != nullptr && length + text.size() <= capacity)
        std::copy(text.begin(), text.end(), buffer + length);
    else if (buffer != nullptr)
        for (std::size_t i = 0; i < text.size() && length + i < capacity; ++i)
            buffer[length + i] = text[i];
    length += text.size();
}

// A control sequence with a count, left out where it is 1, the sequence's own default.
void TerminalEncoder::appendSequence(int count, char final) {
    if (buffer == nullptr) {
        length += sequenceBytes(count);
        return;
    }
    Formed sequence;
    sequence.sequence(count, final);
    append(sequence.text());
}

// The foreground of a blank is not seen, so a blank never asks for a new one.
// A terminal that shows bright colours as bold ones (the Linux console) keeps the bold through a
// normal colour, so the intensity is put back to normal before one.
inline TerminalEncoder::ColourChange
TerminalEncoder::colourChange(Pen from, std::uint16_t attribute, bool foregroundSeen) const {
    ColourChange change;
    // The pen has the attribute's colours already: nothing to send.
    if (attribute == from.whole) {
        change.after = from;
        return change;
    }
    if (attribute == attributes::terminalDefault || !terminal.sendsColour()) {
        change.reset = from.foreground != defaultColour || from.background != defaultColour;
        change.after = {defaultColour, defaultColour, attribute};
        return change;
    }
    const int wantedForeground = foregroundCode(attributes::foregroundOf(attribute));
    const int wantedBackground = backgroundCode(attributes::backgroundOf(attribute));
    change.foreground = foregroundSeen && wantedForeground != from.foreground;
    change.background = wantedBackground != from.background;
    const bool mayBeBold =
        from.foreground >= firstBrightForeground || from.foreground == unknownColour;
    change.normalIntensity = change.foreground && terminal.hasBrightColours() && mayBeBold &&
                             wantedForeground < firstBrightForeground;
    const int foreground = change.foreground ? wantedForeground : from.foreground;
    // A blank that changes nothing leaves the pen in the colours of the attribute it had, so
    // that the glyphs after it in that attribute need no look at the pen.
    const bool unchanged = !change.foreground && !change.background;
    const int whole = foreground == wantedForeground ? attribute
                      : unchanged                    ? from.whole
                                                     : noAttribute;
    const int blank = !unchanged ? noAttribute : foregroundSeen ? from.blank : attribute;
    change.after = {foreground, wantedBackground, whole, blank};
    return change;
}

std::size_t TerminalEncoder::bytesOf(const ColourChange& change) {
    if (change.reset)
        return 4;
    if (!change.foreground && !change.background)
        return 0;
    return 3 + (change.normalIntensity ? 3 : 0) +
           (change.foreground ? digitsOf(change.after.foreground) : 0) +
           (change.foreground && change.background ? 1 : 0) +
           (change.background ? digitsOf(change.after.background) : 0);
}

void TerminalEncoder::takeColours(std::uint16_t attribute, bool foregroundSeen) {
    const ColourChange change = colourChange(penNow, attribute, foregroundSeen);
    penNow = change.after;
    if (buffer == nullptr) {
        length += bytesOf(change);
    } else if (change.reset) {
        append("\x1b[0m");
    } else if (change.foreground || change.background) {
        Formed escape;
        escape.add(change.normalIntensity ? "\x1b[22;" : "\x1b[");
        if (change.foreground)
            escape.number(change.after.foreground);
        if (change.foreground && change.background)
            escape.add(';');
        if (change.background)
            escape.number(change.after.background);
        escape.add('m');
        append(escape.text());
    }
}

// The ways in turn, each taken only where it is shorter than all before it. A move along the
// row to the right is the most common, and a relative one is always the shortest for it.
TerminalEncoder::Way TerminalEncoder::shortestWay(int fromX, int fromY, int toX, int toY,
                                                  std::size_t& bytes) const {
    if (fromY == toY && fromX != unknown && fromX < toX) {
        bytes = sequenceBytes(toX - fromX);
        return Way::relative;
    }
    Way best = Way::absolute;
    bytes = bytesOf(Way::absolute, fromX, fromY, toX, toY);
    if (fromX == unknown)
        return best;
    const std::size_t vertical = verticalBytes(fromY, toY), fromStart = horizontalBytes(0, toX);
    auto weigh = [&](Way way, std::size_t size) {
        if (size < bytes) {
            bytes = size;
            best = way;
        }
    };
    if (fromX != pastTheEnd)
        weigh(Way::relative, vertical + horizontalBytes(fromX, toX));
    weigh(Way::fromLineStart, 1 + vertical + fromStart);
    if (toY == fromY + 1)
        weigh(Way::fromNextLineStart, 2 + fromStart);
    if (toY == fromY + 2)
        weigh(Way::fromSecondLineStart, 4 + fromStart);
    return best;
}

// What go sends, worked out without sending it.
// A line feed below the last row would scroll, and a count from past the end has no column to
// start from: shortestWay weighs a way only where it leads.
std::size_t TerminalEncoder::bytesOf(Way way, int fromX, int fromY, int toX, int toY) {
    switch (way) {
    case Way::absolute:
        return 3 + (toY > 0 || toX > 0 ? digitsOf(toY + 1) : 0) +
               (toX > 0 ? 1 + digitsOf(toX + 1) : 0);
    case Way::relative:
        return verticalBytes(fromY, toY) + horizontalBytes(fromX, toX);
    case Way::fromLineStart:
        return 1 + verticalBytes(fromY, toY) + horizontalBytes(0, toX);
    case Way::fromNextLineStart:
        return 2 + horizontalBytes(0, toX);
    case Way::fromSecondLineStart:
        return 4 + horizontalBytes(0, toX);
    }
    return SIZE_MAX;
}

void TerminalEncoder::go(Way way, int toX, int toY) {
    Formed move;
    switch (way) {
    case Way::absolute:
        move.add("\x1b[");
        if (toY > 0 || toX > 0)
            move.number(toY + 1);
        if (toX > 0) {
            move.add(';');
            move.number(toX + 1);
        }
        move.add('H');
        break;
    case Way::relative:
        move.vertical(y, toY);
        move.horizontal(x, toX);
        break;
    case Way::fromLineStart:
        move.add('\r');
        move.vertical(y, toY);
        move.horizontal(0, toX);
        break;
    case Way::fromNextLineStart:
        move.add("\r\n");
        move.horizontal(0, toX);
        break;
    case Way::fromSecondLineStart:
        move.add("\r\n\r\n");
        move.horizontal(0, toX);
        break;
    }
    append(move.text());
    x = toX;
    y = toY;
}
