#include "AnswerLine.h"

#include "CharacterWidth.h"
#include "Utf8.h"

#include <algorithm>

void AnswerLine::insert(char32_t character) {
    if (character == U'\t')
        character = U' ';
    const int cells = characterWidth::cellsOf(character);
    if (cells < 0 || (cells == 0 && characters.empty()))
        return;
    char bytes[4];
    const std::size_t length = encodeUtf8(character, bytes);
    if (typed.size() + length > capacity)
        return;
    typed.append(bytes, length);
    if (cells == 0) {
        characters.back().bytes = static_cast<std::uint16_t>(characters.back().bytes + length);
        return;
    }
    characters.push_back(
        {character, static_cast<std::uint16_t>(length), static_cast<std::uint8_t>(cells)});
    cellsTaken += cells;
}

void AnswerLine::erase() {
    if (characters.empty())
        return;
    typed.resize(typed.size() - characters.back().bytes);
    cellsTaken -= characters.back().cells;
    characters.pop_back();
}

void AnswerLine::kill() {
    typed.clear();
    characters.clear();
    cellsTaken = 0;
}

void AnswerLine::eraseWord() {
    while (!characters.empty() && characters.back().glyph == U' ')
        erase();
    while (!characters.empty() && characters.back().glyph != U' ')
        erase();
}

AnswerLine::View AnswerLine::view(int room) const {
    View shown;
    if (cellsTaken < room)
        showWhole(shown);
    else
        showEnd(shown, room);
    shown.cursor = static_cast<int>(shown.cells.size());
    return shown;
}

void AnswerLine::showWhole(View& shown) const {
    shown.cells.reserve(static_cast<std::size_t>(cellsTaken));
    for (const Character& character : characters)
        show(shown, character);
}

// The '<' takes the first cell and the cursor the last, which leaves room - 2 for the line's end.
// The line's cell shown after the '<' is a whole number of steps from the line's start, and the
// first that leaves the cursor inside the room; a two-cell character it cuts shows as a blank.
void AnswerLine::showEnd(View& shown, int room) const {
    const int step = std::max(1, room / 3);
    const int least = cellsTaken - (room - 2);
    const int start = (least + step - 1) / step * step;
    std::size_t first = characters.size();
    int at = cellsTaken;
    while (first > 0 && at - characters[first - 1].cells >= start)
        at -= characters[--first].cells;
    shown.cells.reserve(static_cast<std::size_t>(room));
    shown.cells.push_back(U'<');
    shown.cells.insert(shown.cells.end(), static_cast<std::size_t>(at - start), U' ');
    for (std::size_t i = first; i < characters.size(); ++i)
        show(shown, characters[i]);
}

void AnswerLine::show(View& shown, const Character& character) {
    shown.cells.push_back(character.glyph);
    if (character.cells == 2)
        shown.cells.push_back(characterWidth::rightHalf);
}
