/*
 * Tells from the text under /proc what another process is doing: whether it sleeps waiting for
 * input, on which descriptors, and how much it has read and written. One parser for stat and one
 * for syscall take a path, so they serve a whole process and a single thread alike. Each query
 * opens its files afresh and keeps nothing, so two answers may describe different moments. A file
 * that cannot be opened becomes an empty optional, an empty list, false or -1.
 */
#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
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

std::string threadPath(pid_t pid, pid_t thread, const char* file) {
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/" + file;
}

std::optional<ProcessStat> statAt(const std::string& path) {
    std::ifstream stat(path);
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold blanks and parentheses of its own.
    const std::size_t afterName = line.rfind(") ");
    // A process already gone leaves the line empty, so it ends here too. With "12 (a) b) S 1 12"
    // the last ") " is the one before S, and the group read is 12.
    if (afterName == std::string::npos)
        return std::nullopt;
    // After the name: state, parent, group, session, terminal, the terminal's foreground group.
    std::istringstream fields(line.substr(afterName + 2));
    ProcessStat result;
    std::string skipped;
    fields >> result.state >> skipped >> result.group;
    for (int i = 0; i < 2; ++i)
        fields >> skipped;
    fields >> result.terminalForeground;
    return result;
}

std::optional<WaitedCall> callAt(const std::string& path) {
    // The number, then the six arguments in hexadecimal, then the stack and instruction pointers.
    std::ifstream syscall(path);
    std::string number;
    if (!(syscall >> number) || number == "running")
        return std::nullopt;
    WaitedCall call;
    call.number = std::stol(number);
    // A process blocked outside a system call shows -1 and only the two pointers, so the third
    // read fails and the result is nothing.
    for (unsigned long& argument : call.arguments) {
        std::string hex;
        if (!(syscall >> hex))
            return std::nullopt;
        argument = std::stoul(hex, nullptr, 16);
    }
    return call;
}

bool waitsForInput(const std::optional<ProcessStat>& stat, const std::optional<WaitedCall>& call) {
    // The state and the call come from two separate files, so both must agree: a call number alone
    // does not show that the process sleeps.
    if (!stat || stat->state != 'S' || !call)
        return false;
    switch (call->number) {
    case SYS_read:
        return true;
    case SYS_poll: // the limit in milliseconds, negative for none
        // The register is shown whole while the limit is an int: 0xffffffff is 4294967295 as
        // unsigned long, and only the cast makes it -1.
        return static_cast<int>(call->arguments[2]) < 0;
    case SYS_ppoll: // the limit as a pointer, null for none
        return call->arguments[2] == 0;
    default:
        return false;
    }
}

std::vector<pid_t> numberedEntries(const std::string& path) {
    std::vector<pid_t> numbers;
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr)
        return numbers;
    while (const dirent* entry = ::readdir(directory)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        // Names such as "self" or "." convert to 0, and a number with other characters after it
        // stops short of the end, so only process or thread numbers pass.
        if (number > 0 && *end == '\0')
            numbers.push_back(static_cast<pid_t>(number));
    }
    ::closedir(directory);
    return numbers;
}

} // namespace

std::optional<ProcessStat> readProcessStat(pid_t pid) {
    return statAt(procPath(pid, "stat"));
}

std::optional<long> waitedSystemCall(pid_t pid) {
    std::ifstream syscall(procPath(pid, "syscall"));
    std::string number;
    if (!(syscall >> number))
        return std::nullopt;
    return number == "running" ? -1 : std::stol(number);
}

std::optional<WaitedCall> waitedCall(pid_t pid) {
    return callAt(procPath(pid, "syscall"));
}

// The files directly under the process's directory describe its main thread; the others have their
// own under task.
bool blockedWaitingForInput(pid_t pid) {
    return waitsForInput(readProcessStat(pid), waitedCall(pid));
}

bool threadBlockedWaitingForInput(pid_t pid, pid_t thread) {
    return waitsForInput(statAt(threadPath(pid, thread, "stat")),
                         callAt(threadPath(pid, thread, "syscall")));
}

std::vector<pid_t> threadsOf(pid_t pid) {
    return numberedEntries(procPath(pid, "task"));
}

std::vector<pid_t> processesInGroup(pid_t group) {
    std::vector<pid_t> members;
    for (const pid_t pid : numberedEntries("/proc")) {
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        // A process may end between the listing and this read; it then has no stat and is left
        // out.
        if (stat && stat->group == group)
            members.push_back(pid);
    }
    return members;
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
    // The file's offsets are the process's addresses, so the poll's first argument serves as the
    // offset. At most 16 entries are copied, however many the poll names.
    const int memory = ::open(procPath(pid, "mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return {};
    const auto size = static_cast<ssize_t>(watched.size() * sizeof(pollfd));
    const bool read = ::pread(memory, watched.data(), static_cast<std::size_t>(size),
                              static_cast<off_t>(call->arguments[0])) == size;
    ::close(memory);
    std::vector<int> descriptors;
    // Poll ignores entries with a negative descriptor, so they are passed over here. A failed or
    // short copy gives no descriptors at all, as the entries would not be the process's own.
    for (const pollfd& each : watched)
        if (read && each.fd >= 0 && (each.events & POLLIN) != 0)
            descriptors.push_back(each.fd);
    return descriptors;
}

namespace {

// A count of the process's input and output, as the kernel keeps it.
long ioCount(pid_t pid, const std::string& counted) {
    // Each line is a name with its colon and a number, as in "rchar: 120", so the name asked for
    // must carry the colon.
    std::ifstream io(procPath(pid, "io"));
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == counted)
            return value;
    return -1;
}

} // namespace

long bytesReadBy(pid_t pid) {
    return ioCount(pid, "rchar:");
}

long bytesWrittenBy(pid_t pid) {
    return ioCount(pid, "wchar:");
}
