// The game where its output cannot be written. Standard output that is no terminal is told the
// game in lines, so what cannot be written there is standard output.

#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace {

std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

void expectFailedWithOneLine(PtyTerminal& terminal, const std::string& line) {
    const auto status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(trimmed(terminal.rowText(0)), line) << terminal.screenText();
    EXPECT_EQ(terminal.cursor(), (PtyTerminal::Position{0, 1})) << terminal.screenText();
    expectModesAsBefore(terminal);
}

struct Unwritable {
    const char* name;
    const char* redirection; // of standard output, as a shell writes it
    const char* cause;
};

void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableOutput : public ::testing::TestWithParam<Unwritable> {};

// Standard error is the terminal, standard output goes where nothing can be written.
TEST_P(UnwritableOutput, SaysWhyOnStandardErrorAndExitsWithOne) {
    PtyTerminal::Options options;
    options.argv = {"/bin/sh", "-c", std::string("exec \"$0\" ") + GetParam().redirection,
                    ASKCARDS_PROGRAM};
    PtyTerminal terminal(options);
    expectFailedWithOneLine(terminal, std::string("askcards: cannot write to standard output: ") +
                                          GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    ::testing::Values(Unwritable{"FullDevice", ">/dev/full", "No space left on device"},
                      Unwritable{"ClosedOutput", ">&-", "Bad file descriptor"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
