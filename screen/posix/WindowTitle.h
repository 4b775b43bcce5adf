#pragma once

#include <string>

// The title of the terminal's window while the game runs. xterm's title stack keeps the title
// found: it is pushed before the game's is set, and popped when the terminal is given back
// (TerminalHandback), after which a continued game shows its own again.
class WindowTitle {
public:
    // Whether the terminal keeps a stack of titles.
    void useStack(bool stack) { hasStack = stack; }
    // Only where the title found can be put back: a title left standing after the game would be
    // wrong. Sent with the next picture, so that the game's output stays one write per picture.
    void set(const std::string& title, bool ascii);
    bool owed() const { return isOwed; }
    // Marked before it is sent: popping a title that was never pushed changes nothing.
    void markOwedShown();
    // What goes ahead of a picture of changes: the sequence while it is owed.
    std::string forChanges();
    // What goes ahead of a whole picture: the sequence too when a suspension popped it.
    std::string forWholePicture();

private:
    std::string sequence; // the push and the setting
    bool isOwed = false;
    bool hasStack = false;
};
