#include "CellOutput.h"

#include "SizeNotice.h"
#include "WindowsText.h"
#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <vector>

namespace {

struct Block {
    SHORT left, top, right, bottom;
};

} // namespace

using namespace consoleshared;
using windowstext::programName;
using windowstext::wideFromUtf8;

CellOutput::CellOutput(HANDLE console) : output(console) {
    for (CHAR_INFO& cell : cells) {
        cell.Char.UnicodeChar = L' ';
        cell.Attributes = attributes::terminalDefault;
    }
    measure();
    clearWindow();
    if (!fits())
        showNotice();
}

// A console whose size cannot be read is taken to be large enough.
void CellOutput::measure() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) {
        windowColumns = table::columns;
        windowRows = table::rows;
        return;
    }
    windowColumns = info.srWindow.Right - info.srWindow.Left + 1;
    windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
}

// The grid starts at the top of the visible window, not of the buffer, so that it is seen when
// the buffer holds lines scrolled out of view; it is cleared like a fresh screen.
void CellOutput::clearWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    SHORT top = info.srWindow.Top;
    if (top + table::rows > info.dwSize.Y)
        top = static_cast<SHORT>(info.dwSize.Y > table::rows ? info.dwSize.Y - table::rows : 0);
    origin = COORD{0, top};
    const int windowHeight = info.srWindow.Bottom - info.srWindow.Top + 1;
    const DWORD length =
        static_cast<DWORD>(info.dwSize.X) *
        static_cast<DWORD>(windowHeight > table::rows ? windowHeight : table::rows);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', length, origin, &done);
    FillConsoleOutputAttribute(output, attributes::terminalDefault, length, origin, &done);
    SetConsoleTextAttribute(output, attributes::terminalDefault);
    shownAttribute = attributes::terminalDefault;
    SetConsoleCursorPosition(output, origin);
}

// Centred in the window, in the console's own colours, with the cursor after it, where what is
// typed meanwhile is echoed.
void CellOutput::showNotice() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    COORD end = origin;
    for (const NoticeLine& line : sizeNotice(programName(), windowColumns, windowRows)) {
        const std::wstring text = wideFromUtf8(line.text);
        const COORD at{static_cast<SHORT>(info.srWindow.Left + line.x),
                       static_cast<SHORT>(info.srWindow.Top + line.y)};
        DWORD done = 0;
        WriteConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()), at,
                                     &done);
        end = COORD{static_cast<SHORT>(at.X + static_cast<SHORT>(done)), at.Y};
    }
    // A line as wide as the window leaves the cursor at the start of the next one.
    if (end.X >= info.dwSize.X && end.Y + 1 < info.dwSize.Y)
        end = COORD{0, static_cast<SHORT>(end.Y + 1)};
    SetConsoleCursorPosition(output, end);
}

void CellOutput::showWhole(WORD attribute) {
    if (!fits()) {
        showNotice();
        return;
    }
    written.fill(true);
    anyWritten = true;
    cursorMoved = true;
    send(attribute);
}

void CellOutput::resized(WORD attribute) {
    measure();
    clearWindow();
    showWhole(attribute);
}

void CellOutput::followSize(WORD attribute) {
    const int columns = windowColumns, rows = windowRows;
    measure();
    if (windowColumns != columns || windowRows != rows)
        resized(attribute);
}

void CellOutput::moveTo(int x, int y) {
    cursorX = x;
    cursorY = y;
    cursorMoved = true;
}

void CellOutput::put(char32_t glyph, WORD attribute) {
    if (cursorX >= table::columns) {
        cursorX = 0;
        ++cursorY;
    }
    // The foreground of a blank is not seen. Keeping the one before it spares a terminal that
    // shows the console (Wine's does) a colour change, which some render with the wrong background.
    if (isBlank(glyph))
        attribute = static_cast<WORD>((attribute & ~attributes::foregroundBits) | lastForeground);
    else
        lastForeground = attributes::foregroundOf(attribute);
    if (cursorY < table::rows) {
        const std::size_t i = static_cast<std::size_t>(cursorY * table::columns + cursorX);
        // Every glyph of the code page lies in the Basic Multilingual Plane: one wide character.
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph);
        cells[i].Attributes = attribute;
        written[i] = true;
        anyWritten = true;
    }
    ++cursorX;
    cursorMoved = true;
}

// The cells written since the last send, as few rectangles as their shape allows: the rows of a
// repaint are whole, so it goes out in a single call. Cells not written are left as the console
// shows them, echoed input included.
void CellOutput::sendCells() {
    std::vector<Block> pieces;
    for (int y = 0; y < table::rows; ++y) {
        for (int x = 0; x < table::columns;) {
            if (!written[static_cast<std::size_t>(y * table::columns + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < table::columns &&
                   written[static_cast<std::size_t>(y * table::columns + end + 1)])
                ++end;
            bool joined = false;
            for (Block& piece : pieces) {
                if (piece.left == x && piece.right == end && piece.bottom == y - 1) {
                    piece.bottom = static_cast<SHORT>(y);
                    joined = true;
                    break;
                }
            }
            if (!joined)
                pieces.push_back(Block{static_cast<SHORT>(x), static_cast<SHORT>(y),
                                       static_cast<SHORT>(end), static_cast<SHORT>(y)});
            x = end + 1;
        }
    }
    for (const Block& piece : pieces) {
        SMALL_RECT target{static_cast<SHORT>(origin.X + piece.left),
                          static_cast<SHORT>(origin.Y + piece.top),
                          static_cast<SHORT>(origin.X + piece.right),
                          static_cast<SHORT>(origin.Y + piece.bottom)};
        WriteConsoleOutputW(output, cells.data(), COORD{table::columns, table::rows},
                            COORD{piece.left, piece.top}, &target);
    }
    written.fill(false);
    anyWritten = false;
}

// While the notice is shown the cells are only kept, to be shown whole once the table fits.
void CellOutput::send(WORD attribute) {
    if (!fits())
        return;
    if (anyWritten)
        sendCells();
    if (cursorMoved) {
        // A written last column leaves the cursor at the start of the next row, as the console's
        // own wrap would.
        const bool wrapped = cursorX >= table::columns;
        const COORD at{static_cast<SHORT>(origin.X + (wrapped ? 0 : cursorX)),
                       static_cast<SHORT>(origin.Y + cursorY + (wrapped ? 1 : 0))};
        SetConsoleCursorPosition(output, at);
        cursorMoved = false;
    }
    // The console's echo of a typed line takes the attribute in effect.
    if (attribute != shownAttribute) {
        SetConsoleTextAttribute(output, attribute);
        shownAttribute = attribute;
    }
}

void CellOutput::followCursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    cursorX = info.dwCursorPosition.X - origin.X;
    cursorY = info.dwCursorPosition.Y - origin.Y;
    if (cursorX < 0)
        cursorX = 0;
    if (cursorY < 0)
        cursorY = 0;
    cursorMoved = false;
}

void CellOutput::giveBack(ControlHandler& handler) {
    handler.giveBack();
    shownAttribute = attributes::terminalDefault;
    followCursor();
}
