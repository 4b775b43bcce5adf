#pragma once

#include <cstdint>

// Console attribute words: bits 0 to 3 the foreground (blue, green, red, bright), bits 4 to 7 the
// background in the same order. The cells of the screen are shown in the screen's base attribute
// ORed with their own.
namespace attributes {

inline constexpr std::uint16_t blue = 0x1, green = 0x2, red = 0x4, bright = 0x8;
inline constexpr std::uint16_t foregroundBits = blue | green | red | bright;

// A colour made of the foreground's bits, as a background.
constexpr std::uint16_t onBackground(std::uint16_t colour) {
    return static_cast<std::uint16_t>(colour << 4);
}
// The colour of either part, in the foreground's bits.
constexpr std::uint16_t foregroundOf(std::uint16_t attribute) {
    return static_cast<std::uint16_t>(attribute & foregroundBits);
}
constexpr std::uint16_t backgroundOf(std::uint16_t attribute) {
    return static_cast<std::uint16_t>((attribute >> 4) & foregroundBits);
}

// No colour of its own: a cell in it shows in the base attribute alone.
inline constexpr std::uint16_t none = 0;
// Light grey on black, the terminal's own colours, set back when the console is given back.
inline constexpr std::uint16_t terminalDefault = green | blue | red;
// Bright red on black: on the table's base, the glyphs of red cards.
inline constexpr std::uint16_t brightRed = bright | red;
// Black on bright white: the table's base attribute.
inline constexpr std::uint16_t blackOnBrightWhite = onBackground(bright | red | green | blue);
// What a red card's glyph shows as on the table.
inline constexpr std::uint16_t brightRedOnBrightWhite = blackOnBrightWhite | brightRed;

static_assert(terminalDefault == 7 && brightRed == 12 && blackOnBrightWhite == 240 &&
              brightRedOnBrightWhite == 252);

} // namespace attributes
