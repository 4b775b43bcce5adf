/*
 * Words are cut from a buffer that next refills through more only when it is used up, so one word
 * may span several pieces.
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
    // Dropped only once wholly consumed, so position never points at lost bytes.
    if (position == input.size()) {
        input.clear();
        position = 0;
    }
    ended = !source(input);
    return !ended;
}

std::string WordReader::next(const Source& source) {
    for (;;) {
        while (position < input.size() && isWordSpace(input[position]))
            ++position;
        if (position < input.size())
            break;
        if (!more(source))
            return "";
    }
    std::string word;
    for (;;) {
        std::size_t end = position;
        while (end < input.size() && !isWordSpace(input[end]))
            ++end;
        // With 30 bytes kept, room is 2: a further piece of 5 adds 2, yet position passes all 5.
        const std::size_t room = longestKept - word.size();
        word.append(input, position, end - position < room ? end - position : room);
        position = end;
        if (end < input.size() || !more(source))
            return word;
    }
}
