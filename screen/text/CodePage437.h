#pragma once

#include <cstdint>
#include <string>

// The Unicode character that code page 437 shows for a code.
char32_t codePage437Glyph(std::uint8_t code);

// The printable ASCII character that stands for a code where the glyphs of the code page cannot
// be shown: the suits as their letters (S, C, H, D), the box characters as '+' at a corner or
// crossing, '-' (single) or '=' (double) along a line and '|' up and down it, shades and blocks as
// '#', the blanks as blanks, printable ASCII as itself, and '?' for every other code.
char asciiGlyph(std::uint8_t code);

// Appends a character of the Basic Multilingual Plane to a UTF-8 text.
void appendUtf8(std::string& out, char32_t c);
