/*
 * A watcher thread times each test, while the listener callbacks record under the mutex which test
 * runs and wake it. Between tests it waits without a limit; when a test overruns, it ends the
 * process itself.
 */
#include "tests/wine/TestTimeLimit.h"

#include <cstdio>
#include <cstdlib>

// The watcher is declared last, so the state it reads is built before it starts.
TestTimeLimit::TestTimeLimit(std::chrono::seconds limit_)
    : limit(limit_), watcher([this] { watch(); }) {}

TestTimeLimit::~TestTimeLimit() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    changed.notify_all();
    watcher.join();
}

void TestTimeLimit::OnTestStart(const ::testing::TestInfo& test) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        running = std::string(test.test_suite_name()) + "." + test.name();
        ++started;
    }
    changed.notify_all();
}

void TestTimeLimit::OnTestEnd(const ::testing::TestInfo&) {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        running.clear();
    }
    changed.notify_all();
}

void TestTimeLimit::watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
        if (running.empty()) {
            changed.wait(lock);
            continue;
        }
        // Tells this test from the next if one ends and another starts before the watcher wakes.
        const unsigned long test = started;
        const bool ended = changed.wait_for(
            lock, limit, [&] { return finished || started != test || running.empty(); });
        if (!ended) {
            std::fprintf(stderr, "[  FAILED  ] %s: still running after %lld s, the run is ended\n",
                         running.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(124);
        }
    }
}
