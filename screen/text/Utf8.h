#pragma once

#include <cstddef>

// How many bytes the UTF-8 of a character takes.
constexpr std::size_t utf8Length(char32_t character) {
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

// The UTF-8 bytes of a character into out, which holds at least four: how many, as utf8Length
// tells them.
std::size_t encodeUtf8(char32_t character, char* out);
