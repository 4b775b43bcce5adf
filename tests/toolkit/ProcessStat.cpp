#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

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

std::optional<WaitedCall> waitedCall(pid_t pid) {
    // The number, then the six arguments in hexadecimal, then the stack and instruction pointers.
    std::ifstream syscall(procPath(pid, "syscall"));
    std::string number;
    if (!(syscall >> number) || number == "running")
        return std::nullopt;
    WaitedCall call;
    call.number = std::stol(number);
    for (unsigned long& argument : call.arguments) {
        std::string hex;
        if (!(syscall >> hex))
            return std::nullopt;
        argument = std::stoul(hex, nullptr, 16);
    }
    return call;
}

bool blockedWaitingForInput(pid_t pid) {
    const std::optional<ProcessStat> stat = readProcessStat(pid);
    if (!stat || stat->state != 'S')
        return false;
    const std::optional<WaitedCall> call = waitedCall(pid);
    if (!call)
        return false;
    switch (call->number) {
    case SYS_read:
        return true;
    case SYS_poll: // the limit in milliseconds, negative for none
        return static_cast<int>(call->arguments[2]) < 0;
    case SYS_ppoll: // the limit as a pointer, null for none
        return call->arguments[2] == 0;
    default:
        return false;
    }
}

std::vector<int> descriptorsWaitedOn(pid_t pid) {
    const std::optional<WaitedCall> call = waitedCall(pid);
    if (!call)
        return {};
    if (call->number == SYS_read)
        return {static_cast<int>(call->arguments[0])};
    if (call->number != SYS_poll && call->number != SYS_ppoll)
        return {};
    // The poll's descriptors are in the process's memory, at the address it passed.
    std::vector<pollfd> watched(std::min<unsigned long>(call->arguments[1], 16));
    const int memory = ::open(procPath(pid, "mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return {};
    const auto size = static_cast<ssize_t>(watched.size() * sizeof(pollfd));
    const bool read = ::pread(memory, watched.data(), static_cast<std::size_t>(size),
                              static_cast<off_t>(call->arguments[0])) == size;
    ::close(memory);
    std::vector<int> descriptors;
    for (const pollfd& each : watched)
        if (read && each.fd >= 0 && (each.events & POLLIN) != 0)
            descriptors.push_back(each.fd);
    return descriptors;
}

long bytesReadBy(pid_t pid) {
    std::ifstream io(procPath(pid, "io"));
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}
