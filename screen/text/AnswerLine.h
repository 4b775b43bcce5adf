#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The line typed at the question, as every console edits and shows it: characters go in and come
// out at its end only, where the cursor always is, and each takes the cells a terminal gives it.
class AnswerLine {
public:
    // Bytes of UTF-8 kept; more typed is not taken.
    static constexpr std::size_t capacity = 4095;

    // A printable character goes in at the end: TAB as one space, so that it separates words as it
    // does in a line read whole; a control puts nothing in; a mark of no width joins the character
    // before it, and with none before it is dropped. Nothing goes in that would pass the capacity.
    void insert(char32_t character);
    // The last whole character, with the marks that joined it.
    void erase();
    void kill();
    // The white space before the cursor, then the run of other characters before that.
    void eraseWord();

    bool empty() const { return typed.empty(); }
    // UTF-8, as typed, TAB already a space.
    const std::string& text() const { return typed; }

    // The line as shown in a row: cells from the line's first shown cell, each a glyph, a two-cell
    // character as its glyph followed by characterWidth::rightHalf; the cursor in the cell after
    // the last character, always inside the room.
    struct View {
        std::vector<char32_t> cells;
        int cursor = 0;
    };
    // In `room` cells, at least 2. A line that does not fit scrolls sideways in steps of a third
    // of the room, so that typing on moves it only now and then and the cursor lands two thirds
    // of the way across; its first cell shows '<' for what lies to the left. The shown part
    // depends on the line alone, so erasing scrolls back through the same views.
    View view(int room) const;

private:
    // A character as shown: its glyph and cells, and its bytes in the text with those of the
    // marks that joined it, so that neither erasing nor showing decodes the text again.
    struct Character {
        char32_t glyph;
        std::uint16_t bytes;
        std::uint8_t cells;
    };

    void showWhole(View& shown) const;
    void showEnd(View& shown, int room) const;
    static void show(View& shown, const Character& character);

    std::string typed;
    std::vector<Character> characters;
    int cellsTaken = 0;
};
