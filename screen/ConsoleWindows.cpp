// The console on Windows: a grid of the cells written since the last send, copied to the console
// buffer in one call, wide characters for the code page 437 glyphs so that they show whatever the
// console's code page, the console's line editing for words and its input events for single keys.
// When standard output is not a console the cells go out as UTF-8 text, a line per row.

#include "screen/CodePage437.h"
#include "screen/Console.h"
#include "screen/ConsoleShared.h"
#include "screen/ControlHandler.h" // and with it <windows.h>
#include "screen/SizeNotice.h"
#include "screen/WordReader.h"

#include <array>
#include <variant>
#include <vector>

namespace {

using namespace consoleshared;

constexpr WORD foregroundBits = 0x0F;
constexpr wchar_t endOfInputMark = 0x1A; // Ctrl-Z at the start of a line
constexpr DWORD lineModes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
// Ctrl-C stays a signal, so that it ends the game from a key wait too; a new size of the
// console's buffer comes as an event.
constexpr DWORD keyModes = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;

bool isModifierKey(WORD virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// The number-pad keys pressed with Alt held spell a character code; the character arrives as Alt
// is released, and the keys themselves are no presses.
bool isAltCodeKey(const KEY_EVENT_RECORD& key) {
    if (!(key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)))
        return false;
    const WORD k = key.wVirtualKeyCode;
    if (k >= VK_NUMPAD0 && k <= VK_NUMPAD9)
        return true;
    // The same keys with Num Lock off, told from the cursor block by not being enhanced.
    const bool numberPadBlock = (k >= VK_PRIOR && k <= VK_DOWN) || k == VK_INSERT || k == VK_CLEAR;
    return numberPadBlock && !(key.dwControlKeyState & ENHANCED_KEY);
}

// The code page 437 code of a typed character; one the code page lacks still counts as a key.
int codePage437Code(wchar_t typed) {
    if (typed < 0x80)
        return typed;
    for (int code = 0x80; code < 0x100; ++code)
        if (codePage437Glyph(static_cast<std::uint8_t>(code)) == static_cast<char32_t>(typed))
            return code;
    return '?';
}

void appendWideAsUtf8(std::string& out, const wchar_t* text, int length) {
    if (length <= 0)
        return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data() + start, size, nullptr, nullptr);
}

std::wstring wideFromUtf8(const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// The program's file name without its folder and its ".exe", as the notice names the program.
std::string programName() {
    std::array<wchar_t, MAX_PATH + 1> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    std::wstring name(path.data(), length);
    name.erase(0, name.find_last_of(L"\\/") + 1);
    const std::size_t extension = name.size() > 4 ? name.size() - 4 : 0;
    if (extension > 0 && lstrcmpiW(name.c_str() + extension, L".exe") == 0)
        name.resize(extension);
    std::string utf8;
    appendWideAsUtf8(utf8, name.data(), static_cast<int>(name.size()));
    return utf8;
}

// The system's words for an error, without the line end it comes with.
std::string systemMessage(DWORD error) {
    std::array<wchar_t, 512> text{};
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n'))
        --length;
    std::string utf8;
    appendWideAsUtf8(utf8, text.data(), static_cast<int>(length));
    return length > 0 ? utf8 : "error " + std::to_string(error);
}

// Output that cannot be written ends the program with one line on standard error that names the
// cause, and status 1; the keyboard is given back first. Called with the console's lock held.
[[noreturn]] void cannotWrite(ControlHandler& handler) {
    const DWORD error = GetLastError();
    handler.giveBack();
    const std::string line =
        programName() + ": cannot write to the terminal: " + systemMessage(error) + "\n";
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &done,
              nullptr);
    ExitProcess(1);
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

struct Block {
    SHORT left, top, right, bottom;
};

// Standard output that is the console: the cells written since the last send are copied to the
// console buffer in one call.
class CellOutput {
public:
    explicit CellOutput(HANDLE output);

    void moveTo(int x, int y);
    void put(char32_t glyph, WORD attribute);
    void send(WORD attribute);
    // After a read the console's echo has moved its cursor; the next write goes where it now
    // stands.
    void followCursor();
    void giveBack(ControlHandler& handler);
    // All that was sent, again over what the console shows, or the notice while the console's
    // window is smaller than the table.
    void showWhole(WORD attribute);
    // The window may have a new size: it is cleared, and the table or the notice shown whole.
    void resized(WORD attribute);
    // The same, only when the window's size has indeed changed.
    void followSize(WORD attribute);

private:
    void measure();
    void clearWindow();
    void sendCells();
    void showNotice();

    HANDLE output;
    int windowColumns = consoleColumns, windowRows = consoleRows;
    bool fits = true;   // the window holds the whole table
    COORD origin{0, 0}; // where the grid's top left lies in the console buffer
    std::array<CHAR_INFO, consoleColumns * consoleRows> cells{};
    std::array<bool, consoleColumns * consoleRows> written{};
    bool anyWritten = false;
    int cursorX = 0, cursorY = 0;
    bool cursorMoved = false;
    WORD shownAttribute = defaultAttribute;
    WORD lastForeground = defaultAttribute & foregroundBits;
};

CellOutput::CellOutput(HANDLE output) : output(output) {
    for (CHAR_INFO& cell : cells) {
        cell.Char.UnicodeChar = L' ';
        cell.Attributes = defaultAttribute;
    }
    measure();
    clearWindow();
    if (!fits)
        showNotice();
}

// A console whose size cannot be read is taken to be large enough.
void CellOutput::measure() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) {
        fits = true;
        return;
    }
    windowColumns = info.srWindow.Right - info.srWindow.Left + 1;
    windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
    fits = windowColumns >= consoleColumns && windowRows >= consoleRows;
}

// The grid starts at the top of the visible window, not of the buffer, so that it is seen when
// the buffer holds lines scrolled out of view; it is cleared like a fresh screen.
void CellOutput::clearWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    SHORT top = info.srWindow.Top;
    if (top + consoleRows > info.dwSize.Y)
        top = static_cast<SHORT>(info.dwSize.Y > consoleRows ? info.dwSize.Y - consoleRows : 0);
    origin = COORD{0, top};
    const int windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const DWORD length = static_cast<DWORD>(info.dwSize.X) *
                         static_cast<DWORD>(windowRows > consoleRows ? windowRows : consoleRows);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', length, origin, &done);
    FillConsoleOutputAttribute(output, defaultAttribute, length, origin, &done);
    SetConsoleTextAttribute(output, defaultAttribute);
    shownAttribute = defaultAttribute;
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
    if (!fits) {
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
    if (cursorX >= consoleColumns) {
        cursorX = 0;
        ++cursorY;
    }
    // The foreground of a blank is not seen. Keeping the one before it spares a terminal that
    // shows the console (Wine's does) a colour change, which some render with the wrong background.
    if (isBlank(glyph))
        attribute = static_cast<WORD>((attribute & ~foregroundBits) | lastForeground);
    else
        lastForeground = attribute & foregroundBits;
    if (cursorY < consoleRows) {
        const std::size_t i = static_cast<std::size_t>(cursorY * consoleColumns + cursorX);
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
    for (int y = 0; y < consoleRows; ++y) {
        for (int x = 0; x < consoleColumns;) {
            if (!written[static_cast<std::size_t>(y * consoleColumns + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < consoleColumns &&
                   written[static_cast<std::size_t>(y * consoleColumns + end + 1)])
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
        WriteConsoleOutputW(output, cells.data(), COORD{consoleColumns, consoleRows},
                            COORD{piece.left, piece.top}, &target);
    }
    written.fill(false);
    anyWritten = false;
}

// While the notice is shown the cells are only kept, to be shown whole once the table fits.
void CellOutput::send(WORD attribute) {
    if (!fits)
        return;
    if (anyWritten)
        sendCells();
    if (cursorMoved) {
        // A written last column leaves the cursor at the start of the next row, as the console's
        // own wrap would.
        const bool wrapped = cursorX >= consoleColumns;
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
    shownAttribute = defaultAttribute;
    followCursor();
}

// Standard output that is no console: the characters go out as UTF-8 text, a line per row. A file
// cannot be written at a position, so a new position starts a new line.
class TextOutput {
public:
    TextOutput(HANDLE output, ControlHandler& handler) : output(output), handler(handler) {}

    void moveTo(int, int) { endLine(); }
    void put(char32_t glyph, WORD attribute);
    void send(WORD attribute);
    void followCursor() {}
    void giveBack(ControlHandler& handler);
    // A file has no size and shows nothing again.
    void showWhole(WORD) {}
    void resized(WORD) {}
    void followSize(WORD) {}

private:
    void endLine();

    HANDLE output;
    ControlHandler& handler;
    std::string text;
    int column = 0;
};

void TextOutput::endLine() {
    if (column == 0)
        return;
    text += "\r\n";
    column = 0;
}

void TextOutput::put(char32_t glyph, WORD) {
    appendUtf8(text, glyph);
    if (++column == consoleColumns)
        endLine();
}

void TextOutput::send(WORD) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() - sent);
        if (!WriteFile(output, text.data() + sent, chunk, &done, nullptr) || done == 0)
            cannotWrite(handler);
        sent += done;
    }
    text.clear();
}

void TextOutput::giveBack(ControlHandler& handler) {
    endLine();
    send(defaultAttribute);
    handler.giveBack();
}

using Output = std::variant<CellOutput, TextOutput>;

Output outputFor(HANDLE output, ControlHandler& handler) {
    if (isConsole(output))
        return Output(std::in_place_type<CellOutput>, output);
    return Output(std::in_place_type<TextOutput>, output, handler);
}

} // namespace

struct Console::State {
    ControlHandler& handler;
    Output shown;
    WORD attribute = defaultAttribute;

    HANDLE input = nullptr;
    bool inputIsConsole = false;
    WordReader words;
    bool atLineStart = true;
    bool keyWaitSinceQuestion = false;

    HANDLE keyboard = nullptr;
    bool keyboardOpened = false;
    int repeatedKey = 0;
    int repeatsLeft = 0;

    explicit State(HANDLE output);

    template <typename Action> void toOutput(Action&& action) { std::visit(action, shown); }
    // Each with the console's lock held.
    template <typename Action> void toShown(Action&& action) {
        handler.whileOpen([this, &action] { toOutput(action); });
    }
    void showWhole();
    void resized();
    void followSize();
    void awaitTyping();
    bool readInput(std::string& bytes);
    bool readConsoleLine(std::string& bytes);
    HANDLE keyboardHandle();
    int keyFromEvent(const INPUT_RECORD& event);
    void changeKeyboardMode(HANDLE handle, DWORD mode);
};

// The way back is in place before the console is changed.
Console::State::State(HANDLE output)
    : handler(ControlHandler::install(output, isConsole(output))),
      shown(outputFor(output, handler)), input(GetStdHandle(STD_INPUT_HANDLE)),
      inputIsConsole(isConsole(input)) {}

Console::Console() : state(new State(GetStdHandle(STD_OUTPUT_HANDLE))) {}

void Console::StateDeleter::operator()(State* gone) const {
    delete gone;
}

void Console::setCursor(int x, int y) {
    state->toOutput([x, y](auto& output) { output.moveTo(x < 0 ? 0 : x, y < 0 ? 0 : y); });
}

void Console::setAttribute(std::uint16_t attribute) {
    state->attribute = attribute;
}

void Console::write(std::uint8_t character) {
    const char32_t glyph = codePage437Glyph(character);
    const WORD attribute = state->attribute;
    state->toOutput([glyph, attribute](auto& output) { output.put(glyph, attribute); });
}

void Console::sendPending() {
    const WORD attribute = state->attribute;
    state->toShown([attribute](auto& output) { output.send(attribute); });
}

void Console::State::showWhole() {
    const WORD now = attribute;
    toShown([now](auto& output) { output.showWhole(now); });
}

void Console::State::resized() {
    const WORD now = attribute;
    toShown([now](auto& output) { output.resized(now); });
}

void Console::State::followSize() {
    const WORD now = attribute;
    toShown([now](auto& output) { output.followSize(now); });
}

// Until a key is typed: a new size of the console that comes first is followed at once. A line
// read takes no other event, so one that comes while a line is typed waits until it ends.
void Console::State::awaitTyping() {
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!PeekConsoleInputW(input, &event, 1, &count))
            return;
        if (count == 0) {
            if (WaitForSingleObject(input, INFINITE) != WAIT_OBJECT_0)
                return;
            continue;
        }
        if (event.EventType != WINDOW_BUFFER_SIZE_EVENT)
            return;
        ReadConsoleInputW(input, &event, 1, &count);
        resized();
    }
}

void Console::State::changeKeyboardMode(HANDLE handle, DWORD mode) {
    handler.whileOpen([this, handle, mode] {
        if (!handler.keepsKeyboardMode()) {
            DWORD found = 0;
            if (!GetConsoleMode(handle, &found) || found == mode)
                return;
            handler.keepKeyboardMode(handle, found);
        }
        SetConsoleMode(handle, mode);
    });
}

// One line through the console's own line editing and echo. A line that starts with Ctrl-Z
// ends the input, as it does for any console program.
bool Console::State::readConsoleLine(std::string& bytes) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    if ((mode & (lineModes | keyModes)) != (lineModes | keyModes))
        changeKeyboardMode(input, mode | lineModes | keyModes);
    awaitTyping();
    std::array<wchar_t, 1024> line;
    DWORD count = 0;
    if (!ReadConsoleW(input, line.data(), static_cast<DWORD>(line.size()), &count, nullptr) ||
        count == 0) {
        handler.awaitEndIfClosing();
        return false;
    }
    handler.awaitEndIfClosing();
    followSize();
    if (atLineStart && line[0] == endOfInputMark)
        return false;
    // A line longer than the buffer comes in several reads.
    atLineStart = line[count - 1] == L'\n';
    appendWideAsUtf8(bytes, line.data(), static_cast<int>(count));
    return true;
}

bool Console::State::readInput(std::string& bytes) {
    if (inputIsConsole)
        return readConsoleLine(bytes);
    char buffer[4096];
    DWORD count = 0;
    // A pipe reports its end as an error, a file as a read of nothing.
    if (!ReadFile(input, buffer, sizeof buffer, &count, nullptr) || count == 0)
        return false;
    bytes.append(buffer, count);
    return true;
}

std::string Console::readWord() {
    State& s = *state;
    // Keys typed at the key waits and not used by them were never meant as this answer: they are
    // dropped, and with them any new size, which is looked at afresh. What is typed once the
    // question is shown counts.
    if (s.inputIsConsole && s.keyWaitSinceQuestion) {
        FlushConsoleInputBuffer(s.input);
        s.followSize();
    }
    s.keyWaitSinceQuestion = false;
    sendPending();
    bool lineEnded = false;
    std::string word = s.words.next([&s, &lineEnded](std::string& bytes) {
        // A finished line with no word on it has left the cursor below the question, where the
        // echo of the next one would scroll the table away: the table and the question come
        // back first. Part of a line, longer than one read, is no such line.
        if (s.inputIsConsole && lineEnded)
            s.showWhole();
        const bool more = s.readInput(bytes);
        lineEnded = more && !bytes.empty() && bytes.back() == '\n';
        return more;
    });
    s.toOutput([](auto& output) { output.followCursor(); });
    return word;
}

// The console keyboard: standard input when it is the console, else the console's own input,
// which is there even when standard input comes from a file or a pipe.
HANDLE Console::State::keyboardHandle() {
    if (!keyboardOpened) {
        keyboardOpened = true;
        if (inputIsConsole) {
            keyboard = input;
        } else {
            HANDLE opened =
                CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            keyboard = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
        }
    }
    return keyboard;
}

// The code of a key-down event, 0 for an event that is no key press of its own.
int Console::State::keyFromEvent(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT)
        return 0;
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    const wchar_t typed = key.uChar.UnicodeChar;
    if (!key.bKeyDown) {
        // A character entered as Alt and digits on the number pad arrives as Alt is released.
        return key.wVirtualKeyCode == VK_MENU && typed != 0 ? codePage437Code(typed) : 0;
    }
    // The second half of a character outside the Basic Multilingual Plane.
    if (typed >= 0xDC00 && typed <= 0xDFFF)
        return 0;
    int code;
    if (typed != 0)
        code = codePage437Code(typed);
    else if (isModifierKey(key.wVirtualKeyCode) || isAltCodeKey(key))
        return 0;
    else
        code = specialKey;
    // A key held down reports its repeats in one event; each is a press.
    repeatedKey = code;
    repeatsLeft = key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0;
    return code;
}

int Console::readKey() {
    sendPending();
    State& s = *state;
    if (s.repeatsLeft > 0) {
        --s.repeatsLeft;
        return s.repeatedKey;
    }
    HANDLE keyboard = s.keyboardHandle();
    if (keyboard == nullptr)
        return unknown;
    DWORD mode = 0;
    if (!GetConsoleMode(keyboard, &mode))
        return unknown;
    if ((mode & keyModes) != keyModes)
        s.changeKeyboardMode(keyboard, mode | keyModes);
    s.keyWaitSinceQuestion = true;
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!ReadConsoleInputW(keyboard, &event, 1, &count) || count == 0) {
            s.handler.awaitEndIfClosing();
            return unknown;
        }
        if (event.EventType == WINDOW_BUFFER_SIZE_EVENT)
            s.resized();
        else if (const int code = s.keyFromEvent(event); code != 0)
            return code;
    }
}

void Console::setTitle(const std::string& title) {
    const std::wstring wide = wideFromUtf8(title);
    ControlHandler& handler = state->handler;
    handler.whileOpen([&handler, &wide] { handler.changeTitle(wide); });
}

void Console::restore() {
    setAttribute(defaultAttribute);
    sendPending();
    State& s = *state;
    s.handler.whileOpen([&s] { s.toOutput([&s](auto& output) { output.giveBack(s.handler); }); });
}
