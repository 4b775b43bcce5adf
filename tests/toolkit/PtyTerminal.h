#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

// A program running on a pseudo-terminal whose output is interpreted by a terminal emulator
// (libvterm), so that a test can read back what a person would see: the characters and colours
// of every cell, the cursor, and the terminal's modes.
//
// Output is taken in only while the test waits (the wait helpers and pump), so the screen stays
// still while it is being read. Every wait has a timeout; the child is killed when the terminal
// is destroyed.
class PtyTerminal {
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds defaultTimeout{10000};

    struct Options {
        std::vector<std::string> argv; // argv[0] is the program's path
        int columns = 80;
        int rows = 25;
        // Standard input from a pipe fed by writeInput and closed by closeInput, in place of the
        // terminal; the terminal stays the program's controlling terminal.
        bool inputFromPipe = false;
        // Set in the program's environment on top of the test's own (TERM is xterm-256color by
        // default).
        std::vector<std::pair<std::string, std::string>> environment;
        // The emulator's own answers to the program's requests for the cursor's position are
        // held back, so that the test gives the answer it wants (with send), late or never.
        bool holdCursorReports = false;
        // The terminal tells the program a size of 0 x 0, as a serial line or a detached session
        // may; the emulator still shows columns x rows.
        bool sizeUntold = false;
    };

    struct Colour {
        bool isDefault = true; // the terminal's own default colour
        int index = -1;        // the palette index when set by index (SGR 30-37, 90-97, ...)
        std::uint8_t red = 0, green = 0, blue = 0; // as the emulator shows it

        bool isIndex(int i) const { return !isDefault && index == i; }
    };

    struct Cell {
        char32_t character = 0; // 0 for a cell that nothing was written to
        std::string text;       // the cell's characters as UTF-8; empty when nothing was written
        Colour foreground, background;
        bool bold = false, underline = false, reverse = false;

        bool isBlank() const { return character == 0 || character == U' '; }
    };

    struct Position {
        int x = 0, y = 0;
        bool operator==(const Position&) const = default;
    };

    // Starts the program; throws std::runtime_error when no pseudo-terminal can be had. A program
    // that cannot be executed exits with status 127.
    explicit PtyTerminal(Options options);
    ~PtyTerminal();

    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    pid_t pid() const { return child; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // What the screen shows. Cells outside the screen read as empty cells.
    Cell cell(int x, int y) const;
    // length cells from (x, y) as UTF-8, empty cells as blanks.
    std::string text(int x, int y, int length) const;
    std::string rowText(int y) const;
    // Every row, one per line, for failure messages.
    std::string screenText() const;
    Position cursor() const;
    // The colours that text written now would take.
    Colour penForeground() const;
    Colour penBackground() const;

    // The terminal's modes now (tcgetattr on the master), and as they were before the program ran.
    termios modes() const;
    const termios& initialModes() const { return initialModes_; }
    bool echoIsOff() const { return (modes().c_lflag & ECHO) == 0; }

    // The rows that scrolling has pushed off the top of the screen so far.
    int rowsScrolledOff() const { return scrolled; }

    // Bytes taken from the program's output so far: a mark to wait for output newer than it.
    std::size_t bytesReceived() const { return received; }

    // Bytes typed on the terminal's keyboard. A key for a single-key read should be sent only once
    // waitForEchoOff has seen the read begin: sent earlier, it is echoed and taken as a line.
    void send(std::string_view bytes);
    // Standard input, when it is a pipe.
    void writeInput(std::string_view bytes);
    // Bytes the program wrote that have not been taken in yet.
    std::size_t outputWaiting() const;
    // Bytes written to the pipe that the program has not read yet; 0 without a pipe.
    std::size_t inputPending() const;
    void closeInput();
    // Bytes typed on the terminal that the program could read and has not; under line editing a
    // line counts once it is ended, since only then can it be read.
    std::size_t typedPending() const;
    void sendSignal(int signal);
    // Gives the terminal a new size, as dragging a terminal window's edge does: the emulator
    // takes the size and the program in front is told of it.
    void resize(int columns, int rows);
    // The same on a terminal that is behind: what it has not read yet is drawn at the new size.
    void resizeUnread(int columns, int rows);
    // Bytes for the emulator alone, as if the program had written them (what a shell would
    // print after the program, say).
    void feedEmulator(std::string_view bytes);

    // Takes in the output that arrives within the time; true when any did.
    bool pump(Milliseconds wait = Milliseconds{0});
    // Takes in no more than the given bytes of the output waiting, as a slow terminal reads; how
    // many it took.
    std::size_t pumpAtMost(std::size_t limit);
    // Takes in output until the condition holds, checking it whenever no more output is
    // immediately at hand. False at the timeout, or at once once the program's output has ended
    // without the condition holding.
    bool waitUntil(const std::function<bool()>& condition, Milliseconds timeout = defaultTimeout);
    bool waitForText(int x, int y, std::string_view text, Milliseconds timeout = defaultTimeout);
    bool waitForEchoOff(Milliseconds timeout = defaultTimeout);
    // Whether the program in front of the terminal has done all it can do with what it was sent
    // and waits for more: it sleeps waiting for input (blockedWaitingForInput), nothing typed on
    // the terminal or written to the pipe is left for it, and all its output is taken in. It
    // stays so until it is sent something.
    bool waitsInARead();
    // Takes in output until the program waits in a read; false at the timeout or at its end.
    bool waitForRead(Milliseconds timeout = defaultTimeout);
    // The bytes the program in front has read so far, from any file: a mark for what it takes.
    long bytesTaken() const;
    // Takes in output until the program has read more than the mark and waits in a read again:
    // what was sent after the mark was taken and dealt with. False at the timeout or its end.
    bool waitForInputTaken(long mark, Milliseconds timeout = defaultTimeout);
    // The wait status (for WIFEXITED and friends) once the program has exited and all its
    // output is in; nothing when it is still running at the timeout.
    std::optional<int> waitForExit(Milliseconds timeout = defaultTimeout);

    bool hasExited() const { return status.has_value(); }
    // Every holder of the terminal's other side has closed it: nothing more will be shown.
    bool outputEnded() const { return ended; }

private:
    struct VTermDeleter {
        void operator()(VTerm* vt) const;
    };

    static void forwardReply(const char* bytes, std::size_t size, void* user);
    pid_t inFront() const;
    bool inputLeftFor(pid_t pid) const;
    void reap();
    void takeIn(const char* bytes, std::size_t size);
    void writeAllTo(int fd, std::string_view bytes);

    int columns_;
    int rows_;
    int master = -1;
    int inputPipe = -1;
    pid_t child = -1;
    std::optional<int> status;
    bool ended = false;
    bool holdReports = false;
    std::size_t received = 0;
    int scrolled = 0;
    std::string unfinished; // the start of a UTF-8 character whose other bytes are still to come
    termios initialModes_{};
    std::unique_ptr<VTerm, VTermDeleter> vterm;
    VTermScreen* screen = nullptr; // owned by vterm
};
