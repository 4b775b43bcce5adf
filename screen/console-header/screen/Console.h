#pragma once

#include "screen/ScreenCell.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// The console the game is shown on: a grid of character cells with a cursor and a current text
// attribute, a word reader whose typed line the console draws and edits itself, and an unechoed
// single-key reader.
//
// This header is the whole of it. Each platform has its own source (a POSIX terminal, the Windows
// console), and the tests link a scripted stand-in in their place; the build picks exactly one.
//
// Attributes are 16-bit console attribute words: bits 0 to 3 the foreground (blue, green, red,
// bright), bits 4 to 7 the background in the same order. Characters are code page 437 codes; every
// one of the 256 is shown as its glyph, none is acted on as a control code.
//
// The console shows the game in one of two forms, picked once as it is made: the table, drawn
// from the cells written, or the game told in lines of plain text, made of what the game says.
// Each form drops what belongs to the other, so the game does both and need not know which is
// shown. The lines have no key waits: readKey finds no keyboard there.
//
// How the person asked for the game to be shown; what is left open, the console decides from the
// terminal it finds.
struct ConsoleOptions {
    enum class Form {
        fitting, // the table where the terminal can show it, else the game told in lines
        table,
        plain,
    };
    Form form = Form::fitting;
    // The table in printable ASCII, whatever the terminal could draw.
    bool ascii = false;
    // The program's name, for what the console says of it.
    std::string program = "askcards";
};

class Console {
public:
    // The process's one console, made on first use on standard input and output, with the options
    // chosen before that.
    static Console& standardOutput();
    static void chooseOptions(const ConsoleOptions& options);

#ifndef _WIN32
    // A console on a terminal whose file descriptors the caller hands in and keeps open: words are
    // read from input, which is also the keyboard when it is a terminal (else the controlling
    // terminal is), and the picture is written to output. One console at a time: the signal
    // handlers serve the one made last.
    Console(int inputFd, int outputFd);
#endif

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    // The next character lands in column x, row y (0-based from the top left).
    void setCursor(int x, int y);

    // Characters written afterwards take this attribute. Attribute 7 is the terminal's own default.
    void setAttribute(std::uint16_t attribute);

    // One code page 437 character at the cursor; the cursor moves right, and after column 79 to
    // column 0 of the next row.
    void write(std::uint8_t character);

    // The cells in turn, as if each were written with its attribute ORed with the base one set
    // before it: what write does for one character, done for a whole row or grid in one call.
    void writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute);

    // The next white-space delimited word of standard input. A line typed at the table is drawn
    // by the console after the question written last, where that left the cursor, scrolling
    // sideways within its row, and edited there key by key until Enter. Words are never empty, so
    // an empty result means that standard input has ended; it then comes back at once on every
    // call. Standard input that cannot be read ends the program, saying why, with the console given
    // back first.
    //
    // In the lines a line with no word on it is an answer too, so that a listener who presses
    // Enter alone hears something: it is read as blankLine, which no word can be. At the table it
    // is read past, as the table shows the question all the while.
    std::string readWord();
    static constexpr std::string_view blankLine = "\n";

    // One key press, unechoed, from the keyboard: its character code, or 224 for a key that yields
    // no character (cursor and function keys). Every byte of one key belongs to one press.
    // -1 when there is no keyboard to read.
    int readKey();

    // Waits for one key press; returns at once when there is no keyboard.
    void waitForKey();

    // Words that tell what happens, for the lines: written as they are, "\n" ending a line, by a
    // console that tells the game in lines; dropped by one that shows the table. Nothing said is
    // written in place of the table, nor the table in place of the lines.
    void say(std::string_view text);
    // Whether the game is told in lines rather than shown as a table, as the console was made.
    bool tellsLines() const;

    // Sends what has been written so far. Reads do this themselves before they wait.
    void sendPending();

    // The title of the terminal's window while the program runs, as UTF-8 text; the title it had
    // comes back when the console is given back, however the program ends. Set once.
    void setTitle(const std::string& title);

    // Gives the console back as it was found: pending output sent, the default colours, the
    // window's title, the cursor on a line of its own below what was shown. Safe to call more than
    // once.
    void restore();

private:
    Console();
    // What chooseOptions was last given.
    static ConsoleOptions& chosenOptions();
    // Whether the game is to be told in lines rather than shown as a table, from the options
    // chosen, the terminal's type and what the platform knows of its output.
    static bool linesChosen(bool outputShowsTable, bool screenReader);

    // Each platform's source says what its console holds, and so how it is let go.
    struct State;
    struct StateDeleter {
        void operator()(State* gone) const;
    };
    std::unique_ptr<State, StateDeleter> state;
};
