#include "CellOutput.h"

#include "CharacterWidth.h"
#include "SizeNotice.h"
#include "WindowsText.h"
#include "screen/Attributes.h"
#include "screen/TableSize.h"

#include <vector>

namespace {

struct Block {
    SHORT left, top, right, bottom;
};

// Written into a console buffer that is never shown, a character of two cells comes back as the
// console holds it: the same character in both cells, marked as its halves, on Windows.
bool consoleHalvesWideCharacters() {
    HANDLE probe =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return true;
    DWORD done = 0;
    WriteConsoleOutputCharacterW(probe, L"\u4E2D", 1, COORD{0, 0}, &done);
    CHAR_INFO cells[2]{};
    SMALL_RECT region{0, 0, 1, 0};
    const BOOL read = ReadConsoleOutputW(probe, cells, COORD{2, 1}, COORD{0, 0}, &region);
    CloseHandle(probe);
    return !read || (cells[1].Attributes & COMMON_LVB_TRAILING_BYTE) != 0;
}

constexpr char32_t replacementCharacter = 0xFFFD, zeroWidthSpace = 0x200B;

} // namespace

using namespace consoleshared;
using windowstext::programName;
using windowstext::wideFromUtf8;

CellOutput::CellOutput(HANDLE console)
    : output(console), wideCharactersHalved(consoleHalvesWideCharacters()) {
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
    cursor.moved = true;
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
    cursor.x = x;
    cursor.y = y;
    cursor.moved = true;
}

void CellOutput::put(char32_t glyph, WORD attribute) {
    if (cursor.x >= table::columns) {
        cursor.x = 0;
        ++cursor.y;
    }
    // The foreground of a blank is not seen. Keeping the one before it spares a terminal that
    // shows the console (Wine's does) a colour change, which some render with the wrong background.
    if (isBlank(glyph))
        attribute = static_cast<WORD>((attribute & ~attributes::foregroundBits) | lastForeground);
    else
        lastForeground = attributes::foregroundOf(attribute);
    if (cursor.y < table::rows) {
        const std::size_t i = static_cast<std::size_t>(cursor.y * table::columns + cursor.x);
        // Every glyph of the code page lies in the Basic Multilingual Plane: one wide character.
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph);
        cells[i].Attributes = attribute;
        written[i] = true;
        anyWritten = true;
    }
    ++cursor.x;
    cursor.moved = true;
}

void CellOutput::startAnswer(WORD attribute) {
    answerPlace.x = cursor.x < table::columns - 2 ? cursor.x : table::columns - 2;
    answerPlace.y = cursor.y < table::rows - 1 ? cursor.y : table::rows - 1;
    answerPlace.attribute = attribute;
}

// Blanks follow to the row's end, over whatever a longer answer showed there. A character outside
// the Basic Multilingual Plane, which no cell holds, shows as the replacement character.
void CellOutput::showAnswer(const AnswerLine::View& view) {
    moveTo(answerPlace.x, answerPlace.y);
    const std::vector<char32_t>& shown = view.cells;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == characterWidth::rightHalf)
            continue;
        if (i + 1 < shown.size() && shown[i + 1] == characterWidth::rightHalf)
            putTwoCells(shown[i], answerPlace.attribute);
        else
            put(shown[i] > 0xFFFF ? replacementCharacter : shown[i], answerPlace.attribute);
    }
    while (cursor.x < table::columns)
        put(U' ', answerPlace.attribute);
    moveTo(answerPlace.x + view.cursor, answerPlace.y);
}

// Wine's console writes each cell to its terminal as a character of its own: there the right half
// holds a character of no width, so that the rest of the row stays in its columns.
void CellOutput::putTwoCells(char32_t glyph, WORD attribute) {
    if (glyph > 0xFFFF) {
        put(replacementCharacter, attribute);
        put(U' ', attribute);
    } else if (wideCharactersHalved) {
        put(glyph, static_cast<WORD>(attribute | COMMON_LVB_LEADING_BYTE));
        put(glyph, static_cast<WORD>(attribute | COMMON_LVB_TRAILING_BYTE));
    } else {
        put(glyph, attribute);
        put(zeroWidthSpace, attribute);
    }
}

// The cells written since the last send, as few rectangles as their shape allows: the rows of a
// repaint are whole, so it goes out in a single call. Cells not written are left as the console
// shows them.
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
    if (cursor.moved) {
        // A written last column leaves the cursor at the start of the next row, as the console's
        // own wrap would.
        const bool wrapped = cursor.x >= table::columns;
        const COORD at{static_cast<SHORT>(origin.X + (wrapped ? 0 : cursor.x)),
                       static_cast<SHORT>(origin.Y + cursor.y + (wrapped ? 1 : 0))};
        SetConsoleCursorPosition(output, at);
        cursor.moved = false;
    }
    // What the console writes of its own, as it is given back, takes the attribute in effect.
    if (attribute != shownAttribute) {
        SetConsoleTextAttribute(output, attribute);
        shownAttribute = attribute;
    }
}

void CellOutput::followCursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    cursor.x = info.dwCursorPosition.X - origin.X;
    cursor.y = info.dwCursorPosition.Y - origin.Y;
    if (cursor.x < 0)
        cursor.x = 0;
    if (cursor.y < 0)
        cursor.y = 0;
    cursor.moved = false;
}

void CellOutput::giveBack(ControlHandler& handler) {
    handler.giveBack();
    shownAttribute = attributes::terminalDefault;
    followCursor();
}
