#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/time.h>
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

// Bytes of the process's memory at the address; false where they cannot be read.
bool readMemory(pid_t pid, unsigned long address, void* into, std::size_t size) {
    const int memory = ::open(procPath(pid, "mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return false;
    const bool read =
        ::pread(memory, into, size, static_cast<off_t>(address)) == static_cast<ssize_t>(size);
    ::close(memory);
    return read;
}

// The descriptors set in a select's set at the address, below the count.
std::vector<int> descriptorsInSet(pid_t pid, unsigned long address, int count) {
    std::vector<int> descriptors;
    if (address == 0 || count <= 0)
        return descriptors;
    count = std::min(count, FD_SETSIZE);
    fd_set set;
    FD_ZERO(&set);
    // The kernel reads whole longs of the set, as many as the count needs.
    constexpr int bitsPerLong = 8 * static_cast<int>(sizeof(long));
    const auto size =
        static_cast<std::size_t>((count + bitsPerLong - 1) / bitsPerLong) * sizeof(long);
    if (!readMemory(pid, address, &set, size))
        return descriptors;
    for (int fd = 0; fd < count; ++fd)
        if (FD_ISSET(fd, &set))
            descriptors.push_back(fd);
    return descriptors;
}

bool isSelect(const WaitedCall& call) {
    return call.number == SYS_select || call.number == SYS_pselect6;
}

// A select's time limit in milliseconds as it was asked for (the kernel tells what is left only
// on its return); -1 for none, or where it cannot be read.
long selectLimit(pid_t pid, const WaitedCall& call) {
    const unsigned long address = call.arguments[4];
    if (address == 0)
        return -1;
    if (call.number == SYS_select) {
        timeval limit{};
        return readMemory(pid, address, &limit, sizeof limit)
                   ? static_cast<long>(limit.tv_sec * 1000 + limit.tv_usec / 1000)
                   : -1;
    }
    timespec limit{};
    return readMemory(pid, address, &limit, sizeof limit)
               ? static_cast<long>(limit.tv_sec * 1000 + limit.tv_nsec / 1000000)
               : -1;
}

// Whether a select waits only to read: a process that also waits to write has more to send.
bool selectsOnlyToRead(pid_t pid, const WaitedCall& call) {
    const int count = static_cast<int>(call.arguments[0]);
    return !descriptorsInSet(pid, call.arguments[1], count).empty() &&
           descriptorsInSet(pid, call.arguments[2], count).empty();
}

// A wait with a limit this long is a wait for input as well: nothing but input ends it soon. A
// shorter one (for the rest of a key, for a terminal to take output, for an answer owed at the
// end) ends by itself.
constexpr long longLimitMs = 1000;

std::optional<long> inputWaitLimitOf(pid_t pid, const std::optional<ProcessStat>& stat,
                                     const std::optional<WaitedCall>& call) {
    if (!stat || stat->state != 'S' || !call)
        return std::nullopt;
    switch (call->number) {
    case SYS_read:
        return -1;
    case SYS_poll: { // the limit in milliseconds, negative for none
        const int limit = static_cast<int>(call->arguments[2]);
        return limit < 0 ? -1L : static_cast<long>(limit);
    }
    case SYS_ppoll: { // the limit as a pointer, null for none
        if (call->arguments[2] == 0)
            return -1;
        timespec limit{};
        return readMemory(pid, call->arguments[2], &limit, sizeof limit)
                   ? std::optional<long>(limit.tv_sec * 1000 + limit.tv_nsec / 1000000)
                   : std::nullopt;
    }
    default:
        if (isSelect(*call) && selectsOnlyToRead(pid, *call))
            return selectLimit(pid, *call);
        return std::nullopt;
    }
}

bool waitsForInput(pid_t pid, const std::optional<ProcessStat>& stat,
                   const std::optional<WaitedCall>& call) {
    const std::optional<long> limit = inputWaitLimitOf(pid, stat, call);
    if (!limit)
        return false;
    // Polls are taken at their word: only one without a limit waits for input alone.
    const bool polls = call->number == SYS_poll || call->number == SYS_ppoll;
    return *limit < 0 || (!polls && *limit >= longLimitMs);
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

bool blockedWaitingForInput(pid_t pid) {
    return waitsForInput(pid, readProcessStat(pid), waitedCall(pid));
}

std::optional<long> inputWaitLimit(pid_t pid) {
    return inputWaitLimitOf(pid, readProcessStat(pid), waitedCall(pid));
}

bool threadBlockedWaitingForInput(pid_t pid, pid_t thread) {
    return waitsForInput(pid, statAt(threadPath(pid, thread, "stat")),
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
    if (isSelect(*call))
        return descriptorsInSet(pid, call->arguments[1], static_cast<int>(call->arguments[0]));
    if (call->number != SYS_poll && call->number != SYS_ppoll)
        return {};
    // The poll's descriptors are in the process's memory, at the address it passed.
    std::vector<pollfd> watched(std::min<unsigned long>(call->arguments[1], 16));
    const bool read =
        readMemory(pid, call->arguments[0], watched.data(), watched.size() * sizeof(pollfd));
    std::vector<int> descriptors;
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
