#include "ControlHandler.h"

#include "ConsoleShared.h"
#include "screen/Attributes.h"

using namespace consoleshared;

ControlHandler& ControlHandler::installed() {
    static ControlHandler handler;
    return handler;
}

ControlHandler& ControlHandler::install(HANDLE output, bool outputIsConsole) {
    ControlHandler& handler = installed();
    {
        std::lock_guard<std::mutex> hold(handler.lock);
        handler.output = output;
        handler.outputIsConsole = outputIsConsole;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    return handler;
}

BOOL WINAPI ControlHandler::onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    ControlHandler& handler = installed();
    handler.whileOpen([&handler] {
        handler.closing = true;
        handler.giveBack();
    });
    // The system's own handler then ends the process.
    return FALSE;
}

void ControlHandler::awaitEndIfClosing() {
    if (!whileOpen([] {}))
        Sleep(INFINITE);
}

void ControlHandler::keepKeyboardMode(HANDLE handle, DWORD foundMode) {
    keyboard = handle;
    keyboardMode = foundMode;
    keyboardModeChanged = true;
}

void ControlHandler::changeTitle(const std::wstring& title) {
    if (!titleChanged) {
        // Room for any title a person would give a window; a longer one comes back cut short.
        std::wstring found(1024, L'\0');
        const DWORD length = GetConsoleTitleW(found.data(), static_cast<DWORD>(found.size()));
        found.resize(length);
        foundTitle = found;
    }
    titleChanged = SetConsoleTitleW(title.c_str()) != 0 || titleChanged;
}

void ControlHandler::giveBack() {
    if (keyboardModeChanged)
        SetConsoleMode(keyboard, keyboardMode);
    keyboardModeChanged = false;
    if (titleChanged)
        SetConsoleTitleW(foundTitle.c_str());
    titleChanged = false;
    if (!outputIsConsole)
        return;
    SetConsoleTextAttribute(output, attributes::terminalDefault);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    DWORD done = 0;
    if (info.dwCursorPosition.X != 0) {
        WriteConsoleW(output, L"\r\n", 2, &done, nullptr);
        if (!GetConsoleScreenBufferInfo(output, &info))
            return;
    }
    // The shell's prompt goes on this line, blank in attribute 7 so that no rest of the picture
    // stands beside it. Wine shows the console on a terminal and changes the terminal's colours
    // only as it draws cells: neither the attribute nor the line break draws any, and the reset it
    // sends as the console closes is at times lost.
    const COORD at = info.dwCursorPosition;
    const DWORD rest = static_cast<DWORD>(info.dwSize.X - at.X);
    FillConsoleOutputCharacterW(output, L' ', rest, at, &done);
    FillConsoleOutputAttribute(output, attributes::terminalDefault, rest, at, &done);
}
