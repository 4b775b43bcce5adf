#include "TerminalPicture.h"

#include "ConsoleShared.h"
#include "TerminalEncoder.h"
#include "screen/Attributes.h"

#include <cstring>

namespace {

using Cell = TerminalPicture::Cell;
using Width = TerminalPicture::Width;
constexpr int columns = TerminalPicture::columns;
using Row = std::array<Cell, columns>;

// A hand gains or loses at most a few cards at a time, three columns each.
constexpr int widestShift = 24;
// Below this many changed cells a shift cannot pay for itself.
constexpr int fewestCellsForAShift = 4;
// A move never takes more bytes than this, so rewriting a longer run of cells never pays.
constexpr int longestRewrittenRun = 8;

// A cell has no padding, so its bytes are all of it.
bool sameRow(const Row& a, const Row& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Row)) == 0;
}

// What the row of the terminal shows before the row is sent, cell by cell; a cell that is not
// known is sent whatever it should show.
struct Target {
    Row cells;
    std::array<bool, columns> known;
};

int backgroundOf(std::uint16_t attribute) {
    return attribute == attributes::terminalDefault ? -1 : attributes::backgroundOf(attribute);
}

bool isDefaultBlank(const Cell& cell) {
    return consoleshared::isBlank(cell.glyph) && backgroundOf(cell.attribute) == -1;
}

// A blank shows only its background.
bool looksSame(const Cell& a, const Cell& b) {
    if (a.glyph != b.glyph)
        return false;
    return a.attribute == b.attribute || (consoleshared::isBlank(a.glyph) &&
                                          backgroundOf(a.attribute) == backgroundOf(b.attribute));
}

bool needs(const Row& want, const Target& target, int x) {
    return !target.known[static_cast<std::size_t>(x)] ||
           !looksSame(want[static_cast<std::size_t>(x)], target.cells[static_cast<std::size_t>(x)]);
}

void put(TerminalEncoder& out, const Cell& cell) {
    out.put(cell.glyph, cell.attribute);
}

// Whether rewriting the cells from the cursor up to x costs no more than moving over them.
bool rewritingPays(const TerminalEncoder& out, const Row& want, int x, int y) {
    const int from = out.cursorX();
    if (out.cursorY() != y || from == TerminalEncoder::unknown || from >= x ||
        x - from > longestRewrittenRun)
        return false;
    TerminalEncoder moving = out.counting();
    moving.moveTo(x, y);
    put(moving, want[static_cast<std::size_t>(x)]);
    TerminalEncoder rewriting = out.counting();
    for (int k = from; k <= x; ++k)
        put(rewriting, want[static_cast<std::size_t>(k)]);
    return rewriting.size() <= moving.size();
}

// The cells from..to-1 that differ, left to right.
void sendCells(TerminalEncoder& out, int y, const Row& want, const Target& target, int from,
               int to) {
    for (int x = from; x < to; ++x) {
        if (!needs(want, target, x))
            continue;
        if (out.cursorY() != y || out.cursorX() != x) {
            if (rewritingPays(out, want, x, y))
                for (int k = out.cursorX(); k < x; ++k)
                    put(out, want[static_cast<std::size_t>(k)]);
            else
                out.moveTo(x, y);
        }
        put(out, want[static_cast<std::size_t>(x)]);
    }
}

// Where the row's blank tail begins: blanks of one background up to the last column.
int blankTail(const Row& want) {
    int tail = columns;
    while (tail > 0 && consoleshared::isBlank(want[static_cast<std::size_t>(tail - 1)].glyph) &&
           backgroundOf(want[static_cast<std::size_t>(tail - 1)].attribute) ==
               backgroundOf(want[std::size_t{columns - 1}].attribute))
        --tail;
    return tail;
}

// The row's differing cells, its blank tail erased where that is shorter.
// A row's tail is erased in its background only on a terminal whose line ends with the picture
// and that erases in the pen's background; in the terminal's own colours, anywhere.
bool mayEraseIn(const TerminalEncoder& out, std::uint16_t attribute, Width width) {
    const TerminalDescription& terminal = out.description();
    if (backgroundOf(attribute) == -1 || !terminal.sendsColour())
        return true;
    return width == Width::exactlyThePicture && terminal.backColourErase;
}

void sendRowOver(TerminalEncoder& out, int y, const Row& want, const Target& target, Width width) {
    const int tail = blankTail(want);
    int first = tail;
    while (first < columns && !needs(want, target, first))
        ++first;
    const std::uint16_t tailAttribute = want[std::size_t{columns - 1}].attribute;
    const bool mayErase = first < columns && mayEraseIn(out, tailAttribute, width);
    sendCells(out, y, want, target, 0, mayErase ? first : columns);
    if (!mayErase)
        return;
    TerminalEncoder erasing = out.counting();
    erasing.moveTo(first, y);
    erasing.eraseToEndOfLine(tailAttribute);
    TerminalEncoder writing = out.counting();
    sendCells(writing, y, want, target, first, columns);
    if (writing.size() < erasing.size()) {
        sendCells(out, y, want, target, first, columns);
    } else {
        out.moveTo(first, y);
        out.eraseToEndOfLine(tailAttribute);
    }
}

// Cells shifted right (insert) or left by count from column at, as insert and delete character
// leave them: the cells that come in are blanks of a colour that is not counted on.
struct Shift {
    int at = 0;
    int count = 0; // > 0 inserts, < 0 deletes
    int changed = columns + 1;
};

Target shifted(const Row& shown, const Shift& shift) {
    Target target{shown, {}};
    target.known.fill(true);
    const int n = shift.count > 0 ? shift.count : -shift.count;
    for (int x = shift.at; x < columns; ++x) {
        const int from = shift.count > 0 ? x - n : x + n;
        const bool comesIn = shift.count > 0 ? from < shift.at : from >= columns;
        target.known[static_cast<std::size_t>(x)] = !comesIn;
        if (!comesIn)
            target.cells[static_cast<std::size_t>(x)] = shown[static_cast<std::size_t>(from)];
    }
    return target;
}

// The shift of the row's cells from its first changed column after which the fewest cells
// differ; only shifts that bring a cell into place there are weighed. An insert pushes cells past
// the last column, and a delete brings in blanks of the pen's colour at the end of the terminal's
// line: beyond the picture, unless the line ends with it, only blanks of the terminal's own
// colours may be pushed out, and nothing may be brought in.
Shift bestShift(const Row& want, const Row& shown, int at, Width width,
                const TerminalDescription& terminal) {
    Shift best;
    const int widestInsert = terminal.widestInsert(widestShift);
    const int widestDelete = terminal.widestDelete(widestShift);
    for (int n = 1; n <= widestShift && at + n < columns; ++n) {
        if (n <= widestInsert && looksSame(want[static_cast<std::size_t>(at + n)],
                                           shown[static_cast<std::size_t>(at)])) {
            bool pushedOutUnseen = true;
            for (int x = columns - n; x < columns && width != Width::exactlyThePicture; ++x)
                pushedOutUnseen =
                    pushedOutUnseen && isDefaultBlank(shown[static_cast<std::size_t>(x)]);
            int changed = n;
            for (int x = at + n; x < columns && changed < best.changed; ++x)
                changed += looksSame(want[static_cast<std::size_t>(x)],
                                     shown[static_cast<std::size_t>(x - n)])
                               ? 0
                               : 1;
            if (pushedOutUnseen && changed < best.changed)
                best = {at, n, changed};
        }
        if (n <= widestDelete && width == Width::exactlyThePicture &&
            looksSame(want[static_cast<std::size_t>(at)],
                      shown[static_cast<std::size_t>(at + n)])) {
            int changed = n;
            for (int x = at; x + n < columns && changed < best.changed; ++x)
                changed += looksSame(want[static_cast<std::size_t>(x)],
                                     shown[static_cast<std::size_t>(x + n)])
                               ? 0
                               : 1;
            if (changed < best.changed)
                best = {at, -n, changed};
        }
    }
    return best;
}

void sendRow(TerminalEncoder& out, int y, const Row& want, const Row& shown, bool known,
             Width width) {
    if (known && sameRow(want, shown))
        return;
    Target plain{shown, {}};
    plain.known.fill(known);
    int changed = 0, first = columns;
    for (int x = 0; x < columns; ++x) {
        if (needs(want, plain, x)) {
            ++changed;
            first = first < x ? first : x;
        }
    }
    const Shift shift = known && changed >= fewestCellsForAShift
                            ? bestShift(want, shown, first, width, out.description())
                            : Shift{};
    if (shift.changed >= changed) {
        sendRowOver(out, y, want, plain, width);
        return;
    }
    const Target afterShift = shifted(shown, shift);
    auto shiftAndSend = [&](TerminalEncoder& to) {
        to.moveTo(shift.at, y);
        if (shift.count > 0)
            to.insertCells(shift.count);
        else
            to.deleteCells(-shift.count);
        sendRowOver(to, y, want, afterShift, width);
    };
    TerminalEncoder unshifted = out.counting();
    sendRowOver(unshifted, y, want, plain, width);
    TerminalEncoder shifting = out.counting();
    shiftAndSend(shifting);
    if (shifting.size() < unshifted.size())
        shiftAndSend(out);
    else
        sendRowOver(out, y, want, plain, width);
}

} // namespace

void TerminalPicture::placeCursor(int x, int y) {
    const bool inside = x >= 0 && x <= columns && y >= 0 && y < rows;
    cursorX = inside ? x : nowhere;
    cursorY = inside ? y : nowhere;
}

void TerminalPicture::setEchoAttribute(std::uint16_t attribute) {
    echoAttribute = attribute;
}

void TerminalPicture::forget() {
    rowKnown.fill(false);
    cursorKnown = penKnown = false;
}

void TerminalPicture::forgetRows(int first, int last) {
    for (int y = first < 0 ? 0 : first; y <= last && y < rows; ++y)
        rowKnown[static_cast<std::size_t>(y)] = false;
    cursorKnown = false;
}

bool TerminalPicture::isShownBy(const TerminalPicture& shown) const {
    for (int y = 0; y < rows; ++y)
        if (!shown.rowKnown[static_cast<std::size_t>(y)] ||
            !sameRow(cells[static_cast<std::size_t>(y)], shown.cells[static_cast<std::size_t>(y)]))
            return false;
    return shown.cursorKnown && shown.penKnown && cursorX == shown.cursorX &&
           cursorY == shown.cursorY && echoAttribute == shown.echoAttribute;
}

std::string TerminalPicture::changesFrom(const TerminalPicture& shown, Width width) const {
    std::string bytes(largestChange, '\0');
    bytes.resize(changesInto(shown, width, bytes.data(), bytes.size()));
    return bytes;
}

std::size_t TerminalPicture::changesInto(const TerminalPicture& shown, Width width, char* buffer,
                                         std::size_t capacity) const {
    TerminalEncoder out(buffer, capacity, description);
    if (shown.cursorKnown)
        out.assumeCursor(shown.cursorX, shown.cursorY);
    if (shown.penKnown)
        out.assumePen(shown.echoAttribute);
    else
        out.assumeUnknownPen();
    for (int y = 0; y < rows; ++y)
        sendRow(out, y, cells[static_cast<std::size_t>(y)],
                shown.cells[static_cast<std::size_t>(y)],
                shown.rowKnown[static_cast<std::size_t>(y)], width);
    finish(out);
    return out.bytes().size();
}

std::string TerminalPicture::paint(Width width) const {
    std::string bytes(largestChange, '\0');
    bytes.resize(paintInto(width, bytes.data(), bytes.size()));
    return bytes;
}

std::size_t TerminalPicture::paintInto(Width width, char* buffer, std::size_t capacity) const {
    TerminalEncoder out(buffer, capacity, description);
    out.clearTerminal();
    Target cleared{};
    cleared.known.fill(true);
    for (int y = 0; y < rows; ++y)
        sendRowOver(out, y, cells[static_cast<std::size_t>(y)], cleared, width);
    finish(out);
    return out.bytes().size();
}

// The cursor where typed text is to appear, in the colours it is to take.
void TerminalPicture::finish(TerminalEncoder& out) const {
    if (cursorX != nowhere)
        out.moveTo(cursorX, cursorY);
    out.usePen(echoAttribute);
}

void TerminalPicture::catchUpWith(const TerminalPicture& sent) {
    for (std::size_t y = 0; y < rows; ++y) {
        if (!sameRow(cells[y], sent.cells[y]))
            cells[y] = sent.cells[y];
        rowKnown[y] = sent.rowKnown[y];
    }
    cursorX = sent.cursorX;
    cursorY = sent.cursorY;
    echoAttribute = sent.echoAttribute;
    description = sent.description;
    cursorKnown = sent.cursorKnown;
    penKnown = sent.penKnown;
}
