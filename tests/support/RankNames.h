#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

// The words that name the ranks, ace to king, as a person asks for them and a card shows them.
inline constexpr const char* rankNames[] = {"A", "2", "3",  "4", "5", "6", "7",
                                            "8", "9", "10", "J", "Q", "K"};

// 1 for the ace to 13 for the king; 0 for a word that names no rank.
inline int rankOf(std::string_view name) {
    const auto* found = std::find(std::begin(rankNames), std::end(rankNames), name);
    return found == std::end(rankNames) ? 0 : static_cast<int>(found - std::begin(rankNames)) + 1;
}
