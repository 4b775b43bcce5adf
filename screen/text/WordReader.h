#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Splits standard input into white-space delimited words, whatever platform supplies the bytes.
// What follows a word on its line stays for the next read.
class WordReader {
public:
    // Appends the next piece of input to the text it is given; false once the input has ended.
    using Source = std::function<bool(std::string&)>;

    // Every word the program takes is a few characters long, so a longer one is known to name
    // nothing it takes: only its first bytes are kept, and the rest is read past, so that no
    // input makes memory grow without bound.
    static constexpr std::size_t longestKept = 32;

    // What a line with no word on it gives, where it is an answer of its own: no word holds a
    // line end.
    static constexpr std::string_view blankLine = "\n";

    // The next word, or the empty text once the input has ended (at once, on every later call).
    // A word cut off by the end of input is a word. With blankLines, a line that holds nothing
    // but white space gives blankLine; else it is read past.
    std::string next(const Source& source, bool blankLines = false);

private:
    bool more(const Source& source);
    // Past the white space up to the next word; true when it ended a line that held no word.
    bool skipSpace();

    std::string input;
    std::size_t position = 0;
    bool ended = false;
    bool wordOnLine = false; // a word came from the line being read
};
