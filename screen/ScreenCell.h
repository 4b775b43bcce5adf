#pragma once

#include <cstdint>

// One character cell of the screen: a console attribute (shown ORed with the screen's base
// attribute) and a code page 437 character.
struct ScreenCell {
    std::uint16_t attribute = 0;
    std::uint8_t character = ' ';

    bool operator==(const ScreenCell&) const = default;
};
