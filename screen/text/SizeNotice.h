#pragma once

#include <string>
#include <vector>

// What a console too small for the table shows in its place: one sentence that names the size
// the table needs and the size the console has, broken at blanks into lines no wider than the
// console and centred in it. Every console shows the same. On a console too small for all of it,
// only what fits is shown: the first lines, as many as there are rows, and of a word wider than
// the console its first characters.
struct NoticeLine {
    int x = 0, y = 0; // where the line starts, 0-based from the console's top left
    std::string text; // UTF-8

    bool operator==(const NoticeLine&) const = default;
};

std::vector<NoticeLine> sizeNotice(const std::string& program, int columns, int rows);

// The columns UTF-8 text takes on a console: one for every character.
int widthOf(const std::string& text);
