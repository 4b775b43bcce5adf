#pragma once

#include "ConsoleShared.h"
#include "TerminalDescription.h"
#include "Utf8.h"
#include "screen/TableSize.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes that make an ANSI terminal show code page 437 cells: cursor moves, colour escapes,
// the erasing and shifting of a row's cells, and the UTF-8 of each glyph. It follows where the
// terminal's cursor stands and which colours its pen has, so that every move is sent in its
// shortest form and a colour escape only when the colours seen change. What it sends follows the
// terminal's description: no bright colours where it has fewer than 16, no colour at all where it
// has none or none is wanted.
//
// It writes into a buffer that its owner hands in and never allocates, so that a signal handler
// may use it too; one made without a buffer only counts, to weigh one way of sending a change
// against another. Each sequence is written once, to a sink that either forms its bytes or only
// counts them, so that what is weighed is what would be sent. Only sequences that
// every terminal emulator knows are sent: cursor position and relative moves, carriage return, line
// feed and backspace, erase to the end of the line, insert and delete character, erase of the whole
// screen and colours.
//
// Attributes are console attribute words: bits 0 to 3 the foreground (blue, green, red,
// bright), bits 4 to 7 the background in the same order; 7 is the terminal's own colours.
class TerminalEncoder {
public:
    static constexpr int columns = table::columns;
    static constexpr int rows = table::rows;
    static constexpr int unknown = -1;
    // The cursor's column once a glyph went into the last one: the terminal either waits there
    // to wrap or stands beyond the picture, so only an absolute move or a carriage return leads
    // on from it.
    static constexpr int pastTheEnd = columns;

    // Counts the bytes without keeping them.
    TerminalEncoder() = default;
    // Appends to buffer; bytes beyond capacity are dropped and the encoder says it overflowed.
    TerminalEncoder(char* into, std::size_t room, const TerminalDescription& kind = {})
        : buffer(into), capacity(room), terminal(kind) {}

    // The same cursor and pen, counting from nothing.
    TerminalEncoder counting() const;

    // Where the encoder stands: what it sent so far, its cursor and its pen. Going back to a
    // mark takes back all that was sent since, so that one way of sending a change may be
    // written, weighed against another and taken back without a trial run of its own.
    struct Mark;
    Mark mark() const;
    void rewind(const Mark& back);
    std::size_t sentSince(const Mark& back) const;

    // What the terminal is known to show before anything is sent: its cursor (unknown when it
    // is not known) and the colours of its pen (unknown when not known).
    void assumeCursor(int x, int y);
    void assumePen(std::uint16_t attribute);
    void assumeUnknownPen();

    // Blanks the whole terminal in its own colours, the cursor at the top left, after putting
    // back what another program may have left set: a scroll region, origin and insert mode, no
    // wrapping at the line's end, another character set, colours.
    void clearTerminal();
    // Column x (0 to 79, or pastTheEnd to stay there), row y (0 to 24).
    void moveTo(int x, int y);
    // One glyph in the attribute's colours at the cursor, which moves on by one column. Most
    // glyphs come in the colours of the one before, and most of those in ASCII.
    void put(char32_t glyph, std::uint16_t attribute) {
        if (const bool seen = !consoleshared::isBlank(glyph); !keeps(penNow, attribute, seen))
            takeColours(attribute, seen);
        if (glyph < 0x80 && buffer != nullptr && length < capacity)
            buffer[length++] = static_cast<char>(glyph);
        else if (buffer != nullptr && length + maxGlyphBytes <= capacity)
            length += encodeUtf8(glyph, buffer + length);
        else
            putGlyph(glyph);
        if (x == pastTheEnd)
            loseCursor();
        else if (x != unknown)
            ++x;
    }
    // A glyph that the terminal shows two cells wide: the cursor moves on by two.
    void putWide(char32_t glyph, std::uint16_t attribute) {
        put(glyph, attribute);
        if (x != unknown && x < pastTheEnd)
            ++x;
    }
    // Text already in UTF-8, as many cells wide, in the pen's colours as they are.
    void putText(std::string_view utf8, int cells);
    // The pen takes both colours of the attribute, as typed text is echoed in them.
    void usePen(std::uint16_t attribute);
    // Blanks from the cursor to the end of its line in the attribute's background.
    void eraseToEndOfLine(std::uint16_t attribute);
    // Shifts the cells from the cursor on by count columns, to the right (blanks come in at the
    // cursor) or to the left (those at the cursor go, blanks come in at the line's end).
    void insertCells(int count);
    void deleteCells(int count);

    static constexpr int noAttribute = -1;
    // The colours of the pen as the terminal's colour numbers, and the bytes that put (of a glyph
    // seen in its foreground or a blank) and eraseToEndOfLine send ahead for the attribute, from
    // that pen; the pen becomes the one they leave.
    // `whole` is the attribute whose colours the pen has, both of them, or noAttribute; `blank` one
    // in which a blank was put without a change of the pen, as it may be again, or noAttribute.
    struct Pen {
        int foreground, background, whole;
        int blank = noAttribute;
    };
    struct Mark {
        std::size_t length;
        int x, y;
        Pen pen;
    };
    Pen pen() const { return penNow; }
    std::size_t colourBytes(Pen& pen, std::uint16_t attribute, bool foregroundSeen) const {
        if (keeps(pen, attribute, foregroundSeen))
            return 0;
        return colourChangeBytes(pen, attribute, foregroundSeen);
    }
    // The bytes of the shortest move from one cell to another (from the cursor, as moveTo sends
    // it), of a glyph, and of an erase to the end of the line.
    std::size_t moveBytes(int fromX, int fromY, int toX, int toY) const;
    static constexpr std::size_t glyphBytes(char32_t glyph) { return utf8Length(glyph); }
    static constexpr std::string_view eraseSequence = "\x1b[K";
    static constexpr std::size_t eraseBytes = eraseSequence.size();

    int cursorX() const { return x; }
    int cursorY() const { return y; }
    std::size_t size() const { return length; }
    std::string_view bytes() const;
    bool overflowed() const { return length > capacity && buffer != nullptr; }
    const TerminalDescription& description() const { return terminal; }

private:
    static constexpr int defaultColour = -1, unknownColour = -2;
    // The UTF-8 of a glyph takes at most this many bytes.
    static constexpr std::size_t maxGlyphBytes = 4;

    // What takeColours sends: the pen reset to the terminal's own colours, or an escape with
    // bright intensity ended and a new foreground, a new background or both.
    struct ColourChange {
        bool reset = false, normalIntensity = false, foreground = false, background = false;
        Pen after;

        template <typename Sink> void writeTo(Sink& out) const;
    };

    // Whether the pen is known to need no change for the attribute.
    static bool keeps(const Pen& pen, std::uint16_t attribute, bool foregroundSeen) {
        return attribute == pen.whole || (!foregroundSeen && attribute == pen.blank);
    }
    ColourChange colourChange(Pen from, std::uint16_t attribute, bool foregroundSeen) const;
    std::size_t colourChangeBytes(Pen& pen, std::uint16_t attribute, bool foregroundSeen) const;
    void putGlyph(char32_t glyph);
    void loseCursor();
    void append(std::string_view text);
    // The bytes that `write` writes to the sink handed to it, formed into the buffer, or only
    // counted by an encoder without one.
    template <typename Write> void send(const Write& write);
    void takeColours(std::uint16_t attribute, bool foregroundSeen);
    int foregroundCode(unsigned nibble) const;
    int backgroundCode(unsigned nibble) const;

    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    TerminalDescription terminal;
    int x = unknown, y = unknown;
    Pen penNow{defaultColour, defaultColour, noAttribute};
};
