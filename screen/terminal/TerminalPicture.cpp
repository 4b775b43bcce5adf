#include "TerminalPicture.h"

#include "ConsoleShared.h"
#include "TerminalEncoder.h"
#include "screen/Attributes.h"

#include <algorithm>
#include <bit>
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

// Columns and rows count from 0, as the arrays' places do.
constexpr std::size_t index(int place) {
    return static_cast<std::size_t>(place);
}

// A cell has no padding, so its bytes are all of it.
bool sameRow(const Row& a, const Row& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Row)) == 0;
}

std::uint64_t wordOf(const Cell& cell) {
    std::uint64_t word = 0;
    std::memcpy(&word, &cell, sizeof word);
    return word;
}

// Columns of a row, one bit each.
struct Columns {
    std::array<std::uint64_t, 2> words{};
};

void mark(Columns& set, int x) {
    set.words[static_cast<std::size_t>(x >> 6)] |= std::uint64_t{1} << (x & 63);
}

int count(const Columns& set) {
    return std::popcount(set.words[0]) + std::popcount(set.words[1]);
}

// The first column from x on that the set holds; columns where there is none.
int nextIn(const Columns& set, int x) {
    for (; x < columns; x = (x | 63) + 1) {
        const std::uint64_t above = set.words[static_cast<std::size_t>(x >> 6)] >> (x & 63);
        if (above != 0)
            return std::min(x + std::countr_zero(above), columns);
    }
    return columns;
}

// The set's columns from..to-1, left to right, to `visit` until it says to stop.
template <typename Visit> void eachIn(const Columns& set, int from, int to, Visit visit) {
    for (int word = from >> 6; word <= (to - 1) >> 6; ++word) {
        const int base = word << 6;
        std::uint64_t bits = set.words[static_cast<std::size_t>(word)];
        if (from > base)
            bits &= ~std::uint64_t{0} << (from - base);
        for (; bits != 0; bits &= bits - 1) {
            const int x = base + std::countr_zero(bits);
            if (x >= to || !visit(x))
                return;
        }
    }
}

constexpr Columns allColumns() {
    Columns all;
    all.words[0] = ~std::uint64_t{0};
    all.words[1] = (std::uint64_t{1} << (columns - 64)) - 1;
    return all;
}

int backgroundOf(std::uint16_t attribute) {
    return attribute == attributes::terminalDefault ? -1 : attributes::backgroundOf(attribute);
}

bool isDefaultBlank(const Cell& cell) {
    return consoleshared::isBlank(cell.glyph) && backgroundOf(cell.attribute) == -1;
}

// A blank shows only its background.
bool blanksAlike(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && consoleshared::isBlank(a.glyph) &&
           backgroundOf(a.attribute) == backgroundOf(b.attribute);
}

// Most cells compared are the same to their last byte, which is seen first.
inline bool looksSame(const Cell& a, const Cell& b) {
    return wordOf(a) == wordOf(b) || (a.glyph == b.glyph && blanksAlike(a, b));
}

// Rows are compared a stretch at a time by their memory, which is quick where most of it is the
// same, as most of a row sent is; only a stretch that differs is looked at cell by cell.
constexpr int stretch = 16;

bool sameCells(const Cell* a, const Cell* b, int count) {
    return std::memcmp(a, b, sizeof(Cell) * index(count)) == 0;
}

// The columns x from..to-1 where the wanted cell does not look like the shown one at x - n, left
// to right, to `visit` until it says to stop.
template <typename Visit>
void eachDiffering(const Row& want, const Row& shown, int n, int from, int to, Visit visit) {
    for (int start = from; start < to; start += stretch) {
        const int end = std::min(start + stretch, to);
        if (sameCells(&want[index(start)], &shown[index(start - n)], end - start))
            continue;
        for (int x = start; x < end; ++x)
            if (!looksSame(want[index(x)], shown[index(x - n)]) && !visit(x))
                return;
    }
}

// The cells that differ from what the terminal shows.
Columns neededCells(const Row& want, const Row& shown) {
    Columns needed;
    eachDiffering(want, shown, 0, 0, columns, [&needed](int x) {
        mark(needed, x);
        return true;
    });
    return needed;
}

// The cells that differ from a cleared terminal.
Columns neededOnACleared(const Row& want) {
    static const Row cleared{};
    return neededCells(want, cleared);
}

// A row to be sent: its cells and where its blank tail begins, or, where the tail reaches
// further left than anything to be sent, the first column that is.
struct Wanted {
    const Row& cells;
    int tail;
};

// Whether the cell is a blank of the background of the row's last cell, itself a blank.
bool inTailOf(const Cell& cell, const Cell& last) {
    return wordOf(cell) == wordOf(last) ||
           (consoleshared::isBlank(cell.glyph) &&
            backgroundOf(cell.attribute) == backgroundOf(last.attribute));
}

// Where the row's blank tail (blanks of one background up to the last column) begins; looked
// for no further left than `lowest`, left of which nothing is to be sent.
int blankTail(const Row& want, int lowest) {
    const Cell& last = want[index(columns - 1)];
    if (!consoleshared::isBlank(last.glyph))
        return columns;
    int tail = columns - 1;
    // Mostly the same blank as the last one all along.
    while (tail - stretch >= lowest &&
           sameCells(&want[index(tail - stretch)], &want[index(tail - stretch + 1)], stretch))
        tail -= stretch;
    while (tail > lowest && inTailOf(want[index(tail - 1)], last))
        --tail;
    return tail;
}

// A way of sending a row, sent or only priced: a walk that prices one stops once it costs more
// than its budget, as it can only cost more on.
struct RowSend {
    TerminalEncoder& out;
    int y;
    const Wanted& wanted;
    Width width;
    std::size_t budget = SIZE_MAX;
};

void put(TerminalEncoder& out, const Cell& cell) {
    out.put(cell.glyph, cell.attribute);
}

// The bytes of a cell put from the pen, which becomes the one it leaves.
std::size_t priceOf(const TerminalEncoder& out, TerminalEncoder::Pen& pen, const Cell& cell) {
    return out.colourBytes(pen, cell.attribute, !consoleshared::isBlank(cell.glyph)) +
           TerminalEncoder::glyphBytes(cell.glyph);
}

// Whether rewriting the cells from the cursor up to x costs no more than moving over them.
bool rewritingPays(const TerminalEncoder& out, const Row& want, int x, int y) {
    const int from = out.cursorX();
    if (out.cursorY() != y || from == TerminalEncoder::unknown || from >= x ||
        x - from > longestRewrittenRun)
        return false;
    TerminalEncoder::Pen moving = out.pen(), rewriting = out.pen();
    const std::size_t move = out.moveBytes(from, y, x, y) + priceOf(out, moving, want[index(x)]);
    // The glyphs alone are mostly more than the move, and are told without a colour.
    std::size_t glyphs = 0;
    for (int k = from; k <= x; ++k)
        glyphs += TerminalEncoder::glyphBytes(want[index(k)].glyph);
    if (glyphs > move)
        return false;
    std::size_t rewrite = 0;
    for (int k = from; k <= x && rewrite <= move; ++k)
        rewrite += priceOf(out, rewriting, want[index(k)]);
    return rewrite <= move;
}

// The cells from..to-1 that are needed, left to right.
void sendCells(const RowSend& send, const Columns& needed, int from, int to) {
    TerminalEncoder& out = send.out;
    const Row& want = send.wanted.cells;
    const int y = send.y;
    eachIn(needed, from, to, [&](int x) {
        if (out.cursorY() != y || out.cursorX() != x) {
            if (rewritingPays(out, want, x, y))
                for (int k = out.cursorX(); k < x; ++k)
                    put(out, want[index(k)]);
            else
                out.moveTo(x, y);
        }
        put(out, want[index(x)]);
        return out.size() <= send.budget;
    });
}

// A row's tail is erased in its background only on a terminal whose line ends with the picture
// and that erases in the pen's background; in the terminal's own colours, anywhere.
bool mayEraseIn(const TerminalEncoder& out, std::uint16_t attribute, Width width) {
    const TerminalDescription& terminal = out.description();
    if (backgroundOf(attribute) == -1 || !terminal.sendsColour())
        return true;
    return width == Width::exactlyThePicture && terminal.backColourErase;
}

// The bytes of erasing the row from column x on in the attribute's background.
std::size_t erasingPrice(const TerminalEncoder& out, int x, int y, std::uint16_t attribute) {
    TerminalEncoder::Pen pen = out.pen();
    return out.moveBytes(out.cursorX(), out.cursorY(), x, y) +
           out.colourBytes(pen, attribute, false) + TerminalEncoder::eraseBytes;
}

// Whether the tail's needed cells from column first on are written in fewer bytes than erasing
// takes; priced only as far as erasing goes.
bool writingTheTailPays(const RowSend& send, const Columns& needed, int first,
                        std::size_t erasing) {
    TerminalEncoder pricing = send.out.counting();
    sendCells({pricing, send.y, send.wanted, send.width, erasing - 1}, needed, first, columns);
    return pricing.size() < erasing;
}

// The row's needed cells, its blank tail erased where that is shorter.
void sendRowOver(const RowSend& send, const Columns& needed) {
    TerminalEncoder& out = send.out;
    const Row& want = send.wanted.cells;
    const int first = nextIn(needed, send.wanted.tail);
    const std::uint16_t tailAttribute = want[index(columns - 1)].attribute;
    const bool mayErase = first < columns && mayEraseIn(out, tailAttribute, send.width);
    sendCells(send, needed, 0, mayErase ? first : columns);
    if (!mayErase || out.size() > send.budget)
        return;
    const std::size_t erasing = erasingPrice(out, first, send.y, tailAttribute);
    if (writingTheTailPays(send, needed, first, erasing)) {
        sendCells(send, needed, first, columns);
        return;
    }
    out.moveTo(first, send.y);
    out.eraseToEndOfLine(tailAttribute);
}

// The fewest bytes that can take the cursor from one cell to another on its way along a row: a
// move, or on the same row the glyphs of the cells passed over, whichever is fewer.
std::size_t leastPassage(const TerminalEncoder& out, const Row& want, int fromX, int fromY, int x,
                         int y) {
    const std::size_t move = out.moveBytes(fromX, fromY, x, y);
    if (fromY != y || fromX == TerminalEncoder::unknown || fromX >= x)
        return move;
    std::size_t passedOver = 0;
    for (int k = fromX; k < x && passedOver < move; ++k)
        passedOver += TerminalEncoder::glyphBytes(want[index(k)].glyph);
    return std::min(move, passedOver);
}

// No way of sending the needed cells from where `out` stands takes fewer bytes than this: their
// glyphs and the least passage to each, and for a blank tail that may be erased, its glyphs or
// the bytes of an erase, whichever is fewer.
std::size_t leastBytes(const TerminalEncoder& out, const RowSend& send, const Columns& needed) {
    const Row& want = send.wanted.cells;
    const int first = nextIn(needed, send.wanted.tail);
    const bool mayErase =
        first < columns && mayEraseIn(out, want[index(columns - 1)].attribute, send.width);
    std::size_t least = 0, tail = 0;
    int cursorX = out.cursorX(), cursorY = out.cursorY();
    eachIn(needed, 0, columns, [&](int x) {
        const std::size_t glyph = TerminalEncoder::glyphBytes(want[index(x)].glyph);
        if (mayErase && x >= first) {
            tail += glyph;
            return true;
        }
        if (cursorX != x || cursorY != send.y)
            least += leastPassage(out, want, cursorX, cursorY, x, send.y);
        least += glyph;
        cursorX = x + 1;
        cursorY = send.y;
        return true;
    });
    return least + std::min(tail, TerminalEncoder::eraseBytes);
}

// Cells shifted right (insert) or left by count from column at, as insert and delete character
// leave them: the cells that come in are blanks of a colour that is not counted on.
struct Shift {
    int at = 0;
    int count = 0; // > 0 inserts, < 0 deletes
    int changed = columns + 1;
};

// The cells that differ once the shown cells are shifted; none left of the shift's column, the
// row's first changed one.
Columns neededAfter(const Row& want, const Row& shown, const Shift& shift) {
    Columns needed;
    auto markIt = [&needed](int x) {
        mark(needed, x);
        return true;
    };
    const int n = shift.count;
    // The cells that come in at the shift's column, or at the end of the line.
    const int keptFrom = n > 0 ? shift.at + n : shift.at, keptTo = n > 0 ? columns : columns + n;
    for (int x = shift.at; x < keptFrom; ++x)
        mark(needed, x);
    for (int x = keptTo; x < columns; ++x)
        mark(needed, x);
    eachDiffering(want, shown, n, keptFrom, keptTo, markIt);
    return needed;
}

// The cells that differ once the shown cells moved by n columns (n > 0 right, < 0 left) from
// column at; counting stops at the fewest found so far.
int changedAfter(const Row& want, const Row& shown, int at, int n, int fewest) {
    int changed = n > 0 ? n : -n;
    const int start = n > 0 ? at + n : at, end = n > 0 ? columns : columns + n;
    if (changed >= fewest)
        return changed;
    eachDiffering(want, shown, n, start, end, [&](int) { return ++changed < fewest; });
    return changed;
}

// An insert pushes cells past the last column: beyond the picture, unless the line ends with it,
// only blanks of the terminal's own colours may go.
bool mayPushOut(const Row& shown, int n, Width width) {
    for (int x = columns - n; x < columns && width != Width::exactlyThePicture; ++x)
        if (!isDefaultBlank(shown[index(x)]))
            return false;
    return true;
}

// The shift of the row's cells from its first changed column after which the fewest cells
// differ, fewer than the `unshifted` that differ without one; only shifts that bring a cell into
// place there are weighed, and only as wide as could still do better. A delete brings in blanks
// of the pen's colour at the end of the terminal's line, so it is sent only where the line ends
// with the picture.
Shift bestShift(const Row& want, const Row& shown, int at, int unshifted, Width width,
                const TerminalDescription& terminal) {
    // Counting the cells after a shift stops as soon as it does no better than none.
    Shift best{0, 0, unshifted};
    const int widestInsert = terminal.widestInsert(widestShift);
    const int widestDelete =
        width == Width::exactlyThePicture ? terminal.widestDelete(widestShift) : 0;
    for (int n = 1; n <= widestShift && at + n < columns && n < best.changed; ++n) {
        if (n <= widestInsert && looksSame(want[index(at + n)], shown[index(at)])) {
            const int changed = changedAfter(want, shown, at, n, best.changed);
            if (changed < best.changed && mayPushOut(shown, n, width))
                best = {at, n, changed};
        }
        if (n <= widestDelete && n < best.changed &&
            looksSame(want[index(at)], shown[index(at + n)])) {
            const int changed = changedAfter(want, shown, at, -n, best.changed);
            if (changed < best.changed)
                best = {at, -n, changed};
        }
    }
    return best;
}

void shiftAndSend(const RowSend& send, const Columns& afterShift, const Shift& shift) {
    send.out.moveTo(shift.at, send.y);
    if (shift.count > 0)
        send.out.insertCells(shift.count);
    else
        send.out.deleteCells(-shift.count);
    sendRowOver(send, afterShift);
}

// A row of a terminal's picture that differs from the wanted one or is not known there.
void sendRow(TerminalEncoder& out, int y, const Row& want, const Row& shown, bool known,
             Width width) {
    const Columns plain = known ? neededCells(want, shown) : allColumns();
    const int changed = count(plain), at = nextIn(plain, 0);
    const Wanted wanted{want, blankTail(want, at)};
    const RowSend send{out, y, wanted, width};
    const Shift shift = known && changed >= fewestCellsForAShift
                            ? bestShift(want, shown, at, changed, width, out.description())
                            : Shift{};
    if (shift.changed >= changed) {
        sendRowOver(send, plain);
        return;
    }
    // Mostly the shift is the shorter way, often by more than the least the row unshifted could
    // cost; else the row unshifted is priced as far as the shift's cost, and where it costs no
    // more, the shift is taken back.
    TerminalEncoder unshifted = out.counting();
    const TerminalEncoder::Mark beforeRow = out.mark();
    shiftAndSend(send, neededAfter(want, shown, shift), shift);
    const std::size_t shifting = out.sentSince(beforeRow);
    if (leastBytes(unshifted, send, plain) > shifting)
        return;
    sendRowOver({unshifted, y, wanted, width, shifting}, plain);
    if (unshifted.size() > shifting)
        return;
    out.rewind(beforeRow);
    sendRowOver(send, plain);
}

// A row that holds a two-cell character is rare (a wide character typed at the question) and goes
// out whole, from its first column, so that the terminal's cursor is always where the cells say.
void sendWholeRow(TerminalEncoder& out, int y, const Row& want) {
    out.moveTo(0, y);
    for (int x = 0; x < columns; ++x) {
        const Cell& cell = want[index(x)];
        const bool wide = x + 1 < columns && want[index(x + 1)].glyph == TerminalPicture::rightHalf;
        if (wide)
            out.putWide(cell.glyph, cell.attribute);
        else if (cell.glyph != TerminalPicture::rightHalf || x == 0 ||
                 want[index(x - 1)].glyph == TerminalPicture::rightHalf)
            out.put(cell.glyph == TerminalPicture::rightHalf ? U' ' : cell.glyph, cell.attribute);
    }
}

} // namespace

bool TerminalPicture::holdsWide(int y) const {
    if (!holds(mayHoldWide, y))
        return false;
    const Row& row = cells[index(y)];
    return std::any_of(row.begin(), row.end(),
                       [](const Cell& cell) { return cell.glyph == rightHalf; });
}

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
        rowKnown[index(y)] = false;
    cursorKnown = false;
}

TerminalPicture::Rows TerminalPicture::rowsDifferingFrom(const TerminalPicture& shown) const {
    Rows differing = 0;
    for (int y = 0; y < rows; ++y)
        if (!shown.rowKnown[index(y)] ||
            (holds(written, y) && !sameRow(cells[index(y)], shown.cells[index(y)])))
            differing |= Rows{1} << y;
    return differing;
}

bool TerminalPicture::isShownBy(const TerminalPicture& shown) const {
    return isShownBy(shown, rowsDifferingFrom(shown));
}

bool TerminalPicture::isShownBy(const TerminalPicture& shown, Rows differing) const {
    return differing == 0 && shown.cursorKnown && shown.penKnown && cursorX == shown.cursorX &&
           cursorY == shown.cursorY && echoAttribute == shown.echoAttribute;
}

std::size_t TerminalPicture::changesInto(const TerminalPicture& shown, Width width, char* buffer,
                                         std::size_t capacity) const {
    return changesInto(shown, width, rowsDifferingFrom(shown), buffer, capacity);
}

std::size_t TerminalPicture::changesInto(const TerminalPicture& shown, Width width, Rows differing,
                                         char* buffer, std::size_t capacity) const {
    TerminalEncoder out(buffer, capacity, description);
    if (shown.cursorKnown)
        out.assumeCursor(shown.cursorX, shown.cursorY);
    if (shown.penKnown)
        out.assumePen(shown.echoAttribute);
    else
        out.assumeUnknownPen();
    for (int y = 0; y < rows; ++y)
        if (!holds(differing, y))
            continue;
        else if (holdsWide(y) || shown.holdsWide(y))
            sendWholeRow(out, y, cells[index(y)]);
        else
            sendRow(out, y, cells[index(y)], shown.cells[index(y)], shown.rowKnown[index(y)],
                    width);
    finish(out);
    return out.bytes().size();
}

std::size_t TerminalPicture::paintInto(Width width, char* buffer, std::size_t capacity) const {
    TerminalEncoder out(buffer, capacity, description);
    out.clearTerminal();
    for (int y = 0; y < rows; ++y) {
        if (holdsWide(y)) {
            sendWholeRow(out, y, cells[index(y)]);
            continue;
        }
        const Columns needed = neededOnACleared(cells[index(y)]);
        const Wanted wanted{cells[index(y)], blankTail(cells[index(y)], nextIn(needed, 0))};
        sendRowOver({out, y, wanted, width}, needed);
    }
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
    catchUpWith(sent, sent.rowsDifferingFrom(*this));
}

void TerminalPicture::catchUpWith(const TerminalPicture& sent, Rows differing) {
    for (int y = 0; y < rows; ++y)
        if (holds(differing, y))
            cells[index(y)] = sent.cells[index(y)];
    mayHoldWide = (mayHoldWide & ~differing) | (sent.mayHoldWide & differing);
    rowKnown = sent.rowKnown;
    cursorX = sent.cursorX;
    cursorY = sent.cursorY;
    echoAttribute = sent.echoAttribute;
    description = sent.description;
    cursorKnown = sent.cursorKnown;
    penKnown = sent.penKnown;
}
