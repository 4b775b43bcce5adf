#pragma once

// What the console sources of every platform have in common beside the table's size and the
// attribute words (screen/TableSize.h, screen/Attributes.h); the rest of the program sees only
// screen/Console.h.

namespace consoleshared {

// What readKey gives for a key that yields no character; unknown when there is no keyboard, and
// wherever a console does not know a value yet.
inline constexpr int specialKey = 224;
inline constexpr int unknown = -1;

// The foreground of a blank is not seen, so a console need not change it for one.
inline bool isBlank(char32_t glyph) {
    return glyph == U' ' || glyph == 0x00A0;
}

} // namespace consoleshared
