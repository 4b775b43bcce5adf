#pragma once

#include <cstdint>
#include <string>

// The Unicode character that code page 437 shows for a code.
char32_t codePage437Glyph(std::uint8_t code);

// The printable ASCII character that stands for a code where the glyphs cannot be shown: the
// single-line box characters as '+', '-' and '|', the suits as their initials (H, D, C, S), and
// every other code as its own glyph.
char32_t asciiGlyph(std::uint8_t code);

// Appends a character of the Basic Multilingual Plane to a UTF-8 text.
void appendUtf8(std::string& out, char32_t c);
