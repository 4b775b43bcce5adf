// The console on a POSIX terminal: ANSI escapes for the cursor and colours, UTF-8 for the code
// page 437 glyphs, standard input for words and the controlling terminal for single keys.
//
// What the program changes in the terminal (the key-read mode, the colours, the cursor's line, the
// window's title) is put back on every way out: the end of the game, and every signal that ends or
// suspends it (see PosixSignals.h). The waits for the person watch for what the handlers leave
// them: after a continue, and after a resize, they take the terminal back and show the whole
// picture again, as soon as the game is in front of the terminal again. A terminal smaller than
// the table shows a notice in its place until it is large enough; the game meanwhile goes on.

#include "CodePage437.h"
#include "ConsoleShared.h"
#include "PosixSignals.h"
#include "SizeNotice.h"
#include "TerminalEncoder.h"
#include "TerminalPicture.h"
#include "WordReader.h"
#include "screen/Console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace consoleshared;

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// the silence after it.
constexpr int sequenceGapMs = 30;
constexpr std::size_t longestSequence = 32;
// xterm's title stack: the title found is pushed before the game's is set, and popped at the end.
constexpr const char* pushTitle = "\x1b[22;0t";

using posixSignals::Output;

std::string programName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return ::getprogname();
#endif
}

// Ends the program with one line on standard error, for a terminal it cannot show the game on.
[[noreturn]] void giveUp(const std::string& why) {
    posixSignals::leaveTerminal(Output::NeverWait);
    const std::string line = programName() + ": " + why + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(EXIT_FAILURE);
}

[[noreturn]] void cannotWrite(int error) {
    giveUp(std::string("cannot write to the terminal: ") + std::strerror(error));
}

// A terminal that cannot move its cursor cannot show the table at all.
void refuseDumbTerminal() {
    const char* type = std::getenv("TERM");
    if (type != nullptr && std::strcmp(type, "dumb") == 0)
        giveUp("this terminal (TERM=dumb) cannot show the table");
}

// In front of its terminal, or writing elsewhere than to a terminal.
bool inForeground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group < 0 || group == ::getpgrp();
}

void waitUntilWritable(int fd) {
    pollfd out{fd, POLLOUT, 0};
    while (::poll(&out, 1, -1) < 0 && errno == EINTR) {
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

// The rest of the bytes of the key press that began with the first: an escape sequence or a
// UTF-8 character is one key.
int keyStartingWith(int fd, unsigned char first) {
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
    int outputFd = STDOUT_FILENO;
    int cursorX = unknown, cursorY = unknown;
    std::uint16_t attribute = defaultAttribute;
    // What the program has written, and what the terminal is known to show: only the difference
    // is sent.
    TerminalPicture wanted, shown;
    std::vector<char> frameBytes = std::vector<char>(TerminalPicture::largestChange);

    // The terminal's size as last read, and whether the table fits in it.
    int columns = consoleColumns, rows = consoleRows;
    bool sizeKnown = false;
    bool fits = true;
    // What the terminal shows is not the picture (or the notice in its place), or not all of it.
    bool repaintOwed = false;
    bool frameCut = false;

    WordReader words;
    bool keyboardOpened = false;
    termios keyReadMode{}; // unechoed, one key at a time
    bool inKeyRead = false;
    bool keyWaitSinceQuestion = false;
    std::string titleSequence; // the push and the setting, sent again after a suspension
    bool titleOwed = false;    // the sequence goes out ahead of the next picture

    void wrapLine();
    int keyboard();
    void keepPicture();
    TerminalPicture::Width width() const;
    void noteTypedLines(int questionX, int questionY, int lines, bool plain, std::size_t longest);

    void readSize();
    std::string notice() const;
    bool sendFrame(const std::string& bytes);
    void showWhole();
    void attend();
    void waitForInput(int fd);
    bool readInput(std::string& bytes);
    bool readFirstByte(int fd, unsigned char& byte);
    void setKeyMode();
    void giveKeyModeBack();
};

Console::Console() : Console(STDIN_FILENO, STDOUT_FILENO) {
    refuseDumbTerminal();
}

Console::Console(int inputFd, int outputFd) : state(new State) {
    if (::fcntl(outputFd, F_GETFL) < 0)
        cannotWrite(errno);
    state->inputFd = inputFd;
    state->outputFd = outputFd;
    posixSignals::Terminal& terminal = posixSignals::terminal();
    terminal.outputFd = outputFd;
    terminal.keyboardFd = unknown;
    terminal.coloursChanged = 0;
    terminal.midLine = 0;
    terminal.titleShown = 0;
    terminal.titleLeft = 0;
    posixSignals::install();
    state->readSize();
    // The first picture goes whole on a cleared terminal.
    state->repaintOwed = true;
}

void Console::StateDeleter::operator()(State* gone) const {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    if (gone->keyboardOpened && terminal.keyboardFd != gone->inputFd && terminal.keyboardFd >= 0)
        ::close(terminal.keyboardFd);
    terminal.keyboardFd = unknown;
    // The descriptors are the caller's; a signal after this finds nothing to write to.
    terminal.outputFd = unknown;
    delete gone;
}

void Console::setCursor(int x, int y) {
    state->cursorX = x < 0 ? 0 : x;
    state->cursorY = y < 0 ? 0 : y;
}

void Console::setAttribute(std::uint16_t attribute) {
    state->attribute = attribute;
}

// The console wraps after column 79 whatever the terminal's width; below the last row the line
// starts again instead.
void Console::State::wrapLine() {
    cursorX = 0;
    if (cursorY < consoleRows - 1)
        ++cursorY;
}

// Where the cursor is not known (after a read, before it is set), there is nowhere to write.
void Console::write(std::uint8_t character) {
    State& s = *state;
    if (s.cursorX == unknown || s.cursorY == unknown)
        return;
    if (s.cursorX >= consoleColumns)
        s.wrapLine();
    s.wanted.put(s.cursorX, s.cursorY, codePage437Glyph(character), s.attribute);
    ++s.cursorX;
}

// Typed text is echoed where the cursor is left, in the colours in force.
void Console::State::keepPicture() {
    wanted.placeCursor(cursorX, cursorY);
    wanted.setEchoAttribute(attribute);
}

// Rows are erased to their end in a colour, and their cells shifted, only on a terminal whose
// lines end where the picture's do.
TerminalPicture::Width Console::State::width() const {
    return sizeKnown && columns == consoleColumns ? TerminalPicture::Width::exactlyThePicture
                                                  : TerminalPicture::Width::unknown;
}

// A terminal that tells no size is taken to be large enough.
void Console::State::readSize() {
    winsize size{};
    if (::ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        fits = true;
        sizeKnown = false;
        return;
    }
    sizeKnown = true;
    columns = size.ws_col;
    rows = size.ws_row;
    fits = columns >= consoleColumns && rows >= consoleRows;
}

// What a terminal too small for the table shows, centred, in the terminal's own colours.
std::string Console::State::notice() const {
    std::string bytes(TerminalPicture::largestChange, '\0');
    TerminalEncoder out(bytes.data(), bytes.size());
    out.clearTerminal();
    for (const NoticeLine& line : sizeNotice(programName(), columns, rows)) {
        out.moveTo(line.x, line.y);
        out.putText(line.text, widthOf(line.text));
    }
    bytes.resize(out.bytes().size());
    return bytes;
}

// Sends all of a picture, across partial writes and interrupted calls. A continue in its midst
// drops the rest (the terminal was someone else's meanwhile, and the whole picture is to be sent
// again): false then.
bool Console::State::sendFrame(const std::string& bytes) {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    const int continues = posixSignals::continues();
    terminal.midFrame = 1;
    std::size_t sent = 0;
    while (sent < bytes.size() && posixSignals::continues() == continues) {
        const ssize_t n = ::write(outputFd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN)
            waitUntilWritable(outputFd);
        else if (!(n < 0 && errno == EINTR))
            cannotWrite(n < 0 ? errno : EIO);
    }
    terminal.midFrame = 0;
    frameCut = sent < bytes.size();
    return !frameCut;
}

// The whole picture, or the notice in its place, on the terminal cleared of whatever it shows.
void Console::State::showWhole() {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    std::string frame;
    if (frameCut)
        frame += "\x18"; // ends an escape sequence that the cut picture left open
    if (terminal.titleLeft || titleOwed) {
        frame += titleSequence;
        terminal.titleShown = 1;
        terminal.titleLeft = 0;
        titleOwed = false;
    }
    frame += fits ? wanted.paint(width()) : notice();
    repaintOwed = !sendFrame(frame);
    if (fits && !repaintOwed)
        shown = wanted;
    else
        shown.forget();
    // The picture leaves the pen in the colours that typed text is echoed in.
    terminal.coloursChanged = fits && attribute != defaultAttribute ? 1 : 0;
    terminal.midLine = 1;
}

void Console::sendPending() {
    State& s = *state;
    s.keepPicture();
    posixSignals::Terminal& terminal = posixSignals::terminal();
    // Marked before it is sent: popping a title that was never pushed changes nothing.
    if (s.titleOwed)
        terminal.titleShown = 1;
    // Behind the shell, the game leaves the terminal alone until it is in front again.
    if (!inForeground(s.outputFd)) {
        s.repaintOwed = true;
        return;
    }
    if (s.repaintOwed) {
        s.showWhole();
        return;
    }
    // The picture is kept for when the terminal is large enough; the notice stays meanwhile.
    if (!s.fits)
        return;
    // A key typed between two reads is echoed wherever the cursor stands and moves it on, unseen
    // here: every frame that sends anything starts from an absolute move.
    if (s.wanted.isShownBy(s.shown) && !s.titleOwed)
        return;
    s.shown.forgetCursor();
    const std::size_t size =
        s.wanted.changesInto(s.shown, s.width(), s.frameBytes.data(), s.frameBytes.size());
    if (size == 0 && !s.titleOwed)
        return;
    const std::string frame =
        (s.titleOwed ? s.titleSequence : std::string()) + std::string(s.frameBytes.data(), size);
    s.titleOwed = false;
    s.repaintOwed = !s.sendFrame(frame);
    if (!s.repaintOwed)
        s.shown = s.wanted;
    terminal.coloursChanged = s.attribute == defaultAttribute ? 0 : 1;
    terminal.midLine = s.cursorX == 0 ? 0 : 1;
}

// Does what the signal handlers left to do: after a continue or a resize, the whole picture is
// shown again, and the key-read mode taken again, once the game is in front of the terminal.
void Console::State::attend() {
    const posixSignals::Events events = posixSignals::takeEvents();
    if (events.resized)
        readSize();
    if (events.resized || events.continued)
        repaintOwed = true;
    if (!repaintOwed || !inForeground(outputFd))
        return;
    showWhole();
    if (inKeyRead)
        setKeyMode();
}

// Until the descriptor has something to read (or an end or error to report).
void Console::State::waitForInput(int fd) {
    for (;;) {
        attend();
        pollfd watched[2] = {{fd, POLLIN, 0}, {posixSignals::eventDescriptor(), POLLIN, 0}};
        const int n = ::poll(watched, 2, -1);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        if (n > 0 && watched[0].revents != 0) {
            attend();
            return;
        }
    }
}

// Standard input as it comes: a line at a time from a terminal, in blocks from a pipe or file.
// An input left non-blocking by another program is waited for like any other.
bool Console::State::readInput(std::string& bytes) {
    char buffer[4096];
    for (;;) {
        waitForInput(inputFd);
        const ssize_t n = ::read(inputFd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (!(n < 0 && (errno == EINTR || errno == EAGAIN)))
            return false;
    }
}

std::string Console::readWord() {
    State& s = *state;
    const bool typed = ::isatty(s.inputFd);
    // Keys typed at the key waits and not used by them were never shown: they are not to become
    // the unseen start of this answer. What is typed once the question is shown counts.
    if (typed && s.keyWaitSinceQuestion)
        ::tcflush(s.inputFd, TCIFLUSH);
    s.keyWaitSinceQuestion = false;
    sendPending();
    const int questionX = s.cursorX, questionY = s.cursorY;
    // The terminal echoes the typed line, so where the cursor stands afterwards is its business.
    s.cursorX = s.cursorY = unknown;
    bool lineEnded = false;
    int lines = 0;
    bool plain = true;
    std::size_t longest = 0;
    std::string word = s.words.next([&](std::string& bytes) {
        // A finished line with no word on it has left the cursor below the question, where the
        // echo of the next one would scroll the table away: the table and the question come back
        // first. A part of a line (sent by the end-of-file key) stays as it was typed.
        if (typed && lineEnded && inForeground(s.outputFd))
            s.showWhole();
        const std::size_t before = bytes.size();
        const bool more = s.readInput(bytes);
        lineEnded = more && !bytes.empty() && bytes.back() == '\n';
        ++lines;
        std::size_t length = 0;
        for (std::size_t i = before; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            plain = plain && ((c >= 0x20 && c < 0x7F) || c == '\n');
            length += c == '\n' ? 0 : 1;
        }
        longest = length > longest ? length : longest;
        return more;
    });
    // A word left from a line read before was echoed then: nothing more went over the table.
    if (typed && lines > 0)
        s.noteTypedLines(questionX, questionY, lines, plain, longest);
    return word;
}

// The echo of a typed line went over the question's row and moved the cursor to the next; a
// line that was long, held characters that are not shown one cell each, or was not the only
// one may have wrapped or scrolled the terminal, and the picture shown again went over all.
void Console::State::noteTypedLines(int questionX, int questionY, int lines, bool plain,
                                    std::size_t longest) {
    const bool onTheRow = questionX != unknown && questionY != unknown &&
                          questionY < consoleRows - 1 &&
                          static_cast<std::size_t>(questionX) + longest < consoleColumns;
    if (lines == 1 && plain && onTheRow)
        shown.forgetRows(questionY, questionY + 1);
    else
        shown.forget();
}

int Console::State::keyboard() {
    posixSignals::Terminal& terminal = posixSignals::terminal();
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

// With the signals held back, so that a handler sees the mode and its flag agree.
void Console::State::setKeyMode() {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    if (!terminal.keyModeSet && ::tcsetattr(terminal.keyboardFd, TCSANOW, &keyReadMode) == 0)
        terminal.keyModeSet = 1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void Console::State::giveKeyModeBack() {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    if (terminal.keyModeSet)
        ::tcsetattr(terminal.keyboardFd, TCSANOW, &terminal.keyboardMode);
    terminal.keyModeSet = 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool Console::State::readFirstByte(int fd, unsigned char& byte) {
    for (;;) {
        waitForInput(fd);
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1)
            return true;
        if (!(n < 0 && (errno == EINTR || errno == EAGAIN)))
            return false;
    }
}

int Console::readKey() {
    sendPending();
    State& s = *state;
    s.cursorX = s.cursorY = unknown;
    const int fd = s.keyboard();
    if (fd < 0)
        return unknown;
    s.keyWaitSinceQuestion = true;
    posixSignals::Terminal& terminal = posixSignals::terminal();
    // Taken afresh each time: the mode may have changed while the program was suspended.
    if (::tcgetattr(fd, &terminal.keyboardMode) != 0)
        return unknown;
    s.keyReadMode = terminal.keyboardMode;
    s.keyReadMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    s.keyReadMode.c_cc[VMIN] = 1;
    s.keyReadMode.c_cc[VTIME] = 0;
    s.inKeyRead = true;
    // Behind the shell the mode is left alone; the wait takes it once the game is in front.
    if (inForeground(fd))
        s.setKeyMode();
    unsigned char first = 0;
    const int key = s.readFirstByte(fd, first) ? keyStartingWith(fd, first) : unknown;
    s.inKeyRead = false;
    s.giveKeyModeBack();
    return key;
}

void Console::setTitle(const std::string& title) {
    std::string sequence = std::string(pushTitle) + "\x1b]2;";
    // A control character would end the sequence early.
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            sequence += c;
    sequence += '\a';
    state->titleSequence = sequence;
    // Sent with the first picture, so that the game's output stays one write per picture.
    state->titleOwed = true;
}

void Console::restore() {
    State& s = *state;
    // The colours and the line are put back below: of what is pending only the picture goes out.
    s.attribute = s.shown.echo();
    s.cursorX = s.shown.cursorColumn();
    s.cursorY = s.shown.cursorRow();
    sendPending();
    posixSignals::leaveTerminal(posixSignals::Output::Wait);
    // The terminal's cursor is on a line of its own now, in the terminal's own colours: a later
    // send has no cause to move it.
    s.cursorX = s.cursorY = unknown;
    s.attribute = defaultAttribute;
    s.wanted.placeCursor(TerminalPicture::nowhere, TerminalPicture::nowhere);
    s.wanted.setEchoAttribute(defaultAttribute);
    s.shown = s.wanted;
    s.repaintOwed = false;
}
