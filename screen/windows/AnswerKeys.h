#pragma once

#include "AnswerLine.h"

#include <string>
#include <windows.h>

// The keys pressed at the question, as the console's input gives them, made into the answer:
// every printable character goes in at its end; Backspace erases the last character, Escape and
// Ctrl-U all of it, Ctrl-W (and Ctrl-Backspace) the last word; cursor, function and other keys put
// nothing in, so that the answer is always what the row shows; Enter ends it, whole. Ctrl-Z on an
// empty answer, then Enter, ends the input, as a console program's users type it.
class AnswerKeys {
public:
    enum class Outcome { typing, lineEnded, inputEnded };

    // What one key event does; a held key counts each of its repeats.
    Outcome take(const KEY_EVENT_RECORD& key);
    // Nothing typed.
    void clear();

    // UTF-8, TAB as a blank.
    const std::string& text() const { return line.text(); }
    // What the row shows after the question, in `room` cells (at least 2).
    AnswerLine::View view(int room) const;

private:
    Outcome press(wchar_t typed, WORD virtualKey);
    void type(wchar_t typed);

    AnswerLine line;
    // Ctrl-Z on an empty answer, shown as the console echoes it, "^Z".
    bool endOfInputTyped = false;
    // The first half of a character outside the Basic Multilingual Plane, until the second comes.
    wchar_t highSurrogate = 0;
};
