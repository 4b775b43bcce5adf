// The console on a POSIX terminal: ANSI escapes for the cursor and colours, UTF-8 for the code
// page 437 glyphs, standard input for words and the controlling terminal for single keys.

#include "screen/CodePage437.h"
#include "screen/Console.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int consoleColumns = 80;
constexpr int consoleRows = 25;
constexpr std::uint16_t defaultAttribute = 7;
constexpr int unknown = -1;
constexpr int specialKey = 224;
// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// the silence after it.
constexpr int sequenceGapMs = 30;
constexpr std::size_t longestSequence = 32;

// Attribute colour bits run blue, green, red; ANSI colour numbers count red, green, blue.
int ansiColour(unsigned nibble) {
    return ((nibble & 4u) ? 1 : 0) | ((nibble & 2u) ? 2 : 0) | ((nibble & 1u) ? 4 : 0);
}

int foregroundCode(unsigned nibble) { return ((nibble & 8u) ? 90 : 30) + ansiColour(nibble); }
int backgroundCode(unsigned nibble) { return ((nibble & 8u) ? 100 : 40) + ansiColour(nibble); }

bool isBlank(char32_t glyph) { return glyph == U' ' || glyph == 0x00A0; }

bool isWordSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Sends all of a buffer, across partial writes and interrupted calls. A terminal that has gone
// away cannot be told anything more, so the program ends there, quietly.
void writeAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            std::_Exit(EXIT_FAILURE);
        }
    }
}

bool readyWithin(int fd, int milliseconds) {
    pollfd in{fd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&in, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    return n > 0 && (in.revents & POLLIN);
}

// One byte; false at end of input or on an error other than an interrupted call.
bool readByte(int fd, unsigned char& byte) {
    for (;;) {
        ssize_t n = ::read(fd, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace

struct Console::State {
    int outputFd = STDOUT_FILENO;
    int inputFd = STDIN_FILENO;
    std::string pending;

    int cursorX = unknown, cursorY = unknown;
    std::uint16_t attribute = defaultAttribute;
    int shownForeground = unknown, shownBackground = unknown; // unknown: the terminal's default

    std::string input;
    std::size_t inputPos = 0;
    bool inputEnded = false;

    int keyboardFd = unknown;
    bool keyboardOpened = false;

    void emitColoursFor(char32_t glyph);
    void wrapLine();
    bool fillInput();
    int keyboard();
    int readKeyBytes(int fd);
    void skipSequence(int fd, unsigned char introducer);
};

Console& Console::standardOutput() {
    static Console console;
    return console;
}

Console::Console() : state(std::make_unique<State>()) {
    // Start on a clean terminal; the table then paints over it row by row.
    state->pending = "\x1b[0m\x1b[H\x1b[2J";
}

Console::~Console() { restore(); }

void Console::setCursor(int x, int y) {
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x == state->cursorX && y == state->cursorY)
        return;
    state->pending += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
    state->cursorX = x;
    state->cursorY = y;
}

void Console::setAttribute(std::uint16_t attribute) { state->attribute = attribute; }

void Console::State::emitColoursFor(char32_t glyph) {
    if (attribute == defaultAttribute) {
        if (shownForeground != unknown || shownBackground != unknown)
            pending += "\x1b[0m";
        shownForeground = shownBackground = unknown;
        return;
    }
    const int foreground = foregroundCode(attribute & 0xFu);
    const int background = backgroundCode((attribute >> 4) & 0xFu);
    // The foreground of a blank is not seen, so a blank never asks for a new one.
    const bool newForeground = foreground != shownForeground && !isBlank(glyph);
    const bool newBackground = background != shownBackground;
    if (!newForeground && !newBackground)
        return;
    pending += "\x1b[";
    if (newForeground)
        pending += std::to_string(foreground);
    if (newForeground && newBackground)
        pending += ";";
    if (newBackground)
        pending += std::to_string(background);
    pending += "m";
    if (newForeground)
        shownForeground = foreground;
    shownBackground = background;
}

// The console wraps after column 79 whatever the terminal's width; a line break never scrolls
// except below the last row, where the cursor is moved instead.
void Console::State::wrapLine() {
    cursorX = 0;
    ++cursorY;
    if (cursorY < consoleRows) {
        pending += "\r\n";
    } else {
        cursorY = consoleRows - 1;
        pending += "\x1b[" + std::to_string(consoleRows) + ";1H";
    }
}

void Console::write(std::uint8_t character) {
    if (state->cursorX >= consoleColumns)
        state->wrapLine();
    const char32_t glyph = codePage437Glyph(character);
    state->emitColoursFor(glyph);
    appendUtf8(state->pending, glyph);
    if (state->cursorX != unknown)
        ++state->cursorX;
}

void Console::sendPending() {
    if (state->pending.empty())
        return;
    writeAll(state->outputFd, state->pending);
    state->pending.clear();
}

bool Console::State::fillInput() {
    if (inputEnded)
        return false;
    if (inputPos == input.size()) {
        input.clear();
        inputPos = 0;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(inputFd, buffer, sizeof buffer);
        if (n > 0) {
            input.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        inputEnded = true;
        return false;
    }
}

std::string Console::readWord() {
    sendPending();
    // The terminal echoes the typed line, so where the cursor stands afterwards is its business.
    state->cursorX = state->cursorY = unknown;
    State& s = *state;
    for (;;) {
        while (s.inputPos < s.input.size() && isWordSpace(s.input[s.inputPos]))
            ++s.inputPos;
        if (s.inputPos < s.input.size())
            break;
        if (!s.fillInput())
            return "";
    }
    std::string word;
    for (;;) {
        std::size_t end = s.inputPos;
        while (end < s.input.size() && !isWordSpace(s.input[end]))
            ++end;
        word.append(s.input, s.inputPos, end - s.inputPos);
        s.inputPos = end;
        if (end < s.input.size() || !s.fillInput())
            return word;
    }
}

int Console::State::keyboard() {
    if (!keyboardOpened) {
        keyboardOpened = true;
        if (::isatty(STDIN_FILENO))
            keyboardFd = STDIN_FILENO;
        else
            keyboardFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return keyboardFd;
}

void Console::State::skipSequence(int fd, unsigned char introducer) {
    unsigned char byte = 0;
    if (introducer == 'O') {
        if (readyWithin(fd, sequenceGapMs))
            readByte(fd, byte);
        return;
    }
    // A control sequence runs up to its final byte, 0x40 to 0x7E.
    for (std::size_t i = 0; i < longestSequence && readyWithin(fd, sequenceGapMs); ++i)
        if (!readByte(fd, byte) || (byte >= 0x40 && byte <= 0x7E))
            return;
}

int Console::State::readKeyBytes(int fd) {
    unsigned char first = 0;
    if (!readByte(fd, first))
        return unknown;
    if (first == 0x1B) {
        if (!readyWithin(fd, sequenceGapMs))
            return first;
        unsigned char next = 0;
        if (!readByte(fd, next))
            return first;
        if (next == '[' || next == 'O')
            skipSequence(fd, next);
        return specialKey;
    }
    // A UTF-8 character arrives as one lead byte and its continuation bytes.
    int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    for (unsigned char byte = 0; continuation > 0 && readyWithin(fd, sequenceGapMs); --continuation)
        if (!readByte(fd, byte))
            break;
    return first;
}

int Console::readKey() {
    sendPending();
    state->cursorX = state->cursorY = unknown;
    const int fd = state->keyboard();
    termios saved{};
    if (fd < 0 || ::tcgetattr(fd, &saved) != 0)
        return unknown;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
    const int key = state->readKeyBytes(fd);
    ::tcsetattr(fd, TCSANOW, &saved);
    return key;
}

void Console::waitForKey() {
    // A terminal sends bytes only for keys that mean something, so every press ends the wait.
    readKey();
}

void Console::restore() {
    setAttribute(defaultAttribute);
    state->emitColoursFor(U' ');
    if (state->cursorX != 0)
        state->pending += "\r\n";
    state->cursorX = 0;
    sendPending();
}
