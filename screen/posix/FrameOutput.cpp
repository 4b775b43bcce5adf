#include "FrameOutput.h"

#include "JobControl.h"
#include "TerminalFailure.h"
#include "TerminalHandback.h"
#include "TerminalSize.h"
#include "screen/Attributes.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Ends an escape sequence that a picture cut short left open; a character cut short the terminal
// ends with its stand-in, which the whole picture after it clears.
constexpr const char* cancel = "\x18";

} // namespace

FrameOutput::FrameOutput(const TerminalSize& size) : terminalSize(&size) {}

void FrameOutput::take(int fd, const TerminalDescription& description) {
    outputFd = fd;
    outputIsTerminal = ::isatty(fd) != 0;
    wanted.describe(description);
    shown.describe(description);
    windowTitle.useStack(description.titleStack);
    wholeOwed = true;
}

void FrameOutput::send(bool ascii) {
    writeSome();
    if (writing())
        return;
    queueHeld = false;
    // The waits send at every turn of the loop: most of the time nothing was written since.
    if (!wholeOwed && !changed && !windowTitle.owed())
        return;
    // Behind the shell, the game leaves the terminal alone until it is in front again.
    if (!inForeground(outputFd)) {
        wholeOwed = true;
        return;
    }
    if (compose(ascii))
        writeSome();
}

// A terminal too small for the table keeps its notice until it is large enough.
bool FrameOutput::compose(bool ascii) {
    if (wholeOwed) {
        if (!queueEmpty()) {
            queueHeld = true;
            return false;
        }
        composeWhole(ascii);
        return true;
    }
    return terminalSize->fits() && composeChanges();
}

void FrameOutput::composeWhole(bool ascii) {
    const bool fits = terminalSize->fits();
    unsent = cut ? cancel : "";
    unsent += windowTitle.forWholePicture();
    if (fits)
        unsent.append(frameBytes.get(), wanted.paintInto(terminalSize->width(), frameBytes.get(),
                                                         TerminalPicture::largestChange));
    else
        unsent += terminalSize->notice(programName(), ascii);
    unsentFrom = 0;
    cut = wholeOwed = changed = false;
    started = true;
    if (fits)
        shown.catchUpWith(wanted);
    else
        shown.forget();
    wanted.compared();
    TerminalHandback::ofThisProcess().notePen(fits && wanted.echo() != attributes::terminalDefault,
                                              true);
}

void FrameOutput::placeCursor(int x, int y, std::uint16_t echo) {
    if (x == wanted.cursorColumn() && y == wanted.cursorRow() && echo == wanted.echo())
        return;
    wanted.placeCursor(x, y);
    wanted.setEchoAttribute(echo);
    changed = true;
}

bool FrameOutput::composeChanges() {
    const TerminalPicture::Rows differing = wanted.rowsDifferingFrom(shown);
    if (wanted.isShownBy(shown, differing) && !windowTitle.owed()) {
        changed = false;
        wanted.compared();
        return false;
    }
    if (!queueEmpty()) {
        queueHeld = true;
        return false;
    }
    const std::size_t size = wanted.changesInto(shown, terminalSize->width(), differing,
                                                frameBytes.get(), TerminalPicture::largestChange);
    windowTitle.markOwedShown();
    unsent = cut ? cancel : "";
    unsent += windowTitle.forChanges();
    unsent.append(frameBytes.get(), size);
    unsentFrom = 0;
    cut = changed = false;
    started = true;
    shown.catchUpWith(wanted, differing);
    wanted.compared();
    TerminalHandback::ofThisProcess().notePen(wanted.echo() != attributes::terminalDefault,
                                              wanted.cursorColumn() != 0);
    return true;
}

// As much as the terminal takes at once.
void FrameOutput::writeSome() {
    while (writing()) {
        const ssize_t n = ::write(outputFd, unsent.data() + unsentFrom, unsent.size() - unsentFrom);
        if (n > 0)
            unsentFrom += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN)
            break;
        else if (!(n < 0 && errno == EINTR))
            cannotWrite(n < 0 ? errno : EIO);
    }
    if (!writing()) {
        unsent.clear();
        unsentFrom = 0;
    }
    TerminalHandback::ofThisProcess().midFrame(writing());
}

// Where the system cannot tell (a pseudo-terminal's queue is the emulator's to read), a write
// that would block is all there is to go by. Only a terminal's queue counts: on a socket the same
// request asks something else.
bool FrameOutput::queueEmpty() const {
#if defined(TIOCOUTQ)
    int queued = 0;
    return !outputIsTerminal || ::ioctl(outputFd, TIOCOUTQ, &queued) != 0 || queued <= 0;
#else
    return true;
#endif
}

// Older pictures that the terminal has not read yet are of no use to it any more: where the game
// is in front of it, the system drops what it still holds of them, and a cancel ends whatever
// sequence the drop cut.
void FrameOutput::oweWhole(bool dropQueued) {
    const bool cutHere = writing() && unsentFrom > 0;
    unsent.clear();
    unsentFrom = 0;
    queueHeld = false;
    wholeOwed = true;
    const bool dropped = dropQueued && outputIsTerminal && started && inForeground(outputFd) &&
                         ::tcflush(outputFd, TCOFLUSH) == 0;
    cut = cut || cutHere || dropped;
    TerminalHandback::ofThisProcess().midFrame(cut);
}

void FrameOutput::givenBack() {
    wanted.placeCursor(TerminalPicture::nowhere, TerminalPicture::nowhere);
    wanted.setEchoAttribute(attributes::terminalDefault);
    // Only the rows that differ are copied, not the whole picture.
    shown.catchUpWith(wanted);
    wanted.compared();
    wholeOwed = false;
}
