#pragma once

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

// A limit on the time of each test: a test still running at its limit ends the whole run with a
// failure that names it, where a Wine program or Wine itself that hangs would otherwise hold the
// run for ever. The programs the test started are left to whoever ends the Wine server.
class TestTimeLimit : public ::testing::EmptyTestEventListener {
public:
    explicit TestTimeLimit(std::chrono::seconds limit);
    ~TestTimeLimit() override;

    TestTimeLimit(const TestTimeLimit&) = delete;
    TestTimeLimit& operator=(const TestTimeLimit&) = delete;

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    void watch();

    const std::chrono::seconds limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::string running;       // the test under way; empty between tests
    unsigned long started = 0; // counts the tests begun, so that a wait knows its test
    bool finished = false;
    std::thread watcher;
};
