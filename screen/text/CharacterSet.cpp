/*
 * Tells from a codeset name or a code page number what a console can show, and turns UTF-8 into
 * ASCII one character at a time; no state is kept between calls.
 */
#include "CharacterSet.h"

#include <cstddef>
#include <string>

namespace {

// "UTF-8", "utf8" and "UTF_8" name the same set.
std::string folded(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        if (c == '-' || c == '_')
            continue;
        // Lowered by arithmetic, so the result does not depend on the locale in force.
        plain.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return plain;
}

} // namespace

bool codesetShowsGlyphs(std::string_view codeset, std::string_view plainCodeset) {
    const std::string name = folded(codeset);
    return name == "utf8" || name == folded(plainCodeset);
}

bool isWideGlyphCodePage(unsigned codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::string asciiText(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length: 0xE2 takes three bytes, while a stray 0x80 counts
        // as one and becomes a single '?'.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A character cut off by the text's end keeps the bytes that are left.
        if (length > utf8.size() - i)
            length = utf8.size() - i;
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (lead < 0x80)
            text.push_back(static_cast<char>(lead));
        else if (character == "\xC3\x97") // U+00D7
            text.push_back('x');
        else if (character == "\xE2\x80\x93" || character == "\xE2\x80\x94") // U+2013, U+2014
            text.push_back('-');
        else
            text.push_back('?');
    }
    return text;
}
