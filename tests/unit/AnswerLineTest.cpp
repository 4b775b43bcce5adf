#include "AnswerLine.h"

#include "CharacterWidth.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

AnswerLine typed(const std::u32string& keys) {
    AnswerLine line;
    for (const char32_t key : keys)
        line.insert(key);
    return line;
}

// A view's cells written out, '#' where a two-cell character's right half is.
std::u32string shown(const AnswerLine::View& view) {
    std::u32string cells;
    for (const char32_t cell : view.cells)
        cells += cell == characterWidth::rightHalf ? U'#' : cell;
    return cells;
}

std::u32string letters(std::size_t count) {
    std::u32string text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<char32_t>(U'a' + i % 26);
    return text;
}

enum class Edit { Erase, Kill, EraseWord };

struct EditCase {
    const char* name;
    std::u32string keys;
    std::vector<Edit> edits;
    std::string text;
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerLineEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(AnswerLineEditTest, KeepsTheTextTyped) {
    AnswerLine line = typed(GetParam().keys);
    for (const Edit edit : GetParam().edits) {
        if (edit == Edit::Erase)
            line.erase();
        else if (edit == Edit::Kill)
            line.kill();
        else
            line.eraseWord();
    }
    EXPECT_EQ(line.text(), GetParam().text);
    EXPECT_EQ(line.empty(), GetParam().text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerLineEditTest,
    testing::Values(
        EditCase{"Letters", U"queen", {}, "queen"},
        EditCase{"TabIsASpace", U"queen\t2", {}, "queen 2"},
        EditCase{"ControlsPutNothingIn", std::u32string(U"K\x1b\r\n\x7f\u009B\0x", 8), {}, "Kx"},
        EditCase{"MarkJoinsTheCharacterBefore", U"e\u0301", {}, "e\xCC\x81"},
        EditCase{"MarkWithNothingBeforeIsDropped", U"\u0301K", {}, "K"},
        EditCase{"EraseTakesTheLastCharacter", U"Kx", {Edit::Erase}, "K"},
        EditCase{"EraseTakesAWideCharacterWhole", U"K\u4E2D", {Edit::Erase}, "K"},
        EditCase{"EraseTakesTheMarksWithTheirCharacter", U"Ke\u0301\u0302", {Edit::Erase}, "K"},
        EditCase{"EraseOnEmptyDoesNothing", U"", {Edit::Erase, Edit::Erase}, ""},
        EditCase{"KillTakesAll", U"queen 2", {Edit::Kill}, ""},
        EditCase{"EraseWordTakesTheLastWord", U"ask queen", {Edit::EraseWord}, "ask "},
        EditCase{"EraseWordTakesTheBlanksBeforeTheCursorFirst",
                 U"ask queen \t ",
                 {Edit::EraseWord},
                 "ask "},
        EditCase{"EraseWordTwice", U"ask queen", {Edit::EraseWord, Edit::EraseWord}, ""},
        EditCase{
            "EraseWordTakesWideCharactersAndMarks", U"K \u4E2De\u0301", {Edit::EraseWord}, "K "}),
    [](const testing::TestParamInfo<EditCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST(AnswerLine, TakesNoMoreBytesThanItsCapacity) {
    AnswerLine line = typed(letters(AnswerLine::capacity - 2));
    line.insert(U'\u4E2D'); // three bytes, one more than there is room for
    EXPECT_EQ(line.text().size(), AnswerLine::capacity - 2);
    line.insert(U'\u00E9'); // two bytes fill it
    EXPECT_EQ(line.text().size(), AnswerLine::capacity);
    line.insert(U'a');
    line.insert(U'\u0301');
    EXPECT_EQ(line.text().size(), AnswerLine::capacity);
    EXPECT_EQ(line.text().substr(line.text().size() - 2), "\xC3\xA9");
    line.erase();
    line.insert(U'K');
    EXPECT_EQ(line.text().size(), AnswerLine::capacity - 1) << "erasing makes room again";
}

struct ViewCase {
    const char* name;
    std::u32string keys;
    int room;
    std::u32string cells;
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerLineViewTest : public testing::TestWithParam<ViewCase> {};

TEST_P(AnswerLineViewTest, ShowsTheEndWithTheCursorInTheRoom) {
    const AnswerLine::View view = typed(GetParam().keys).view(GetParam().room);
    EXPECT_EQ(shown(view), GetParam().cells);
    EXPECT_EQ(view.cursor, static_cast<int>(GetParam().cells.size()));
}

// At room 43 the view moves 14 cells at a time: the line fits until it takes 43 cells, and the
// cursor then comes back from the last cell to two thirds of the way across.
INSTANTIATE_TEST_SUITE_P(
    Lines, AnswerLineViewTest,
    testing::Values(
        ViewCase{"Empty", U"", 43, U""}, ViewCase{"Fits", U"queen", 43, U"queen"},
        ViewCase{"WideCharactersTakeTwoCells", U"K\u4E2D\u4E2D", 6, U"K\u4E2D#\u4E2D#"},
        ViewCase{"MarksShowTheirCharacter", U"e\u0301K", 43, U"eK"},
        ViewCase{"FillsTheRoomButTheCursorCell", letters(42), 43, letters(42)},
        ViewCase{"FirstStep", letters(43), 43, U"<" + letters(43).substr(14)},
        ViewCase{"CursorInTheLastCell", letters(55), 43, U"<" + letters(55).substr(14)},
        ViewCase{"SecondStep", letters(56), 43, U"<" + letters(56).substr(28)},
        ViewCase{"HundredAndTwentyLetters", letters(120), 43, U"<" + letters(120).substr(84)},
        // Shown from the line's cell 6, which is the right half of the third wide character.
        ViewCase{"WideCharacterCutAtTheLeft", U"a\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D", 10,
                 U"< \u4E2D#\u4E2D#\u4E2D#"},
        ViewCase{"WideCharacterWholeAtTheLeft", U"\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D", 10,
                 U"<\u4E2D#\u4E2D#\u4E2D#"},
        ViewCase{"SmallestRoom", U"ab", 2, U"<"}),
    [](const testing::TestParamInfo<ViewCase>& testCase) {
        return std::string(testCase.param.name);
    });

// Typed one key at a time and erased again, in rooms of several sizes and with characters of
// both widths: the cursor is always in the room after the line's last cells, the view moves only
// every third of the room, and erasing goes back through the views typing showed.
TEST(AnswerLine, ScrollsInStepsAndBackWhenErased) {
    for (const int room : {2, 3, 10, 43, 80}) {
        for (const char32_t key : {U'k', U'\u4E2D'}) {
            AnswerLine line;
            std::vector<std::u32string> views{shown(line.view(room))};
            int moves = 0;
            for (int i = 0; i < 200; ++i) {
                const int before = line.view(room).cursor;
                line.insert(key);
                const AnswerLine::View view = line.view(room);
                ASSERT_LT(view.cursor, room) << "room " << room << ", " << i + 1 << " typed";
                ASSERT_EQ(view.cells.size(), static_cast<std::size_t>(view.cursor));
                const int width = characterWidth::cellsOf(key);
                if (view.cursor != before + width)
                    ++moves;
                views.push_back(shown(view));
            }
            const int cells = 200 * characterWidth::cellsOf(key);
            EXPECT_LE(moves, (cells - room) / std::max(1, room / 3 - 2) + 1) << "room " << room;
            for (std::size_t i = views.size(); i-- > 0; line.erase())
                ASSERT_EQ(shown(line.view(room)), views[i]) << "room " << room << ", " << i;
        }
    }
}

} // namespace
