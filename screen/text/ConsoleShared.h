#pragma once

// What the console sources of every platform have in common; the rest of the program sees only
// screen/Console.h.

#include <cstdint>

namespace consoleshared {

inline constexpr int consoleColumns = 80;
inline constexpr int consoleRows = 25;
// The table and its message line take rows 0 to 23: a console of this many rows shows them all.
inline constexpr int rowsNeeded = 24;
// The terminal's own colours.
inline constexpr std::uint16_t defaultAttribute = 7;
// What readKey gives for a key that yields no character; unknown when there is no keyboard, and
// wherever a console does not know a value yet.
inline constexpr int specialKey = 224;
inline constexpr int unknown = -1;

// The foreground of a blank is not seen, so a console need not change it for one.
inline bool isBlank(char32_t glyph) {
    return glyph == U' ' || glyph == 0x00A0;
}

} // namespace consoleshared
