/*
 * Cuts words from a buffer that next refills through more each time it is used up; position and
 * wordOnLine carry over between calls.
 */
#include "WordReader.h"

namespace {

bool isWordSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool WordReader::more(const Source& source) {
    if (ended)
        return false;
    if (position == input.size()) {
        input.clear();
        position = 0;
    }
    ended = !source(input);
    return !ended;
}

bool WordReader::skipSpace() {
    while (position < input.size() && isWordSpace(input[position])) {
        if (input[position++] != '\n')
            continue;
        // The line end after a word is not blank: of "a\n\n" only the second counts.
        const bool blank = !wordOnLine;
        wordOnLine = false;
        if (blank)
            return true;
    }
    return false;
}

std::string WordReader::next(const Source& source, bool blankLines) {
    for (;;) {
        while (skipSpace())
            if (blankLines)
                return std::string(blankLine);
        if (position < input.size())
            break;
        if (!more(source))
            return "";
    }
    wordOnLine = true;
    std::string word;
    for (;;) {
        std::size_t end = position;
        while (end < input.size() && !isWordSpace(input[end]))
            ++end;
        // With 30 bytes kept and 5 more found, 2 are appended, yet position passes all 5.
        const std::size_t room = longestKept - word.size();
        word.append(input, position, end - position < room ? end - position : room);
        position = end;
        // A word that reaches the buffer's end may go on in the next piece.
        if (end < input.size() || !more(source))
            return word;
    }
}
