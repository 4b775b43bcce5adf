#pragma once

#include <array>
#include <cstdint>
#include <string>

// A glyph for each of the 256 codes, looked up by the code.
using GlyphTable = std::array<char32_t, 256>;

// The Unicode character that code page 437 shows for a code.
char32_t codePage437Glyph(std::uint8_t code);

// The printable ASCII character that stands for a code where the glyphs of the code page cannot
// be shown: the suits as their letters (S, C, H, D), the box characters as '+' at a corner or
// crossing, '-' (single) or '=' (double) along a line and '|' up and down it, shades and blocks as
// '#', the blanks as blanks, printable ASCII as itself, and '?' for every other code.
char asciiGlyph(std::uint8_t code);

// The tables of codePage437Glyph and of asciiGlyph, for a whole row of cells at a time.
const GlyphTable& codePage437Glyphs();
const GlyphTable& asciiGlyphs();

// Appends a character of the Basic Multilingual Plane to a UTF-8 text.
void appendUtf8(std::string& out, char32_t c);
