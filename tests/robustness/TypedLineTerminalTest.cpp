// The line typed at the question, edited and shown by the game within the question's row as the
// terminal's own line editing would edit it: what is played is what the screen showed when Enter
// was pressed, and nothing but that row ever changes for it.

#include "screen/TableSize.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TypedCase {
    const char* name;
    int rows;
    // The terminal's modes set with stty before the game starts; empty for the defaults.
    const char* stty;
    // Typed first, and shown; then the edits that take it all off again, ahead of the rank.
    std::string typed;
    std::string edits;
    const char* enter;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

PtyTerminal::Options gameFor(const TypedCase& c) {
    PtyTerminal::Options options = game();
    options.rows = c.rows;
    if (*c.stty != '\0')
        options.argv = {"/bin/sh", "-c", std::string("stty ") + c.stty + " && exec \"$0\"",
                        ASKCARDS_PROGRAM};
    return options;
}

// The question with the rank after it and nothing else, the cursor after the rank, and the rows
// below it blank.
bool showsOnly(const PtyTerminal& terminal, const std::string& rank) {
    const int y = messageRow;
    if (terminal.text(0, y, static_cast<int>(question.size())) != question ||
        terminal.cursor() != PtyTerminal::Position{atAnswer.x + static_cast<int>(rank.size()), y})
        return false;
    std::string rest = rank;
    rest.resize(static_cast<std::size_t>(terminal.columns() - atAnswer.x), ' ');
    bool blankBelow = true;
    for (int below = y + 1; below < terminal.rows(); ++below)
        blankBelow =
            blankBelow && terminal.rowText(below).find_first_not_of(' ') == std::string::npos;
    return terminal.text(atAnswer.x, y, static_cast<int>(rest.size())) == rest && blankBelow;
}

class TypedLine : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLine, PlaysWhatTheScreenShows) {
    const TypedCase& c = GetParam();
    PtyTerminal terminal(gameFor(c));
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    const std::string rank = heldRank(terminal);

    if (!c.typed.empty()) {
        ASSERT_TRUE(inputTaken(terminal.pid(), [&] { terminal.send(c.typed); }));
    }
    terminal.pump();
    terminal.send(c.edits + rank);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsOnly(terminal, rank); }, promptly))
        << terminal.screenText();
    EXPECT_NE(playOn(terminal, Stop::Question, c.enter), Stop::Timeout);
}

const std::string longerThanTheRoom(50, 'w');
const std::string longerThanTheRow(130, 'w');

INSTANTIATE_TEST_SUITE_P(
    Edits, TypedLine,
    ::testing::Values(TypedCase{"DeleteErases", 25, "", "zz", "\x7f\x7f", "\r"},
                      TypedCase{"BackspaceErases", 25, "", "zz", "\b\b", "\r"},
                      TypedCase{"KillErasesTheLine", 25, "", "zz zz", "\x15", "\r"},
                      TypedCase{"WordEraseErasesAWord", 25, "", "zz  zz", "\x17\x17", "\r"},
                      TypedCase{"CharactersSetWithStty", 25, "erase '^X' kill '^K' werase '^B'",
                                "zq zz zz", "\x18\x02\x0bzz zz\x02\x02", "\r"},
                      TypedCase{"Utf8CharactersErasedWhole", 25, "", "z\xc3\xa9\xe2\x82\xac",
                                "\x7f\x7f\x7f", "\r"},
                      TypedCase{"LineLongerThanTheRoomErasedBack", 25, "", longerThanTheRoom,
                                std::string(50, '\x7f'), "\r"},
                      TypedCase{"LineLongerThanTheRoomErasedBackOn80x24", 24, "", longerThanTheRoom,
                                std::string(50, '\x7f'), "\r"},
                      TypedCase{"LineLongerThanTheRowErasedBackOn80x24", 24, "", longerThanTheRow,
                                std::string(130, '\x7f'), "\r"},
                      TypedCase{"ArrowKeyNotInTheLine", 25, "", "z\x1b[D", "\x7f", "\r"},
                      TypedCase{"EnterAsLineFeed", 25, "", "", "", "\n"},
                      TypedCase{"EnterAsCarriageReturnUntranslated", 25, "-icrnl", "", "", "\r"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The answer as the question's row shows it: the cells from after the question up to the cursor.
// Every cell after the cursor is blank.
std::string shownAnswer(const PtyTerminal& terminal) {
    const PtyTerminal::Position at = terminal.cursor();
    const int rest = terminal.columns() - at.x;
    EXPECT_EQ(terminal.text(at.x, messageRow, rest),
              std::string(static_cast<std::size_t>(rest), ' '))
        << terminal.screenText();
    return terminal.text(atAnswer.x, messageRow, at.x - atAnswer.x);
}

// The row shows the question and after it the line typed, or where that is longer than the room
// a '<' and the line's end, the cursor after it on the same row.
void expectShowsTheLine(const PtyTerminal& terminal, const std::string& line) {
    ASSERT_EQ(terminal.cursor().y, messageRow) << terminal.screenText();
    EXPECT_EQ(terminal.text(0, messageRow, atAnswer.x), question + " ") << terminal.screenText();
    const std::string shown = shownAnswer(terminal);
    if (shown.starts_with('<')) {
        EXPECT_GT(line.size(), shown.size() - 1);
        EXPECT_GT(shown.size(), 1u) << "nothing of the line's end is shown";
        EXPECT_TRUE(line.ends_with(shown.substr(1)))
            << "'" << shown << "' is not the end of '" << line << "'";
    } else {
        EXPECT_EQ(shown, line) << terminal.screenText();
    }
}

// A line and its edits, one key at a time.
struct Keystrokes {
    const char* name;
    int rows;
    std::string erasure; // one key, typed again and again until the line is empty
};

void PrintTo(const Keystrokes& c, std::ostream* out) {
    *out << c.name;
}

// The line after one more key: the key typed in, or the erasure made as the game makes it.
std::string edited(std::string line, char key) {
    switch (key) {
    case '\x7f':
        line.pop_back();
        break;
    case '\x15':
        line.clear();
        break;
    case '\x17':
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        while (!line.empty() && line.back() != ' ')
            line.pop_back();
        break;
    default:
        line += key;
    }
    return line;
}

// 120 letters in words of nine, none of them a rank.
std::string hundredAndTwentyLetters() {
    std::string letters;
    for (int i = 0; letters.size() < 120; ++i)
        letters += i % 10 == 9 ? ' ' : static_cast<char>('b' + (i * 7) % 20);
    return letters;
}

class LongLine : public ::testing::TestWithParam<Keystrokes> {};

// 120 letters typed, then erased: at every key the table above the question is as it was before
// the first, the question's row shows the line's end, and once the line is empty the rank typed
// next is played.
TEST_P(LongLine, LeavesTheTableAloneAtEveryKey) {
    const Keystrokes& c = GetParam();
    PtyTerminal::Options options = game();
    options.rows = c.rows;
    PtyTerminal terminal(options);
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    std::vector<std::string> table = tablePicture(terminal);
    table.pop_back();

    std::string line;
    const std::string letters = hundredAndTwentyLetters();
    for (std::size_t keys = 0;
         keys < 2 * letters.size() && (keys < letters.size() || !line.empty()); ++keys) {
        const char key = keys < letters.size() ? letters[keys] : c.erasure.front();
        SCOPED_TRACE("key " + std::to_string(keys) + ", the line '" + line + "'");
        const long taken = terminal.bytesTaken();
        terminal.send(std::string(1, key));
        ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
        line = edited(line, key);
        std::vector<std::string> shown = tablePicture(terminal);
        shown.pop_back();
        ASSERT_EQ(shown, table) << terminal.screenText();
        ASSERT_EQ(terminal.rowsScrolledOff(), 0) << terminal.screenText();
        ASSERT_NO_FATAL_FAILURE(expectShowsTheLine(terminal, line));
        if (::testing::Test::HasNonfatalFailure())
            return;
    }
    ASSERT_TRUE(line.empty());
    EXPECT_NE(playOn(terminal, Stop::Question, heldRank(terminal) + "\r"), Stop::Timeout);
}

INSTANTIATE_TEST_SUITE_P(Erasures, LongLine,
                         ::testing::Values(Keystrokes{"KillOn80x24", 24, "\x15"},
                                           Keystrokes{"BackspaceOn80x24", 24, "\x7f"},
                                           Keystrokes{"WordEraseOn80x24", 24, "\x17"},
                                           Keystrokes{"KillOn80x25", 25, "\x15"},
                                           Keystrokes{"BackspaceOn80x25", 25, "\x7f"},
                                           Keystrokes{"WordEraseOn80x25", 25, "\x17"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Keys typed, and the line the question's row then shows, by cells: a character of two cells
// shows its glyph in the first and nothing in the second.
struct Typing {
    std::string keys;
    std::string shown;
};

struct CharacterCase {
    const char* name;
    std::vector<Typing> typing;
    // Typed after the rest; then Enter plays the rank held.
    std::string beforeTheRank;
};

void PrintTo(const CharacterCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedCharacters : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(TypedCharacters, GoInAsTheTerminalShowsThemOrNotAtAll) {
    const CharacterCase& c = GetParam();
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    for (const Typing& typing : c.typing) {
        SCOPED_TRACE("after '" + typing.keys + "'");
        const long taken = terminal.bytesTaken();
        terminal.send(typing.keys);
        ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
        EXPECT_EQ(shownAnswer(terminal), typing.shown) << terminal.screenText();
        EXPECT_EQ(terminal.cursor().y, messageRow);
    }
    EXPECT_NE(playOn(terminal, Stop::Question, c.beforeTheRank + heldRank(terminal) + "\r"),
              Stop::Timeout);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TypedCharacters,
    ::testing::Values(
        // "queen" names no card, and the question comes back for the word after it.
        CharacterCase{"TabIsWhiteSpace", {{"queen\t", "queen "}}, ""},
        CharacterCase{"TabBeforeTheRank", {{"\t\t", "  "}}, ""},
        CharacterCase{"WideCharacterTakesTwoCellsAndIsErasedWhole",
                      {{"z\xe4\xb8\xad", "z\xe4\xb8\xad "}, {"\x7f", "z"}, {"\x7f", ""}},
                      ""},
        CharacterCase{
            "C1ControlsPutNothingIn", {{"\xc2\x9b", ""}, {"z\xc2\x85\xc2\x9b", "z"}}, "\x15"},
        CharacterCase{"KeySequencesPutNothingIn",
                      {{"\x1b[A\x1b[D", ""}, {"z\x1bOP\x1b[15~\x1b[1;5C", "z"}},
                      "\x7f"},
        CharacterCase{"ControlCodesPutNothingIn", {{"\x01\x02\x05\x06\x0b\x0e", ""}}, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
