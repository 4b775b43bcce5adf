/*
 * Spreads a character's bits over one to four bytes, six to each byte after the first, in the form
 * utf8Length picks.
 */
#include "Utf8.h"

std::size_t encodeUtf8(char32_t c, char* out) {
    auto byte = [](char32_t value) { return static_cast<char>(value); };
    switch (utf8Length(c)) {
    case 1:
        out[0] = byte(c);
        return 1;
    case 2:
        // U+00D7 gives 0xC3 (0xC0 | 3), then 0x97 (0x80 | 0x17).
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        return 2;
    case 3:
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        return 3;
    default:
        out[0] = byte(0xF0 | (c >> 18));
        out[1] = byte(0x80 | ((c >> 12) & 0x3F));
        out[2] = byte(0x80 | ((c >> 6) & 0x3F));
        out[3] = byte(0x80 | (c & 0x3F));
        return 4;
    }
}
