#pragma once

#include "TerminalHandback.h"

// The POSIX console's dealings with signals.
//
// The handlers of the signals that end the program, of the suspend key, of a continue and of a
// resize only note the signal and wake the console's event loop, which acts on it: it gives the
// terminal back and ends the program as the signal would have, or stops it, or takes the
// terminal again, or shows the table at the new size. Only the signals of a crash (a bad memory
// access, an abort, ...) give the terminal back from inside the handler, by async-signal-safe
// code alone and without ever blocking on a terminal that takes no output. Signals ignored when
// the program started stay ignored.
namespace posixSignals {

// Installs the handlers, once.
void install();

// Gives the terminal back; safe in a handler.
using Output = TerminalHandback::Output;
void leaveTerminal(Output output);

struct Events {
    int ending = 0; // the signal that ends the program, 0 for none
    bool suspended = false;
    bool continued = false; // after a suspension, or a stop that never came
    bool resized = false;

    bool any() const { return ending != 0 || suspended || continued || resized; }
};

// Readable while events are waiting, for the event loop to watch beside its input.
int eventDescriptor();
Events takeEvents();

// The program stops as the suspend key stops it, until it is continued; where nothing can
// continue it (an orphaned process group) it goes on at once.
void stopHere();
// The program ends as the signal ends it, with its exit status.
[[noreturn]] void endBy(int signal);

} // namespace posixSignals
