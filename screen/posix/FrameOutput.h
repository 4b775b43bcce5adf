#pragma once

#include "TerminalPicture.h"
#include "WindowTitle.h"

#include <memory>
#include <string>

class TerminalSize;

// The picture the game wants shown, what the terminal is known to show, and the bytes between
// them. Only the difference goes out, one write per picture where the terminal takes it, the
// window's title ahead of the first. Nothing here waits: output goes as far as the terminal takes
// it at once, and the rest of a picture when the terminal takes more. While the terminal has not
// taken the last picture (the output queue still holds bytes of it), newer pictures are composed
// but not sent, and then only the difference to the newest goes: a slow terminal gets the newest
// picture, never a queue of them.
class FrameOutput {
public:
    explicit FrameOutput(const TerminalSize& size);

    // The descriptor the pictures are written to, and what the terminal can do.
    void take(int outputFd, const TerminalDescription& description);
    WindowTitle& title() { return windowTitle; }

    // What the game wants shown; written into by the console, so that it is looked at again.
    TerminalPicture& picture() {
        changed = true;
        return wanted;
    }
    // Where the cursor is left, and the colours that typed text would take.
    void placeCursor(int x, int y, std::uint16_t echo);
    const TerminalPicture& shownPicture() const { return shown; }

    // The terminal is cleared and painted whole next: the first picture, after a continue, a
    // resize or the person's asking for it. ascii: the notice of a terminal too small for the
    // table in ASCII.
    // What is left of a picture under way is dropped: the whole picture goes in its place, after
    // a cancel of any sequence the cut left open. With dropQueued, what the system still holds of
    // the pictures sent is dropped too, where it can be.
    void oweWhole(bool dropQueued);
    // Sends what the terminal takes now: the rest of the picture under way, then the newest
    // picture's changes once the terminal has taken the last one.
    void send(bool ascii);
    // Bytes of a picture wait for the terminal to take more.
    bool writing() const { return unsentFrom < unsent.size(); }
    // A newer picture waits for the terminal's output queue to empty.
    bool waitingForQueue() const { return queueHeld; }
    // The terminal was given back: its cursor on a line of its own, in its own colours.
    void givenBack();

private:
    bool compose(bool ascii);
    void composeWhole(bool ascii);
    bool composeChanges();
    void writeSome();
    bool queueEmpty() const;

    const TerminalSize* terminalSize;
    int outputFd = -1;
    bool outputIsTerminal = false;
    TerminalPicture wanted, shown;
    // Written before it is read, so never filled at the start.
    std::unique_ptr<char[]> frameBytes =
        std::make_unique_for_overwrite<char[]>(TerminalPicture::largestChange);
    std::string unsent;
    std::size_t unsentFrom = 0;
    bool wholeOwed = true;
    // The picture wanted may differ from the one shown: it was written to since they were compared.
    bool changed = true;
    bool cut = false;
    // A picture was sent: what the system holds for the terminal is the game's own.
    bool started = false;
    bool queueHeld = false;
    WindowTitle windowTitle;
};
