#include "AnswerKeys.h"

namespace {

constexpr wchar_t backspace = 0x08, ctrlU = 0x15, ctrlW = 0x17, ctrlZ = 0x1A, escape = 0x1B,
                  ctrlBackspace = 0x7F;

bool isHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

AnswerKeys::Outcome AnswerKeys::take(const KEY_EVENT_RECORD& key) {
    const wchar_t typed = key.uChar.UnicodeChar;
    if (!key.bKeyDown) {
        // A character entered as Alt and digits on the number pad arrives as Alt is released.
        if (key.wVirtualKeyCode == VK_MENU && typed != 0)
            type(typed);
        return Outcome::typing;
    }
    for (WORD i = 0; i < key.wRepeatCount || i == 0; ++i) {
        const Outcome outcome = press(typed, key.wVirtualKeyCode);
        if (outcome != Outcome::typing)
            return outcome;
    }
    return Outcome::typing;
}

void AnswerKeys::clear() {
    line.kill();
    endOfInputTyped = false;
    highSurrogate = 0;
}

AnswerLine::View AnswerKeys::view(int room) const {
    if (endOfInputTyped)
        return AnswerLine::View{{U'^', U'Z'}, 2};
    return line.view(room);
}

// Escape comes without its character from some consoles (Wine's among them), and Ctrl-Backspace
// as DEL with the Backspace key's code, so the keys are told apart by character first. The end of
// input's mark stands only on an empty answer, so an erase takes the mark and nothing else.
AnswerKeys::Outcome AnswerKeys::press(wchar_t typed, WORD virtualKey) {
    if (virtualKey == VK_RETURN || typed == L'\r' || typed == L'\n')
        return endOfInputTyped ? Outcome::inputEnded : Outcome::lineEnded;
    if (typed == escape || typed == ctrlU || virtualKey == VK_ESCAPE) {
        clear();
    } else if (typed == ctrlW || typed == ctrlBackspace) {
        endOfInputTyped = false;
        line.eraseWord();
    } else if (typed == backspace || virtualKey == VK_BACK) {
        endOfInputTyped = false;
        line.erase();
    } else if (typed == ctrlZ) {
        if (line.empty())
            endOfInputTyped = true;
    } else if (typed != 0) {
        type(typed);
    }
    return Outcome::typing;
}

// What follows the end of input's mark is not taken: the answer would not be what the row shows.
void AnswerKeys::type(wchar_t typed) {
    if (endOfInputTyped)
        return;
    if (isHighSurrogate(typed)) {
        highSurrogate = typed;
        return;
    }
    char32_t character = typed;
    if (isLowSurrogate(typed)) {
        if (highSurrogate == 0)
            return;
        character = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) +
                    (static_cast<char32_t>(typed) - 0xDC00);
    }
    highSurrogate = 0;
    line.insert(character);
}
