#pragma once

#include "EchoRegion.h"
#include "LineEditor.h"
#include "WordReader.h"

#include <cstddef>
#include <string>

class FrameOutput;

// The words of standard input, the line typed at the question as it is edited, and what its echo
// did to the terminal: the region it is confined to, the rows it went over, and what was typed
// unseen.
class TypedLine {
public:
    EchoRegion& echo() { return region; }
    WordReader& words() { return reader; }
    LineEditor& editor() { return edited; }

    // A key wait came between two questions: what was typed at it was never shown.
    void keyWaited() { keyWaitSinceQuestion = true; }
    // Keys typed at the key waits and not used by them are not to become the unseen start of
    // this answer: what is typed once the question is shown counts. Whether there are such keys
    // to drop.
    bool beginAnswer(bool typed, int questionX, int questionY);
    // What a read appended to the bytes from before on.
    void tally(const std::string& bytes, std::size_t before);
    void endAnswer() {
        inTypedLine = false;
        region.endQuestion();
    }
    bool anyRead() const { return lines > 0; }
    // The rows that the echo of what was typed went over, forgotten in the picture shown.
    void forgetEcho(FrameOutput& frames, int lastRow) const;
    // The whole picture goes over the echo of what has been typed of the answer so far: what would
    // be played is then what the screen shows, the bare question, and the unseen part is dropped;
    // whether there was a line, whose keys not read yet are to be dropped too.
    bool dropHiddenLine();

private:
    WordReader reader;
    LineEditor edited;
    EchoRegion region{edited};
    bool keyWaitSinceQuestion = false;
    // A line is being typed at the question: the terminal holds what has been typed of it.
    bool inTypedLine = false;
    int questionX = -1, questionY = -1;
    int lines = 0;
    bool plain = true;
    std::size_t longest = 0;
};
