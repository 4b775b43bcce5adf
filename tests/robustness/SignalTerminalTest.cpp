// The game on a pseudo-terminal, interrupted, terminated, hung up and suspended at the question
// and at a key wait: the terminal it leaves behind, how it ends, and how it takes the terminal
// back after a suspension.

#include "tests/robustness/AtEitherStop.h"
#include "tests/robustness/ShellJob.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/ProcessStat.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = PtyTerminal::Milliseconds;

// Time a program that ends on a hang-up may spend on the processor.
constexpr long hangupCpuMs = 1000;

// The process state letter of /proc: T for a process stopped by a signal.
char processState(pid_t pid) {
    const std::optional<ProcessStat> stat = readProcessStat(pid);
    return stat ? stat->state : '?';
}

struct EndingCase {
    const char* name;
    Stop at;
    const char* key; // typed on the terminal; otherwise the signal is sent to the program
    int signal;
    bool inputFromPipe;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class EndingSignal : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsByTheSignal) {
    const EndingCase& c = GetParam();
    // The quit key's default action dumps core; nothing here needs the dump.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    PtyTerminal terminal(game(c.inputFromPipe));
    ASSERT_EQ(bringTo(terminal, c.at, c.inputFromPipe), c.at) << terminal.screenText();

    const auto start = Clock::now();
    if (c.key != nullptr)
        terminal.send(c.key);
    else
        terminal.sendSignal(c.signal);
    const auto status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    ::testing::Test::RecordProperty("endMs", static_cast<int>(millisecondsSince(start)));
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << describeStatus(*status);
    expectTerminalGivenBack(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(
        EndingCase{"CtrlCAtTheQuestion", Stop::Question, "\x03", SIGINT, false},
        EndingCase{"CtrlCAtAKeyWait", Stop::KeyWait, "\x03", SIGINT, false},
        EndingCase{"CtrlCAtAKeyWaitWithWordsFromAPipe", Stop::KeyWait, "\x03", SIGINT, true},
        EndingCase{"CtrlBackslashAtAKeyWait", Stop::KeyWait, "\x1c", SIGQUIT, false},
        EndingCase{"TerminationAtTheQuestion", Stop::Question, nullptr, SIGTERM, false},
        EndingCase{"TerminationAtAKeyWait", Stop::KeyWait, nullptr, SIGTERM, false},
        EndingCase{"HangUpSignalAtTheQuestion", Stop::Question, nullptr, SIGHUP, false},
        EndingCase{"HangUpSignalAtAKeyWait", Stop::KeyWait, nullptr, SIGHUP, false},
        // Signals the game has no use for, whose default action ends a program.
        EndingCase{"UserSignal1AtAKeyWait", Stop::KeyWait, nullptr, SIGUSR1, false},
        EndingCase{"UserSignal2AtTheQuestion", Stop::Question, nullptr, SIGUSR2, false},
        EndingCase{"SegmentationFaultAtAKeyWait", Stop::KeyWait, nullptr, SIGSEGV, false},
        EndingCase{"BusErrorAtTheQuestion", Stop::Question, nullptr, SIGBUS, false},
        EndingCase{"AbortAtAKeyWait", Stop::KeyWait, nullptr, SIGABRT, false},
        EndingCase{"ArithmeticErrorAtTheQuestion", Stop::Question, nullptr, SIGFPE, false},
        EndingCase{"IllegalInstructionAtAKeyWait", Stop::KeyWait, nullptr, SIGILL, false},
        EndingCase{"BrokenPipeAtTheQuestion", Stop::Question, nullptr, SIGPIPE, false},
        EndingCase{"AlarmAtAKeyWait", Stop::KeyWait, nullptr, SIGALRM, false},
        EndingCase{"ProcessorTimeLimitAtTheQuestion", Stop::Question, nullptr, SIGXCPU, false},
        EndingCase{"FileSizeLimitAtAKeyWait", Stop::KeyWait, nullptr, SIGXFSZ, false},
        EndingCase{"VirtualAlarmAtTheQuestion", Stop::Question, nullptr, SIGVTALRM, false},
        EndingCase{"ProfilingAlarmAtAKeyWait", Stop::KeyWait, nullptr, SIGPROF, false},
        EndingCase{"RealTimeSignalAtTheQuestion", Stop::Question, nullptr, SIGRTMIN + 1, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Hangs up the terminal that the process writes to, as closing the terminal's window does; the
// error, or 0. EPERM where the test may not hang up a terminal.
int hangUpTerminalOf(pid_t pid) {
#if defined(TIOCVHANGUP)
    const int slave = ::open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0)
        return errno;
    const int error = ::ioctl(slave, TIOCVHANGUP) == 0 ? 0 : errno;
    ::close(slave);
    return error;
#else
    (void)pid;
    return EPERM;
#endif
}

// Plays one step from where the game stands: the key wait ends on a key, the question takes a
// rank held; next is where the game then stops.
void expectPlayGoesOn(PtyTerminal& terminal, Stop at, Stop& next) {
    next = playOn(terminal, at, at == Stop::KeyWait ? std::string("k") : heldRank(terminal) + "\n");
    ASSERT_NE(next, Stop::Timeout);
}

// Started with signals ignored (by a shell's trap, or nohup), the game leaves them so.
TEST(SignalsIgnoredAtStart, StayIgnored) {
    PtyTerminal::Options options;
    options.argv = {"/bin/sh", "-c", "trap '' USR1 TERM; exec \"$0\"", ASKCARDS_PROGRAM};
    PtyTerminal terminal(options);
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    terminal.sendSignal(SIGUSR1);
    terminal.sendSignal(SIGTERM);
    Stop next = Stop::Timeout;
    ASSERT_NO_FATAL_FAILURE(expectPlayGoesOn(terminal, Stop::Question, next));
    if (next != Stop::End) {
        ASSERT_EQ(quitGame(terminal, next), Stop::End) << terminal.screenText();
    }
    expectExitedNormally(terminal);
}

// Whether the terminal takes no output now: a byte the terminal ignores cannot be written.
bool outputStopped(pid_t pid) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(),
                          O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool stopped = ::write(fd, "", 1) < 0 && errno == EAGAIN;
    ::close(fd);
    return stopped;
}

struct StoppedOutputCase {
    const char* name;
    Stop at;
    int signal;
    // The terminal is left unread until it is full, rather than stopped by the stop key.
    bool unread;
};

void PrintTo(const StoppedOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class StoppedOutput : public ::testing::TestWithParam<StoppedOutputCase> {};

// Output held back by the stop key (Ctrl-S) or by a terminal that nobody reads: a signal still
// ends the game at once, with the modes given back; what cannot be written is dropped.
TEST_P(StoppedOutput, EndsTheGameWithinATenthOfASecond) {
    const StoppedOutputCase& c = GetParam();
    PtyTerminal terminal(game(c.unread));
    ASSERT_EQ(bringTo(terminal, c.at, c.unread), c.at) << terminal.screenText();
    if (c.unread) {
        ASSERT_TRUE(fillTheTerminal(terminal, terminal.pid())) << "the terminal never filled";
    } else {
        terminal.send("\x13");
        ASSERT_TRUE(terminal.waitUntil([&] { return outputStopped(terminal.pid()); }, promptly));
    }

    terminal.sendSignal(c.signal);
    const long elapsed = millisecondsUntilExit(terminal, promptly);
    ::testing::Test::RecordProperty("endMs", static_cast<int>(elapsed));
    ASSERT_GE(elapsed, 0) << "still running " << promptly.count() << " ms after the signal";
    EXPECT_LE(elapsed, 100);
    terminal.send("\x11");
    const auto status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << describeStatus(*status);
    expectModesAsBefore(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedOutput,
    ::testing::Values(StoppedOutputCase{"TerminationAtTheQuestion", Stop::Question, SIGTERM, false},
                      StoppedOutputCase{"InterruptAtAKeyWait", Stop::KeyWait, SIGINT, false},
                      StoppedOutputCase{"HangUpAtAKeyWait", Stop::KeyWait, SIGHUP, false},
                      StoppedOutputCase{"TerminationInAFullTerminal", Stop::Question, SIGTERM,
                                        true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A program that leads its own session is sent the hang-up signal by the terminal itself, and
// every write to the terminal fails from then on.
TEST_P(AtEitherStop, HangUpOfASessionLeaderEndsItByTheSignalAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startGame());
    PtyTerminal& terminal = gameTerminal();
    const auto start = Clock::now();
    const int error = hangUpTerminalOf(terminal.pid());
    if (error == EPERM)
        GTEST_SKIP() << "this system lets no test hang up a terminal";
    ASSERT_EQ(error, 0) << std::strerror(error);
    const auto status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value()) << "still running";
    ::testing::Test::RecordProperty("endMs", static_cast<int>(millisecondsSince(start)));
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << describeStatus(*status);
}

struct HangupCase {
    const char* name;
    Stop at;
    ShellJob::Hangup hangup;
};

void PrintTo(const HangupCase& c, std::ostream* out) {
    *out << c.name;
}

class HungUpJob : public ::testing::TestWithParam<HangupCase> {};

// Under a shell the hang-up reaches the shell, which passes the signal on; by then the program
// may already have met the failing writes or the end of input, and ended on its own. Ignoring
// the signal, as under nohup, it must end on its own at once, not spin on the failing writes.
TEST_P(HungUpJob, EndsPromptlyAndQuietly) {
    const HangupCase& c = GetParam();
    PtyTerminal::Options options = game();
    // A sanitizer's finding must not pass for the program's own way of ending.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* inherited = std::getenv(name);
        options.environment.emplace_back(name, std::string(inherited != nullptr ? inherited : "") +
                                                   ":exitcode=86");
    }
    ShellJob job(options, c.hangup);
    PtyTerminal& terminal = job.terminal();
    ASSERT_EQ(bringTo(terminal, c.at), c.at) << terminal.screenText();

    const auto start = Clock::now();
    const int error = hangUpTerminalOf(job.jobPid());
    if (error == EPERM)
        GTEST_SKIP() << "this system lets no test hang up a terminal";
    ASSERT_EQ(error, 0) << std::strerror(error);
    const std::string end = job.nextEvent(promptly);
    const long elapsed = millisecondsSince(start);
    ::testing::Test::RecordProperty("endMs", static_cast<int>(elapsed));
    ASSERT_FALSE(end.empty()) << "still running after " << elapsed << " ms";
    const bool exited = end.rfind("exited ", 0) == 0;
    const bool killedByHangup = end.rfind("killed " + std::to_string(SIGHUP) + " ", 0) == 0;
    EXPECT_TRUE(exited || (killedByHangup && c.hangup == ShellJob::Hangup::Default)) << end;
    EXPECT_EQ(end.rfind("exited 86 ", 0), std::string::npos) << "a sanitizer found a fault";
    const long cpu = std::stol(end.substr(end.rfind(' ') + 1));
    ::testing::Test::RecordProperty("cpuMs", static_cast<int>(cpu));
    EXPECT_LT(cpu, hangupCpuMs);
    EXPECT_TRUE(terminal.waitForExit(promptly).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Hangups, HungUpJob,
    ::testing::Values(HangupCase{"AtTheQuestion", Stop::Question, ShellJob::Hangup::Default},
                      HangupCase{"AtAKeyWait", Stop::KeyWait, ShellJob::Hangup::Default},
                      HangupCase{"IgnoredAtTheQuestion", Stop::Question, ShellJob::Hangup::Ignored},
                      HangupCase{"IgnoredAtAKeyWait", Stop::KeyWait, ShellJob::Hangup::Ignored}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Under a shell with job control: Ctrl-Z stops the program with the terminal as it was before
// the program ran; fg brings the table back at once, in the mode the program was in, and play
// goes on. Twice, so that the second suspension finds its handler in place again.
TEST_P(AtEitherStop, SuspensionGivesTheTerminalBackAndContinuingTakesItAgain) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startJob());
    ShellJob& shell = shellJob();
    PtyTerminal& terminal = gameTerminal();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("suspension " + std::to_string(round));
        const std::vector<std::string> picture = tablePicture(terminal);
        const PtyTerminal::Position cursor = terminal.cursor();

        terminal.send("\x1a");
        ASSERT_EQ(shell.nextEvent(promptly), "stopped " + std::to_string(SIGTSTP))
            << terminal.screenText();
        while (terminal.pump()) {
        }
        EXPECT_EQ(processState(shell.jobPid()), 'T');
        expectModesAsBefore(terminal);
        EXPECT_TRUE(terminal.penForeground().isDefault && terminal.penBackground().isDefault);
        EXPECT_EQ(terminal.cursor().x, 0) << terminal.screenText();

        terminal.feedEmulator("\x1b[0m\x1b[H\x1b[2J");
        const std::size_t mark = terminal.bytesReceived();
        const auto start = Clock::now();
        shell.foreground();
        ASSERT_EQ(shell.nextEvent(promptly), "continued");
        ASSERT_EQ(waitForStop(terminal, mark, promptly), at) << terminal.screenText();
        ::testing::Test::RecordProperty("redrawMs" + std::to_string(round),
                                        static_cast<int>(millisecondsSince(start)));
        const std::size_t shown = terminal.bytesReceived();
        EXPECT_EQ(tablePicture(terminal), picture);
        EXPECT_EQ(terminal.cursor(), cursor);
        expectTableLabels(terminal);
        // The key wait and the typed line alike read the keyboard unechoed, a key at a time,
        // with the keys that send signals still sending them.
        const tcflag_t modes = terminal.modes().c_lflag;
        EXPECT_EQ(modes & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ISIG));
        ASSERT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
        EXPECT_EQ(terminal.bytesReceived(), shown) << "the table was sent twice";
    }
    Stop next = Stop::Timeout;
    ASSERT_NO_FATAL_FAILURE(expectPlayGoesOn(terminal, at, next));
    if (next != Stop::End) {
        ASSERT_EQ(quitGame(terminal, next), Stop::End) << terminal.screenText();
    }
    EXPECT_EQ(shell.nextEvent(promptly).rfind("exited 0 ", 0), 0u);
    expectExitedNormally(terminal);
    expectTerminalGivenBack(terminal);
}

// Ctrl-Z, so that the job shell holds the terminal and shows a screen of its own; the picture
// and the cursor the game showed before.
struct Suspended {
    std::vector<std::string> picture;
    PtyTerminal::Position cursor;
    std::size_t received = 0; // what the terminal had taken in once the game had stopped
};

Suspended suspend(ShellJob& job) {
    PtyTerminal& terminal = job.terminal();
    Suspended before{tablePicture(terminal), terminal.cursor()};
    terminal.send("\x1a");
    EXPECT_EQ(job.nextEvent(promptly), "stopped " + std::to_string(SIGTSTP))
        << terminal.screenText();
    while (terminal.pump()) {
    }
    terminal.feedEmulator("\x1b[0m\x1b[H\x1b[2J$ ");
    before.received = terminal.bytesReceived();
    return before;
}

void expectShellScreen(PtyTerminal& terminal) {
    EXPECT_EQ(terminal.text(0, 0, 3), "$  ") << terminal.screenText();
    for (int y = 1; y < terminal.rows(); ++y)
        EXPECT_EQ(terminal.rowText(y),
                  std::string(static_cast<std::size_t>(terminal.columns()), ' '))
            << "row " << y << "\n"
            << terminal.screenText();
    EXPECT_TRUE(terminal.penForeground().isDefault && terminal.penBackground().isDefault);
    expectModesAsBefore(terminal);
}

// bg continues the game behind the shell: it must leave the shell's screen and modes alone, and,
// since it needs the terminal to show the table again, stop as a background job that needs its
// terminal does, so that fg continues it. A shell gives the terminal to a job that still runs
// without a continue, and a game that went on waiting would learn of it only when input came.
TEST_P(AtEitherStop, ContinuedBehindTheShellStopsAndComesBackWithFg) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startJob());
    ShellJob& shell = shellJob();
    PtyTerminal& terminal = gameTerminal();
    const Suspended before = suspend(shell);

    const std::size_t behind = terminal.bytesReceived();
    shell.background();
    ASSERT_EQ(shell.nextEvent(promptly), "continued");
    EXPECT_TRUE(terminal.waitUntil([&] { return processState(shell.jobPid()) == 'T'; }, promptly))
        << "continued in the background, the game goes on waiting (state "
        << processState(shell.jobPid()) << ")";
    EXPECT_EQ(terminal.bytesReceived(), behind) << "the game wrote from behind the shell";
    expectShellScreen(terminal);

    const std::size_t mark = terminal.bytesReceived();
    shell.foreground();
    ASSERT_EQ(shell.nextEvent(promptly), "continued");
    ASSERT_EQ(waitForStop(terminal, mark, promptly), at) << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), before.picture);
    EXPECT_EQ(terminal.cursor(), before.cursor);
    Stop next = Stop::Timeout;
    expectPlayGoesOn(terminal, at, next);
}

// The shell's kill sends the signal and continues the job: the game ends without painting over
// the shell's screen.
TEST_P(AtEitherStop, KillOfTheSuspendedGameEndsItWithoutPaintingOverTheShell) {
    ASSERT_NO_FATAL_FAILURE(startJob());
    ShellJob& shell = shellJob();
    PtyTerminal& terminal = gameTerminal();
    suspend(shell);

    shell.kill(SIGTERM);
    EXPECT_EQ(shell.nextEvent(promptly).rfind("killed " + std::to_string(SIGTERM) + " ", 0), 0u);
    ASSERT_TRUE(terminal.waitForExit(promptly).has_value());
    expectShellScreen(terminal);
}

// Ctrl-Z while the table is half written to a terminal that takes no more, then fg: the rest of
// the interrupted table must not follow the table shown again.
TEST(SuspensionMidFrame, ShowsOneWholeTableOnContinuing) {
    ShellJob job(game(true));
    PtyTerminal& terminal = job.terminal();
    ASSERT_EQ(bringTo(terminal, Stop::Question, true), Stop::Question) << terminal.screenText();
    const std::vector<std::string> picture = tablePicture(terminal);
    ASSERT_TRUE(fillTheTerminal(terminal, job.jobPid())) << "the terminal never filled";
    suspend(job);

    const std::size_t mark = terminal.bytesReceived();
    job.foreground();
    ASSERT_EQ(job.nextEvent(promptly), "continued");
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::Question) << terminal.screenText();
    ::testing::Test::RecordProperty("bytesAfterContinuing",
                                    static_cast<int>(terminal.bytesReceived() - mark));
    EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
    EXPECT_EQ(terminal.rowText(messageRow + 1),
              std::string(static_cast<std::size_t>(terminal.columns()), ' '))
        << terminal.screenText();
}

// A program that leads its own session (started straight by a terminal emulator, a terminal
// multiplexer or a remote login) is in an orphaned process group: the kernel drops the stop of
// Ctrl-Z. The program has given the terminal back by then, so it must take it back again as after
// a stop, or the key read goes on with echo and line editing on.
TEST_P(AtEitherStop, SuspensionWithoutJobControlKeepsTheModeAndTheTable) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startGame());
    PtyTerminal& terminal = gameTerminal();
    const std::vector<std::string> picture = tablePicture(terminal);

    const std::size_t mark = terminal.bytesReceived();
    terminal.send("\x1a");
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.bytesReceived() > mark; }, promptly));
    const Stop stop = waitForRest(terminal, mark, promptly);
    ASSERT_EQ(stop, at) << "the program is not back in its mode: " << describeModes(terminal)
                        << "\n"
                        << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), picture);
    Stop next = Stop::Timeout;
    expectPlayGoesOn(terminal, at, next);
}

} // namespace
