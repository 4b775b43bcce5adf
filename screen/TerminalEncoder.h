#pragma once

#include <cstdint>
#include <string>

// The bytes that make an ANSI terminal show code page 437 cells: cursor moves, colour escapes
// and the UTF-8 of each glyph. It keeps the colours the terminal's pen has, so that an escape is
// sent only when the colours seen change. Pure: it only appends to its own buffer.
//
// Attributes are console attribute words: bits 0 to 3 the foreground (blue, green, red,
// bright), bits 4 to 7 the background in the same order; 7 is the terminal's own colours.
class TerminalEncoder {
public:
    // The terminal's pen starts in its own colours.
    TerminalEncoder() = default;

    // Blanks the whole terminal in its own colours, the cursor at the top left.
    void clearTerminal();
    // Column x, row y, both 0-based.
    void moveTo(int x, int y);
    // To column 0 of the next row.
    void lineBreak();
    // One glyph in the attribute's colours, at the cursor.
    void put(char32_t glyph, std::uint16_t attribute);
    // The pen takes both colours of the attribute, as typed text is echoed in them.
    void usePen(std::uint16_t attribute);
    // The terminal's pen was put back to its own colours by someone else.
    void forgetPen();
    bool penIsDefault() const;

    const std::string& bytes() const { return out; }
    // Hands over what was encoded so far and starts afresh, the pen as it is.
    std::string take();

private:
    static constexpr int defaultColour = -1;

    void takeColours(std::uint16_t attribute, bool foregroundSeen);

    std::string out;
    int foreground = defaultColour, background = defaultColour;
};
