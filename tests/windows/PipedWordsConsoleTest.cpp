// The Windows console layer with the table on the console and standard input a pipe, as when the
// words are written to the game by another program: the key waits read the console's keyboard.

#include "screen/Console.h"
#include "tests/windows/ConsoleKeys.h"
#include "tests/windows/FreshConsole.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

HANDLE wordsWritten = nullptr; // the writing end of standard input
HANDLE keyboard = nullptr;     // the console's own input

void writeWords(const std::string& words) {
    DWORD written = 0;
    WriteFile(wordsWritten, words.data(), static_cast<DWORD>(words.size()), &written, nullptr);
}

void press(const std::wstring& keys) {
    const std::vector<INPUT_RECORD> events = consolekeys::characters(keys);
    DWORD written = 0;
    WriteConsoleInputW(keyboard, events.data(), static_cast<DWORD>(events.size()), &written);
}

// Keys pressed at the question answer nothing when the words come from the pipe, and pass no
// message shown after the word is played: the person had not seen it. A key pressed at the
// message passes it.
TEST(PipedWordsConsole, KeysPressedAtTheQuestionPassNoLaterMessage) {
    Console& console = Console::standardOutput();
    console.setCursor(0, 23);
    for (char c : std::string("Q? "))
        console.write(static_cast<std::uint8_t>(c));
    press(L"zz\rzz");
    writeWords("A\n");
    EXPECT_EQ(console.readWord(), "A");
    press(L"k");
    EXPECT_EQ(console.readKey(), 'k');
}

} // namespace

int main(int argc, char** argv) {
    if (!freshconsole::isInside())
        return freshconsole::runInside();
    freshconsole::useThisConsole();
    keyboard = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE readEnd = nullptr;
    CreatePipe(&readEnd, &wordsWritten, nullptr, 0);
    SetStdHandle(STD_INPUT_HANDLE, readEnd);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
