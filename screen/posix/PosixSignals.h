#pragma once

#include "TerminalHandback.h"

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

// Installs the handlers, once; the console keeps the terminal they give back current.
void install();

// Gives the terminal back; safe in a handler. Waiting for a terminal that takes output slowly is
// for the program's own end only: a handler never waits for output.
using Output = TerminalHandback::Output;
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
