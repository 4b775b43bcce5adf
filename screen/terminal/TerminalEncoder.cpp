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

// The digits of a larger count.
std::size_t manyDigitsOf(int value) {
    std::size_t digits = 3;
    for (value /= 1000; value > 0; value /= 10)
        ++digits;
    return digits;
}

// Rows, columns, counts and colour numbers take at most three digits, told without a division.
inline std::size_t digitsOf(int value) {
    return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : manyDigitsOf(value);
}

// The decimal digits of a value that is not negative, into `out`, which holds 12: how many.
std::size_t decimal(int value, char* out) {
    const std::size_t count = digitsOf(value);
    for (std::size_t i = count; i > 0; --i, value /= 10)
        out[i - 1] = static_cast<char>('0' + value % 10);
    return count;
}

// The two sinks a sequence is written to: one forms its bytes, the other only counts them. Every
// sequence is written once, for both, so that what is counted is what is sent. The writers are
// inline, as moves are weighed many times a frame: counted, a sequence comes to a few additions.

// Bytes formed in place, in the buffer or aside near its end; the place has room for the longest
// sequence.
class Form {
public:
    explicit Form(char* into) : at(into) {}
    void add(std::string_view text) {
        std::copy(text.begin(), text.end(), at + count);
        count += text.size();
    }
    void add(char c) { at[count++] = c; }
    void number(int value) { count += decimal(value, at + count); }
    std::size_t size() const { return count; }

private:
    char* at;
    std::size_t count = 0;
};

class Count {
public:
    void add(std::string_view text) { count += text.size(); }
    void add(char) { ++count; }
    void number(int value) { count += digitsOf(value); }
    std::size_t size() const { return count; }

private:
    std::size_t count = 0;
};

// The longest sequence: a move from the line's start down and along, of counts of 10 digits.
constexpr std::size_t longestSequence = 32;

// The bytes that `write` writes, counted without forming them.
template <typename Write> inline std::size_t bytesOf(const Write& write) {
    Count count;
    write(count);
    return count.size();
}

// A control sequence with a count, left out where it is 1, the sequence's own default.
template <typename Sink> inline void sequence(Sink& out, int count, char final) {
    out.add("\x1b[");
    if (count != 1)
        out.number(count);
    out.add(final);
}

// A few columns to the left go back by backspaces, shorter than the sequence.
template <typename Sink> inline void horizontal(Sink& out, int from, int to) {
    constexpr std::string_view backspaces = "\b\b\b";
    if (to > from)
        sequence(out, to - from, 'C');
    else if (from - to <= static_cast<int>(backspaces.size()))
        out.add(backspaces.substr(0, static_cast<std::size_t>(from - to)));
    else
        sequence(out, from - to, 'D');
}

template <typename Sink> inline void vertical(Sink& out, int from, int to) {
    if (to > from)
        sequence(out, to - from, 'B');
    else if (to < from)
        sequence(out, from - to, 'A');
}

template <typename Sink> inline void absolute(Sink& out, int toX, int toY) {
    out.add("\x1b[");
    if (toY > 0 || toX > 0)
        out.number(toY + 1);
    if (toX > 0) {
        out.add(';');
        out.number(toX + 1);
    }
    out.add('H');
}

// Relative steps from one cell to another: a lead that takes the cursor to a place known from
// where it stands (nothing, the line's start, the start of the next line or of the one after),
// then the rows up or down and the columns along from there.
struct Steps {
    std::string_view lead;
    int x, y; // where the lead leaves the cursor
};

template <typename Sink> inline void step(Sink& out, const Steps& steps, int toX, int toY) {
    out.add(steps.lead);
    vertical(out, steps.y, toY);
    horizontal(out, steps.x, toX);
}

// An absolute move, or steps.
struct Move {
    bool absolute;
    Steps steps;
    std::size_t bytes;
};

inline Move bySteps(const Steps& steps, int toX, int toY) {
    return {false, steps, bytesOf([&](auto& out) { step(out, steps, toX, toY); })};
}

// Along the row to the right, steps are always the shortest way, and the most common one.
inline bool alongTheRow(int fromX, int fromY, int toX, int toY) {
    return fromY == toY && fromX != TerminalEncoder::unknown && fromX < toX;
}

// The ways in turn, each taken only where it is shorter than all before it. A line feed below the
// last row would scroll, and past the end there is no column to count from: a way is weighed
// only where it leads. Weighed in one body, all inlined, so that the counts the ways share are
// worked out once.
[[gnu::flatten]] Move shortestAcross(int fromX, int fromY, int toX, int toY) {
    Move best{true, {}, bytesOf([&](auto& out) { absolute(out, toX, toY); })};
    if (fromX == TerminalEncoder::unknown)
        return best;
    auto weigh = [&best, toX, toY](const Steps& steps) {
        if (const Move move = bySteps(steps, toX, toY); move.bytes < best.bytes)
            best = move;
    };
    if (fromX != TerminalEncoder::pastTheEnd)
        weigh({"", fromX, fromY});
    weigh({"\r", 0, fromY});
    if (toY == fromY + 1)
        weigh({"\r\n", 0, toY});
    if (toY == fromY + 2)
        weigh({"\r\n\r\n", 0, toY});
    return best;
}

// Asked only for a cursor that is not where it is to be.
inline Move shortestMove(int fromX, int fromY, int toX, int toY) {
    if (alongTheRow(fromX, fromY, toX, toY))
        return bySteps({"", fromX, fromY}, toX, toY);
    return shortestAcross(fromX, fromY, toX, toY);
}

// Past the end can only be reached by a glyph in the last column, so it stands for that one.
int landingColumn(int fromX, int fromY, int toX, int toY) {
    if (toX == TerminalEncoder::pastTheEnd &&
        !(fromX == TerminalEncoder::pastTheEnd && fromY == toY))
        return TerminalEncoder::columns - 1;
    return toX;
}

} // namespace

// Without bright colours of its own, a terminal shows the table in the normal ones.
inline int TerminalEncoder::foregroundCode(unsigned nibble) const {
    return (terminal.hasBrightColours() ? brightForegrounds : plainForegrounds)[nibble & 15u];
}

inline int TerminalEncoder::backgroundCode(unsigned nibble) const {
    return (terminal.hasBrightColours() ? brightBackgrounds : plainBackgrounds)[nibble & 15u];
}

// Formed straight into the buffer where it has room for any sequence; near its end, formed
// aside and as much of it kept as fits.
template <typename Write> void TerminalEncoder::send(const Write& write) {
    if (buffer == nullptr) {
        length += bytesOf(write);
    } else if (length + longestSequence <= capacity) {
        Form form(buffer + length);
        write(form);
        length += form.size();
    } else {
        std::array<char, longestSequence> aside{};
        Form form(aside.data());
        write(form);
        append(std::string_view(aside.data(), form.size()));
    }
}

template <typename Sink> void TerminalEncoder::ColourChange::writeTo(Sink& out) const {
    if (reset) {
        out.add("\x1b[0m");
        return;
    }
    if (!foreground && !background)
        return;
    out.add(normalIntensity ? "\x1b[22;" : "\x1b[");
    if (foreground)
        out.number(after.foreground);
    if (foreground && background)
        out.add(';');
    if (background)
        out.number(after.background);
    out.add('m');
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
    toX = landingColumn(x, y, toX, toY);
    if (toX == x && toY == y)
        return;
    // Along the row, nothing is weighed.
    if (alongTheRow(x, y, toX, toY)) {
        send([this, toX, toY](auto& out) { step(out, {"", x, y}, toX, toY); });
    } else {
        const Move move = shortestAcross(x, y, toX, toY);
        send([&move, toX, toY](auto& out) {
            if (move.absolute)
                absolute(out, toX, toY);
            else
                step(out, move.steps, toX, toY);
        });
    }
    x = toX;
    y = toY;
}

std::size_t TerminalEncoder::moveBytes(int fromX, int fromY, int toX, int toY) const {
    toX = landingColumn(fromX, fromY, toX, toY);
    if (toX == fromX && toY == fromY)
        return 0;
    return shortestMove(fromX, fromY, toX, toY).bytes;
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
    append(eraseSequence);
}

void TerminalEncoder::insertCells(int count) {
    send([count](auto& out) { sequence(out, count, '@'); });
}

void TerminalEncoder::deleteCells(int count) {
    send([count](auto& out) { sequence(out, count, 'P'); });
}

std::size_t TerminalEncoder::colourChangeBytes(Pen& from, std::uint16_t attribute,
                                               bool foregroundSeen) const {
    const ColourChange change = colourChange(from, attribute, foregroundSeen);
    from = change.after;
    return bytesOf([&change](auto& out) { change.writeTo(out); });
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

void TerminalEncoder::takeColours(std::uint16_t attribute, bool foregroundSeen) {
    const ColourChange change = colourChange(penNow, attribute, foregroundSeen);
    penNow = change.after;
    send([&change](auto& out) { change.writeTo(out); });
}
