#pragma once

#include <csignal>
#include <termios.h>

// The POSIX console's dealings with signals.
//
// Every signal whose default action ends the program, and the suspend key, first gives the
// terminal back as the program found it: the key-read mode, the scroll region, the colours, the
// cursor's line, the window's title. That is done by async-signal-safe code alone, modes first
// since they need no output, and without ever blocking on a terminal that takes no output: what
// cannot be written at once is dropped. Signals ignored when the program started stay ignored.
//
// What cannot be done in a handler (taking the terminal back after a continue, showing the
// table again, taking in a new size) is left as an event that the console's waits watch for.
namespace posixSignals {

// The terminal as the handlers see it. The console keeps it current; the handlers only read it,
// apart from marking what they have given back.
struct Terminal {
    int outputFd = -1;
    volatile std::sig_atomic_t keyboardFd = -1;
    termios keyboardMode{}; // as found, put back after every key read
    // The key-read mode is in force on the keyboard.
    volatile std::sig_atomic_t keyModeSet = 0;
    volatile std::sig_atomic_t coloursChanged = 0;
    volatile std::sig_atomic_t midLine = 0;
    // Output is being written: the terminal may be inside an escape sequence.
    volatile std::sig_atomic_t midFrame = 0;
    // The game's title is shown, pushed over the one found; or was popped by a suspension and is
    // to be shown again.
    volatile std::sig_atomic_t titleShown = 0;
    volatile std::sig_atomic_t titleLeft = 0;
    // The echo of a typed line is confined to the rows below the table by a scroll region.
    volatile std::sig_atomic_t echoConfined = 0;
};

Terminal& terminal();

// Installs the handlers, once; the console keeps the terminal they see current.
void install();

// Gives the terminal back; safe in a handler. Waiting for a terminal that takes output slowly is
// for the program's own end only: a handler never waits.
enum class Output { Wait, NeverWait };
void leaveTerminal(Output output);

struct Events {
    bool continued = false; // after a suspension, or a stop that never came
    bool resized = false;
};

// Readable while events are waiting, for a wait to watch beside its input.
int eventDescriptor();
Events takeEvents();

// How many times the program has been continued so far, for a writer to see one in its midst.
int continues();

} // namespace posixSignals
