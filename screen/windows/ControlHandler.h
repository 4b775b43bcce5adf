#pragma once

// The Windows console's way back when Ctrl-C, Ctrl-Break or closing the window ends the process.
// Windows runs the control handler on a thread of its own and the process ends there, so the
// console is given back from that thread too; one lock keeps the console's own work from painting
// over it meanwhile.

#include <mutex>
#include <string>
#include <windows.h>

class ControlHandler {
public:
    // The process's one handler; it is in place before the console is changed.
    static ControlHandler& install(HANDLE output, bool outputIsConsole);
    static ControlHandler& installed();

    ControlHandler(const ControlHandler&) = delete;
    ControlHandler& operator=(const ControlHandler&) = delete;

    // Runs work with the lock held, unless the console is being given back for the end of the
    // process; false then, and the work is not done.
    template <typename Work> bool whileOpen(Work&& work) {
        std::lock_guard<std::mutex> hold(lock);
        if (closing)
            return false;
        work();
        return true;
    }

    // A read cut short by Ctrl-C: the process is ending on the handler's thread, and nothing more
    // may reach the console meanwhile, so this never returns then.
    void awaitEndIfClosing();

    // Within whileOpen: the keyboard's mode, as found, is put back when the console is given back.
    void keepKeyboardMode(HANDLE keyboard, DWORD foundMode);
    bool keepsKeyboardMode() const { return keyboardModeChanged; }

    // Within whileOpen: the window's title is changed to this one, and the one it had is put back
    // when the console is given back.
    void changeTitle(const std::wstring& title);

    // Within whileOpen: the keyboard's mode and the window's title as found, the default
    // attribute, and the cursor at the start of a blank line of its own.
    void giveBack();

private:
    ControlHandler() = default;
    static BOOL WINAPI onConsoleEvent(DWORD event);

    std::mutex lock;
    bool closing = false;
    HANDLE output = nullptr;
    bool outputIsConsole = false;
    HANDLE keyboard = nullptr;
    DWORD keyboardMode = 0;
    bool keyboardModeChanged = false;
    std::wstring foundTitle;
    bool titleChanged = false;
};
