// The game on a terminal that reads its output slowly, as one on a serial line does: when the
// pictures come faster than the terminal can draw them, it is sent only the newest once it has
// taken the one before; and a terminal that is slow to answer the game's one question, or is
// behind when the game stops, leaves nothing for the shell.

#include "tests/robustness/ShellJob.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/ProcessStat.h"
#include "tests/toolkit/PtyTerminal.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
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
// resize the program writes less than two whole pictures (the rest of the one under way and the
// newest), and the terminal then shows the table as it was first drawn, with the program waiting
// for the person and nothing more to send.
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
    // What the terminal reads after the last resize is no measure of the program: a
    // pseudo-terminal's queue holds some 20 KB of pictures written before it, which a write
    // finds room for. It is recorded beside what the program wrote.
    ::testing::Test::RecordProperty("bytesReadAfterLastResize", static_cast<int>(received));
    ::testing::Test::RecordProperty("bytesWrittenAfterLastResize", static_cast<int>(written));
    ::testing::Test::RecordProperty("millisecondsUntilShown", static_cast<int>(showing.count()));
    ASSERT_TRUE(shown) << terminal.screenText();
    // One picture, never a second: a queue of them is what a slow terminal is spared.
    EXPECT_LT(written, static_cast<long>(2 * leastWholePicture));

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

// While the terminal has not taken the last picture, a key still ends the wait at once; the
// pictures after it are held, and the newest is sent once the terminal takes output again.
TEST(HeldPicture, KeyEndsTheWaitAndTheNewestPictureFollowsOnceTheTerminalReads) {
    PtyTerminal terminal(game());
    ASSERT_EQ(bringTo(terminal, Stop::KeyWait), Stop::KeyWait) << terminal.screenText();
    const std::string message = terminal.rowText(messageRow);
    ASSERT_TRUE(fillTheTerminal(terminal, terminal.pid())) << "the terminal never filled";

    ASSERT_TRUE(inputTaken(terminal.pid(), [&] { terminal.send("k"); }))
        << "the key was not read while the terminal was behind";
    const std::size_t mark = terminal.bytesReceived();
    ASSERT_NE(waitForRest(terminal, mark, promptly), Stop::Timeout) << terminal.screenText();
    EXPECT_NE(terminal.rowText(messageRow), message) << "the key did not end the wait\n"
                                                     << terminal.screenText();
    expectTableLabels(terminal);
}

// The wait for an answer owed at the end lasts a second at most; while the game plays, the answer
// is owed for longer, and a wait for the rest of a key or for the terminal to take output is a
// short one that the game starts only now and then.
bool waitsForTheOwedAnswer(pid_t pid) {
    const std::optional<long> limit = inputWaitLimit(pid);
    return limit && *limit >= 0 && *limit <= 1000;
}

constexpr const char* narrowAnswer = "\x1b[1;2R";

struct EndingCase {
    const char* name;
    Stop at;
    const char* keys;   // that end the game
    const char* answer; // the terminal's answer once the game waits for it; null for none
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class OwedAnswer : public ::testing::TestWithParam<EndingCase> {};

// The terminal has not answered the question of the box character's width when the game ends:
// the game waits a little for the answer before it gives the terminal back, so that the answer
// comes to it and none is left for the shell to read (and echo) after it; a terminal that never
// answers costs that little.
TEST_P(OwedAnswer, ComesToTheGameNotToTheShell) {
    const EndingCase& c = GetParam();
    PtyTerminal::Options options = game();
    options.holdCursorReports = true;
    PtyTerminal terminal(options);
    ASSERT_EQ(bringTo(terminal, c.at), c.at) << terminal.screenText();

    const auto ending = Clock::now();
    terminal.send(c.keys);
    if (c.answer != nullptr) {
        ASSERT_TRUE(
            terminal.waitUntil([&] { return waitsForTheOwedAnswer(terminal.pid()); }, promptly))
            << "the game did not wait for the answer";
        terminal.send(c.answer);
    }
    const std::optional<int> status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value());
    const long elapsed = millisecondsSince(ending);
    ::testing::Test::RecordProperty("endMs", static_cast<int>(elapsed));
    if (c.answer == nullptr) {
        EXPECT_LT(elapsed, 1500) << "the game waited too long for an answer that never came";
    }
    EXPECT_EQ(terminal.typedPending(), 0u) << "the answer was left for the shell";
    expectModesAsBefore(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OwedAnswer,
    ::testing::Values(EndingCase{"InterruptedAtAKeyWait", Stop::KeyWait, "\x03", narrowAnswer},
                      EndingCase{"QuitAtTheQuestion", Stop::Question, "x\r", narrowAnswer},
                      EndingCase{"InterruptedAtAKeyWaitNeverAnswered", Stop::KeyWait, "\x03",
                                 nullptr},
                      EndingCase{"QuitAtTheQuestionNeverAnswered", Stop::Question, "x\r", nullptr}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Waits, without taking in any output, until the process has written more than it had and waits
// for the person.
bool wroteAndWaits(pid_t pid, long writtenBefore) {
    const auto deadline = Clock::now() + promptly;
    while (Clock::now() < deadline) {
        if (bytesWrittenBy(pid) > writtenBefore && blockedWaitingForInput(pid))
            return true;
        std::this_thread::sleep_for(Milliseconds{2});
    }
    return false;
}

struct BehindCase {
    const char* name;
    // Whether the terminal has read nothing yet, not even the game's question of its width, or
    // is behind at a key wait by a picture sent for a resize.
    bool fromTheStart;
};

void PrintTo(const BehindCase& c, std::ostream* out) {
    *out << c.name;
}

class SuspendedBehind : public ::testing::TestWithParam<BehindCase> {};

// Ctrl-Z while the terminal at 9,600 baud has not drawn the last picture: the game stops, and
// whatever the terminal answers as it reads on comes to the game before it stops, so that no
// byte is left for the shell nor echoed by the terminal; fg brings the table back and play goes
// on.
TEST_P(SuspendedBehind, LeavesNoByteForTheShell) {
    ShellJob job(game());
    PtyTerminal& terminal = job.terminal();
    Stop at = Stop::Question;
    if (GetParam().fromTheStart) {
        ASSERT_TRUE(wroteAndWaits(job.jobPid(), 0)) << "no first picture";
        ASSERT_EQ(terminal.bytesReceived(), 0u);
    } else {
        at = bringTo(terminal, Stop::KeyWait);
        ASSERT_EQ(at, Stop::KeyWait) << terminal.screenText();
        const long written = bytesWrittenBy(job.jobPid());
        terminal.resizeUnread(100, 30);
        ASSERT_TRUE(wroteAndWaits(job.jobPid(), written)) << "no picture for the resize";
    }

    SlowReader reader(terminal);
    terminal.send("\x1a");
    std::string event;
    ASSERT_TRUE(reader.readUntil(
        [&] {
            event = job.reportedEvent();
            return !event.empty();
        },
        promptly))
        << "the game did not stop";
    EXPECT_EQ(event, "stopped " + std::to_string(SIGTSTP));
    while (terminal.pump()) {
    }
    EXPECT_EQ(terminal.typedPending(), 0u) << "bytes were left for the shell";
    EXPECT_EQ(terminal.screenText().find("^["), std::string::npos) << terminal.screenText();
    expectModesAsBefore(terminal);

    const std::size_t mark = terminal.bytesReceived();
    job.foreground();
    ASSERT_EQ(job.nextEvent(promptly), "continued");
    // Back at the size the stops are read at.
    if (!GetParam().fromTheStart)
        terminal.resize(80, 25);
    ASSERT_EQ(waitForRest(terminal, mark, promptly), at) << describeModes(terminal) << "\n"
                                                         << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_NE(playOn(terminal, at, at == Stop::KeyWait ? "k" : heldRank(terminal) + "\n"),
              Stop::Timeout);
}

INSTANTIATE_TEST_SUITE_P(Moments, SuspendedBehind,
                         ::testing::Values(BehindCase{"BeforeTheFirstPicture", true},
                                           BehindCase{"AtAKeyWait", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
