#pragma once

#include "CodePage437.h"
#include "CopiedRows.h"
#include "TerminalPicture.h"
#include "WindowTitle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class EchoRegion;
class StatusPacing;
class TerminalSize;

// What the program has written, and what the terminal is known to show: only the difference is
// sent, one write per picture, the window's title ahead of the first. A picture cut off by a
// continue, one sent behind the shell or on a terminal that changed, is owed whole. While the
// terminal has not drawn the last picture (StatusPacing), the next one is held, and only the
// newest goes once it has.
class FrameOutput {
public:
    FrameOutput(const TerminalSize& size, EchoRegion& echo, StatusPacing& status);

    void take(int outputFd, const TerminalDescription& description);
    WindowTitle& title() { return windowTitle; }

    void put(int x, int y, char32_t glyph, std::uint16_t attribute);
    // The screen's cells into row y of the picture from column x on, as the glyphs and the base
    // attribute show them; the cells reach no further than the row.
    void putCells(int x, int y, std::span<const ScreenCell> cells, const GlyphTable& glyphs,
                  std::uint16_t baseAttribute);
    // Whole rows of the screen's cells into the picture's rows from row y on, as putCells puts
    // each; the rows not in `changed` (bit y for row y) hold the cells last put from the same
    // memory.
    void putRows(int y, std::span<const ScreenCell> cells, const GlyphTable& glyphs,
                 std::uint16_t baseAttribute, std::uint32_t changed);
    // Typed text is echoed where the cursor is left, in the colours in force.
    void keepPicture(int cursorX, int cursorY, std::uint16_t attribute);

    // What changed since the last picture, the whole picture where that is owed; nothing behind
    // the shell, and only the notice where the table does not fit.
    void sendPending(std::uint16_t attribute, int cursorX, bool ascii);
    // A picture waits for the terminal to draw the last one; sent as it stands when it has.
    bool holdsFrame() const { return held.waiting; }
    void sendHeld() { sendPending(held.attribute, held.cursorX, held.ascii); }
    // Whether what is typed at the question can be echoed now: the question is shown, with no
    // newer picture to come over it.
    bool echoShowable() const;
    // A picture is held or owed: the terminal does not show what the game shows.
    bool pictureToCome() const { return held.waiting || repaintOwed; }
    // The echo of what was typed, written where the question left the cursor.
    void sendEcho(const std::string& bytes);
    // The whole picture, or the notice in its place, on the terminal cleared of whatever it shows.
    void showWhole(std::uint16_t attribute, bool ascii);
    // Where the question's frame sent nothing, the echo's region is set on its own.
    void confineEcho();

    void oweRepaint() { repaintOwed = true; }
    bool owesRepaint() const { return repaintOwed; }
    const TerminalPicture& shownPicture() const { return shown; }
    void forgetShown() { shown.forget(); }
    void forgetShownRows(int first, int last) { shown.forgetRows(first, last); }
    // The terminal was given back: its cursor on a line of its own, in its own colours.
    void givenBack();

private:
    void sendChanges(std::uint16_t attribute, int cursorX);
    // The picture between the echo region's freeing and confinement, and the status request
    // after it; false where it was cut.
    bool send(const std::string& picture);
    // All of the bytes, across partial writes and interrupted calls; false where a continue in
    // their midst dropped the rest.
    bool writeWhole(const std::string& bytes);

    struct Held {
        bool waiting = false;
        std::uint16_t attribute = 0;
        int cursorX = 0;
        bool ascii = false;
    };

    const TerminalSize* terminalSize;
    EchoRegion* echo;
    StatusPacing* status;
    int outputFd = -1;
    TerminalPicture wanted, shown;
    CopiedRows copied;
    // Written before it is read, so never filled at the start.
    std::unique_ptr<char[]> frameBytes =
        std::make_unique_for_overwrite<char[]>(TerminalPicture::largestChange);
    // What the terminal shows is not the picture (or the notice in its place), or not all of it.
    bool repaintOwed = false;
    bool frameCut = false;
    Held held;
    WindowTitle windowTitle;
};
