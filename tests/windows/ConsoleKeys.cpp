/*
 * Builds keyboard event records, puts them into the console's input buffer, and reads cells and
 * cursor state back from its screen buffer. Single records come from keyEvent; the other builders
 * combine them into lists, which reach the console only through press. Input and output go through
 * the process's standard handles, looked up at each call, so the functions share no state of their
 * own.
 */
#include "tests/windows/ConsoleKeys.h"

namespace consolekeys {

INPUT_RECORD keyEvent(bool down, wchar_t typed, WORD virtualKey, DWORD modifiers, WORD repeats) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = repeats;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = typed;
    event.Event.KeyEvent.dwControlKeyState = modifiers;
    return event;
}

INPUT_RECORD down(wchar_t typed, WORD virtualKey, DWORD modifiers, WORD repeats) {
    return keyEvent(true, typed, virtualKey, modifiers, repeats);
}

INPUT_RECORD up(wchar_t typed, WORD virtualKey, DWORD modifiers) {
    return keyEvent(false, typed, virtualKey, modifiers);
}

std::vector<INPUT_RECORD> key(WORD virtualKey, wchar_t typed, DWORD modifiers) {
    return {down(typed, virtualKey, modifiers), up(typed, virtualKey, modifiers)};
}

std::vector<INPUT_RECORD> characters(const std::wstring& text) {
    std::vector<INPUT_RECORD> events;
    // Each UTF-16 unit gets its own press and release, so a character outside the basic plane, a
    // surrogate pair, makes four events.
    for (const wchar_t c : text)
        events = events + key(c == L'\r' ? VK_RETURN : 0, c);
    return events;
}

// Argument-dependent lookup does not search this namespace for these types, so callers elsewhere
// need a using directive or declaration to write a + b.
std::vector<INPUT_RECORD> operator+(std::vector<INPUT_RECORD> first,
                                    const std::vector<INPUT_RECORD>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void press(const std::vector<INPUT_RECORD>& events) {
    DWORD written = 0;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), events.data(),
                       static_cast<DWORD>(events.size()), &written);
}

void typeLine(const std::wstring& line) {
    // The line ends in \r because characters gives VK_RETURN to that character alone.
    press(characters(line + L"\r"));
}

void awaitInputTaken() {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    DWORD waiting = 1;
    while (GetNumberOfConsoleInputEvents(GetStdHandle(STD_INPUT_HANDLE), &waiting) &&
           waiting != 0 && GetTickCount64() < deadline)
        SwitchToThread();
}

CHAR_INFO shown(int x, int y) {
    CHAR_INFO cell{};
    // Both corners of a region are inclusive, so one cell has equal corners.
    SMALL_RECT region{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x),
                      static_cast<SHORT>(y)};
    ReadConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), &cell, COORD{1, 1}, COORD{0, 0}, &region);
    return cell;
}

// In one read, so that a test may look at whole rows after every key.
std::wstring shownText(int x, int y, int length) {
    // A negative length would become a huge size in the vector below.
    if (length <= 0)
        return L"";
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(length));
    // With x 3 and length 5 the region covers columns 3 to 7.
    SMALL_RECT region{static_cast<SHORT>(x), static_cast<SHORT>(y),
                      static_cast<SHORT>(x + length - 1), static_cast<SHORT>(y)};
    ReadConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), cells.data(),
                       COORD{static_cast<SHORT>(length), 1}, COORD{0, 0}, &region);
    std::wstring text;
    for (const CHAR_INFO& cell : cells)
        text.push_back(cell.Char.UnicodeChar);
    return text;
}

CONSOLE_SCREEN_BUFFER_INFO bufferInfo() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
    return info;
}

} // namespace consolekeys
