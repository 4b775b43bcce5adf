#include "FrameOutput.h"

#include "ConsoleShared.h"
#include "EchoRegion.h"
#include "InputWait.h"
#include "JobControl.h"
#include "OutputWrite.h"
#include "PosixSignals.h"
#include "StatusPacing.h"
#include "TerminalFailure.h"
#include "TerminalHandback.h"
#include "TerminalSize.h"
#include "screen/Attributes.h"

#include <cerrno>
#include <unistd.h>

namespace {

// The screen's cells as the picture's; the spare of every cell of the picture is 0 already. Four
// at a time, as the loop's own instructions would be a good part of a cell's.
void copyCells(const ScreenCell* from, std::size_t count, TerminalPicture::Cell* to,
               const GlyphTable& glyphs, std::uint16_t baseAttribute) {
    auto copy = [&](std::size_t i) {
        to[i].glyph = glyphs[from[i].character];
        to[i].attribute = static_cast<std::uint16_t>(baseAttribute | from[i].attribute);
    };
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        copy(i);
        copy(i + 1);
        copy(i + 2);
        copy(i + 3);
    }
    for (; i < count; ++i)
        copy(i);
}

} // namespace

FrameOutput::FrameOutput(const TerminalSize& size, EchoRegion& echoRegion, StatusPacing& pacing)
    : terminalSize(&size), echo(&echoRegion), status(&pacing) {}

void FrameOutput::take(int fd, const TerminalDescription& description) {
    outputFd = fd;
    wanted.describe(description);
    shown.describe(description);
    windowTitle.useStack(description.titleStack);
    // The first picture goes whole on a cleared terminal.
    repaintOwed = true;
}

void FrameOutput::put(int x, int y, char32_t glyph, std::uint16_t attribute) {
    wanted.put(x, y, glyph, attribute);
    copied.forget(y);
}

// Most of a game's frames change a few rows of the table: the rest are not copied again, nor the
// cells of a changed row that are as they were.
void FrameOutput::putCells(int x, int y, std::span<const ScreenCell> cells,
                           const GlyphTable& glyphs, std::uint16_t baseAttribute) {
    TerminalPicture::Cell* to = wanted.row(y).subspan(static_cast<std::size_t>(x)).data();
    const auto copy = [&](std::size_t from, std::size_t count) {
        copyCells(cells.data() + from, count, to + from, glyphs, baseAttribute);
    };
    if (x != 0 || cells.size() != CopiedRows::columns) {
        copied.forget(y);
        copy(0, cells.size());
        return;
    }
    const auto row = cells.first<CopiedRows::columns>();
    if (!copied.shows(y, glyphs, baseAttribute)) {
        copied.keep(y, row, glyphs, baseAttribute);
        copy(0, row.size());
    } else {
        copied.update(y, row, copy);
    }
}

void FrameOutput::putRows(int y, std::span<const ScreenCell> cells, const GlyphTable& glyphs,
                          std::uint16_t baseAttribute, std::uint32_t changed) {
    constexpr std::size_t columns = CopiedRows::columns;
    for (std::size_t at = 0; at + columns <= cells.size(); at += columns, ++y) {
        const auto row = cells.subspan(at, columns);
        const bool unchanged = (changed >> y & 1u) == 0 && copied.shows(y, glyphs, baseAttribute) &&
                               copied.keptFrom(y, row.data());
        if (!unchanged)
            putCells(0, y, row, glyphs, baseAttribute);
    }
}

void FrameOutput::keepPicture(int cursorX, int cursorY, std::uint16_t attribute) {
    wanted.placeCursor(cursorX, cursorY);
    wanted.setEchoAttribute(attribute);
}

void FrameOutput::sendPending(std::uint16_t attribute, int cursorX, bool ascii) {
    windowTitle.markOwedShown();
    // Behind the shell, the game leaves the terminal alone until it is in front again.
    if (!inForeground(outputFd)) {
        repaintOwed = true;
        return;
    }
    held = Held{status->holdsFrames(), attribute, cursorX, ascii};
    if (held.waiting)
        return;
    if (repaintOwed) {
        showWhole(attribute, ascii);
        return;
    }
    // The picture is kept for when the terminal is large enough; the notice stays meanwhile.
    if (!terminalSize->fits())
        return;
    sendChanges(attribute, cursorX);
}

// A key typed between two reads is echoed wherever the cursor stands and moves it on, unseen
// here: every frame that sends anything starts from an absolute move.
void FrameOutput::sendChanges(std::uint16_t attribute, int cursorX) {
    const TerminalPicture::Rows differing = wanted.rowsDifferingFrom(shown);
    if (wanted.isShownBy(shown, differing) && !windowTitle.owed())
        return;
    shown.forgetCursor();
    const std::size_t size = wanted.changesInto(shown, terminalSize->width(), differing,
                                                frameBytes.get(), TerminalPicture::largestChange);
    if (size == 0 && !windowTitle.owed())
        return;
    const std::string frame = windowTitle.forChanges() + std::string(frameBytes.get(), size);
    repaintOwed = !send(frame);
    if (!repaintOwed)
        shown.catchUpWith(wanted, differing);
    TerminalHandback::ofThisProcess().notePen(attribute != attributes::terminalDefault,
                                              cursorX != 0);
}

void FrameOutput::showWhole(std::uint16_t attribute, bool ascii) {
    held.waiting = false;
    const bool fits = terminalSize->fits();
    std::string frame = windowTitle.forWholePicture();
    if (fits)
        frame.append(frameBytes.get(), wanted.paintInto(terminalSize->width(), frameBytes.get(),
                                                        TerminalPicture::largestChange));
    else
        frame += terminalSize->notice(programName(), ascii);
    repaintOwed = !send(frame);
    if (fits && !repaintOwed)
        shown.catchUpWith(wanted);
    else
        shown.forget();
    // The picture leaves the pen in the colours that typed text is echoed in.
    TerminalHandback::ofThisProcess().notePen(fits && attribute != attributes::terminalDefault,
                                              true);
}

void FrameOutput::confineEcho() {
    if (echo->asked() && !echo->confined() && !repaintOwed && !held.waiting &&
        inForeground(outputFd))
        send(std::string());
}

bool FrameOutput::echoShowable() const {
    return echo->confined() && !held.waiting && !repaintOwed && terminalSize->fits();
}

void FrameOutput::sendEcho(const std::string& bytes) {
    if (!bytes.empty() && !writeWhole(bytes))
        repaintOwed = true;
}

// The terminal was someone else's during a continue: what was left to write then is dropped.
bool FrameOutput::writeWhole(const std::string& bytes) {
    const auto notContinued = [](int since) { return posixSignals::continues() == since; };
    const int continues = posixSignals::continues();
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    handback.beginFrame();
    const std::size_t sent = writeAllWhile(outputFd, bytes, notContinued, continues, cannotWrite);
    handback.endFrame();
    return sent == bytes.size();
}

// A continue in the midst of a picture drops the rest: the terminal was someone else's
// meanwhile, and the whole picture is to be sent again.
bool FrameOutput::send(const std::string& picture) {
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    // A cut picture may have left an escape sequence open, which a cancel ends. A picture is sent
    // with the whole screen scrolling as it does at start; the echo's region comes after it.
    std::string bytes = frameCut ? "\x18" : "";
    bytes += echo->freeing();
    bytes += picture;
    bytes += echo->confinement(wanted.cursorColumn(), wanted.cursorRow(), terminalSize->fits(),
                               terminalSize->lastRow(), terminalSize->columnCount());
    // Only while keys are read unechoed can the answer come without showing. It is owed from
    // before the write, so that a handler that ends the game as the request goes out waits for
    // it; a request cut short is owed no answer.
    const bool asking = status->asks() && !picture.empty() && handback.inKeyMode();
    if (asking) {
        bytes += StatusPacing::request;
        status->asked();
    }
    frameCut = !writeWhole(bytes);
    if (asking && frameCut)
        status->answered();
    return !frameCut;
}

void FrameOutput::givenBack() {
    wanted.placeCursor(TerminalPicture::nowhere, TerminalPicture::nowhere);
    wanted.setEchoAttribute(attributes::terminalDefault);
    // Only the rows that differ are copied, not the whole picture.
    shown.catchUpWith(wanted);
    repaintOwed = false;
}
