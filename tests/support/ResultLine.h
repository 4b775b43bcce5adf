#pragma once

#include <string>

// The result line that the final scores call for, as the game writes it: 30 columns wide.
inline std::string resultLine(int playerBooks, int computerBooks) {
    const struct {
        bool holds;
        const char* line;
    } results[] = {
        {playerBooks > computerBooks, "Player wins!                  "},
        {playerBooks < computerBooks, "Computer wins!                "},
        {playerBooks == computerBooks, "Tie game!                     "},
    };
    for (const auto& result : results)
        if (result.holds)
            return result.line;
    return {};
}
