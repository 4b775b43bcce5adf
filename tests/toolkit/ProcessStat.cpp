#include "tests/toolkit/ProcessStat.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string procPath(pid_t pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

} // namespace

std::optional<ProcessStat> readProcessStat(pid_t pid) {
    std::ifstream stat(procPath(pid, "stat"));
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold blanks and parentheses of its own.
    const std::size_t afterName = line.rfind(") ");
    if (afterName == std::string::npos)
        return std::nullopt;
    // After the name: state, parent, group, session, terminal, the terminal's foreground group.
    std::istringstream fields(line.substr(afterName + 2));
    ProcessStat result;
    std::string skipped;
    fields >> result.state;
    for (int i = 0; i < 4; ++i)
        fields >> skipped;
    fields >> result.terminalForeground;
    return result;
}

std::optional<long> waitedSystemCall(pid_t pid) {
    std::ifstream syscall(procPath(pid, "syscall"));
    std::string number;
    if (!(syscall >> number))
        return std::nullopt;
    return number == "running" ? -1 : std::stol(number);
}
