#pragma once

#include <cstddef>
#include <string>
#include <termios.h>
#include <vector>

// The answer typed at the question, edited as the terminal's own line editing would edit it, so
// that the program can show it itself: characters are put at the end, and the terminal's erase,
// kill and word-erase characters take them off again. What the line holds is what is shown of
// it, so keys that show nothing (other control characters, cursor and function keys) are not put
// into it.
class LineEditor {
public:
    enum class Outcome { unchanged, changed, ended, endOfInput };

    // As the terminal's own line editing is longest, so that no typing makes memory grow.
    static constexpr std::size_t longest = 4095;

    // The erase, kill, word-erase and end-of-file characters of the terminal's modes.
    void useModes(const termios& modes);
    // One key press: a character's bytes, a control character, or a key's escape sequence.
    Outcome take(const std::string& press);

    const std::string& text() const { return line; }
    void clear();
    // The cells the line takes: one for each character as it was typed (a UTF-8 character, or a
    // byte that is none).
    std::size_t cells() const { return lengths.size(); }
    // Where the character of the given cell starts in the text.
    std::size_t byteOfCell(std::size_t cell) const;

private:
    Outcome control(unsigned char c);
    void eraseCharacter();
    void eraseWord();

    void eraseLast();
    bool lastIsBlank() const;

    std::string line;
    // The bytes of each character, in turn.
    std::vector<unsigned char> lengths;
    unsigned char erase = 0x7F, kill = 0x15, wordErase = 0x17, endOfFile = 0x04;
};
