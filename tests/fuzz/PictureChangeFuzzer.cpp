// Arbitrary bytes as two pictures, the one a terminal shows and the one wanted, and what is known
// of the terminal: the changes from the one to the other, fed to an emulated terminal that shows
// the first, must leave it showing exactly the second, whatever rows were forgotten and written
// over, on a terminal as wide as the picture or wider; and written into a buffer that ends with
// them or just short of their end, they must be the same bytes as far as they fit.
//
// The first byte: bit 0 a wider terminal, bit 1 everything forgotten, bits 2 to 7 with the next
// byte a range of forgotten rows. Then steps of four bytes: the kind (bits 0 and 1: a cell, a
// run of cells, the cursor, the echo's colours) and the picture (bit 7: the wanted one, drawn
// over a copy of the shown one), a column, a row, and a glyph and colours from small sets.

#include "TerminalPicture.h"
#include "tests/unit/PictureBytes.h"
#include "tests/unit/ShownPicture.h"
#include "tests/unit/VirtualTerminal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Width = TerminalPicture::Width;

constexpr std::array<char32_t, 8> glyphs{U' ', U'A', U'1', U'0', U'♥', U'─', U'┌', 0x00A0};
// The table's colours, the terminal's own, and a few more.
constexpr std::array<std::uint16_t, 8> attributes{7, 240, 252, 0x70, 0x1F, 0x0C, 0xF4, 0x4E};
constexpr std::size_t stepSize = 4;

struct Step {
    std::uint8_t kind, x, y, look;
};

void apply(TerminalPicture& picture, const Step& step) {
    const int x = step.x % (TerminalPicture::columns + 1), y = step.y % TerminalPicture::rows;
    const char32_t glyph = glyphs[step.look & 7];
    const std::uint16_t attribute = attributes[(step.look >> 3) & 7];
    switch (step.kind & 3) {
    case 0:
        picture.put(x, y, glyph, attribute);
        break;
    case 1: // as far as the top bits say: a card shifted, a row filled
        for (int run = 0; run <= (step.look >> 6) * 12; ++run)
            picture.put(x + run, y, glyph, attribute);
        break;
    case 2:
        picture.placeCursor(x, y);
        break;
    default:
        picture.setEchoAttribute(attribute);
        break;
    }
}

void fail(const std::string& what, const std::string& change) {
    std::fprintf(stderr, "%s\nthe change sent: ", what.c_str());
    for (const char c : change)
        std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The change written into a buffer of `room` bytes: where it reaches the buffer's end, its
// sequences are formed aside and cut, and it must come to the same bytes as far as they fit.
std::string cutShort(const TerminalPicture& shown, const TerminalPicture& wanted, Width width,
                     std::size_t room) {
    std::string bytes(room, '\0');
    bytes.resize(wanted.changesInto(shown, width, bytes.data(), bytes.size()));
    return bytes;
}

// Rows the terminal was written over, the pen left as it was, and the cursor moved.
void writeOver(VirtualTerminal& terminal, int first, int last) {
    for (int row = first; row <= last; ++row)
        terminal.feed("\x1b[" + std::to_string(row + 1) + ";3Hwritten over");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool wider = (data[0] & 1) != 0, everything = (data[0] & 2) != 0;
    const int first = (data[0] >> 2) % TerminalPicture::rows;
    const int last = first + data[1] % (TerminalPicture::rows - first + 1) - 1;
    std::vector<Step> steps;
    for (std::size_t i = 2; i + stepSize <= size; i += stepSize)
        steps.push_back(Step{data[i], data[i + 1], data[i + 2], data[i + 3]});

    TerminalPicture shown;
    for (const Step& step : steps)
        if ((step.kind & 0x80) == 0)
            apply(shown, step);
    TerminalPicture wanted = shown;
    for (const Step& step : steps)
        if ((step.kind & 0x80) != 0)
            apply(wanted, step);

    const Width width = wider ? Width::unknown : Width::exactlyThePicture;
    const int terminalColumns = wider ? 100 : TerminalPicture::columns;
    VirtualTerminal terminal(terminalColumns, TerminalPicture::rows);
    terminal.feed(painting(shown, width));
    if (everything) {
        shown.forget();
        terminal.feed("\x1b[1;1H\x1b[44mwritten over the top\x1b[20;30Hand more\x1b[0m");
    } else if (last >= first) {
        shown.forgetRows(first, last);
        writeOver(terminal, first, last);
    }

    const std::string change = changesFrom(shown, wanted, width);
    if (cutShort(shown, wanted, width, change.size()) != change ||
        (!change.empty() &&
         cutShort(shown, wanted, width, change.size() - 1) != change.substr(0, change.size() - 1)))
        fail("the change written into a buffer with no room to spare is not the change cut there",
             change);
    terminal.feed(change);
    const std::string difference = firstDifference(terminal, wanted, terminalColumns);
    if (!difference.empty())
        fail("the terminal does not show the wanted picture: " + difference, change);
    return 0;
}
