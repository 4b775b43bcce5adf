/*
 * Runs the program a second time in a windowless console, marked by an environment variable, and
 * hands back its exit status; the marked run can then point its standard handles at that console.
 */
#include "tests/windows/FreshConsole.h"

#include <string>

namespace freshconsole {
namespace {

constexpr const wchar_t* insideMark = L"ASKCARDS_FRESH_CONSOLE";

} // namespace

bool isInside() {
    // With no buffer the call returns the size needed, terminator included: 2 for "1", 0 when
    // unset.
    return GetEnvironmentVariableW(insideMark, nullptr, 0) > 0;
}

int runInside() {
    // Set before the start because the child inherits this environment; without the mark each
    // child would start another.
    SetEnvironmentVariableW(insideMark, L"1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::wstring commandLine = GetCommandLineW(); // a copy: CreateProcessW may write to it
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

void useThisConsole() {
    auto open = [](const wchar_t* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    };
    // The C runtime's stdout keeps the handle it took at startup, so printed reports still reach
    // the runner.
    SetStdHandle(STD_OUTPUT_HANDLE, open(L"CONOUT$"));
    SetStdHandle(STD_INPUT_HANDLE, open(L"CONIN$"));
}

} // namespace freshconsole
