// What every platform's console does the same way, written once beside their own sources.

#include "screen/Console.h"

#include "PlainLines.h"
#include "WordReader.h"

#include <cstdlib>
#include <cstring>

static_assert(Console::blankLine == WordReader::blankLine);

ConsoleOptions& Console::chosenOptions() {
    static ConsoleOptions options;
    return options;
}

void Console::chooseOptions(const ConsoleOptions& options) {
    chosenOptions() = options;
}

bool Console::linesChosen(bool outputShowsTable, bool screenReader) {
    const ConsoleOptions::Form form = chosenOptions().form;
    // A terminal that cannot move its cursor cannot show the table at all.
    const char* type = std::getenv("TERM");
    PlainLines::Choice choice;
    choice.linesAsked = form == ConsoleOptions::Form::plain;
    choice.tableAsked = form == ConsoleOptions::Form::table;
    choice.dumbTerminal = type != nullptr && std::strcmp(type, "dumb") == 0;
    choice.outputShowsTable = outputShowsTable;
    choice.screenReader = screenReader;
    return PlainLines::chosenBy(choice);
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
