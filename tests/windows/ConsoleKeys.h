#pragma once

// Key presses put into the console's input as the keyboard gives them, and the console's cells
// read back, for the tests of the Windows console on a console of their own.

#include <string>
#include <vector>
#include <windows.h>

namespace consolekeys {

INPUT_RECORD keyEvent(bool down, wchar_t typed, WORD virtualKey, DWORD modifiers = 0,
                      WORD repeats = 1);
INPUT_RECORD down(wchar_t typed, WORD virtualKey = 0, DWORD modifiers = 0, WORD repeats = 1);
INPUT_RECORD up(wchar_t typed, WORD virtualKey = 0, DWORD modifiers = 0);

// A press and a release of one key.
std::vector<INPUT_RECORD> key(WORD virtualKey, wchar_t typed = 0, DWORD modifiers = 0);
// A press and a release per character.
std::vector<INPUT_RECORD> characters(const std::wstring& text);
std::vector<INPUT_RECORD> operator+(std::vector<INPUT_RECORD> first,
                                    const std::vector<INPUT_RECORD>& second);

void press(const std::vector<INPUT_RECORD>& events);
// The characters, then Enter.
void typeLine(const std::wstring& line);
// Waits until the console has taken every event put into its input, for at most 10 s.
void awaitInputTaken();

CHAR_INFO shown(int x, int y);
std::wstring shownText(int x, int y, int length);
CONSOLE_SCREEN_BUFFER_INFO bufferInfo();

} // namespace consolekeys
