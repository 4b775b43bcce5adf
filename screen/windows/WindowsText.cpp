/*
 * Converts between UTF-8 and UTF-16 by asking Windows for the size first and converting in a
 * second call; the program's name and the error texts are fetched wide and leave through
 * appendWideAsUtf8.
 */
#include "WindowsText.h"

#include <array>

namespace windowstext {

void appendWideAsUtf8(std::string& out, const wchar_t* text, int length) {
    // Windows takes a length of -1 as "read up to the terminator" and 0 as an error, so neither
    // gets through.
    if (length <= 0)
        return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data() + start, size, nullptr, nullptr);
}

std::wstring wideFromUtf8(const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string programName() {
    std::array<wchar_t, MAX_PATH + 1> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    std::wstring name(path.data(), length);
    name.erase(0, name.find_last_of(L"\\/") + 1);
    // For cards.exe, 9 characters, the extension starts at 5; a bare .exe gives 0 and stays whole.
    const std::size_t extension = name.size() > 4 ? name.size() - 4 : 0;
    if (extension > 0 && lstrcmpiW(name.c_str() + extension, L".exe") == 0)
        name.resize(extension);
    std::string utf8;
    appendWideAsUtf8(utf8, name.data(), static_cast<int>(name.size()));
    return utf8;
}

std::string systemMessage(DWORD error) {
    std::array<wchar_t, 512> text{};
    // Without FORMAT_MESSAGE_IGNORE_INSERTS, a message holding %1 would look for arguments that
    // are not passed.
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n'))
        --length;
    std::string utf8;
    appendWideAsUtf8(utf8, text.data(), static_cast<int>(length));
    // When no text was found the number stands in, as in "error 12345".
    return length > 0 ? utf8 : "error " + std::to_string(error);
}

} // namespace windowstext
