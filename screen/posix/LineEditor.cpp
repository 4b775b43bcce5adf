#include "LineEditor.h"

#include <unistd.h>

namespace {

// A character switched off in the modes matches no key.
bool is(unsigned char c, unsigned char special) {
    return special != _POSIX_VDISABLE && c == special;
}

} // namespace

void LineEditor::useModes(const termios& modes) {
    erase = modes.c_cc[VERASE];
    kill = modes.c_cc[VKILL];
#ifdef VWERASE
    wordErase = modes.c_cc[VWERASE];
#endif
    endOfFile = modes.c_cc[VEOF];
}

LineEditor::Outcome LineEditor::take(const std::string& press) {
    if (press.empty() || press[0] == '\x1b')
        return Outcome::unchanged;
    if (press.size() == 1) {
        const Outcome edited = control(static_cast<unsigned char>(press[0]));
        if (edited != Outcome::unchanged || static_cast<unsigned char>(press[0]) < 0x20)
            return edited;
    }
    if (line.size() + press.size() > longest)
        return Outcome::unchanged;
    line += press;
    lengths.push_back(static_cast<unsigned char>(press.size()));
    return Outcome::changed;
}

// The terminal's own characters first: any of them may have been set to a printable one.
LineEditor::Outcome LineEditor::control(unsigned char c) {
    if (c == '\r' || c == '\n')
        return Outcome::ended;
    if (is(c, erase) || c == 0x7F || c == '\b') {
        eraseCharacter();
        return Outcome::changed;
    }
    if (is(c, kill)) {
        clear();
        return Outcome::changed;
    }
    if (is(c, wordErase)) {
        eraseWord();
        return Outcome::changed;
    }
    // A part of a line is not handed over: the word is read once the line ends.
    if (is(c, endOfFile))
        return line.empty() ? Outcome::endOfInput : Outcome::unchanged;
    return Outcome::unchanged;
}

void LineEditor::clear() {
    line.clear();
    lengths.clear();
}

void LineEditor::eraseLast() {
    line.resize(line.size() - lengths.back());
    lengths.pop_back();
}

bool LineEditor::lastIsBlank() const {
    return lengths.back() == 1 && (line.back() == ' ' || line.back() == '\t');
}

void LineEditor::eraseCharacter() {
    if (!lengths.empty())
        eraseLast();
}

void LineEditor::eraseWord() {
    while (!lengths.empty() && lastIsBlank())
        eraseLast();
    while (!lengths.empty() && !lastIsBlank())
        eraseLast();
}

std::size_t LineEditor::byteOfCell(std::size_t cell) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < cell && i < lengths.size(); ++i)
        at += lengths[i];
    return at;
}
