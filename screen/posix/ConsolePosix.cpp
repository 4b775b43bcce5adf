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
//
// The console is made of parts, each with a concern of its own: the frames sent (FrameOutput),
// the terminal's size (TerminalSize), single keys (KeyInput), the typed line (TypedLine), the
// waits (InputWait) and whether the terminal has drawn the last picture (StatusPacing); what the
// signal handlers give back is kept by TerminalHandback.
//
// The line typed at the question is edited and echoed here, not by the terminal: the keyboard is
// read unechoed, a key at a time, at the question as at the key waits, so that the terminal's
// answers to the status requests never show and never join the line.

#include "CharacterSet.h"
#include "CodePage437.h"
#include "ConsoleShared.h"
#include "FrameOutput.h"
#include "InputWait.h"
#include "JobControl.h"
#include "KeyInput.h"
#include "OutputWrite.h"
#include "PlainLines.h"
#include "PosixSignals.h"
#include "ScreenReader.h"
#include "StatusPacing.h"
#include "TerminalFailure.h"
#include "TerminalHandback.h"
#include "TerminalSize.h"
#include "TerminfoEntry.h"
#include "TypedLine.h"
#include "screen/Attributes.h"
#include "screen/Console.h"
#include "screen/TableSize.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <langinfo.h>
#include <memory>
#include <poll.h>
#include <span>
#include <string>
#include <unistd.h>

namespace {

using namespace consoleshared;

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

void writeLines(const std::string& text) {
    writeAllWhile(STDOUT_FILENO, text, nullptr, 0, cannotWriteLines);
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
        if (n == 0)
            return false;
        if (errno == EAGAIN) {
            InputWait::readyWithin(STDIN_FILENO, -1);
        } else if (errno != EINTR) {
            readFailed(STDIN_FILENO, errno);
            return false;
        }
    }
}

} // namespace

struct Console::State {
    State()
        : frames(size, typed.echo(), status), waits([this] { attend(); }, [this] { return due(); }),
          keys(waits, status) {}

    // The descriptors the console was handed: the words come from one, the pictures go to the
    // other.
    struct Descriptors {
        int input = STDIN_FILENO, output = STDOUT_FILENO;
    } handedIn;
    int cursorX = unknown, cursorY = unknown;
    std::uint16_t attribute = attributes::terminalDefault;
    // Every character is shown as its ASCII stand-in: asked for, or the terminal cannot show the
    // code page's glyphs, or draws its box characters two cells wide.
    bool asciiGlyphs = false;
    TerminalSize size;
    TypedLine typed;
    StatusPacing status;
    FrameOutput frames;
    InputWait waits;
    KeyInput keys;
    // Set when the game is told in lines; the terminal is then left alone, and what is written
    // for the table stays here, unsent.
    std::unique_ptr<PlainLines> lines;

    void takeTerminal(int input, int output);
    void wrapLine();
    void showWhole() { frames.showWhole(attribute, asciiGlyphs); }
    void attend();
    // A picture held, or a repaint owed, goes at the latest when the patience runs out.
    int due() { return frames.holdsFrame() || frames.owesRepaint() ? status.dueWithinMs() : -1; }
    void forgetKeysUnread();
    void beginQuestion(bool typed);
    bool readTypedPiece(std::string& bytes, bool typed);
    bool editLine(std::string& bytes);
    void showEcho();
    void noteEcho(bool typed);
    void probeGlyphWidth();
};

Console::Console() : state(new State) {
    // Checked before anything is opened, which would take the descriptor's number.
    if (::fcntl(STDIN_FILENO, F_GETFL) < 0)
        cannotRead(errno);
    if (!linesChosen(::isatty(STDOUT_FILENO) != 0, screenReaderOn(STDOUT_FILENO))) {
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
    handedIn = {input, output};
    asciiGlyphs = chosenOptions().ascii || !localeShowsGlyphs();
    TerminalHandback::ofThisProcess().takeOutput(output);
    posixSignals::install();
    const TerminfoEntry entry = TerminfoEntry::ofThisTerminal();
    frames.take(output, entry.description());
    keys.take(input, output, entry.keySequences());
    status.useKeyboard(::isatty(input) != 0);
    size.read(handedIn.output);
}

void Console::StateDeleter::operator()(State* gone) const {
    const int keyboard = TerminalHandback::ofThisProcess().letGo();
    if (gone->keys.openedItsOwn() && keyboard != gone->handedIn.input && keyboard >= 0)
        ::close(keyboard);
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
    if (cursorY < table::rows - 1)
        ++cursorY;
}

// Where the cursor is not known (after a read, before it is set), there is nowhere to write.
void Console::write(std::uint8_t character) {
    State& s = *state;
    if (s.cursorX == unknown || s.cursorY == unknown)
        return;
    if (s.cursorX >= table::columns)
        s.wrapLine();
    const char32_t glyph =
        s.asciiGlyphs ? static_cast<char32_t>(asciiGlyph(character)) : codePage437Glyph(character);
    s.frames.put(s.cursorX, s.cursorY, glyph, s.attribute);
    ++s.cursorX;
}

// A row's worth at a time, straight into the picture's row; whole rows from a row's start, as the
// screen hands them over, all at once.
void Console::writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute,
                         Rows changed) {
    State& s = *state;
    if (s.cursorX == unknown || s.cursorY == unknown || cells.empty())
        return;
    const GlyphTable& glyphs = s.asciiGlyphs ? asciiGlyphs() : codePage437Glyphs();
    s.attribute = static_cast<std::uint16_t>(baseAttribute | cells.back().attribute);
    const auto rows = static_cast<int>(cells.size() / table::columns);
    if (s.cursorX == 0 && cells.size() % table::columns == 0 &&
        s.cursorY + rows <= TerminalPicture::rows) {
        s.frames.putRows(s.cursorY, cells, glyphs, baseAttribute, changed);
        s.cursorY += rows - 1;
        s.cursorX = table::columns;
        return;
    }
    while (!cells.empty()) {
        if (s.cursorX >= table::columns)
            s.wrapLine();
        const std::size_t x = static_cast<std::size_t>(s.cursorX);
        const std::size_t count =
            std::min(cells.size(), static_cast<std::size_t>(table::columns) - x);
        if (s.cursorY < TerminalPicture::rows)
            s.frames.putCells(s.cursorX, s.cursorY, cells.first(count), glyphs, baseAttribute);
        s.cursorX += static_cast<int>(count);
        cells = cells.subspan(count);
    }
}

void Console::say(std::string_view text) {
    if (state->lines)
        state->lines->say(text);
}

bool Console::tellsLines() const {
    return state->lines != nullptr;
}

void Console::sendPending() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return;
    }
    s.probeGlyphWidth();
    s.frames.keepPicture(s.cursorX, s.cursorY, s.attribute);
    s.frames.sendPending(s.attribute, s.cursorX, s.asciiGlyphs);
}

// Does what the signal handlers left to do: after a continue or a resize, the whole picture is
// shown again, and the key-read mode taken again, once the game is in front of the terminal.
// A picture held while the terminal draws the last one goes once it has, as it stands then.
void Console::State::attend() {
    const posixSignals::Events events = posixSignals::takeEvents();
    if (events.resized)
        size.read(handedIn.output);
    if (events.continued)
        status.forget();
    if (events.resized || events.continued)
        frames.oweRepaint();
    if (!frames.owesRepaint() && !frames.holdsFrame())
        return;
    if (!inForeground(handedIn.output)) {
        stopUntilInFront();
        return;
    }
    keys.retakeKeyMode();
    if (status.holdsFrames())
        return;
    if (!frames.owesRepaint()) {
        frames.sendHeld();
        return;
    }
    if (typed.dropHiddenLine())
        keys.dropTypedAhead();
    showWhole();
}

// Keys typed on the terminal while the words come from elsewhere are read by nothing, and their
// echo, wherever the cursor stood, may have gone over the table or scrolled it: they are dropped,
// and the next picture is sent whole.
void Console::State::forgetKeysUnread() {
    const int fd = keys.keyboard();
    termios mode{};
    if (fd < 0 || !inForeground(fd) || ::tcgetattr(fd, &mode) != 0 || (mode.c_lflag & ECHO) == 0)
        return;
    ::tcflush(fd, TCIFLUSH);
    frames.forgetShown();
}

// Keys typed at the key waits count for nothing here; the question's own picture is sent once
// the keyboard is in the mode that the line is edited in.
void Console::State::beginQuestion(bool typedHere) {
    keys.dropLateAnswer();
    const bool edited = typedHere && keys.takeKeyMode();
    if (typed.beginAnswer(typedHere, cursorX, cursorY))
        keys.dropTypedAhead();
    if (edited)
        typed.editor().useModes(TerminalHandback::ofThisProcess().keyboardMode());
}

// The answer to the width probe, come during the first question, is no part of the line.
bool Console::State::readTypedPiece(std::string& bytes, bool typedHere) {
    const std::size_t before = bytes.size();
    const bool more = typedHere ? editLine(bytes) : waits.readSome(handedIn.input, bytes);
    if (!typedHere && keys.awaitsAnswer()) {
        std::string fresh = bytes.substr(before);
        if (keys.dropAnswerFrom(fresh))
            bytes.replace(before, std::string::npos, fresh);
    }
    typed.tally(bytes, before);
    return more;
}

// A key at a time up to the Enter, shown once the keys typed so far are taken, so that keys typed
// together are echoed together. What was shown of a line with no word on it goes when the next
// is begun. Keys that come before the question is shown (while its picture is held) are typed
// ahead of it, and dropped as those typed at the key waits are; under the notice they are taken,
// unseen, as the game goes on there.
bool Console::State::editLine(std::string& bytes) {
    LineEditor& editor = typed.editor();
    showEcho();
    for (std::string press; keys.readPress(press);) {
        if (frames.pictureToCome())
            continue;
        const LineEditor::Outcome outcome = editor.take(press);
        if (outcome == LineEditor::Outcome::endOfInput)
            return false;
        if (outcome == LineEditor::Outcome::ended || !keys.moreTyped())
            showEcho();
        if (outcome == LineEditor::Outcome::ended) {
            bytes += editor.text() + "\n";
            editor.clear();
            return true;
        }
    }
    return false;
}

// Characters to erase that scrolled off above the region are shown again with the rows sent anew.
void Console::State::showEcho() {
    EchoRegion& echo = typed.echo();
    frames.sendEcho(echo.show(frames.echoShowable()));
    if (!echo.lostAbove())
        return;
    frames.forgetShownRows(echo.top(), size.lastRow());
    frames.sendPending(attribute, cursorX, asciiGlyphs);
}

void Console::State::noteEcho(bool typedHere) {
    if (typedHere)
        typed.forgetEcho(frames, size.lastRow());
    else if (typed.anyRead())
        forgetKeysUnread();
}

std::string Console::readWord() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return s.typed.words().next(readLines, true);
    }
    const bool typed = ::isatty(s.handedIn.input);
    s.beginQuestion(typed);
    sendPending();
    s.frames.confineEcho();
    // The echo of the typed line moves the cursor, so where it stands afterwards is not known.
    s.cursorX = s.cursorY = unknown;
    std::string word =
        s.typed.words().next([&](std::string& bytes) { return s.readTypedPiece(bytes, typed); });
    s.typed.endAnswer();
    s.keys.stopAwaitingAnswer();
    if (typed)
        s.keys.leaveKeyMode();
    s.noteEcho(typed);
    return word;
}

// The ASCII table is as wide on every terminal, and the lines draw nothing: there is nothing to
// find out.
void Console::State::probeGlyphWidth() {
    if (keys.findsBoxesWide(!lines && !asciiGlyphs))
        asciiGlyphs = true;
}

int Console::readKey() {
    State& s = *state;
    if (s.lines)
        return unknown;
    s.keys.dropLateAnswer();
    // The mode first, so that the picture can be followed by a status request.
    const bool keyboard = s.keys.takeKeyMode();
    sendPending();
    s.cursorX = s.cursorY = unknown;
    if (!keyboard)
        return unknown;
    s.typed.keyWaited();
    return s.keys.read(s.size);
}

void Console::setTitle(const std::string& title) {
    state->frames.title().set(title, state->asciiGlyphs);
}

void Console::restore() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return;
    }
    // The terminal's answer goes to the program, not to whatever reads the terminal next; the
    // last picture is sent without a request.
    s.keys.awaitStatusAnswer();
    s.status.stopAsking();
    // The colours and the line are put back below: of what is pending only the picture goes out.
    const TerminalPicture& shown = s.frames.shownPicture();
    s.attribute = shown.echo();
    s.cursorX = shown.cursorColumn();
    s.cursorY = shown.cursorRow();
    sendPending();
    posixSignals::leaveTerminal(posixSignals::Output::Wait);
    // The terminal's cursor is on a line of its own now, in the terminal's own colours: a later
    // send has no cause to move it.
    s.cursorX = s.cursorY = unknown;
    s.attribute = attributes::terminalDefault;
    s.frames.givenBack();
}
