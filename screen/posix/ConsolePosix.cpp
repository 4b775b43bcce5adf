// The console on a POSIX terminal: ANSI escapes for the cursor and colours, UTF-8 for the code
// page 437 glyphs, standard input for words and the controlling terminal for single keys.
//
// What the program changes in the terminal (the key-read mode, the colours, the cursor's line, the
// window's title) is put back on every way out: the end of the game, and every signal that ends or
// suspends it (see PosixSignals.h). The waits for the person watch for what the handlers leave
// them: after a continue, and after a resize, they take the terminal back and show the whole
// picture again, as soon as the game is in front of the terminal again. A terminal smaller than
// the table shows a notice in its place until it is large enough; the game meanwhile goes on.
//
// Where the table cannot be shown (standard output no terminal, a terminal that cannot move its
// cursor) or the lines are asked for, the game is told in lines instead (PlainLines): then
// nothing of the terminal is touched, and no signal handler is installed, since there is nothing
// to give back.

#include "CharacterSet.h"
#include "CodePage437.h"
#include "ConsoleShared.h"
#include "GlyphWidthProbe.h"
#include "PlainLines.h"
#include "PosixSignals.h"
#include "SizeNotice.h"
#include "TerminalEncoder.h"
#include "TerminalPicture.h"
#include "TerminfoEntry.h"
#include "WordReader.h"
#include "screen/Console.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <memory>
#include <poll.h>
#include <span>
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

// The lines go wherever standard output goes, and standard output is all that is written to.
[[noreturn]] void cannotWriteLines(int error) {
    giveUp(std::string("cannot write to standard output: ") + std::strerror(error));
}

// The person's locale is asked, not kept: the program itself stays in the C locale. A locale that
// is not installed is not taken, and leaves the C locale's character set.
bool localeShowsGlyphs() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string kept = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "C");
    const std::string plain = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "");
    const std::string chosen = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, kept.c_str());
    return codesetShowsGlyphs(chosen, plain);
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

void writeLines(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + sent, text.size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN)
            waitUntilWritable(STDOUT_FILENO);
        else if (!(n < 0 && errno == EINTR))
            cannotWriteLines(n < 0 ? errno : EIO);
    }
}

// Standard input as it comes, from a terminal's own line editing, a pipe or a file; an input
// left non-blocking by another program is waited for.
bool readLines(std::string& bytes) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EAGAIN)
            readyWithin(STDIN_FILENO, -1);
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
}

// The bytes read are appended to the sequence.
void skipSequence(int fd, unsigned char introducer, std::string& sequence) {
    unsigned char byte = 0;
    if (introducer == 'O') {
        if (readyWithin(fd, sequenceGapMs) && readByte(fd, byte))
            sequence += static_cast<char>(byte);
        return;
    }
    // A control sequence runs up to its final byte, 0x40 to 0x7E.
    for (std::size_t i = 0; i < longestSequence && readyWithin(fd, sequenceGapMs); ++i) {
        if (!readByte(fd, byte))
            return;
        sequence += static_cast<char>(byte);
        if (byte >= 0x40 && byte <= 0x7E)
            return;
    }
}

bool continuesAKey(const std::vector<std::string>& keys, const std::string& start) {
    for (const std::string& key : keys)
        if (key.size() > start.size() && key.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

bool isAKey(const std::vector<std::string>& keys, const std::string& sequence) {
    for (const std::string& key : keys)
        if (key == sequence)
            return true;
    return false;
}

bool isFinalByte(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// What is left of a sequence that is none of the terminal's keys is read past by its form.
void finishSequence(int fd, std::string& sequence) {
    if (sequence.size() == 2 && (sequence[1] == '[' || sequence[1] == 'O')) {
        skipSequence(fd, static_cast<unsigned char>(sequence[1]), sequence);
        return;
    }
    if (sequence[1] != '[')
        return;
    for (std::size_t i = 2; i < sequence.size(); ++i)
        if (isFinalByte(sequence[i]))
            return;
    skipSequence(fd, '[', sequence);
}

// A key of the terminal's description is read to its last byte, whatever its form (the Linux
// console's F1 is ESC [ [ A).
int escapeKey(int fd, const std::vector<std::string>& keys, std::string& sequence) {
    sequence = "\x1b";
    unsigned char byte = 0;
    while (continuesAKey(keys, sequence) && readyWithin(fd, sequenceGapMs) && readByte(fd, byte)) {
        sequence += static_cast<char>(byte);
        if (isAKey(keys, sequence))
            return specialKey;
    }
    if (sequence.size() == 1) {
        if (!readyWithin(fd, sequenceGapMs) || !readByte(fd, byte))
            return 0x1B;
        sequence += static_cast<char>(byte);
    }
    finishSequence(fd, sequence);
    return specialKey;
}

// The rest of the bytes of the key press that began with the first: an escape sequence or a
// UTF-8 character is one key. The bytes of an escape sequence that were read are left in
// sequence.
int keyStartingWith(int fd, unsigned char first, const std::vector<std::string>& keys,
                    std::string& sequence) {
    sequence.clear();
    if (first == 0x1B)
        return escapeKey(fd, keys, sequence);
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
    // Every character is shown as its ASCII stand-in: asked for, or the terminal cannot show the
    // code page's glyphs, or draws its box characters two cells wide.
    bool asciiGlyphs = false;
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

    TerminfoEntry entry;
    // The terminal did not answer the width probe in time: an answer that comes late is no input.
    bool answerOwed = false;
    bool probed = false;

    WordReader words;
    bool keyboardOpened = false;
    termios keyReadMode{}; // unechoed, one key at a time
    bool inKeyRead = false;
    // A line is being typed at the question: the terminal holds what has been typed of it.
    bool inTypedLine = false;
    bool keyWaitSinceQuestion = false;
    // A typed line is being read at the question; its echo is kept to the rows from echoTop down.
    bool inQuestion = false;
    int echoTop = unknown;
    std::string titleSequence; // the push and the setting, sent again after a suspension
    bool titleOwed = false;    // the sequence goes out ahead of the next picture

    // Set when the game is told in lines; the terminal is then left alone, and what is written
    // for the table stays here, unsent.
    std::unique_ptr<PlainLines> lines;

    void takeTerminal(int input, int output);
    void wrapLine();
    int keyboard();
    void keepPicture();
    TerminalPicture::Width width() const;
    void noteTypedLines(int questionX, int questionY, int lines, bool plain, std::size_t longest);

    void readSize();
    int lastRow() const;
    std::string confinement();
    void confineEcho();
    std::string notice() const;
    bool sendFrame(const std::string& bytes);
    void showWhole();
    void attend();
    void stopUntilInFront();
    void dropHiddenLine();
    void forgetKeysUnread();
    void waitForInput(int fd);
    bool readInput(std::string& bytes);
    bool readFirstByte(int fd, unsigned char& byte);
    int keyWhileTableShows(int fd);
    void setKeyMode();
    void giveKeyModeBack();
    void probeGlyphWidth();
    int readOneKey(int fd);
    void dropLateAnswer();
};

Console::Console() : state(new State) {
    if (!linesChosen(::isatty(STDOUT_FILENO) != 0, false)) {
        state->takeTerminal(STDIN_FILENO, STDOUT_FILENO);
        return;
    }
    if (::fcntl(STDOUT_FILENO, F_GETFL) < 0)
        cannotWriteLines(errno);
    state->lines = std::make_unique<PlainLines>(writeLines, "\n");
}

Console::Console(int inputFd, int outputFd) : state(new State) {
    state->takeTerminal(inputFd, outputFd);
}

void Console::State::takeTerminal(int input, int output) {
    if (::fcntl(output, F_GETFL) < 0)
        cannotWrite(errno);
    inputFd = input;
    outputFd = output;
    asciiGlyphs = chosenOptions().ascii || !localeShowsGlyphs();
    posixSignals::Terminal& terminal = posixSignals::terminal();
    terminal.outputFd = output;
    terminal.keyboardFd = unknown;
    terminal.coloursChanged = 0;
    terminal.midLine = 0;
    terminal.titleShown = 0;
    terminal.titleLeft = 0;
    posixSignals::install();
    entry = TerminfoEntry::ofThisTerminal();
    wanted.describe(entry.description());
    shown.describe(entry.description());
    readSize();
    // The first picture goes whole on a cleared terminal.
    repaintOwed = true;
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

// Before the first character is written, which takes the glyphs the terminal can show.
void Console::setCursor(int x, int y) {
    state->probeGlyphWidth();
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
    const char32_t glyph =
        s.asciiGlyphs ? static_cast<char32_t>(asciiGlyph(character)) : codePage437Glyph(character);
    s.wanted.put(s.cursorX, s.cursorY, glyph, s.attribute);
    ++s.cursorX;
}

// A row's worth at a time, straight into the picture's row.
void Console::writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute) {
    State& s = *state;
    if (s.cursorX == unknown || s.cursorY == unknown || cells.empty())
        return;
    const GlyphTable& glyphs = s.asciiGlyphs ? asciiGlyphs() : codePage437Glyphs();
    s.attribute = static_cast<std::uint16_t>(baseAttribute | cells.back().attribute);
    while (!cells.empty()) {
        if (s.cursorX >= consoleColumns)
            s.wrapLine();
        const std::size_t x = static_cast<std::size_t>(s.cursorX);
        const std::size_t count =
            std::min(cells.size(), static_cast<std::size_t>(consoleColumns) - x);
        if (s.cursorY < TerminalPicture::rows) {
            const std::span<TerminalPicture::Cell> row = s.wanted.row(s.cursorY).subspan(x, count);
            for (std::size_t i = 0; i < count; ++i)
                row[i] = {glyphs[cells[i].character],
                          static_cast<std::uint16_t>(baseAttribute | cells[i].attribute)};
        }
        s.cursorX += static_cast<int>(count);
        cells = cells.subspan(count);
    }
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
    fits = columns >= consoleColumns && rows >= shownRows;
}

// The last row of the picture that the terminal shows.
int Console::State::lastRow() const {
    return (sizeKnown && rows < consoleRows ? rows : consoleRows) - 1;
}

// The echo of a typed line goes where the terminal's cursor goes: wrapped past the last column,
// moved down by the Enter, and scrolled below the last row however the line was edited. A scroll
// region from the question's row (or the row above it, on the last row) to the last keeps all of
// that below the table, where the rows it took are sent again once the line is read. Setting the
// region moves the cursor, which goes back to the question.
std::string Console::State::confinement() {
    const int x = wanted.cursorColumn(), y = wanted.cursorRow(), bottom = lastRow();
    if (!inQuestion || !fits || y == TerminalPicture::nowhere || y > bottom || bottom < 1)
        return {};
    echoTop = y < bottom ? y : bottom - 1;
    posixSignals::terminal().echoConfined = 1;
    const int column = x < consoleColumns ? x : consoleColumns - 1;
    return "\x1b[" + std::to_string(echoTop + 1) + ";" + std::to_string(bottom + 1) + "r\x1b[" +
           std::to_string(y + 1) + ";" + std::to_string(column + 1) + "H";
}

// Where the question's frame sent nothing, the region is set on its own.
void Console::State::confineEcho() {
    if (inQuestion && !posixSignals::terminal().echoConfined && !repaintOwed &&
        inForeground(outputFd))
        sendFrame(std::string());
}

// What a terminal too small for the table shows, centred, in the terminal's own colours.
std::string Console::State::notice() const {
    std::string bytes(TerminalPicture::largestChange, '\0');
    TerminalEncoder out(bytes.data(), bytes.size());
    out.clearTerminal();
    for (const NoticeLine& line : sizeNotice(programName(), columns, rows)) {
        const std::string text = asciiGlyphs ? asciiText(line.text) : line.text;
        out.moveTo(line.x, line.y);
        out.putText(text, widthOf(text));
    }
    bytes.resize(out.bytes().size());
    return bytes;
}

// Sends all of a picture, across partial writes and interrupted calls. A continue in its midst
// drops the rest (the terminal was someone else's meanwhile, and the whole picture is to be sent
// again): false then.
bool Console::State::sendFrame(const std::string& picture) {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    // A cut picture may have left an escape sequence open, which a cancel ends. A picture is sent
    // with the whole screen scrolling as it does at start; the echo's region comes after it.
    std::string bytes = frameCut ? "\x18" : "";
    if (terminal.echoConfined)
        bytes += "\x1b[r";
    terminal.echoConfined = 0;
    bytes += picture;
    bytes += confinement();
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
    if (terminal.titleLeft || titleOwed) {
        frame += titleSequence;
        terminal.titleShown = 1;
        terminal.titleLeft = 0;
        titleOwed = false;
    }
    frame += fits ? wanted.paint(width()) : notice();
    repaintOwed = !sendFrame(frame);
    if (fits && !repaintOwed)
        shown.catchUpWith(wanted);
    else
        shown.forget();
    // The picture leaves the pen in the colours that typed text is echoed in.
    terminal.coloursChanged = fits && attribute != defaultAttribute ? 1 : 0;
    terminal.midLine = 1;
}

void Console::say(std::string_view text) {
    if (state->lines)
        state->lines->say(text);
}

void Console::sendPending() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return;
    }
    s.probeGlyphWidth();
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
        s.shown.catchUpWith(s.wanted);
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
    if (!repaintOwed)
        return;
    if (!inForeground(outputFd)) {
        stopUntilInFront();
        return;
    }
    dropHiddenLine();
    showWhole();
    if (inKeyRead)
        setKeyMode();
}

// A job that needs its terminal while a shell holds it stops, as the system stops one that sets
// the terminal's modes from behind the shell, so that the shell's fg continues it: a shell gives
// the terminal to a job that runs without a continue, and the game would not learn of it until
// input came. Where nothing can continue the group (an orphaned one), the system drops the stop.
void Console::State::stopUntilInFront() {
    ::kill(0, SIGTTOU);
}

// The whole picture goes over the echo of what has been typed of the answer so far: what would be
// played is then what the screen shows, the bare question, and the unseen part is dropped.
void Console::State::dropHiddenLine() {
    if (inTypedLine)
        ::tcflush(inputFd, TCIFLUSH);
}

// Keys typed on the terminal while the words come from elsewhere are read by nothing, and their
// echo, wherever the cursor stood, may have gone over the table or scrolled it: they are dropped,
// and the next picture is sent whole.
void Console::State::forgetKeysUnread() {
    const int fd = keyboard();
    termios mode{};
    if (fd < 0 || !inForeground(fd) || ::tcgetattr(fd, &mode) != 0 || (mode.c_lflag & ECHO) == 0)
        return;
    ::tcflush(fd, TCIFLUSH);
    shown.forget();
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
    if (s.lines) {
        s.lines->send();
        return s.words.next(readLines);
    }
    s.dropLateAnswer();
    const bool typed = ::isatty(s.inputFd);
    // Keys typed at the key waits and not used by them were never shown: they are not to become
    // the unseen start of this answer. What is typed once the question is shown counts.
    if (typed && s.keyWaitSinceQuestion)
        ::tcflush(s.inputFd, TCIFLUSH);
    s.keyWaitSinceQuestion = false;
    s.inQuestion = typed;
    sendPending();
    s.confineEcho();
    const int questionX = s.cursorX, questionY = s.cursorY;
    // The terminal echoes the typed line, so where the cursor stands afterwards is its business.
    s.cursorX = s.cursorY = unknown;
    bool lineEnded = false;
    int lines = 0;
    bool plain = true;
    std::size_t longest = 0;
    s.inTypedLine = typed;
    std::string word = s.words.next([&](std::string& bytes) {
        // A finished line with no word on it has left the cursor below the question, where the
        // echo of the next one would scroll the table away: the table and the question come back
        // first. A part of a line (sent by the end-of-file key) stays as it was typed.
        if (typed && lineEnded && inForeground(s.outputFd))
            s.showWhole();
        const std::size_t before = bytes.size();
        const bool more = s.readInput(bytes);
        // The answer to the width probe, come during the first question, is no part of the line.
        if (s.answerOwed) {
            std::string fresh = bytes.substr(before);
            if (GlyphWidthProbe::dropReport(fresh)) {
                bytes.replace(before, std::string::npos, fresh);
                s.answerOwed = false;
            }
        }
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
    s.inTypedLine = false;
    s.inQuestion = false;
    s.answerOwed = false;
    // A word left from a line read before was echoed then: nothing more went over the table.
    if (typed && lines > 0 && posixSignals::terminal().echoConfined)
        s.shown.forgetRows(s.echoTop, s.lastRow());
    else if (typed && lines > 0)
        s.noteTypedLines(questionX, questionY, lines, plain, longest);
    else if (lines > 0)
        s.forgetKeysUnread();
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

// Only on a terminal that the game starts in front of: behind the shell the probe's write and
// read would stop it.
void Console::State::probeGlyphWidth() {
    if (probed)
        return;
    probed = true;
    // The ASCII table is as wide on every terminal, and the lines draw nothing: there is nothing
    // to find out.
    if (lines || asciiGlyphs || !::isatty(outputFd) || !inForeground(outputFd))
        return;
    const int fd = keyboard();
    posixSignals::Terminal& terminal = posixSignals::terminal();
    if (fd < 0 || !inForeground(fd) || ::tcgetattr(fd, &terminal.keyboardMode) != 0)
        return;
    keyReadMode = terminal.keyboardMode;
    keyReadMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keyReadMode.c_cc[VMIN] = 1;
    keyReadMode.c_cc[VTIME] = 0;
    setKeyMode();
    const GlyphWidthProbe::Width width = GlyphWidthProbe::ask(fd, outputFd);
    asciiGlyphs = width == GlyphWidthProbe::Width::wide;
    answerOwed = width == GlyphWidthProbe::Width::unanswered;
    // An answer slower than the wait comes unechoed as long as the mode stays: up to the first
    // read.
    if (!answerOwed)
        giveKeyModeBack();
}

// What came since the probe, a late answer with it, was typed before the game showed anything:
// it is dropped before the keyboard gets its mode back.
void Console::State::dropLateAnswer() {
    posixSignals::Terminal& terminal = posixSignals::terminal();
    if (!answerOwed || !terminal.keyModeSet)
        return;
    std::string pending;
    char buffer[256];
    for (ssize_t n = 1; n > 0 && readyWithin(terminal.keyboardFd, 0);) {
        n = ::read(terminal.keyboardFd, buffer, sizeof buffer);
        if (n > 0)
            pending.append(buffer, static_cast<std::size_t>(n));
    }
    if (GlyphWidthProbe::dropReport(pending))
        answerOwed = false;
    giveKeyModeBack();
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

// The answer to the width probe, come during the first key wait, is no key.
int Console::State::readOneKey(int fd) {
    for (;;) {
        unsigned char first = 0;
        if (!readFirstByte(fd, first))
            return unknown;
        std::string sequence;
        const int key = keyStartingWith(fd, first, entry.keySequences(), sequence);
        int column = 0;
        const bool report = answerOwed && GlyphWidthProbe::reportAt(sequence, 0, column) > 0;
        answerOwed = false;
        if (!report)
            return key;
    }
}

// A key pressed while the notice stands in the table's place answers nothing the person has
// seen: the wait goes on until a key is pressed with the table shown.
int Console::State::keyWhileTableShows(int fd) {
    for (;;) {
        const int key = readOneKey(fd);
        if (key == unknown || fits)
            return key;
    }
}

int Console::readKey() {
    State& s = *state;
    if (s.lines)
        return unknown;
    s.dropLateAnswer();
    sendPending();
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
    const int key = s.keyWhileTableShows(fd);
    s.inKeyRead = false;
    s.giveKeyModeBack();
    return key;
}

// Only where the title found can be put back: a title left standing after the game would be
// wrong.
void Console::setTitle(const std::string& title) {
    if (!state->entry.description().titleStack)
        return;
    std::string sequence = std::string(pushTitle) + "\x1b]2;";
    // A control character would end the sequence early.
    for (char c : state->asciiGlyphs ? asciiText(title) : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            sequence += c;
    sequence += '\a';
    state->titleSequence = sequence;
    // Sent with the first picture, so that the game's output stays one write per picture.
    state->titleOwed = true;
}

void Console::restore() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return;
    }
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
