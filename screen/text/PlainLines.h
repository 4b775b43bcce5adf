#pragma once

#include <functional>
#include <string>
#include <string_view>

// The game told in lines of plain text, for where the table cannot be shown or is not wanted: a
// screen reader, a terminal that cannot move its cursor, a pipe, a file, a script. Only what the
// game says is written, byte for byte but for the line ends, which become the platform's own; it
// is kept until the console sends it, before every read and at the end, so that whoever is at
// the other end sees the question before it answers. The platform's console does the writing,
// and reads the words as it does for the table.
class PlainLines {
public:
    // Writes all of the text, or ends the program saying why.
    using Writer = std::function<void(const std::string&)>;

    // What decides between the table and the lines.
    struct Choice {
        bool linesAsked = false;
        bool tableAsked = false;
        bool dumbTerminal = false;    // a terminal that cannot move its cursor
        bool outputShowsTable = true; // standard output is a terminal, or a console
        bool screenReader = false;    // one is running, as the system says
    };
    // True when the game is to be told in lines: when they are asked for, and wherever the table
    // cannot be shown. A screen reader reads the lines better than the table, unless the person
    // asks for the table all the same.
    static bool chosenBy(const Choice& choice);

    PlainLines(Writer write, std::string ending);

    // Only printable ASCII and line ends go out: any other byte is written as '?', so that what
    // reaches a speech synthesizer or a script never holds a control sequence.
    void say(std::string_view text);
    void send();

private:
    Writer writer;
    std::string lineEnd;
    std::string pending;
};
