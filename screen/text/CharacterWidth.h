#pragma once

// The cells a character takes on a terminal. The program keeps the C locale, and the Windows
// console has no such function, so the widths are a table of their own.
namespace characterWidth {

// The cells a UTF-8 locale gives the character: -1 for what is not printable (C0, DEL, C1,
// surrogates, past U+10FFFF), 0 for the marks that join the character before them, 2 for East
// Asian wide and fullwidth characters, 1 for every other.
int cellsOf(char32_t c);

// In a picture's cells, what stands in the cell that the right half of a two-cell character covers;
// never a character.
constexpr char32_t rightHalf = 0x110000;

} // namespace characterWidth
