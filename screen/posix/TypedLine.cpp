#include "TypedLine.h"

#include "ConsoleShared.h"
#include "FrameOutput.h"
#include "screen/TableSize.h"

using consoleshared::unknown;

bool TypedLine::beginAnswer(bool typed, int x, int y) {
    const bool typedAhead = typed && keyWaitSinceQuestion;
    keyWaitSinceQuestion = false;
    edited.clear();
    region.startQuestion(typed);
    inTypedLine = typed;
    questionX = x;
    questionY = y;
    lines = 0;
    plain = true;
    longest = 0;
    return typedAhead;
}

void TypedLine::tally(const std::string& bytes, std::size_t before) {
    ++lines;
    std::size_t length = 0;
    for (std::size_t i = before; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        plain = plain && ((c >= 0x20 && c < 0x7F) || c == '\n');
        length += c == '\n' ? 0 : 1;
    }
    longest = length > longest ? length : longest;
}

// The echo of a typed line went over the question's row and moved the cursor to the next; a
// line that was long, held characters that are not shown one cell each, or was not the only
// one may have wrapped or scrolled the terminal, and the picture shown again went over all. A
// word left from a line read before was echoed then: nothing more went over the table.
void TypedLine::forgetEcho(FrameOutput& frames, int lastRow) const {
    if (lines == 0)
        return;
    if (region.confined()) {
        frames.forgetShownRows(region.top(), lastRow);
        return;
    }
    const bool onTheRow = questionX != unknown && questionY != unknown &&
                          questionY < table::rows - 1 &&
                          static_cast<std::size_t>(questionX) + longest < table::columns;
    if (lines == 1 && plain && onTheRow)
        frames.forgetShownRows(questionY, questionY + 1);
    else
        frames.forgetShown();
}

bool TypedLine::dropHiddenLine() {
    if (!inTypedLine)
        return false;
    edited.clear();
    region.dropLine();
    return true;
}
