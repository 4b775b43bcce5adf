#pragma once

#include <cstddef>
#include <string>

// How many cells the terminal takes for a box character: terminals set to draw East Asian
// characters of ambiguous width wide take two. The character is written at the start of a line
// and the terminal asked where its cursor stands, as editors do; the answer is waited for a short
// while only, so that a terminal that never answers costs that wait once.
class GlyphWidthProbe {
public:
    static constexpr int waitMs = 200;
    enum class Width { narrow, wide, unanswered };

    // Asks through the output and reads the answer from the keyboard, which the caller has set
    // to unechoed reads of single bytes; whatever else came meanwhile is dropped.
    static Width ask(int keyboardFd, int outputFd);

    // The cursor position report ("ESC [ row ; column R") at the start of the bytes: its length,
    // or 0 when they hold none; column is set to the column it tells.
    static std::size_t reportAt(const std::string& bytes, std::size_t at, int& column);
    // The bytes with a cursor position report taken out; whether there was one.
    static bool dropReport(std::string& bytes);
};
