// Arbitrary bytes as standard input, handed to the word reader in pieces of arbitrary lengths:
// the words it gives are the input split at white space, each cut to the length kept, whatever
// the pieces, and where blank lines are asked for, the blank-line mark for each ended line that
// holds no word; then only the empty text, for ever. The first byte sets the pieces' lengths, and
// its lowest bit whether blank lines are answers.

#include "WordReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isWordSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The words as a person reads them off the whole input at once, a line at a time.
std::vector<std::string> wordsOf(std::string_view input, bool blankLines) {
    std::vector<std::string> words;
    std::size_t i = 0;
    bool wordOnLine = false;
    while (i < input.size()) {
        while (i < input.size() && isWordSpace(input[i])) {
            if (input[i] == '\n') {
                if (blankLines && !wordOnLine)
                    words.emplace_back(WordReader::blankLine);
                wordOnLine = false;
            }
            ++i;
        }
        const std::size_t start = i;
        while (i < input.size() && !isWordSpace(input[i]))
            ++i;
        if (i > start) {
            words.emplace_back(input.substr(start, std::min(i - start, WordReader::longestKept)));
            wordOnLine = true;
        }
    }
    return words;
}

void fail(const char* what, std::size_t word) {
    std::fprintf(stderr, "word %zu: %s\n", word, what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Pieces of 0 to 40 bytes, in a sequence the first byte starts; an empty piece is a read that
    // gave nothing yet.
    unsigned state = data[0];
    std::size_t given = 0;
    const WordReader::Source source = [&](std::string& bytes) {
        if (given == input.size())
            return false;
        state = state * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>((state >> 16) % 41, input.size() - given);
        bytes.append(input.substr(given, piece));
        given += piece;
        return true;
    };

    WordReader reader;
    const bool blankLines = (data[0] & 1u) != 0;
    const std::vector<std::string> expected = wordsOf(input, blankLines);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (reader.next(source, blankLines) != expected[i])
            fail("not the word the input holds there", i);
    for (int after = 0; after < 3; ++after)
        if (!reader.next(source, blankLines).empty())
            fail("a word after the end of input", expected.size());
    return 0;
}
