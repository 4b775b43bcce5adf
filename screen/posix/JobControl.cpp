/*
 * Compares process groups to tell the foreground job, and stops the caller's group.
 */
#include "JobControl.h"

#include <csignal>
#include <unistd.h>

bool inForeground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group < 0 || group == ::getpgrp();
}

void stopUntilInFront() {
    ::kill(0, SIGTTOU);
}
