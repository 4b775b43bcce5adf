// The Windows console layer on a real console: what it writes is read back from the console's
// buffer, and key presses and typed lines are put into the console's input as the keyboard would.

#include "CodePage437.h"
#include "SizeNotice.h"
#include "WordReader.h"
#include "screen/Attributes.h"
#include "screen/Console.h"
#include "tests/windows/ConsoleKeys.h"
#include "tests/windows/FreshConsole.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace consolekeys;

HANDLE consoleOutput() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}
HANDLE consoleInput() {
    return GetStdHandle(STD_INPUT_HANDLE);
}

void writeText(Console& console, const std::string& text) {
    for (char c : text)
        console.write(static_cast<std::uint8_t>(c));
}

class WindowsConsole : public testing::Test {
protected:
    void SetUp() override { FlushConsoleInputBuffer(consoleInput()); }

    Console& console = Console::standardOutput();
};

TEST_F(WindowsConsole, EveryCodeShowsItsCodePage437GlyphAndWrapsAfterColumn79) {
    console.setCursor(0, 4);
    console.setAttribute(attributes::blackOnBrightWhite);
    for (int code = 0; code < 256; ++code)
        console.write(static_cast<std::uint8_t>(code));
    console.sendPending();
    for (int code = 0; code < 256; ++code) {
        const CHAR_INFO cell = shown(code % 80, 4 + code / 80);
        const char32_t glyph = codePage437Glyph(static_cast<std::uint8_t>(code));
        EXPECT_EQ(static_cast<char32_t>(cell.Char.UnicodeChar), glyph) << "code " << code;
        // A blank's foreground cannot be seen; its background can.
        if (glyph == U' ' || glyph == 0x00A0)
            EXPECT_EQ(cell.Attributes & 0xF0, 0xF0) << "code " << code;
        else
            EXPECT_EQ(cell.Attributes, attributes::blackOnBrightWhite) << "code " << code;
    }
}

TEST_F(WindowsConsole, CellsGoOutOnlyWhenSentAndOnlyThoseWritten) {
    // Text the console shows of its own, as an echoed line is.
    DWORD done = 0;
    WriteConsoleOutputCharacterW(consoleOutput(), L"ZZ", 2, COORD{11, 10}, &done);
    console.setCursor(10, 10);
    console.setAttribute(attributes::brightRed);
    console.write('a');
    console.setCursor(13, 10);
    console.write('b');
    console.setCursor(10, 11);
    writeText(console, "cdef");
    EXPECT_EQ(shownText(10, 10, 4), L" ZZ ");
    EXPECT_EQ(shownText(10, 11, 4), L"    ");

    console.sendPending();
    EXPECT_EQ(shownText(10, 10, 4), L"aZZb");
    EXPECT_EQ(shownText(10, 11, 4), L"cdef");
    EXPECT_EQ(shown(13, 10).Attributes, attributes::brightRed);
}

TEST_F(WindowsConsole, AfterASendTheCursorAndAttributeAreThoseOfTheNextCharacter) {
    struct Case {
        int x, y;
        std::string text;
        COORD cursor;
    };
    const Case cases[] = {
        {37, 23, "", {37, 23}},
        {0, 20, "What?", {5, 20}},
        {78, 2, "ab", {0, 3}}, // the last column written: the console's wrap
    };
    for (const Case& c : cases) {
        console.setCursor(c.x, c.y);
        console.setAttribute(241);
        writeText(console, c.text);
        console.sendPending();
        const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
        EXPECT_EQ(info.dwCursorPosition.X, c.cursor.X) << c.text;
        EXPECT_EQ(info.dwCursorPosition.Y, c.cursor.Y) << c.text;
        // Typed text is echoed in it.
        EXPECT_EQ(info.wAttributes, 241) << c.text;
    }
}

TEST_F(WindowsConsole, RestoreSendsWhatIsPendingAndLeavesAttribute7OnALineOfItsOwn) {
    // A rest of an earlier picture on the line the prompt will take.
    console.setCursor(20, 13);
    console.setAttribute(attributes::blackOnBrightWhite);
    console.write('y');
    console.setCursor(10, 12);
    console.write('x');
    console.restore();
    console.restore();
    EXPECT_EQ(shown(10, 12).Char.UnicodeChar, L'x');
    const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
    EXPECT_EQ(info.wAttributes, attributes::terminalDefault);
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, 13);
    for (const int x : {0, 20, 79}) {
        EXPECT_EQ(shown(x, 13).Char.UnicodeChar, L' ') << x;
        EXPECT_EQ(shown(x, 13).Attributes, attributes::terminalDefault) << x;
    }
}

std::wstring windowTitle() {
    std::wstring title(1024, L'\0');
    title.resize(GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())));
    return title;
}

TEST_F(WindowsConsole, TitleIsTheOneGivenUntilTheConsoleIsGivenBack) {
    const std::wstring found = L"the window's own title";
    ASSERT_TRUE(SetConsoleTitleW(found.c_str()));
    console.setTitle("askcards \xE2\x80\x94 deal 4294967295");
    EXPECT_EQ(windowTitle(), L"askcards \u2014 deal 4294967295");
    console.restore();
    EXPECT_EQ(windowTitle(), found);
}

struct KeyCase {
    const char* name;
    std::vector<INPUT_RECORD> events;
    std::vector<int> codes;
};

void PrintTo(const KeyCase& keys, std::ostream* out) {
    *out << keys.name;
}

class WindowsKeys : public WindowsConsole, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowsKeys, OneCodePerPress) {
    press(GetParam().events);
    // A key after them shows that nothing of theirs is left over.
    press({down(L'!', '1', SHIFT_PRESSED)});
    for (int code : GetParam().codes)
        EXPECT_EQ(console.readKey(), code);
    EXPECT_EQ(console.readKey(), '!');
}

INSTANTIATE_TEST_SUITE_P(
    Presses, WindowsKeys,
    testing::Values(
        KeyCase{"Letter", {down(L'a', 'A'), up(L'a', 'A')}, {'a'}},
        KeyCase{"ShiftAloneIsSkipped",
                {down(0, VK_SHIFT, SHIFT_PRESSED), down(L'A', 'A', SHIFT_PRESSED), up(0, VK_SHIFT)},
                {'A'}},
        KeyCase{"CursorKeyGives224Once",
                {down(0, VK_LEFT, ENHANCED_KEY), up(0, VK_LEFT, ENHANCED_KEY), down(L'b', 'B')},
                {224, 'b'}},
        KeyCase{"FunctionKeyGives224", {down(0, VK_F1)}, {224}},
        KeyCase{"ReleasesFocusAndMouseAreSkipped",
                {[] {
                     INPUT_RECORD focus{};
                     focus.EventType = FOCUS_EVENT;
                     return focus;
                 }(),
                 [] {
                     INPUT_RECORD mouse{};
                     mouse.EventType = MOUSE_EVENT;
                     return mouse;
                 }(),
                 up(L'q', 'Q'), down(L'r', 'R')},
                {'r'}},
        KeyCase{"HeldKeyRepeats", {down(L'x', 'X', 0, 3)}, {'x', 'x', 'x'}},
        KeyCase{"AccentedLetterGivesItsCodePage437Code", {down(L'\u00E9', 0)}, {130}},
        KeyCase{"CharacterOutsideTheCodePageStillCounts", {down(L'\u20AC', 0)}, {'?'}},
        KeyCase{"AltCodeIsOnePress",
                {down(0, VK_MENU, LEFT_ALT_PRESSED), down(0, VK_NUMPAD1, LEFT_ALT_PRESSED),
                 up(0, VK_NUMPAD1, LEFT_ALT_PRESSED), down(0, VK_NUMPAD3, LEFT_ALT_PRESSED),
                 up(0, VK_NUMPAD3, LEFT_ALT_PRESSED), down(0, VK_NUMPAD0, LEFT_ALT_PRESSED),
                 up(0, VK_NUMPAD0, LEFT_ALT_PRESSED), up(L'\u00E9', VK_MENU)},
                {130}}),
    [](const testing::TestParamInfo<KeyCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(WindowsConsole, KeyWithoutCharacterEndsExactlyOneWait) {
    press({down(0, VK_DOWN, ENHANCED_KEY), up(0, VK_DOWN, ENHANCED_KEY), down(L'z', 'Z')});
    console.waitForKey();
    EXPECT_EQ(console.readKey(), 'z');
}

// The console's window made smaller or larger, as the user would, and the event that tells it.
void resizeTo(SHORT columns, SHORT rows) {
    const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo();
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    // The window always lies within the buffer.
    if (columns < info.dwSize.X || rows < info.dwSize.Y) {
        SetConsoleWindowInfo(consoleOutput(), TRUE, &window);
        SetConsoleScreenBufferSize(consoleOutput(), COORD{columns, rows});
    } else {
        SetConsoleScreenBufferSize(consoleOutput(), COORD{columns, rows});
        SetConsoleWindowInfo(consoleOutput(), TRUE, &window);
    }
    INPUT_RECORD event{};
    event.EventType = WINDOW_BUFFER_SIZE_EVENT;
    event.Event.WindowBufferSizeEvent.dwSize = COORD{columns, rows};
    press({event});
}

std::wstring wide(const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The notice stands where the shared layout puts it on a console of that size.
void expectNotice(SHORT columns, SHORT rows) {
    const std::vector<NoticeLine> lines = sizeNotice("consolewindows_tests", columns, rows);
    ASSERT_FALSE(lines.empty());
    for (const NoticeLine& line : lines) {
        const std::wstring text = wide(line.text);
        EXPECT_EQ(shownText(line.x, line.y, static_cast<int>(text.size())), text) << line.text;
    }
}

class WindowsConsoleSize : public WindowsConsole {
protected:
    void SetUp() override {
        WindowsConsole::SetUp();
        original = bufferInfo();
    }
    void TearDown() override {
        resizeTo(original.dwSize.X, original.dwSize.Y);
        press({down(L'.', 0)});
        console.readKey(); // takes the event, and with it the table back
    }

    CONSOLE_SCREEN_BUFFER_INFO original{};
};

TEST_F(WindowsConsoleSize, TooSmallShowsTheNoticeAndKeepsTheTableForWhenItFits) {
    console.setCursor(0, 0);
    writeText(console, "Table");
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    console.sendPending();

    resizeTo(60, 20);
    typeLine(L"k");
    EXPECT_EQ(console.readWord(), "k") << "the question goes on and the word counts";
    expectNotice(60, 20);
    EXPECT_EQ(shownText(0, 0, 5), L"     ") << "the table is not shown meanwhile";
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(shown(0, y).Attributes, attributes::terminalDefault)
            << "the notice is in the console's own colours";
    // What is drawn meanwhile is kept, not shown.
    console.setCursor(0, 1);
    writeText(console, "Kept");
    console.sendPending();
    EXPECT_EQ(shownText(0, 1, 4), L"    ");

    resizeTo(80, 30);
    press({down(L'm', 'M')});
    EXPECT_EQ(console.readKey(), 'm');
    EXPECT_EQ(shownText(0, 0, 5), L"Table");
    EXPECT_EQ(shownText(0, 1, 4), L"Kept");
    EXPECT_EQ(shownText(0, 23, 3), L"Q? ");
    EXPECT_EQ(shownText(0, 9, 60), std::wstring(60, L' ')) << "the notice is gone";
}

// Keys pressed, one held so that it repeats, while the notice stands in the table's place end no
// key wait: the wait goes on to the key pressed once the table is back.
TEST_F(WindowsConsoleSize, KeysPressedAtTheNoticeEndNoWait) {
    console.setCursor(0, 0);
    writeText(console, "Table");
    resizeTo(60, 20);
    press({down(L' ', VK_SPACE, 0, 2), up(L' ', VK_SPACE), down(L'\r', VK_RETURN)});
    std::wstring whileSmall;
    std::thread window([&whileSmall] {
        awaitInputTaken();
        whileSmall = shownText(0, 0, 5);
        resizeTo(80, 30);
        press({down(L'm', 'M')});
    });
    EXPECT_EQ(console.readKey(), 'm') << "a key pressed at the notice ended the wait";
    window.join();
    EXPECT_EQ(whileSmall, L"     ") << "the table was shown";
    EXPECT_EQ(shownText(0, 0, 5), L"Table");
}

TEST_F(WindowsConsoleSize, ANewSizeAtTheQuestionIsFollowedAndTheTypedLineStillCounts) {
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    resizeTo(70, 25);
    typeLine(L"K");
    EXPECT_EQ(console.readWord(), "K");
    expectNotice(70, 25);
}

// Keys typed at a key wait beyond the one that ends it are not the start of the next answer.
TEST_F(WindowsConsole, TypeAheadFromAKeyWaitIsDroppedAtTheQuestion) {
    press({down(L'k', 'K'), up(L'k', 'K'), down(L'z', 'Z'), up(L'z', 'Z'), down(L'z', 'Z')});
    console.waitForKey();
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    // The answer is typed once the question is up: once the input holds nothing more.
    std::thread typist([] {
        awaitInputTaken();
        typeLine(L"K");
    });
    EXPECT_EQ(console.readWord(), "K");
    typist.join();
    EXPECT_EQ(shownText(0, 23, 5), L"Q? K ");
}

// A line with no word leaves the question as it stands, and the next line is typed after it. The
// Enter that ends a line moves nothing: on the last row of a console, a line end would scroll the
// table.
TEST_F(WindowsConsole, LineWithNoWordIsFollowedByTheNextAfterTheQuestion) {
    console.setCursor(10, 24);
    writeText(console, "M");
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    typeLine(L"  ");
    typeLine(L"");
    typeLine(L"K");
    EXPECT_EQ(console.readWord(), "K");
    EXPECT_EQ(shownText(0, 23, 5), L"Q? K ");
    EXPECT_EQ(shownText(0, 24, 12), L"          M ");
    const COORD cursor = bufferInfo().dwCursorPosition;
    EXPECT_EQ(cursor.Y, 23) << "the cursor stays on the question's row";
    EXPECT_EQ(cursor.X, 4) << "after the word";
}

// The right half of a character of two cells: the same character marked as its halves, as
// Windows' console holds it, or a character of no width where the console gives every character
// one cell (Wine's), so that its terminal's row does not shift.
bool isRightHalf(int x, int y) {
    const CHAR_INFO left = shown(x - 1, y), right = shown(x, y);
    const bool halves = (left.Attributes & COMMON_LVB_LEADING_BYTE) &&
                        (right.Attributes & COMMON_LVB_TRAILING_BYTE) &&
                        left.Char.UnicodeChar == right.Char.UnicodeChar;
    return halves || right.Char.UnicodeChar == 0x200B;
}

// What row 23 shows after "Q? ", '#' for a right half, without the blanks at its end.
std::wstring answerShown() {
    std::wstring text;
    for (int x = 3; x < 80; ++x)
        text += isRightHalf(x, 23) ? L'#' : shown(x, 23).Char.UnicodeChar;
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
}

struct AnswerCase {
    const char* name;
    std::vector<INPUT_RECORD> keys; // Enter follows them
    std::vector<std::string> words;
    std::wstring shown; // as answerShown gives it
};

void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.name;
}

class WindowsAnswer : public WindowsConsole, public testing::WithParamInterface<AnswerCase> {};

// The answer is what its row shows, and all of it: a line typed after it gives the next word.
TEST_P(WindowsAnswer, IsWhatTheRowShows) {
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    press(GetParam().keys + key(VK_RETURN, L'\r'));
    typeLine(L"7");
    for (const std::string& word : GetParam().words)
        EXPECT_EQ(console.readWord(), word);
    EXPECT_EQ(answerShown(), GetParam().shown);
    EXPECT_EQ(console.readWord(), "7") << "nothing of the answer is left over";
}

const std::vector<INPUT_RECORD> backspace = key(VK_BACK, L'\b');

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowsAnswer,
    testing::Values(
        AnswerCase{"TabIsWhiteSpace", characters(L"queen\t2"), {"queen", "2"}, L"queen 2"},
        AnswerCase{"WideCharacterTakesTwoCells",
                   characters(L"\u4E2Dx"),
                   {"\xE4\xB8\xAD"
                    "x"},
                   L"\u4E2D#x"},
        AnswerCase{
            "BackspaceErasesAWideCharacterWhole", characters(L"K\u4E2D") + backspace, {"K"}, L"K"},
        AnswerCase{
            "BackspaceErasesAMarkWithItsLetter", characters(L"Ke\u0301") + backspace, {"K"}, L"K"},
        AnswerCase{"EscapeClearsTheAnswer",
                   characters(L"zz") + key(VK_ESCAPE, 0x1B) + characters(L"K"),
                   {"K"},
                   L"K"},
        // As Wine's console gives it from a terminal.
        AnswerCase{"EscapeWithoutItsCharacter",
                   characters(L"zz") + key(VK_ESCAPE) + characters(L"K"),
                   {"K"},
                   L"K"},
        AnswerCase{"CtrlUClearsTheAnswer",
                   characters(L"zz") + key('U', 0x15, LEFT_CTRL_PRESSED) + characters(L"K"),
                   {"K"},
                   L"K"},
        AnswerCase{"CtrlWErasesTheLastWord",
                   characters(L"K zz ") + key('W', 0x17, LEFT_CTRL_PRESSED),
                   {"K"},
                   L"K"},
        AnswerCase{"CtrlBackspaceErasesTheLastWord",
                   characters(L"K zz") + key(VK_BACK, 0x7F, LEFT_CTRL_PRESSED),
                   {"K"},
                   L"K"},
        AnswerCase{"ControlsAndKeysWithoutCharacterPutNothingIn",
                   characters(L"\x02K\x1d") + key(VK_F1) + key(VK_UP, 0, ENHANCED_KEY) +
                       key(VK_DELETE, 0, ENHANCED_KEY) + key(VK_INSERT, 0, ENHANCED_KEY) +
                       key(VK_HOME, 0, ENHANCED_KEY),
                   {"K"},
                   L"K"},
        AnswerCase{"EnterBeforeTheEndTakesTheWholeAnswer",
                   characters(L"10") + key(VK_LEFT, 0, ENHANCED_KEY) +
                       key(VK_LEFT, 0, ENHANCED_KEY),
                   {"10"},
                   L"10"},
        AnswerCase{"HeldKeyRepeats", {down(L'k', 'K', 0, 3), up(L'k', 'K')}, {"kkk"}, L"kkk"},
        AnswerCase{"AltCode",
                   {down(0, VK_MENU, LEFT_ALT_PRESSED), down(0, VK_NUMPAD1, LEFT_ALT_PRESSED),
                    up(0, VK_NUMPAD1, LEFT_ALT_PRESSED), down(0, VK_NUMPAD3, LEFT_ALT_PRESSED),
                    up(0, VK_NUMPAD3, LEFT_ALT_PRESSED), down(0, VK_NUMPAD0, LEFT_ALT_PRESSED),
                    up(0, VK_NUMPAD0, LEFT_ALT_PRESSED), up(L'\u00E9', VK_MENU)},
                   {"\xC3\xA9"},
                   L"\u00E9"},
        // No cell holds it: the replacement character and a blank take its two cells.
        AnswerCase{"CharacterOutsideTheBasicPlane",
                   characters(L"\U0001F600x"),
                   {"\xF0\x9F\x98\x80x"},
                   L"\uFFFD x"},
        AnswerCase{"CtrlZWithinAnAnswerIsNoEnd",
                   characters(L"a\x1a"
                              L"b"),
                   {"ab"},
                   L"ab"},
        AnswerCase{
            "CtrlZErasedIsNoEnd", characters(L"\x1a") + backspace + characters(L"K"), {"K"}, L"K"}),
    [](const testing::TestParamInfo<AnswerCase>& testCase) {
        return std::string(testCase.param.name);
    });

// Enter ends the answer wherever the cursor keys put the console's cursor, whether the console
// inserts or overwrites what is typed: the answer is never the console's own line editing.
TEST_F(WindowsConsole, EnterWithinTheAnswerTakesItWholeInInsertAndOverwriteMode) {
    DWORD found = 0;
    GetConsoleMode(consoleInput(), &found);
    for (const bool inserting : {true, false}) {
        const DWORD insert = inserting ? ENABLE_INSERT_MODE : 0;
        SetConsoleMode(consoleInput(),
                       (found & ~DWORD{ENABLE_INSERT_MODE}) | insert | ENABLE_EXTENDED_FLAGS);
        console.setCursor(0, 23);
        writeText(console, "Q? ");
        press(characters(L"K") + key(VK_LEFT, 0, ENHANCED_KEY) + key(VK_RETURN, L'\r'));
        EXPECT_EQ(console.readWord(), "K") << (inserting ? "inserting" : "overwriting");
    }
    SetConsoleMode(consoleInput(), found);
}

// Rows 0 to 22, and row 24 where the console has it, as the console holds them.
std::vector<std::wstring> rowsBesideTheAnswer(int rows) {
    std::vector<std::wstring> shown;
    for (int y = 0; y < rows; ++y)
        shown.push_back(y == 23 ? L"" : shownText(0, y, 80));
    return shown;
}

// Waits until the condition holds, for at most 10 s: whether it did.
bool eventually(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!condition()) {
        if (GetTickCount64() > deadline)
            return false;
        SwitchToThread();
    }
    return true;
}

wchar_t letter(int i) {
    return static_cast<wchar_t>(L'a' + i % 26);
}

std::wstring letters(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += letter(i);
    return text;
}

class WindowsLongAnswer : public WindowsConsoleSize, public testing::WithParamInterface<SHORT> {};

// 140 letters typed at the question and erased again, a key at a time: the answer scrolls
// sideways within its row, its end and the cursor in view, and nothing outside the row moves.
TEST_P(WindowsLongAnswer, ScrollsWithinItsRowAndNothingElseMoves) {
    const int rows = GetParam();
    resizeTo(80, static_cast<SHORT>(rows));
    press({down(L'.', 0)});
    console.readKey(); // takes the new size
    for (int y = 0; y < rows; ++y) {
        console.setCursor(0, y);
        writeText(console, std::string(80, static_cast<char>(y == 23 ? ' ' : 'A' + y)));
    }
    const std::wstring question = L"What card would you like to ask for? ";
    console.setCursor(0, 23);
    writeText(console, std::string(question.begin(), question.end()));
    std::string word;
    std::thread reader([this, &word] { word = console.readWord(); });
    // The cursor after the question: the picture is sent, and the answer is read.
    EXPECT_TRUE(eventually([] {
        const COORD at = bufferInfo().dwCursorPosition;
        return at.X == 37 && at.Y == 23;
    }));
    const std::vector<std::wstring> table = rowsBesideTheAnswer(rows);
    int typed = 0;
    // The letter last typed stands before the cursor, which stays within the row.
    const auto shows = [&typed, &question] {
        const COORD at = bufferInfo().dwCursorPosition;
        if (at.Y != 23 || at.X >= 80)
            return false;
        return typed == 0 ? at.X == static_cast<SHORT>(question.size())
                          : shown(at.X - 1, 23).Char.UnicodeChar == letter(typed - 1);
    };
    const auto step = [&](const std::vector<INPUT_RECORD>& keys, int change) {
        press(keys);
        typed += change;
        const bool drawn = eventually(shows);
        EXPECT_TRUE(drawn) << typed << " letters: " << shownText(0, 23, 80);
        EXPECT_EQ(rowsBesideTheAnswer(rows), table) << typed << " letters";
        EXPECT_EQ(shownText(0, 23, 37), question) << typed << " letters";
        return drawn;
    };
    while (typed < 140 && step(characters(std::wstring(1, letter(typed))), 1)) {
    }
    EXPECT_EQ(shownText(37, 23, 1), L"<") << "letters lie to the left";
    while (typed > 42 && step(backspace, -1)) {
    }
    EXPECT_EQ(shownText(37, 23, 43), letters(42) + L" ") << "all of a line that fits is shown";
    while (typed > 0 && step(backspace, -1)) {
    }
    typeLine(L"K");
    reader.join();
    EXPECT_EQ(word, "K");
}

INSTANTIATE_TEST_SUITE_P(Heights, WindowsLongAnswer, testing::Values(24, 25),
                         [](const testing::TestParamInfo<SHORT>& testCase) {
                             return "80x" + std::to_string(testCase.param);
                         });

// Input ends for good here, so this comes last among the reading tests.
TEST_F(WindowsConsole, WordsComeFromTypedLinesDrawnInTheAttributeAndEndWithCtrlZ) {
    console.setCursor(0, 23);
    console.setAttribute(attributes::blackOnBrightWhite);
    writeText(console, "Q? ");
    // Only the start of so long a word is kept; a Ctrl-Z within it is no end.
    const std::wstring longWord = std::wstring(1022, L'w') + L"\x1az";
    typeLine(L"  A 10");
    typeLine(L" \t ");
    typeLine(L"k " + longWord + L" 7");
    press(characters(L"\x1a") + key(VK_RETURN, L'\r'));

    EXPECT_EQ(console.readWord(), "A");
    EXPECT_EQ(shownText(0, 23, 9), L"Q?   A 10");
    EXPECT_EQ(shown(5, 23).Attributes, attributes::blackOnBrightWhite);
    EXPECT_EQ(console.readWord(), "10");
    EXPECT_EQ(console.readWord(), "k");
    EXPECT_EQ(console.readWord(), std::string(WordReader::longestKept, 'w'));
    EXPECT_EQ(console.readWord(), "7");
    // Asked again, as the game asks: the answer goes after the question.
    console.setCursor(0, 23);
    writeText(console, "Q? ");
    EXPECT_EQ(console.readWord(), "");
    EXPECT_EQ(shownText(0, 23, 6), L"Q? ^Z ")
        << "the end of input is shown as the console echoes it";
    EXPECT_EQ(console.readWord(), "");
}

} // namespace

int main(int argc, char** argv) {
    if (!freshconsole::isInside())
        return freshconsole::runInside();
    freshconsole::useThisConsole();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
