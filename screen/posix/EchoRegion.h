#pragma once

#include <string>

// The echo of a typed line goes where the terminal's cursor goes: wrapped past the last column,
// moved down by the Enter, and scrolled below the last row however the line was edited. A scroll
// region from the question's row (or the row above it, on the last row) to the last keeps all of
// that below the table, where the rows it took are sent again once the line is read.
class EchoRegion {
public:
    // A typed line is being read at the question, or no longer.
    void startQuestion(bool typed) { inQuestion = typed; }
    void endQuestion() { inQuestion = false; }
    bool asked() const { return inQuestion; }

    // What frees the whole screen to scroll again, ahead of a picture: nothing where it does.
    std::string freeing();
    // What confines the echo after the question's picture, the cursor at (x, y) and the
    // terminal's last row bottom; nothing outside a question. Setting the region moves the
    // cursor, which goes back to the question.
    std::string confinement(int x, int y, bool fits, int bottom);
    bool confined() const;
    // The first row the echo may have gone over.
    int top() const { return echoTop; }

private:
    bool inQuestion = false;
    int echoTop = -1;
};
