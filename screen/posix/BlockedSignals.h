#pragma once

#include <csignal>

// Every signal held back while the guard stands, and the mask found put back when it goes: a
// handler never runs between two changes that must agree.
class BlockedSignals {
public:
    BlockedSignals();
    ~BlockedSignals();

    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t before{};
};
