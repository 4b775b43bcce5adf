/*
 * Text gathers in pending, filtered byte by byte, until send hands it to the writer in one piece;
 * nothing goes out before that.
 */
#include "PlainLines.h"

#include <utility>

bool PlainLines::chosenBy(const Choice& choice) {
    if (choice.linesAsked || choice.dumbTerminal || !choice.outputShowsTable)
        return true;
    return choice.screenReader && !choice.tableAsked;
}

PlainLines::PlainLines(Writer write, std::string ending)
    : writer(std::move(write)), lineEnd(std::move(ending)) {}

void PlainLines::say(std::string_view text) {
    for (const char c : text) {
        if (c == '\n')
            pending += lineEnd;
        else
            pending += c >= ' ' && c <= '~' ? c : '?';
    }
}

void PlainLines::send() {
    if (pending.empty())
        return;
    // Taken out first: a writer that ends the program finds nothing owed.
    const std::string text = std::move(pending);
    // A moved-from string may still hold text, so it is emptied explicitly before the writer runs.
    pending.clear();
    writer(text);
}
