#include "TextOutput.h"

#include "CodePage437.h"
#include "ConsoleShared.h"
#include "WindowsText.h"

namespace {

using namespace consoleshared;
using windowstext::programName;
using windowstext::systemMessage;

// Output that cannot be written ends the program with one line on standard error that names the
// cause, and status 1; the keyboard is given back first. Called with the console's lock held.
[[noreturn]] void cannotWrite(ControlHandler& handler) {
    const DWORD error = GetLastError();
    handler.giveBack();
    const std::string line =
        programName() + ": cannot write to the terminal: " + systemMessage(error) + "\n";
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &done,
              nullptr);
    ExitProcess(1);
}

} // namespace

void TextOutput::endLine() {
    if (column == 0)
        return;
    text += "\r\n";
    column = 0;
}

void TextOutput::put(char32_t glyph, WORD) {
    appendUtf8(text, glyph);
    if (++column == consoleColumns)
        endLine();
}

void TextOutput::send(WORD) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() - sent);
        if (!WriteFile(output, text.data() + sent, chunk, &done, nullptr) || done == 0)
            cannotWrite(handler);
        sent += done;
    }
    text.clear();
}

void TextOutput::giveBack(ControlHandler& handler) {
    endLine();
    send(defaultAttribute);
    handler.giveBack();
}
