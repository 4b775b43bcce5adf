#pragma once

#include <cstddef>
#include <functional>
#include <string>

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

    // The next word, or the empty text once the input has ended (at once, on every later call).
    // A word cut off by the end of input is a word.
    std::string next(const Source& source);

private:
    bool more(const Source& source);

    std::string input;
    std::size_t position = 0;
    bool ended = false;
};
