/*
 * Brings the game, on its own terminal or through a shell job, to the stop given as parameter, so
 * each test runs at both.
 */
#include "tests/robustness/AtEitherStop.h"

#include "tests/robustness/TableWatch.h"

void AtEitherStop::startGame() {
    own = std::make_unique<PtyTerminal>(game());
    // A failure here returns from startGame alone; the calling test goes on unless it checks for
    // it.
    ASSERT_EQ(bringTo(*own, GetParam()), GetParam()) << own->screenText();
}

void AtEitherStop::startJob() {
    job = std::make_unique<ShellJob>(game());
    ASSERT_EQ(bringTo(job->terminal(), GetParam()), GetParam()) << job->terminal().screenText();
}

INSTANTIATE_TEST_SUITE_P(Stops, AtEitherStop, ::testing::Values(Stop::Question, Stop::KeyWait),
                         stopCaseName);
