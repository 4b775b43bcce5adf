#pragma once

// Text between the program's UTF-8 and the wide characters of Windows, and the names Windows
// gives to the program and to its errors.

#include "ControlHandler.h" // and with it <windows.h>

#include <string>

namespace windowstext {

void appendWideAsUtf8(std::string& out, const wchar_t* text, int length);
std::wstring wideFromUtf8(const std::string& text);

// The program's file name without its folder and its ".exe".
std::string programName();

// The system's words for an error, without the line end they come with.
std::string systemMessage(DWORD error);

} // namespace windowstext
