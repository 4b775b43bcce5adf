// The Windows console layer with standard input a pipe and standard output a file, as when the
// game is run with its input or output redirected: the game is told in lines, so only what is
// said is written to the file, as plain text with CR LF line ends; words come from the pipe, and
// there are no key waits.

#include "WordReader.h"
#include "screen/Attributes.h"
#include "screen/Console.h"
#include "tests/windows/FreshConsole.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <string>
#include <thread>

namespace {

HANDLE typedInput = nullptr; // the writing end of standard input
std::wstring shownPath;      // standard output

std::string shownSoFar() {
    HANDLE file = CreateFileW(shownPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    CloseHandle(file);
    return text;
}

void type(const std::string& text) {
    DWORD written = 0;
    WriteFile(typedInput, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

TEST(RedirectedConsole, OnlyWhatIsSaidIsWrittenAsLinesOfPlainText) {
    Console& console = Console::standardOutput();
    const std::size_t before = shownSoFar().size();
    console.setTitle("askcards");
    console.setCursor(0, 0);
    console.setAttribute(attributes::blackOnBrightWhite);
    for (int x = 0; x < 80; ++x)
        console.write(196);
    console.say("Deal 7\nWhat card would you like to ask for? ");
    for (char c : std::string("10 \x03\x06"))
        console.write(static_cast<std::uint8_t>(c));
    EXPECT_EQ(shownSoFar().size(), before) << "written before it was sent";
    console.sendPending();
    EXPECT_EQ(shownSoFar().substr(before), "Deal 7\r\nWhat card would you like to ask for? ");
    console.say("Tie game!\n");
    console.restore();
    EXPECT_EQ(shownSoFar().substr(before),
              "Deal 7\r\nWhat card would you like to ask for? Tie game!\r\n");
}

// A key waiting on the console's keyboard is not read: the lines never wait for one.
TEST(RedirectedConsole, ThereIsNoKeyboardToWaitFor) {
    HANDLE keyboard =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD press{};
    press.EventType = KEY_EVENT;
    press.Event.KeyEvent.bKeyDown = TRUE;
    press.Event.KeyEvent.wRepeatCount = 1;
    press.Event.KeyEvent.uChar.UnicodeChar = L'k';
    DWORD written = 0;
    WriteConsoleInputW(keyboard, &press, 1, &written);
    EXPECT_EQ(Console::standardOutput().readKey(), -1);
    DWORD waiting = 0;
    GetNumberOfConsoleInputEvents(keyboard, &waiting);
    EXPECT_EQ(waiting, 1u);
    CloseHandle(keyboard);
}

// The peak of the process's working set so far.
SIZE_T peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

TEST(RedirectedConsole, OnlyTheStartOfAHugePipedWordIsKept) {
    constexpr std::size_t wordBytes = 64u << 20, pieceBytes = 1u << 20;
    const SIZE_T before = peakWorkingSet();
    ASSERT_GT(before, SIZE_T{0}) << "the working set cannot be measured here";
    std::thread typist([] {
        const std::string piece(pieceBytes, 'w');
        for (std::size_t sent = 0; sent < wordBytes; sent += pieceBytes)
            type(piece);
        type(" K\n");
    });
    const std::string word = Console::standardOutput().readWord();
    EXPECT_EQ(word.size(), WordReader::longestKept);
    EXPECT_EQ(word.find_first_not_of('w'), std::string::npos);
    EXPECT_EQ(Console::standardOutput().readWord(), "K");
    typist.join();
    EXPECT_LT(peakWorkingSet() - before, SIZE_T{16u << 20});
}

// Input ends for good here, so this comes last. The game is told in lines, where a line with no
// word on it is an answer of its own.
TEST(RedirectedConsole, WordsRunAcrossReadsAndEndWithTheInput) {
    Console& console = Console::standardOutput();
    // The second half of "10" comes later, in a read of its own.
    std::thread typist([] {
        type("  A 1");
        Sleep(100);
        type("0\r\n\r\n \t\r\n  K");
        CloseHandle(typedInput);
    });
    EXPECT_EQ(console.readWord(), "A");
    EXPECT_EQ(console.readWord(), "10");
    EXPECT_EQ(console.readWord(), Console::blankLine);
    EXPECT_EQ(console.readWord(), Console::blankLine);
    EXPECT_EQ(console.readWord(), "K");
    EXPECT_EQ(console.readWord(), "");
    EXPECT_EQ(console.readWord(), "");
    typist.join();
}

} // namespace

int main(int argc, char** argv) {
    if (!freshconsole::isInside())
        return freshconsole::runInside();
    HANDLE readEnd = nullptr;
    CreatePipe(&readEnd, &typedInput, nullptr, 0);
    SetStdHandle(STD_INPUT_HANDLE, readEnd);

    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"ask", 0, path);
    shownPath = path;
    SetStdHandle(STD_OUTPUT_HANDLE,
                 CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));

    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    DeleteFileW(path);
    return status;
}
