// The game on a terminal that reads its output slowly, as one on a serial line does: when the
// pictures come faster than the terminal can draw them, it is sent only the newest once it has
// drawn the one before.

#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/ProcessStat.h"
#include "tests/toolkit/PtyTerminal.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = PtyTerminal::Milliseconds;

// 9,600 baud: ten bits to the byte.
constexpr double bytesPerSecond = 960;
constexpr int resizes = 40;
constexpr Milliseconds resizeGap{50};
// The whole table as it is sent, with its title: a little over 1,900 bytes, up to about 2,100.
constexpr std::size_t leastWholePicture = 1900;
constexpr std::size_t wholePicture = 2100;

// Takes in the terminal's output no faster than the rate since it was made: the pace of the
// terminal itself, not a wait for the program.
class SlowReader {
public:
    explicit SlowReader(PtyTerminal& slow) : terminal(&slow) {}

    void readUntil(Clock::time_point until) {
        for (;;) {
            readDue();
            if (Clock::now() >= until)
                return;
            std::this_thread::sleep_for(Milliseconds{5});
        }
    }

    // Reads on at the pace until the condition holds; false at the timeout.
    bool readUntil(const std::function<bool()>& condition, Milliseconds timeout) {
        const Clock::time_point deadline = Clock::now() + timeout;
        while (!condition()) {
            if (Clock::now() >= deadline)
                return false;
            readUntil(Clock::now() + Milliseconds{5});
        }
        return true;
    }

private:
    void readDue() {
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        const auto due = static_cast<std::size_t>(elapsed.count() * bytesPerSecond);
        if (due > taken)
            taken += terminal->pumpAtMost(due - taken);
    }

    PtyTerminal* terminal;
    Clock::time_point start = Clock::now();
    std::size_t taken = 0;
};

// What the game is doing while the terminal is dragged about.
struct SlowCase {
    const char* name;
    Stop at;
};

void PrintTo(const SlowCase& c, std::ostream* out) {
    *out << c.name;
}

class SlowTerminal : public ::testing::TestWithParam<SlowCase> {};

// The terminal is dragged between two sizes, both large enough for the table, 40 times in two
// seconds while it reads at 9,600 baud, and ends at the size it began with. After the last
// resize the program writes at most one whole picture, the terminal has at most the one it was
// drawing and that one left to read, and it then shows the table as it was first drawn, with the
// program waiting for the person and nothing more to send.
TEST_P(SlowTerminal, GetsOnlyTheNewestPictureAfterResizes) {
    const Stop at = GetParam().at;
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, at), at) << terminal.screenText();
    const std::vector<std::string> picture = tablePicture(terminal);
    const PtyTerminal::Position cursor = terminal.cursor();

    SlowReader reader(terminal);
    const Clock::time_point first = Clock::now();
    for (int i = 1; i <= resizes; ++i) {
        reader.readUntil(first + i * resizeGap);
        if (i % 2 == 1)
            terminal.resizeUnread(100, 30);
        else
            terminal.resizeUnread(80, 25);
    }
    const Clock::time_point last = Clock::now();
    const std::size_t receivedAtLast = terminal.bytesReceived();
    const long writtenAtLast = bytesWrittenBy(terminal.pid());

    const bool shown = reader.readUntil(
        [&] {
            return terminal.outputWaiting() == 0 && terminal.typedPending() == 0 &&
                   blockedWaitingForInput(terminal.pid()) && tablePicture(terminal) == picture &&
                   terminal.cursor() == cursor;
        },
        Milliseconds{60000});
    const auto showing = std::chrono::duration_cast<Milliseconds>(Clock::now() - last);
    const std::size_t received = terminal.bytesReceived() - receivedAtLast;
    const long written = bytesWrittenBy(terminal.pid()) - writtenAtLast;
    ::testing::Test::RecordProperty("bytesReadAfterLastResize", static_cast<int>(received));
    ::testing::Test::RecordProperty("bytesWrittenAfterLastResize", static_cast<int>(written));
    ::testing::Test::RecordProperty("millisecondsUntilShown", static_cast<int>(showing.count()));
    ASSERT_TRUE(shown) << terminal.screenText();
    // One picture, never a second: a queue of them is what a slow terminal is spared.
    EXPECT_LT(written, static_cast<long>(2 * leastWholePicture));
    EXPECT_LE(received, 2 * wholePicture);

    // Caught up, the program waits for the person with nothing more to send.
    const std::size_t caughtUp = terminal.bytesReceived();
    ASSERT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
    EXPECT_EQ(terminal.bytesReceived(), caughtUp);
    EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
    const std::string answer = at == Stop::KeyWait ? "k" : heldRank(terminal) + "\n";
    EXPECT_NE(playOn(terminal, at, answer), Stop::Timeout) << terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(Stops, SlowTerminal,
                         ::testing::Values(SlowCase{"AtAKeyWait", Stop::KeyWait},
                                           SlowCase{"AtTheQuestion", Stop::Question}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A sleep in a poll with a time limit: the wait for an owed answer, which ends by itself.
bool waitsWithALimit(pid_t pid) {
    const std::optional<ProcessStat> stat = readProcessStat(pid);
    const std::optional<WaitedCall> call = waitedCall(pid);
    if (!stat || stat->state != 'S' || !call)
        return false;
    return (call->number == SYS_poll && static_cast<int>(call->arguments[2]) >= 0) ||
           (call->number == SYS_ppoll && call->arguments[2] != 0);
}

struct EndingCase {
    const char* name;
    Stop at;
    const char* keys; // that end the game
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class OwedAnswer : public ::testing::TestWithParam<EndingCase> {};

// The terminal is slow to answer the status request that followed a repaint when the game ends:
// the game waits for the answer before it gives the terminal back, so that the answer comes to
// it, and none is left for the shell to read (and echo) after it.
TEST_P(OwedAnswer, ComesToTheGameNotToTheShell) {
    const EndingCase& c = GetParam();
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, c.at), c.at) << terminal.screenText();
    terminal.holdStatusAnswers(true);
    const int held = terminal.heldStatusAnswers();
    terminal.resize(100, 30);
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.heldStatusAnswers() > held; }, promptly));

    terminal.send(c.keys);
    ASSERT_TRUE(terminal.waitUntil([&] { return waitsWithALimit(terminal.pid()); }, promptly))
        << "the game did not wait for the answer";
    terminal.send("\x1b[0n");
    const std::optional<int> status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(terminal.typedPending(), 0u) << "the answer was left for the shell";
    expectModesAsBefore(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ends, OwedAnswer,
                         ::testing::Values(EndingCase{"InterruptedAtAKeyWait", Stop::KeyWait,
                                                      "\x03"},
                                           EndingCase{"QuitAtTheQuestion", Stop::Question, "x\r"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// While the terminal has not answered for the last picture, a key still ends the wait at once;
// the picture that follows it is held, and sent once the answer comes.
TEST(HeldPicture, KeyEndsTheWaitAndTheNewestPictureFollowsTheAnswer) {
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, Stop::KeyWait), Stop::KeyWait) << terminal.screenText();
    const std::string message = terminal.rowText(messageRow);
    terminal.holdStatusAnswers(true);
    const int held = terminal.heldStatusAnswers();
    terminal.resize(100, 30);
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.heldStatusAnswers() > held; }, promptly));
    const std::size_t mark = terminal.bytesReceived();

    const long taken = terminal.bytesTaken();
    terminal.send("k");
    ASSERT_TRUE(terminal.waitUntil(
        [&] { return terminal.bytesTaken() > taken && waitsWithALimit(terminal.pid()); }, promptly))
        << "the key did not end the wait";
    terminal.pump();
    EXPECT_EQ(terminal.bytesReceived(), mark) << "the next picture was not held";

    terminal.holdStatusAnswers(false);
    terminal.send("\x1b[0n");
    ASSERT_NE(waitForRest(terminal, mark, promptly), Stop::Timeout) << terminal.screenText();
    EXPECT_NE(terminal.rowText(messageRow), message) << terminal.screenText();
    expectTableLabels(terminal);
}

} // namespace
