#pragma once

#include <cstddef>
#include <string>

class LineEditor;

// The echo of the line typed at the question, written by the program itself at the terminal's
// cursor: wrapped past the last column, and scrolled below the last row when it is long. A
// scroll region from the question's row (or the row above it, on the last row) to the last keeps
// all of that below the table, where the rows it took are sent again once the line is read.
//
// Where the echo is, is worked out from where the question left the cursor: each character takes
// a cell, and a row that the line runs past the region's last one scrolls the region up by one.
// A character is erased by moving to its cell and writing a blank there in the echo's colours.
class EchoRegion {
public:
    explicit EchoRegion(const LineEditor& typed) : line(&typed) {}

    // A typed line is being read at the question, or no longer.
    void startQuestion(bool typed);
    void endQuestion() { inQuestion = false; }
    bool asked() const { return inQuestion; }

    // What frees the whole screen to scroll again, ahead of a picture: nothing where it does.
    std::string freeing();
    // What confines the echo after the question's picture, the cursor at (x, y) on a terminal of
    // the width, bottom its last row, and shows the line as typed so far; nothing outside a
    // question. Setting the region moves the cursor, which goes back to the question.
    std::string confinement(int x, int y, bool fits, int bottom, int width);
    bool confined() const;
    // The first row the echo may have gone over.
    int top() const { return echoTop; }

    // What takes the shown line to the one typed now: blanks over the characters that differ, and
    // the line's own from there on. Where the echo cannot be shown, the next picture shows the
    // line.
    std::string show(bool showable);
    // The characters to erase have scrolled off above the region: the rows are to be sent again.
    bool lostAbove() const { return lost; }
    // The typed line was dropped: the next picture shows the bare question.
    void dropLine();

private:
    std::size_t cellsAsShown() const;
    std::string added(std::size_t cells);
    std::string erased(std::size_t cells);
    // The cursor's move to the cell, counted from the question's cursor.
    std::string moveTo(std::size_t cell) const;

    bool inQuestion = false;
    int echoTop = -1;
    // Where the line starts: the question's cursor, on a row that scrolling may have moved up.
    int startColumn = 0, startRow = 0;
    int width = 80, lastRow = 24;
    const LineEditor* line;
    std::string shownText;
    std::size_t shownCells = 0;
    bool lost = false;
};
