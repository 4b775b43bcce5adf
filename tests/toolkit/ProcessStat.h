#pragma once

#include <array>
#include <optional>
#include <sys/types.h>
#include <vector>

// What the system shows of a process in /proc/<pid>/stat.
struct ProcessStat {
    // R running, S sleeping, T stopped by a signal, Z ended and not yet reaped, and so on.
    char state = '?';
    pid_t group = 0; // the process group
    // The process group in the foreground of the process's terminal; 0 or less without one.
    pid_t terminalForeground = 0;
};

// Nothing where the system shows nothing of the process.
std::optional<ProcessStat> readProcessStat(pid_t pid);

// The number of the system call the process waits in, -1 while it runs; nothing where the system
// shows nothing.
std::optional<long> waitedSystemCall(pid_t pid);

// The system call a process is blocked in, with its arguments.
struct WaitedCall {
    long number = -1;
    std::array<unsigned long, 6> arguments{};
};

// Nothing while the process runs, or where the system shows nothing.
std::optional<WaitedCall> waitedCall(pid_t pid);

// Whether the process sleeps waiting for input: in a read, in a poll with no time limit, or in a
// select for reading alone with no limit or one of a second or more. A shorter limit (the wait
// for the rest of an escape sequence, say) ends by itself, and a select that also waits to write
// has more to send.
bool blockedWaitingForInput(pid_t pid);
// The time limit in milliseconds of the wait for input the process sleeps in (-1 for none);
// nothing while it sleeps in no such wait.
std::optional<long> inputWaitLimit(pid_t pid);

// The same for one thread of the process.
bool threadBlockedWaitingForInput(pid_t pid, pid_t thread);
std::vector<pid_t> threadsOf(pid_t pid);
// The processes of a process group, ended ones not yet reaped among them.
std::vector<pid_t> processesInGroup(pid_t group);

// The descriptors the process waits to read: the one of its read, or those its poll or select
// watches for input. Empty while it waits for nothing to read, or where the system shows nothing.
std::vector<int> descriptorsWaitedOn(pid_t pid);

// The bytes the process has read so far, from any file; -1 where the system shows nothing.
long bytesReadBy(pid_t pid);
// The bytes the process has written so far, to any file.
long bytesWrittenBy(pid_t pid);
