// A word of a hundred megabytes from a pipe: the program takes it in with its memory bounded,
// asks again, and plays on.

#include "tests/support/Sanitizers.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t wordBytes = 100u << 20;
constexpr std::size_t pieceBytes = 1u << 20;
// Far below the word, far above what the program needs.
constexpr long peakBoundKilobytes = 64 * 1024;

PtyTerminal::Options underMemoryLimit() {
    PtyTerminal::Options options;
    // The sanitizer's runtime reserves far more address space than any limit would allow; the
    // peak measured below still bounds the program.
    if (underSanitizer)
        options.argv = {ASKCARDS_PROGRAM};
    else
        options.argv = {"/bin/sh", "-c", "ulimit -v 131072 && exec \"$0\"", ASKCARDS_PROGRAM};
    options.inputFromPipe = true;
    return options;
}

// The most memory the process has held resident so far, from the kernel's account of it.
long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

TEST(LongWord, IsTakenInWithBoundedMemoryAndTheQuestionComesBack) {
    PtyTerminal terminal(underMemoryLimit());
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    const std::string piece(pieceBytes, 'w');
    try {
        for (std::size_t sent = 0; sent < wordBytes; sent += pieceBytes)
            terminal.writeInput(piece);
        terminal.writeInput("\n");
    } catch (const std::runtime_error& error) {
        FAIL() << "the program stopped reading the word: " << error.what() << "\n"
               << terminal.screenText();
    }
    // The same question over the same table sends nothing: the stop is known by the word read to
    // its end and the program waiting in a read again.
    ASSERT_TRUE(terminal.waitForRead()) << terminal.inputPending() << " bytes not read";
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();

    const long peak = peakResidentKilobytes(terminal.pid());
    ::testing::Test::RecordProperty("peakResidentKilobytes", static_cast<int>(peak));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, peakBoundKilobytes);

    terminal.writeInput("x\n");
    terminal.closeInput();
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
}

} // namespace
