// The console on a POSIX terminal: ANSI escapes for the cursor and colours, UTF-8 for the code
// page 437 glyphs, standard input for words and the controlling terminal for single keys.
//
// What the program changes in the terminal (the key-read mode, the colours, the cursor's line, the
// window's title) is put back by one async-signal-safe routine, leaveTerminal, on every way out:
// the end of the game, an interrupt, a termination or hang-up signal, and a suspension, after
// which enterTerminal takes the modes back and shows the last picture again.

#include "screen/CodePage437.h"
#include "screen/Console.h"
#include "screen/ConsoleShared.h"
#include "screen/TerminalEncoder.h"
#include "screen/TerminalPicture.h"
#include "screen/WordReader.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace consoleshared;

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// the silence after it.
constexpr int sequenceGapMs = 30;
constexpr std::size_t longestSequence = 32;
// xterm's title stack: the title found is pushed before the game's is set, and popped at the end.
constexpr const char* pushTitle = "\x1b[22;0t";
constexpr char popTitle[] = "\x1b[23;0t";

// Everything a signal handler may touch. The handlers only read it and make async-signal-safe
// calls (tcsetattr, write, sigaction, raise); the rest of the console keeps it current.
struct Terminal {
    int outputFd = STDOUT_FILENO;
    volatile std::sig_atomic_t keyboardFd = unknown;
    termios keyboardMode{}; // as found, put back after every key read
    termios keyReadMode{};  // unechoed, one key at a time
    volatile std::sig_atomic_t inKeyRead = 0;
    volatile std::sig_atomic_t coloursChanged = 0;
    volatile std::sig_atomic_t midLine = 0;
    // Two copies of the last picture: one is rendered while the other stays ready for a handler.
    std::array<std::string, 2> pictures;
    volatile std::sig_atomic_t readyPicture = unknown;
    // The push and the setting of the title, sent again when the game is continued.
    std::string titleSequence;
    volatile std::sig_atomic_t titleShown = 0;
    volatile std::sig_atomic_t titleLeft = 0; // popped by a suspension, to be shown again
};

Terminal terminal;

void writeQuietly(const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(terminal.outputFd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

// Gives the terminal back as the program found it: the keyboard's mode, the default colours and
// the cursor at the start of a line.
void leaveTerminal() {
    const int savedErrno = errno;
    if (terminal.inKeyRead)
        ::tcsetattr(terminal.keyboardFd, TCSANOW, &terminal.keyboardMode);
    const char* reset = "\x1b[0m\r\n";
    const std::size_t resetSize = 4, newlineSize = 2;
    if (terminal.coloursChanged)
        writeQuietly(reset, terminal.midLine ? resetSize + newlineSize : resetSize);
    else if (terminal.midLine)
        writeQuietly(reset + resetSize, newlineSize);
    if (terminal.titleShown)
        writeQuietly(popTitle, sizeof popTitle - 1);
    terminal.titleLeft = terminal.titleShown;
    terminal.coloursChanged = 0;
    terminal.midLine = 0;
    terminal.titleShown = 0;
    errno = savedErrno;
}

// The last picture, with the cursor where it stood and the colours it had.
void showPictureAgain() {
    if (terminal.readyPicture == unknown)
        return;
    const std::string& picture = terminal.pictures[terminal.readyPicture];
    writeQuietly(picture.data(), picture.size());
    terminal.coloursChanged = 1;
    terminal.midLine = 1;
}

// Takes the program's modes back after a suspension and shows the last picture again.
void enterTerminal() {
    const int savedErrno = errno;
    if (terminal.inKeyRead)
        ::tcsetattr(terminal.keyboardFd, TCSANOW, &terminal.keyReadMode);
    if (terminal.titleLeft)
        writeQuietly(terminal.titleSequence.data(), terminal.titleSequence.size());
    terminal.titleShown = terminal.titleLeft;
    showPictureAgain();
    errno = savedErrno;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// Delivers the signal again with its default action, at once: a handler runs with its own signal
// blocked, so that is lifted first.
void raiseByDefault(int signal) {
    setHandler(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

// The program ends as the signal asks, so its exit status is the signal's.
void onEndingSignal(int signal) {
    leaveTerminal();
    raiseByDefault(signal);
}

volatile std::sig_atomic_t continued = 0;

void onSuspend(int signal) {
    leaveTerminal();
    continued = 0;
    raiseByDefault(signal); // stops here until continued; the SIGCONT handler runs first
    // A process group with no shell to continue it (the game started straight by a terminal
    // window, say) is not stopped at all: then nothing else takes the terminal back.
    if (!continued)
        enterTerminal();
    setHandler(signal, onSuspend);
}

void onContinue(int) {
    continued = 1;
    enterTerminal();
}

// A signal that was ignored when the program started (under nohup, say) stays ignored.
void handleUnlessIgnored(int signal, void (*handler)(int)) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    setHandler(signal, handler);
}

void installHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        handleUnlessIgnored(signal, onEndingSignal);
    handleUnlessIgnored(SIGTSTP, onSuspend);
    setHandler(SIGCONT, onContinue);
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

void skipSequence(int fd, unsigned char introducer) {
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

// All the bytes of one key press: an escape sequence or a UTF-8 character is one key.
int readKeyBytes(int fd) {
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
    int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    for (unsigned char byte = 0; continuation > 0 && readyWithin(fd, sequenceGapMs); --continuation)
        if (!readByte(fd, byte))
            break;
    return first;
}

} // namespace

struct Console::State {
    int inputFd = STDIN_FILENO;
    TerminalEncoder pending;
    int cursorX = unknown, cursorY = unknown;
    std::uint16_t attribute = defaultAttribute;
    TerminalPicture picture;

    WordReader words;
    bool keyboardOpened = false;
    bool titlePending = false;
    std::string titleToSend; // goes out ahead of the next picture

    void wrapLine();
    int keyboard();
    void keepPicture();
};

Console::Console() : Console(STDIN_FILENO, STDOUT_FILENO) {}

Console::Console(int inputFd, int outputFd) : state(new State) {
    state->inputFd = inputFd;
    terminal.outputFd = outputFd;
    terminal.keyboardFd = unknown;
    terminal.readyPicture = unknown;
    terminal.coloursChanged = 0;
    terminal.midLine = 0;
    installHandlers();
    // Start on a clean terminal; the table then paints over it row by row.
    state->pending.clearTerminal();
}

void Console::StateDeleter::operator()(State* gone) const {
    if (gone->keyboardOpened && terminal.keyboardFd != gone->inputFd && terminal.keyboardFd >= 0)
        ::close(terminal.keyboardFd);
    terminal.keyboardFd = unknown;
    // The descriptors are the caller's; a signal after this finds nothing to write to.
    terminal.outputFd = unknown;
    terminal.readyPicture = unknown;
    delete gone;
}

void Console::setCursor(int x, int y) {
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    if (x == state->cursorX && y == state->cursorY)
        return;
    state->pending.moveTo(x, y);
    state->cursorX = x;
    state->cursorY = y;
}

void Console::setAttribute(std::uint16_t attribute) {
    state->attribute = attribute;
}

// The console wraps after column 79 whatever the terminal's width; a line break never scrolls
// except below the last row, where the cursor is moved instead.
void Console::State::wrapLine() {
    cursorX = 0;
    ++cursorY;
    if (cursorY < consoleRows) {
        pending.lineBreak();
    } else {
        cursorY = consoleRows - 1;
        pending.moveTo(0, cursorY);
    }
}

void Console::write(std::uint8_t character) {
    State& s = *state;
    if (s.cursorX >= consoleColumns)
        s.wrapLine();
    const char32_t glyph = codePage437Glyph(character);
    s.pending.put(glyph, s.attribute);
    if (s.cursorX != unknown) {
        s.picture.put(s.cursorX, s.cursorY, glyph, s.attribute);
        ++s.cursorX;
    }
}

void Console::State::keepPicture() {
    const int spare = terminal.readyPicture == 0 ? 1 : 0;
    picture.placeCursor(cursorX, cursorY);
    picture.setEchoAttribute(attribute);
    terminal.pictures[spare] = picture.render();
    terminal.readyPicture = spare;
}

void Console::sendPending() {
    State& s = *state;
    if (s.pending.bytes().empty() && s.titleToSend.empty())
        return;
    s.keepPicture();
    // Marked before it is sent: popping a title that was never pushed changes nothing.
    if (s.titlePending)
        terminal.titleShown = 1;
    s.titlePending = false;
    writeAll(terminal.outputFd, s.titleToSend + s.pending.take());
    s.titleToSend.clear();
    terminal.coloursChanged = s.pending.penIsDefault() ? 0 : 1;
    terminal.midLine = s.cursorX == 0 ? 0 : 1;
}

namespace {

// Standard input as it comes: a line at a time from a terminal, in blocks from a pipe or file.
bool readInput(int fd, std::string& bytes) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (!(n < 0 && errno == EINTR))
            return false;
    }
}

} // namespace

std::string Console::readWord() {
    sendPending();
    // The terminal echoes the typed line, so where the cursor stands afterwards is its business.
    state->cursorX = state->cursorY = unknown;
    const int input = state->inputFd;
    const bool typed = ::isatty(input);
    bool firstLine = true;
    return state->words.next([input, typed, &firstLine](std::string& bytes) {
        // A line with no word on it has left the cursor below the question, where the echo of
        // the next one would scroll the table away: the table and the question come back first.
        if (typed && !firstLine)
            showPictureAgain();
        firstLine = false;
        return readInput(input, bytes);
    });
}

int Console::State::keyboard() {
    if (!keyboardOpened) {
        keyboardOpened = true;
        const bool opened = !::isatty(inputFd);
        int fd = opened ? ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : inputFd;
        termios mode{};
        if (fd >= 0 && ::tcgetattr(fd, &mode) == 0)
            terminal.keyboardFd = fd;
        else if (opened && fd >= 0)
            ::close(fd);
    }
    return terminal.keyboardFd;
}

int Console::readKey() {
    sendPending();
    state->cursorX = state->cursorY = unknown;
    const int fd = state->keyboard();
    if (fd < 0)
        return unknown;
    // Taken afresh each time: the mode may have changed while the program was suspended.
    if (::tcgetattr(fd, &terminal.keyboardMode) != 0)
        return unknown;
    terminal.keyReadMode = terminal.keyboardMode;
    terminal.keyReadMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    terminal.keyReadMode.c_cc[VMIN] = 1;
    terminal.keyReadMode.c_cc[VTIME] = 0;
    // A handler that sees the flag must also see both modes.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal.inKeyRead = 1;
    ::tcsetattr(fd, TCSANOW, &terminal.keyReadMode);
    const int key = readKeyBytes(fd);
    ::tcsetattr(fd, TCSANOW, &terminal.keyboardMode);
    terminal.inKeyRead = 0;
    return key;
}

void Console::setTitle(const std::string& title) {
    std::string sequence = std::string(pushTitle) + "\x1b]2;";
    // A control character would end the sequence early.
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            sequence += c;
    sequence += '\a';
    terminal.titleSequence = sequence;
    // Sent with the first picture, so that the game's output stays one write per picture.
    state->titleToSend = sequence;
    state->titlePending = true;
}

void Console::restore() {
    sendPending();
    state->pending.forgetPen();
    state->cursorX = 0;
    leaveTerminal();
}
