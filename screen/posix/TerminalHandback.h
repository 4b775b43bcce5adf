#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

// What the program has changed in the terminal, as a signal handler sees it, and the giving back
// of it: the keyboard's mode, the colours, the cursor's line, the window's title. The console
// tells it what it changes; a crash handler only reads it. There is one, for the process's one
// terminal.
class TerminalHandback {
public:
    static TerminalHandback& ofThisProcess();

    // A console writes its pictures to output; nothing of the terminal is changed yet.
    void takeOutput(int outputFd);
    // The descriptors are the console's caller's: a signal after this finds nothing to write to.
    void letGo();

    // The game's mode on the keyboard (unechoed, a key at a time, the signal keys still
    // signals), over the mode found there, which is read first: false where the keyboard is no
    // terminal. Taken when the console takes the terminal and after every continue.
    bool takeKeyboard(int keyboardFd);
    bool holdsKeyboard() const { return keyModeSet != 0; }
    // The characters the person edits a line with, as the mode found has them.
    const termios& foundMode() const { return found; }

    // Where the last picture left the pen and the cursor.
    void notePen(bool coloursChanged, bool midLine);
    // Output is being written: the terminal may be inside an escape sequence.
    void midFrame(bool inIt) { framePending = inIt ? 1 : 0; }

    // The game's title is shown, pushed over the one found.
    void titleShown() { titleUp = 1; }
    // Whether giving back popped the game's title, which is then to be shown again.
    bool takeTitleLeft();

    // Gives the terminal back; safe in a handler. Only the program's own end waits for a
    // terminal that takes output slowly; otherwise what cannot be written at once is dropped.
    enum class Output { Wait, NeverWait };
    void giveBack(Output output);

    // All of the bytes, waiting as long as the terminal takes; false on an error. Safe in a
    // handler.
    static bool writeAll(int fd, const char* bytes, std::size_t size);

private:
    TerminalHandback() = default;
    // The bytes that put back what the program changed, for a buffer of at least 40; how many.
    int giveBackBytes(char* out);

    int outputFd = -1;
    volatile std::sig_atomic_t keyboardFd = -1;
    termios found{};
    volatile std::sig_atomic_t keyModeSet = 0;
    volatile std::sig_atomic_t coloursChanged = 0;
    volatile std::sig_atomic_t midLine = 0;
    volatile std::sig_atomic_t framePending = 0;
    volatile std::sig_atomic_t titleUp = 0;
    volatile std::sig_atomic_t titleLeft = 0;
};
