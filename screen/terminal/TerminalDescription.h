#pragma once

// What a kind of terminal can do, as far as the bytes sent to it depend on it: whether it erases
// in the pen's background, how many colours it has, whether it shifts a line's cells and whether
// its window's title can be put back. Filled in from the terminal's description by the console;
// the default is a terminal like xterm.
struct TerminalDescription {
    // Erasing the rest of a line fills it in the pen's background (else in the terminal's own).
    bool backColourErase = true;
    // The colours the pen can take: 16 or more have bright ones of their own, fewer than 8 none
    // that the console uses.
    int colours = 16;
    // Insert and delete character, with a count or one at a time.
    bool insertCharacters = true, insertCharacter = true;
    bool deleteCharacters = true, deleteCharacter = true;
    // The terminal keeps a stack of window titles, so that a title set can be taken away again.
    bool titleStack = false;
    // The person asked for no colour at all.
    bool colourRefused = false;

    bool sendsColour() const { return colours >= 8 && !colourRefused; }
    bool hasBrightColours() const { return colours >= 16; }
    // The widest shift of a line's cells that can be sent, to the right and to the left.
    int widestInsert(int wanted) const {
        return insertCharacters ? wanted : insertCharacter ? 1 : 0;
    }
    int widestDelete(int wanted) const {
        return deleteCharacters ? wanted : deleteCharacter ? 1 : 0;
    }
};
