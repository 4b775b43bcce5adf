#pragma once

#include <optional>
#include <sys/types.h>

// What the system shows of a process in /proc/<pid>/stat.
struct ProcessStat {
    // R running, S sleeping, T stopped by a signal, Z ended and not yet reaped, and so on.
    char state = '?';
    // The process group in the foreground of the process's terminal; 0 or less without one.
    pid_t terminalForeground = 0;
};

// Nothing where the system shows nothing of the process.
std::optional<ProcessStat> readProcessStat(pid_t pid);

// The number of the system call the process waits in, -1 while it runs; nothing where the system
// shows nothing.
std::optional<long> waitedSystemCall(pid_t pid);
