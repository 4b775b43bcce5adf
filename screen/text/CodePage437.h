#pragma once

#include <cstdint>
#include <string>

// The Unicode character that code page 437 shows for a code.
char32_t codePage437Glyph(std::uint8_t code);

// Appends a character of the Basic Multilingual Plane to a UTF-8 text.
void appendUtf8(std::string& out, char32_t c);
