// The console on a POSIX terminal: ANSI escapes for the cursor and colours, UTF-8 for the code
// page 437 glyphs, standard input for words and the keyboard for single keys.
//
// The terminal is taken once, as the console is made: the keyboard goes into the game's mode
// (unechoed, a key at a time, the interrupt and suspend keys still signals) and stays in it until
// the terminal is given back, at the end, at a signal that ends the game, at a suspension; a
// continue takes it again. Everything the console waits for is waited for in one place (next),
// over the keyboard, the words, the output and the pipe the signal handlers wake it through, and
// one decoder makes the keyboard's bytes into keys and the terminal's answers. The line typed at
// the question is drawn by the console into the picture, after the question, like everything
// else the terminal shows: the terminal echoes nothing.
//
// Where the table cannot be shown (standard output no terminal, a terminal that cannot move its
// cursor) or the lines are asked for, the game is told in lines instead (PlainLines): then
// nothing of the terminal is touched, and no signal handler is installed, since there is nothing
// to give back.

#include "AnswerLine.h"
#include "CharacterSet.h"
#include "CharacterWidth.h"
#include "CodePage437.h"
#include "ConsoleShared.h"
#include "ConvertedRows.h"
#include "EventWait.h"
#include "FrameOutput.h"
#include "GlyphWidthProbe.h"
#include "InputDecoder.h"
#include "JobControl.h"
#include "LinuxConsoleFont.h"
#include "PlainLines.h"
#include "PosixSignals.h"
#include "ScreenReader.h"
#include "TerminalFailure.h"
#include "TerminalHandback.h"
#include "TerminalSize.h"
#include "TerminfoEntry.h"
#include "WordReader.h"
#include "screen/Attributes.h"
#include "screen/Console.h"
#include "screen/TableSize.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <deque>
#include <fcntl.h>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace consoleshared;
using Clock = EventWait::Clock;
using Deadline = std::optional<Clock::time_point>;

static_assert(TerminalPicture::rightHalf == characterWidth::rightHalf);

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// the silence after it.
constexpr std::chrono::milliseconds sequenceGap{50};
// A terminal whose output queue still holds the last picture is looked at again this soon.
constexpr std::chrono::milliseconds queueLook{10};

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
    if (!TerminalHandback::writeAll(STDOUT_FILENO, text.data(), text.size()))
        cannotWriteLines(errno);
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
            EventWait::until({.words = STDIN_FILENO}, std::nullopt);
        } else if (errno != EINTR) {
            readFailed(STDIN_FILENO, errno);
            return false;
        }
    }
}

Deadline earliest(Deadline a, Deadline b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// A descriptor of the program's own on the terminal that output goes to, written without ever
// waiting: the one handed in is shared with the shell, whose flags are not the game's to change.
// Where none can be opened, output goes to the one handed in, waiting as it must.
int ownOutputOn(int output) {
    char name[256];
    if (::isatty(output) == 0 || ::ttyname_r(output, name, sizeof name) != 0)
        return output;
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat handed {
    }, own{};
    if (fd < 0)
        return output;
    if (::fstat(output, &handed) != 0 || ::fstat(fd, &own) != 0 || handed.st_rdev != own.st_rdev) {
        ::close(fd);
        return output;
    }
    return fd;
}

// What readKey gives for each key.
int codeOf(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::text:
        return event.character < 0x80 ? static_cast<int>(event.character) : specialKey;
    case InputEvent::Kind::enter:
        return '\r';
    default:
        return event.character == 0 || event.character > 0xff ? specialKey
                                                              : static_cast<int>(event.character);
    }
}

InputDecoder::Keys keysOf(const TerminfoEntry& entry, const termios& mode) {
    InputDecoder::Keys keys;
    const auto character = [&](int which, unsigned char otherwise) {
        const cc_t c = mode.c_cc[which];
        return c == 0 || c == _POSIX_VDISABLE ? otherwise : static_cast<unsigned char>(c);
    };
    keys.erase = character(VERASE, keys.erase);
    keys.kill = character(VKILL, keys.kill);
    keys.wordErase = character(VWERASE, keys.wordErase);
    keys.endOfInput = character(VEOF, keys.endOfInput);
    keys.sequences = entry.keySequences();
    keys.eraseSequences = entry.eraseSequences();
    return keys;
}

// The code page's glyphs, the suits drawn as the letters of the ASCII table.
GlyphTable suitsAsLetters() {
    GlyphTable glyphs = codePage437Glyphs();
    for (std::uint8_t suit = 3; suit <= 6; ++suit)
        glyphs[suit] = static_cast<char32_t>(asciiGlyph(suit));
    return glyphs;
}

// The ASCII stand-in of every glyph of the code page that is not ASCII itself.
char32_t asciiFor(char32_t glyph) {
    static const std::unordered_map<char32_t, char32_t> standIns = [] {
        std::unordered_map<char32_t, char32_t> map;
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<std::uint8_t>(code);
            if (codePage437Glyph(c) >= 0x80)
                map.emplace(codePage437Glyph(c), static_cast<char32_t>(asciiGlyph(c)));
        }
        return map;
    }();
    const auto found = standIns.find(glyph);
    return found == standIns.end() ? glyph : found->second;
}

// The screen's cells as the picture's, a row at a time; the spare of every cell of the picture is 0
// already. Four at a time, as the loop's own instructions would be a good part of a cell's.
void copyCells(std::span<const ScreenCell> from, TerminalPicture::Cell* to,
               const GlyphTable& glyphs, std::uint16_t baseAttribute) {
    const auto copy = [&](std::size_t i) {
        to[i].glyph = glyphs[from[i].character];
        to[i].attribute = static_cast<std::uint16_t>(baseAttribute | from[i].attribute);
    };
    std::size_t i = 0;
    for (; i + 4 <= from.size(); i += 4) {
        copy(i);
        copy(i + 1);
        copy(i + 2);
        copy(i + 3);
    }
    for (; i < from.size(); ++i)
        copy(i);
}

} // namespace

struct Console::State {
    State() : frames(size) {}

    // The descriptors the console was handed, and its own: the keyboard (the input when it is a
    // terminal, else the controlling terminal) and where the pictures are written.
    struct Descriptors {
        int input = STDIN_FILENO, output = STDOUT_FILENO;
        int keyboard = -1, written = -1;
        bool keyboardOpened = false;
    } fds;
    // The words are typed on the keyboard, not read from a pipe or a file.
    bool typedHere = false;
    bool keyboardEnded = false;
    int cursorX = unknown, cursorY = unknown;
    std::uint16_t attribute = attributes::terminalDefault;
    // Every character is shown as its ASCII stand-in: asked for, or the terminal cannot show the
    // code page's glyphs, or draws its box characters two cells wide.
    bool asciiOnly = false;
    // Only the suits are: the Linux console's font has none of its own for them.
    bool suitLetters = false;
    GlyphTable suitsLettered = suitsAsLetters();
    TerminalSize size;
    FrameOutput frames;
    ConvertedRows converted;
    InputDecoder decoder;
    std::deque<InputEvent> keys;
    Deadline partialUntil, probeOwedUntil;
    // The terminal is to be taken again after a continue.
    bool retakeOwed = false;
    bool probed = false;
    // The line at the question, drawn from (x, y) in the question's colours.
    struct Question {
        int x = 0, y = 0;
        std::uint16_t attribute = 0;
    } question;
    AnswerLine answer;
    // The line is being typed: it is drawn after the question.
    bool answering = false;
    WordReader words;
    // Set when the game is told in lines; the terminal is then left alone, and what is written
    // for the table stays here, unsent.
    std::unique_ptr<PlainLines> lines;

    ~State();
    void takeTerminal(int input, int output);
    void openKeyboard(int input);
    void takeKeyboard();
    const GlyphTable& glyphs() const;
    void wrapLine();
    void send();
    void probeGlyphWidth();

    std::optional<InputEvent> nextKey();
    void waitOnce(Deadline until, bool wordsToo, bool* wordsReady);
    void readKeyboard();
    bool takenHere(const InputEvent& event);
    // The terminal's answers and Ctrl-L taken, any other keys read so far dropped.
    void dropKeys();
    void attend();
    void act(const posixSignals::Events& events);
    void retake();
    void suspend();
    [[noreturn]] void endBy(int signal);
    void awaitOwedAnswer();
    void showAscii();

    bool readTypedLine(std::string& bytes);
    bool editTypedLine(std::string& bytes);
    bool edit(const InputEvent& event, std::string& bytes, bool& ended);
    void drawAnswer();
    bool readWords(std::string& bytes);
    void drainOutput();
};

Console::Console() : state(new State) {
    nameProgram(chosenOptions().program);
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
    nameProgram(chosenOptions().program);
    fds.input = input;
    fds.output = output;
    fds.written = ownOutputOn(output);
    asciiOnly = chosenOptions().ascii || !localeShowsGlyphs();
    suitLetters = consoleFontLacksSuits(output);
    TerminalHandback::ofThisProcess().takeOutput(fds.written);
    posixSignals::install();
    const TerminfoEntry entry = TerminfoEntry::ofThisTerminal();
    frames.take(fds.written, entry.description());
    size.assumeWhenUntold(entry.columns(), entry.rows());
    size.read(output);
    openKeyboard(input);
    takeKeyboard();
    decoder = InputDecoder(keysOf(entry, TerminalHandback::ofThisProcess().foundMode()));
}

void Console::State::openKeyboard(int input) {
    typedHere = ::isatty(input) != 0;
    if (typedHere) {
        fds.keyboard = input;
        return;
    }
    fds.keyboard = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    fds.keyboardOpened = fds.keyboard >= 0;
}

// A game started behind the shell waits, stopped, until it is brought in front.
void Console::State::takeKeyboard() {
    if (fds.keyboard < 0)
        return;
    if (!inForeground(fds.keyboard))
        stopUntilInFront();
    TerminalHandback::ofThisProcess().takeKeyboard(fds.keyboard);
}

Console::State::~State() {
    TerminalHandback::ofThisProcess().letGo();
    if (fds.keyboardOpened)
        ::close(fds.keyboard);
    if (fds.written >= 0 && fds.written != fds.output)
        ::close(fds.written);
}

void Console::StateDeleter::operator()(State* gone) const {
    delete gone;
}

const GlyphTable& Console::State::glyphs() const {
    return asciiOnly ? asciiGlyphs() : suitLetters ? suitsLettered : codePage437Glyphs();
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
    s.frames.picture().put(s.cursorX, s.cursorY, s.glyphs()[character], s.attribute);
    s.converted.forget(s.cursorY);
    ++s.cursorX;
}

void Console::writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute) {
    State& s = *state;
    if (s.cursorX == unknown || s.cursorY == unknown || cells.empty())
        return;
    const GlyphTable& glyphs = s.glyphs();
    TerminalPicture& picture = s.frames.picture();
    s.attribute = static_cast<std::uint16_t>(baseAttribute | cells.back().attribute);
    while (!cells.empty()) {
        if (s.cursorX >= table::columns)
            s.wrapLine();
        const auto count =
            std::min(cells.size(), static_cast<std::size_t>(table::columns - s.cursorX));
        const std::span<const ScreenCell> row = cells.first(count);
        if (s.cursorY < TerminalPicture::rows && s.cursorX == 0 &&
            !s.converted.holds(s.cursorY, row, glyphs, baseAttribute)) {
            copyCells(row, picture.row(s.cursorY).data(), glyphs, baseAttribute);
            s.converted.keep(s.cursorY, row, glyphs, baseAttribute);
        } else if (s.cursorY < TerminalPicture::rows && s.cursorX != 0) {
            copyCells(row, picture.row(s.cursorY).data() + s.cursorX, glyphs, baseAttribute);
            s.converted.forget(s.cursorY);
        }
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
    if (state->lines) {
        state->lines->send();
        return;
    }
    state->probeGlyphWidth();
    state->send();
}

// Typed text is echoed where the cursor is left, in the colours in force.
void Console::State::send() {
    frames.placeCursor(cursorX, cursorY, attribute);
    frames.send(asciiOnly);
}

// Asked once, ahead of the first picture, where boxes are to be drawn; the ASCII table is as wide
// on every terminal.
void Console::State::probeGlyphWidth() {
    if (probed || lines)
        return;
    probed = true;
    if (asciiOnly || fds.keyboard < 0 || !TerminalHandback::ofThisProcess().holdsKeyboard() ||
        !inForeground(fds.written))
        return;
    if (!TerminalHandback::writeAll(fds.written, glyphWidthProbe::request.data(),
                                    glyphWidthProbe::request.size()))
        return;
    probeOwedUntil = Clock::now() + glyphWidthProbe::patience;
    decoder.oweCursorReport(true);
}

// The terminal draws boxes two cells wide: everything shown is shown again in ASCII, the typed
// line as it was typed.
void Console::State::showAscii() {
    asciiOnly = true;
    converted.forgetAll();
    TerminalPicture& picture = frames.picture();
    for (int y = 0; y < TerminalPicture::rows; ++y)
        for (TerminalPicture::Cell& cell : picture.row(y))
            cell.glyph = asciiFor(cell.glyph);
    if (answering)
        drawAnswer();
    frames.oweWhole(false);
}

// The next key, with the terminal's answers, Ctrl-L and the signals dealt with on the way;
// none once the keyboard has ended.
std::optional<InputEvent> Console::State::nextKey() {
    for (;;) {
        while (!keys.empty()) {
            const InputEvent event = keys.front();
            keys.pop_front();
            if (!takenHere(event))
                return event;
        }
        if (fds.keyboard < 0 || keyboardEnded)
            return std::nullopt;
        waitOnce(std::nullopt, false, nullptr);
    }
}

void Console::State::dropKeys() {
    for (const InputEvent& event : keys)
        takenHere(event);
    keys.clear();
}

bool Console::State::takenHere(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::cursorReport) {
        decoder.oweCursorReport(false);
        probeOwedUntil.reset();
        if (glyphWidthProbe::showsWide(event.column) && !asciiOnly)
            showAscii();
        frames.send(asciiOnly);
        return true;
    }
    if (event.kind == InputEvent::Kind::redraw) {
        frames.oweWhole(false);
        frames.send(asciiOnly);
        return true;
    }
    return false;
}

// One wait, for whichever comes first: keys, the words (when asked), the output taking more, a
// signal, the end of the silence after a key's first bytes, the probe's patience, a look at the
// output queue, or the deadline.
void Console::State::waitOnce(Deadline until, bool wordsToo, bool* wordsReady) {
    attend();
    Deadline wake = earliest(until, earliest(partialUntil, probeOwedUntil));
    if (frames.waitingForQueue())
        wake = earliest(wake, Clock::now() + queueLook);
    const EventWait::Watched watched{keyboardEnded ? -1 : fds.keyboard, wordsToo ? fds.input : -1,
                                     frames.writing() ? fds.written : -1,
                                     posixSignals::eventDescriptor()};
    const EventWait::Ready ready = EventWait::until(watched, wake);
    if (ready.keyboard)
        readKeyboard();
    if (partialUntil && Clock::now() >= *partialUntil) {
        std::vector<InputEvent> flushed;
        decoder.flushPending(flushed);
        keys.insert(keys.end(), flushed.begin(), flushed.end());
        partialUntil.reset();
    }
    if (wordsReady != nullptr)
        *wordsReady = ready.words;
    attend();
}

void Console::State::readKeyboard() {
    char buffer[4096];
    const ssize_t n = ::read(fds.keyboard, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        keyboardEnded = true;
        return;
    }
    std::vector<InputEvent> decoded;
    decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)), decoded);
    keys.insert(keys.end(), decoded.begin(), decoded.end());
    partialUntil.reset();
    if (decoder.holdsPartial())
        partialUntil = Clock::now() + sequenceGap;
}

// What the signal handlers left, what the probe's patience ran out on, and the rest of the
// output: done between waits.
void Console::State::attend() {
    for (posixSignals::Events events = posixSignals::takeEvents(); events.any();
         events = posixSignals::takeEvents())
        act(events);
    if (retakeOwed) {
        retakeOwed = false;
        retake();
    }
    if (probeOwedUntil && Clock::now() >= *probeOwedUntil) {
        probeOwedUntil.reset();
        decoder.oweCursorReport(false);
    }
    frames.send(asciiOnly);
}

void Console::State::act(const posixSignals::Events& events) {
    if (events.ending != 0)
        endBy(events.ending);
    if (events.suspended)
        suspend();
    if (events.continued)
        retakeOwed = true;
    if (events.resized) {
        size.read(fds.output);
        frames.oweWhole(false);
    }
}

// After a continue the terminal may have been someone else's: its mode and size are taken
// again, and the whole picture shown, ahead of what the system still held of older ones.
void Console::State::retake() {
    takeKeyboard();
    size.read(fds.output);
    frames.oweWhole(!decoder.owesCursorReport());
}

void Console::State::suspend() {
    awaitOwedAnswer();
    // The shell comes at once, not after what the terminal has still to read of the game.
    frames.oweWhole(true);
    posixSignals::leaveTerminal(posixSignals::Output::NeverWait);
    posixSignals::stopHere();
    // Taken again once what came with the continue is known: a signal sent to the stopped game
    // (the shell's kill) ends it without a picture over the shell.
    retakeOwed = true;
}

void Console::State::endBy(int signal) {
    awaitOwedAnswer();
    posixSignals::leaveTerminal(posixSignals::Output::NeverWait);
    posixSignals::endBy(signal);
}

// The probe's answer, still owed as the terminal is given back, would be read by the shell: it is
// waited for a little while. The keys typed meanwhile are kept.
void Console::State::awaitOwedAnswer() {
    const auto takeAnswer = [this] {
        const auto report = std::find_if(keys.begin(), keys.end(), [](const InputEvent& event) {
            return event.kind == InputEvent::Kind::cursorReport;
        });
        if (report == keys.end())
            return;
        keys.erase(report);
        decoder.oweCursorReport(false);
    };
    const Clock::time_point until = Clock::now() + glyphWidthProbe::lastWait;
    takeAnswer();
    while (decoder.owesCursorReport() && !keyboardEnded && Clock::now() < until) {
        if (EventWait::until({.keyboard = fds.keyboard}, until).keyboard)
            readKeyboard();
        takeAnswer();
    }
    decoder.oweCursorReport(false);
    probeOwedUntil.reset();
}

std::string Console::readWord() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return s.words.next(readLines, true);
    }
    if (!s.typedHere)
        return s.words.next([&s](std::string& bytes) { return s.readWords(bytes); });
    return s.words.next([&s](std::string& bytes) { return s.readTypedLine(bytes); });
}

// Words from a pipe or a file while the table is shown: the keyboard is read meanwhile too, for
// the terminal's answers and Ctrl-L. Other keys pressed meanwhile answer nothing: the question is
// not theirs, and a message still to come was not seen when they were pressed.
bool Console::State::readWords(std::string& bytes) {
    for (;;) {
        dropKeys();
        send();
        bool wordsReady = false;
        waitOnce(std::nullopt, true, &wordsReady);
        dropKeys();
        if (!wordsReady)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds.input, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0)
            return false;
        if (errno != EINTR && errno != EAGAIN) {
            readFailed(fds.input, errno);
            return false;
        }
    }
}

// The line is drawn after the question, where the question left the cursor, and edited key by
// key until Enter; an end of input on an empty line ends the input. Keys read together are
// drawn together, once all of them are taken or Enter comes, so that a long paste costs a picture
// a read.
bool Console::State::readTypedLine(std::string& bytes) {
    question = {cursorX == unknown ? 0 : cursorX, cursorY == unknown ? 0 : cursorY, attribute};
    answer.kill();
    answering = true;
    const bool more = editTypedLine(bytes);
    answering = false;
    return more;
}

bool Console::State::editTypedLine(std::string& bytes) {
    for (;;) {
        drawAnswer();
        send();
        do {
            const std::optional<InputEvent> event = nextKey();
            bool ended = !event;
            if (event && edit(*event, bytes, ended)) {
                // The line played is shown as it was when Enter took it.
                drawAnswer();
                send();
                return true;
            }
            if (ended)
                return false;
        } while (!keys.empty());
    }
}

// Whether the key ends the line; `ended` when it ends the input.
bool Console::State::edit(const InputEvent& event, std::string& bytes, bool& ended) {
    switch (event.kind) {
    case InputEvent::Kind::text:
        answer.insert(event.character);
        return false;
    case InputEvent::Kind::erase:
        answer.erase();
        return false;
    case InputEvent::Kind::kill:
        answer.kill();
        return false;
    case InputEvent::Kind::wordErase:
        answer.eraseWord();
        return false;
    case InputEvent::Kind::endOfInput:
        ended = answer.empty();
        return false;
    case InputEvent::Kind::enter:
        bytes += answer.text();
        bytes += '\n';
        return true;
    default:
        return false;
    }
}

// The part of the line that fits after the question, the cursor after it.
void Console::State::drawAnswer() {
    const int room = table::columns - question.x;
    if (room < 2)
        return;
    const AnswerLine::View view = answer.view(room);
    TerminalPicture& picture = frames.picture();
    converted.forget(question.y);
    for (int i = 0; i < room; ++i) {
        const auto at = static_cast<std::size_t>(i);
        picture.put(question.x + i, question.y, at < view.cells.size() ? view.cells[at] : U' ',
                    question.attribute);
    }
    cursorX = question.x + view.cursor;
    cursorY = question.y;
}

// Keys pressed while the notice stands in the table's place pass no message: the person could not
// see it.
int Console::readKey() {
    State& s = *state;
    if (s.lines)
        return unknown;
    sendPending();
    s.cursorX = s.cursorY = unknown;
    for (;;) {
        const std::optional<InputEvent> event = s.nextKey();
        if (!event)
            return unknown;
        if (s.size.fits())
            return codeOf(*event);
    }
}

void Console::setTitle(const std::string& title) {
    state->frames.title().set(title, state->asciiOnly);
}

// The last picture goes out whole, however slowly the terminal takes it; a signal that ends the
// game meanwhile ends it.
void Console::State::drainOutput() {
    send();
    while (frames.writing() || frames.waitingForQueue()) {
        const Deadline look =
            frames.waitingForQueue() ? Deadline(Clock::now() + queueLook) : std::nullopt;
        EventWait::until({.output = frames.writing() ? fds.written : -1,
                          .events = posixSignals::eventDescriptor()},
                         look);
        attend();
    }
}

void Console::restore() {
    State& s = *state;
    if (s.lines) {
        s.lines->send();
        return;
    }
    // The colours and the line are put back below: of what is pending only the picture goes out.
    const TerminalPicture& shown = s.frames.shownPicture();
    s.attribute = shown.echo();
    s.cursorX = shown.cursorColumn();
    s.cursorY = shown.cursorRow();
    s.drainOutput();
    s.awaitOwedAnswer();
    posixSignals::leaveTerminal(posixSignals::Output::Wait);
    // The terminal's cursor is on a line of its own now, in the terminal's own colours: a later
    // send has no cause to move it.
    s.cursorX = s.cursorY = unknown;
    s.attribute = attributes::terminalDefault;
    s.frames.givenBack();
}
