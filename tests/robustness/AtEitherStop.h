#pragma once

#include "tests/robustness/ShellJob.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <memory>

// What is done to a game at a stop, once at the question and once at a key wait: every such
// test is a test of this one table of stops. The game runs on a terminal of its own or as the
// job of the job shell.
class AtEitherStop : public ::testing::TestWithParam<Stop> {
protected:
    // askcards started and brought to the stop of the case.
    void startGame();
    // The same, as the foreground job of the job shell.
    void startJob();

    PtyTerminal& gameTerminal() { return job ? job->terminal() : *own; }
    ShellJob& shellJob() { return *job; }

private:
    std::unique_ptr<PtyTerminal> own;
    std::unique_ptr<ShellJob> job;
};
