// The Windows console layer telling the game in lines on a console: the answer is read with the
// console's own line editing and echo, and what is told after it starts on a line of its own.

#include "screen/Console.h"
#include "tests/windows/ConsoleKeys.h"
#include "tests/windows/FreshConsole.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace consolekeys;

const std::wstring question = L"What card would you like to ask for? ";

// The row that starts with the text, -1 when none does.
int rowStartingWith(const std::wstring& text) {
    for (int y = 0; y < bufferInfo().dwSize.Y; ++y)
        if (shownText(0, y, static_cast<int>(text.size())) == text)
            return y;
    return -1;
}

class PlainConsole : public testing::Test {
protected:
    void SetUp() override { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

    Console& console = Console::standardOutput();
};

TEST_F(PlainConsole, AnAnswerEndsItsLine) {
    console.say("Deal 7\nWhat card would you like to ask for? ");
    typeLine(L"zz");
    EXPECT_EQ(console.readWord(), "zz");
    console.say("What card would you like to ask for? ");
    typeLine(L"K");
    EXPECT_EQ(console.readWord(), "K");
    console.say("Drew a 5 from the deck...\n");
    console.sendPending();
    const int deal = rowStartingWith(L"Deal 7 ");
    ASSERT_GE(deal, 0);
    EXPECT_EQ(shownText(0, deal + 1, 40), question + L"zz ");
    EXPECT_EQ(shownText(0, deal + 2, 39), question + L"K ");
    EXPECT_EQ(shownText(0, deal + 3, 26), L"Drew a 5 from the deck... ");
}

// The console's own line editing gives the whole line, wherever Enter is pressed in it.
TEST_F(PlainConsole, EnterWithinTheLineTakesItWholeInInsertAndOverwriteMode) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD found = 0;
    GetConsoleMode(input, &found);
    for (const bool inserting : {true, false}) {
        const DWORD insert = inserting ? ENABLE_INSERT_MODE : 0;
        SetConsoleMode(input,
                       (found & ~DWORD{ENABLE_INSERT_MODE}) | insert | ENABLE_EXTENDED_FLAGS);
        console.say("What card would you like to ask for? ");
        press(characters(L"K") + key(VK_LEFT, 0, ENHANCED_KEY) + key(VK_RETURN, L'\r'));
        EXPECT_EQ(console.readWord(), "K") << (inserting ? "inserting" : "overwriting");
    }
    SetConsoleMode(input, found);
}

} // namespace

int main(int argc, char** argv) {
    if (!freshconsole::isInside())
        return freshconsole::runInside();
    freshconsole::useThisConsole();
    ConsoleOptions lines;
    lines.form = ConsoleOptions::Form::plain;
    Console::chooseOptions(lines);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
