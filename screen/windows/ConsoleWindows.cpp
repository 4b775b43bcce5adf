// The console on Windows: its input events for single keys and for the answer typed at the
// question, which the console draws in the question's row itself. What is shown goes to the
// console's buffer as cells (CellOutput) or, where the game is told in lines (standard output not
// a console, a screen reader running, the lines asked for), out as plain text (TextOutput), with
// no key waits; the answer is then read with the console's own line editing and echo.

#include "AnswerKeys.h"
#include "CellOutput.h"
#include "CharacterSet.h"
#include "CodePage437.h"
#include "ConsoleShared.h"
#include "ControlHandler.h" // and with it <windows.h>
#include "TextOutput.h"
#include "WindowsText.h"
#include "WordReader.h"
#include "screen/Attributes.h"
#include "screen/Console.h"

#include <array>
#include <optional>
#include <string>
#include <variant>

namespace {

using namespace consoleshared;
using windowstext::appendWideAsUtf8;
using windowstext::programName;
using windowstext::systemMessage;
using windowstext::wideFromUtf8;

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

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool screenReaderRunning() {
    BOOL running = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

// Standard input that cannot be read is no end of the game, and no success: one line on standard
// error names the cause, once the console has been given back.
[[noreturn]] void cannotRead(DWORD error) {
    const std::string line =
        programName() + ": cannot read standard input: " + systemMessage(error) + "\n";
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &done,
              nullptr);
    ExitProcess(1);
}

using Output = std::variant<CellOutput, TextOutput>;

Output outputFor(HANDLE output, ControlHandler& handler, bool toldInLines) {
    if (toldInLines)
        return Output(std::in_place_type<TextOutput>, output, handler);
    return Output(std::in_place_type<CellOutput>, output);
}

} // namespace

struct Console::State {
    ControlHandler& handler;
    Output shown;
    WORD attribute = attributes::terminalDefault;
    // Every character is shown as its ASCII stand-in: asked for, or the console's code page
    // draws the box characters wide.
    bool asciiGlyphs = false;

    HANDLE input = nullptr;
    bool inputIsConsole = false;
    WordReader words;
    // Why standard input could not be read, once it could not; 0 while it can.
    DWORD readError = 0;
    AnswerKeys answer;
    bool atLineStart = true;
    bool keyWaitSinceQuestion = false;

    // Once looked for: the keyboard's handle, null where there is none.
    std::optional<HANDLE> keyboard;
    // A key held down reports its repeats in one event: each is a press of its own.
    struct Repeats {
        int key = 0;
        int left = 0;
    } repeats;

    State(HANDLE output, bool toldInLines);

    bool toldInLines() const { return std::holds_alternative<TextOutput>(shown); }

    template <typename Action> void toOutput(Action&& action) { std::visit(action, shown); }
    // Each with the console's lock held.
    template <typename Action> void toShown(Action&& action) {
        handler.whileOpen([this, &action] { toOutput(action); });
    }
    void resized();
    void followSize();
    bool readInput(std::string& bytes);
    bool readConsoleLine(std::string& bytes);
    bool readTypedLine(std::string& bytes);
    bool moreInputWaiting();
    void showAnswer();
    HANDLE keyboardHandle();
    // Drops what waits on the keyboard, a new size with it, so the size is looked at afresh.
    void dropKeysWaiting();
    int keyFromEvent(const INPUT_RECORD& event);
    int pressWhileTableShows(const INPUT_RECORD& event);
    void changeKeyboardMode(HANDLE handle, DWORD mode);
};

// The way back is in place before the console is changed. The lines change nothing of the
// console's output, so there is nothing of it to give back.
Console::State::State(HANDLE output, bool toldInLines)
    : handler(ControlHandler::install(output, isConsole(output) && !toldInLines)),
      shown(outputFor(output, handler, toldInLines)), input(GetStdHandle(STD_INPUT_HANDLE)),
      inputIsConsole(isConsole(input)) {}

Console::Console() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    state.reset(new State(output, linesChosen(isConsole(output), screenReaderRunning())));
    state->asciiGlyphs = chosenOptions().ascii || isWideGlyphCodePage(GetConsoleOutputCP());
}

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
    const char32_t glyph = state->asciiGlyphs ? static_cast<char32_t>(asciiGlyph(character))
                                              : codePage437Glyph(character);
    const WORD attribute = state->attribute;
    state->toOutput([glyph, attribute](auto& output) { output.put(glyph, attribute); });
}

// Every cell goes to the grid, so that each send puts back whatever the console's own echo wrote
// over the rows handed over.
void Console::writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute) {
    if (cells.empty())
        return;
    const GlyphTable& glyphs = state->asciiGlyphs ? asciiGlyphs() : codePage437Glyphs();
    state->toOutput([&](auto& output) {
        for (const ScreenCell& cell : cells)
            output.put(glyphs[cell.character], static_cast<WORD>(baseAttribute | cell.attribute));
    });
    state->attribute = static_cast<WORD>(baseAttribute | cells.back().attribute);
}

void Console::say(std::string_view text) {
    state->toOutput([text](auto& output) { output.say(text); });
}

bool Console::tellsLines() const {
    return state->toldInLines();
}

void Console::sendPending() {
    const WORD attribute = state->attribute;
    state->toShown([attribute](auto& output) { output.send(attribute); });
}

void Console::State::resized() {
    const WORD now = attribute;
    toShown([now](auto& output) { output.resized(now); });
}

void Console::State::followSize() {
    const WORD now = attribute;
    toShown([now](auto& output) { output.followSize(now); });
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

// One line of the game told in lines, through the console's own line editing and echo, which
// ends it with its line end, so that what is told next starts on a line of its own. A line that
// starts with Ctrl-Z ends the input, as it does for any console program.
bool Console::State::readConsoleLine(std::string& bytes) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    if ((mode & (lineModes | keyModes)) != (lineModes | keyModes))
        changeKeyboardMode(input, mode | lineModes | keyModes);
    std::array<wchar_t, 1024> line;
    DWORD count = 0;
    if (!ReadConsoleW(input, line.data(), static_cast<DWORD>(line.size()), &count, nullptr) ||
        count == 0) {
        handler.awaitEndIfClosing();
        return false;
    }
    handler.awaitEndIfClosing();
    if (atLineStart && line[0] == endOfInputMark)
        return false;
    // A line longer than the buffer comes in several reads.
    atLineStart = line[count - 1] == L'\n';
    appendWideAsUtf8(bytes, line.data(), static_cast<int>(count));
    return true;
}

// The answer at the table, key by key, drawn in the question's row as it is typed: nothing is
// echoed by the console, so nothing moves outside the row, wherever Enter is pressed. A new size of
// the console is followed as it comes.
bool Console::State::readTypedLine(std::string& bytes) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    if ((mode & keyModes) != keyModes)
        changeKeyboardMode(input, mode | keyModes);
    answer.clear();
    showAnswer();
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!ReadConsoleInputW(input, &event, 1, &count) || count == 0) {
            handler.awaitEndIfClosing();
            return false;
        }
        if (event.EventType == WINDOW_BUFFER_SIZE_EVENT)
            resized();
        if (event.EventType != KEY_EVENT)
            continue;
        const AnswerKeys::Outcome outcome = answer.take(event.Event.KeyEvent);
        // Keys that came together are drawn together.
        if (outcome != AnswerKeys::Outcome::typing || !moreInputWaiting())
            showAnswer();
        if (outcome == AnswerKeys::Outcome::inputEnded)
            return false;
        if (outcome == AnswerKeys::Outcome::lineEnded) {
            bytes += answer.text();
            bytes += '\n';
            return true;
        }
    }
}

bool Console::State::moreInputWaiting() {
    DWORD waiting = 0;
    return GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0;
}

void Console::State::showAnswer() {
    CellOutput* cells = std::get_if<CellOutput>(&shown);
    if (cells == nullptr)
        return;
    const WORD now = attribute;
    handler.whileOpen([this, cells, now] {
        cells->showAnswer(answer.view(cells->answerRoom()));
        cells->send(now);
    });
}

bool Console::State::readInput(std::string& bytes) {
    if (inputIsConsole)
        return toldInLines() ? readConsoleLine(bytes) : readTypedLine(bytes);
    char buffer[4096];
    DWORD count = 0;
    // A pipe reports its end as an error, a file as a read of nothing.
    if (!ReadFile(input, buffer, sizeof buffer, &count, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
            readError = error;
        return false;
    }
    if (count == 0)
        return false;
    bytes.append(buffer, count);
    return true;
}

std::string Console::readWord() {
    State& s = *state;
    // Keys typed at the key waits and not used by them were never meant as this answer: they are
    // dropped, and with them any new size, which is looked at afresh. What is typed once the
    // question is shown counts.
    if (s.inputIsConsole && s.keyWaitSinceQuestion)
        s.dropKeysWaiting();
    s.keyWaitSinceQuestion = false;
    if (CellOutput* cells = std::get_if<CellOutput>(&s.shown))
        cells->startAnswer(s.attribute);
    sendPending();
    std::string word =
        s.words.next([&s](std::string& bytes) { return s.readInput(bytes); }, s.toldInLines());
    if (s.readError != 0) {
        restore();
        cannotRead(s.readError);
    }
    // Keys pressed on the console's keyboard while the words came from elsewhere answer nothing:
    // the question was not theirs, and a message still to come was not seen when they were
    // pressed.
    if (!s.inputIsConsole && !s.toldInLines())
        s.dropKeysWaiting();
    return word;
}

// The console keyboard: standard input when it is the console, else the console's own input,
// which is there even when standard input comes from a file or a pipe.
HANDLE Console::State::keyboardHandle() {
    if (!keyboard) {
        if (inputIsConsole) {
            keyboard = input;
        } else {
            HANDLE opened =
                CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            keyboard = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
        }
    }
    return *keyboard;
}

void Console::State::dropKeysWaiting() {
    HANDLE keys = keyboardHandle();
    if (keys == nullptr)
        return;
    FlushConsoleInputBuffer(keys);
    followSize();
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
    repeats = {code, key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0};
    return code;
}

// A key pressed while the notice stands in the table's place answers nothing the person has
// seen: it is no press, and the wait goes on until one comes with the table shown.
int Console::State::pressWhileTableShows(const INPUT_RECORD& event) {
    const int code = keyFromEvent(event);
    bool tableShown = true;
    toOutput([&tableShown](auto& output) { tableShown = output.showsTable(); });
    if (tableShown)
        return code;
    repeats.left = 0;
    return 0;
}

int Console::readKey() {
    State& s = *state;
    if (s.toldInLines())
        return unknown;
    sendPending();
    if (s.repeats.left > 0) {
        --s.repeats.left;
        return s.repeats.key;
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
        else if (const int code = s.pressWhileTableShows(event); code != 0)
            return code;
    }
}

void Console::setTitle(const std::string& title) {
    if (state->toldInLines())
        return;
    const std::wstring wide = wideFromUtf8(title);
    ControlHandler& handler = state->handler;
    handler.whileOpen([&handler, &wide] { handler.changeTitle(wide); });
}

void Console::restore() {
    setAttribute(attributes::terminalDefault);
    sendPending();
    State& s = *state;
    s.handler.whileOpen([&s] { s.toOutput([&s](auto& output) { output.giveBack(s.handler); }); });
}
