#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

// What the program has changed in the terminal, as the signal handlers see it, and the giving
// back of it: the key-read mode, the scroll region of the echo, the colours, the cursor's line,
// the window's title. The console's parts tell it what they change; the handlers only read it,
// apart from marking what they have given back. There is one, for the process's one terminal.
class TerminalHandback {
public:
    static TerminalHandback& ofThisProcess();

    // A console writes its pictures to output; nothing of the terminal is changed yet.
    void takeOutput(int outputFd);
    // The descriptors are the console's caller's: a signal after this finds nothing to write to.
    // The keyboard's descriptor is given to be closed where the console opened it.
    int letGo();

    int keyboard() const { return keyboardFd; }
    void useKeyboard(int fd) { keyboardFd = fd; }
    // The keyboard's mode as it is now, to be put back after every key read; false where it
    // cannot be read.
    bool noteKeyboardMode();
    const termios& keyboardMode() const { return foundMode; }
    // With the signals held back, so that a handler sees the mode and its flag agree.
    void setKeyMode(const termios& mode);
    void giveKeyModeBack();
    bool inKeyMode() const { return keyModeSet != 0; }

    // Where the last picture left the pen and the cursor.
    void notePen(bool coloursChanged, bool midLine);
    // Output is being written: the terminal may be inside an escape sequence.
    void beginFrame() { midFrame = 1; }
    void endFrame() { midFrame = 0; }

    // The game's title is shown, pushed over the one found.
    void titleShown() { titleUp = 1; }
    // Whether a suspension popped the game's title, which is then to be shown again.
    bool takeTitleLeft();

    // The echo of a typed line is confined to the rows below the table by a scroll region.
    void echoConfined() { confined = 1; }
    bool isEchoConfined() const { return confined != 0; }
    // Whether the echo was confined; it is not any more.
    bool takeEchoConfined();

    // A status request is sent and its answer not in yet: it is waited for, a while, before the
    // terminal is given back, so that it comes to the program and not to the shell.
    void awaitAnswer(bool owed) { answerAwaited = owed ? 1 : 0; }

    // Gives the terminal back; safe in a handler. Waiting for a terminal that takes output slowly
    // is for the program's own end only: a handler never waits for output. An owed answer is
    // waited for a little while, by a handler too, so that it does not land in the shell.
    enum class Output { Wait, NeverWait };
    void giveBack(Output output);

    // All of the bytes, waiting as long as the terminal takes; false on an error. Safe in a
    // handler.
    static bool writeAll(int fd, const char* bytes, std::size_t size);

private:
    TerminalHandback() = default;
    // The bytes that put back what the program changed, for a buffer of at least 40; how many.
    int giveBackBytes(char* out);
    void takeOwedAnswer(Output output);

    int outputFd = -1;
    volatile std::sig_atomic_t keyboardFd = -1;
    termios foundMode{};
    volatile std::sig_atomic_t keyModeSet = 0;
    volatile std::sig_atomic_t coloursChanged = 0;
    volatile std::sig_atomic_t midLine = 0;
    volatile std::sig_atomic_t midFrame = 0;
    volatile std::sig_atomic_t titleUp = 0;
    volatile std::sig_atomic_t titleLeft = 0;
    volatile std::sig_atomic_t confined = 0;
    volatile std::sig_atomic_t answerAwaited = 0;
};
