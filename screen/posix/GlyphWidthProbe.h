#pragma once

#include <chrono>
#include <string_view>

// How many cells the terminal takes for a box character: terminals set to draw East Asian
// characters of ambiguous width wide take two. The character is written at the start of a line
// and the terminal asked where its cursor stands, as editors do; nothing waits for the answer.
// The table is drawn at once, and an answer that says wide, whenever it comes within the
// patience, turns it into the ASCII table.
namespace glyphWidthProbe {

// At the line's start: a box character, the question, and the line blanked again.
inline constexpr std::string_view request = "\r\xe2\x94\x80\x1b[6n\r\x1b[K";
inline constexpr std::chrono::seconds patience{5};
// Where the game ends or stops while the answer is owed, it is waited for this long, so that it
// is not left for the shell to read.
inline constexpr std::chrono::seconds lastWait{1};

// The column the terminal's cursor report tells, once the box character is written in the first.
inline bool showsWide(int column) {
    return column >= 3;
}

} // namespace glyphWidthProbe
