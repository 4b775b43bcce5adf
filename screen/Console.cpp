// What every platform's console does the same way, written once beside their own sources.

#include "screen/Console.h"

ConsoleOptions& Console::chosenOptions() {
    static ConsoleOptions options;
    return options;
}

void Console::chooseOptions(const ConsoleOptions& options) {
    chosenOptions() = options;
}

Console& Console::standardOutput() {
    static Console console;
    return console;
}

// The console is given back however the program ends, by returning from main too.
Console::~Console() {
    restore();
}

void Console::waitForKey() {
    // readKey returns once for each press, whatever its bytes or events, so every press ends the
    // wait.
    readKey();
}
