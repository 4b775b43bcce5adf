#include "TextOutput.h"

#include "WindowsText.h"

namespace {

using windowstext::programName;
using windowstext::systemMessage;

// Output that cannot be written ends the program with one line on standard error that names the
// cause, and status 1; the keyboard is given back first. Called with the console's lock held.
[[noreturn]] void cannotWrite(ControlHandler& handler) {
    const DWORD error = GetLastError();
    handler.giveBack();
    const std::string line =
        programName() + ": cannot write to standard output: " + systemMessage(error) + "\n";
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &done,
              nullptr);
    ExitProcess(1);
}

void writeAll(HANDLE output, ControlHandler& handler, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() - sent);
        if (!WriteFile(output, text.data() + sent, chunk, &done, nullptr) || done == 0)
            cannotWrite(handler);
        sent += done;
    }
}

} // namespace

// The writer holds the handle and the process's one handler, not this output, which may move.
TextOutput::TextOutput(HANDLE output, ControlHandler& handler)
    : lines(std::make_unique<PlainLines>(
          [output, &handler](const std::string& text) { writeAll(output, handler, text); },
          "\r\n")) {}

void TextOutput::giveBack(ControlHandler& handler) {
    lines->send();
    handler.giveBack();
}
