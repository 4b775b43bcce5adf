#pragma once

#include <cstdint>
#include <type_traits>

// One character cell of the screen: a console attribute (shown ORed with the screen's base
// attribute) and a code page 437 character, spelled out to its last byte, so that rows of cells
// compare by their memory and fill as words.
struct ScreenCell {
    std::uint16_t attribute = 0;
    std::uint8_t character = ' ';
    std::uint8_t spare = 0; // always 0

    bool operator==(const ScreenCell&) const = default;
};

static_assert(std::has_unique_object_representations_v<ScreenCell>,
              "a cell without padding, so that rows compare by memory");
static_assert(sizeof(ScreenCell) == sizeof(std::uint32_t), "a cell is one word");
