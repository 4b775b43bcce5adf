/*
 * Blocks signals, then restores the mask saved before, so guards nest.
 */
#include "BlockedSignals.h"

BlockedSignals::BlockedSignals() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
}

BlockedSignals::~BlockedSignals() {
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}
