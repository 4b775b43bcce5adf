// The game on a terminal that changes its size under it, or that is too small for the table from
// the start: the table comes back whole, a short notice stands in its place while it cannot fit,
// and the game goes on as if nothing had happened.

#include "screen/TableSize.h"
#include "tests/robustness/AtEitherStop.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Milliseconds = PtyTerminal::Milliseconds;

constexpr int tableColumns = table::columns, tableRows = table::rows;

PtyTerminal::Options gameOf(int columns, int rows) {
    PtyTerminal::Options options = game();
    options.columns = columns;
    options.rows = rows;
    return options;
}

std::string noticeFor(int columns, int rows) {
    return "askcards needs a terminal of 80 × 24; this one is " + std::to_string(columns) + " × " +
           std::to_string(rows) + ".";
}

// The notice alone, on one line in the middle of the screen, in the terminal's own colours.
bool showsNotice(const PtyTerminal& terminal) {
    const std::string notice = noticeFor(terminal.columns(), terminal.rows());
    const int width = static_cast<int>(notice.size()) - 2; // each "×" is one cell of two bytes
    const int x = (terminal.columns() - width) / 2, y = (terminal.rows() - 1) / 2;
    if (terminal.text(x, y, width) != notice)
        return false;
    for (int row = 0; row < terminal.rows(); ++row) {
        for (int column = 0; column < terminal.columns(); ++column) {
            const PtyTerminal::Cell cell = terminal.cell(column, row);
            const bool inNotice = row == y && column >= x && column < x + width;
            if (!cell.foreground.isDefault || !cell.background.isDefault)
                return false;
            if (!inNotice && !cell.isBlank())
                return false;
        }
    }
    return true;
}

bool lastRowBlank(const PtyTerminal& terminal) {
    return terminal.rowText(tableRows - 1) ==
           std::string(static_cast<std::size_t>(terminal.columns()), ' ');
}

struct Size {
    int columns, rows;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.columns << " x " << size.rows;
}

class SmallTerminal : public ::testing::TestWithParam<Size> {};

// Started on a terminal too small for the table, the game shows the notice and waits; once the
// terminal is large enough the whole table is there, and the game plays on.
TEST_P(SmallTerminal, ShowsANoticeUntilTheTableFits) {
    const Size size = GetParam();
    PtyTerminal terminal(gameOf(size.columns, size.rows));
    ASSERT_TRUE(terminal.waitUntil([&] { return showsNotice(terminal); }, promptly))
        << terminal.screenText();
    // Back in its read with the notice shown, not drawing it again and again.
    EXPECT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
    EXPECT_TRUE(showsNotice(terminal)) << terminal.screenText();

    const std::size_t mark = terminal.bytesReceived();
    terminal.resize(tableColumns, tableRows);
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::Question) << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(handRanks(terminal).size(), 7u) << terminal.screenText();
    EXPECT_TRUE(lastRowBlank(terminal)) << terminal.screenText();
    ASSERT_EQ(quitGame(terminal, Stop::Question), Stop::End) << terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallTerminal,
                         ::testing::Values(Size{60, 25}, Size{80, 20}, Size{79, 40}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.columns) + "x" +
                                    std::to_string(testCase.param.rows);
                         });

struct TinySize {
    int columns, rows;
    std::vector<std::string> screen; // every row as the terminal shows it
};

void PrintTo(const TinySize& size, std::ostream* out) {
    *out << size.columns << " x " << size.rows;
}

class TinyTerminal : public ::testing::TestWithParam<TinySize> {};

// A terminal too small for even the notice shows what of it fits, each line within the columns
// and no line below the last row, and nothing printed over anything else; the game waits on.
TEST_P(TinyTerminal, ShowsOnlyWhatFitsOfTheNotice) {
    const TinySize& size = GetParam();
    PtyTerminal terminal(gameOf(size.columns, size.rows));
    const auto screen = [&terminal] {
        std::vector<std::string> rows;
        for (int y = 0; y < terminal.rows(); ++y)
            rows.push_back(terminal.rowText(y));
        return rows;
    };
    EXPECT_TRUE(terminal.waitUntil([&] { return screen() == size.screen; }, promptly))
        << terminal.screenText();
    const std::size_t noticed = terminal.bytesReceived();
    ASSERT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
    EXPECT_EQ(terminal.bytesReceived(), noticed) << "the notice was sent more than once";
    EXPECT_EQ(screen(), size.screen) << terminal.screenText();

    const std::size_t mark = terminal.bytesReceived();
    terminal.resize(tableColumns, tableRows);
    ASSERT_EQ(waitForRest(terminal, mark, promptly), Stop::Question) << terminal.screenText();
    expectTableLabels(terminal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyTerminal,
                         ::testing::Values(TinySize{10, 2, {" askcards ", " needs a  "}},
                                           TinySize{1, 1, {"a"}}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.columns) + "x" +
                                    std::to_string(testCase.param.rows);
                         });

// Narrowed so that the table cannot fit, with a stale fragment left on the top and bottom rows as
// a terminal may leave them, then widened again: the notice, then the whole table with the last
// row cleared. The wait goes on; a rank typed at the question before is shown again after it,
// and Enter plays it.
TEST_P(AtEitherStop, ResizeShowsTheNoticeAndThenTheWholeTableAgain) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startGame());
    PtyTerminal& terminal = gameTerminal();
    const std::string rank = heldRank(terminal);
    if (at == Stop::Question) {
        terminal.send(rank);
        ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, rank, promptly));
    }
    const std::vector<std::string> picture = tablePicture(terminal);
    const PtyTerminal::Position cursor = terminal.cursor();

    terminal.resize(60, tableRows);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsNotice(terminal); }, promptly))
        << terminal.screenText();
    terminal.feedEmulator("\x1b[1;1Hstale\x1b[25;1Hstale message");
    const std::size_t mark = terminal.bytesReceived();
    terminal.resize(tableColumns, tableRows);
    ASSERT_TRUE(terminal.waitUntil(
        [&] {
            return tablePicture(terminal) == picture && lastRowBlank(terminal) &&
                   terminal.cursor() == cursor;
        },
        promptly))
        << terminal.screenText();
    const std::size_t shown = terminal.bytesReceived();
    ASSERT_TRUE(terminal.waitForRead(promptly)) << terminal.screenText();
    EXPECT_EQ(terminal.bytesReceived(), shown) << "the table was sent more than once";
    ::testing::Test::RecordProperty("bytesAfterWidening",
                                    static_cast<int>(terminal.bytesReceived() - mark));

    EXPECT_EQ(waitForRest(terminal, 0, promptly), at) << "the wait is over";
    EXPECT_NE(playOn(terminal, at, at == Stop::KeyWait ? "k" : "\n"), Stop::Timeout);
}

// Play goes on while the terminal is too small: the rank typed there is played, and the terminal,
// widened again, shows the table as it now stands.
TEST(SmallTerminal, PlayGoesOnUnderTheNotice) {
    PtyTerminal terminal(game());
    ASSERT_EQ(waitForRest(terminal, 0), Stop::Question) << terminal.screenText();
    const std::vector<std::string> ranks = handRanks(terminal);
    const std::string rank = heldRank(terminal);
    terminal.resize(60, tableRows);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsNotice(terminal); }, promptly))
        << terminal.screenText();

    ASSERT_TRUE(inputTaken(terminal.pid(), [&] { terminal.send(rank + "\n"); }));
    const std::size_t mark = terminal.bytesReceived();
    terminal.resize(tableColumns, tableRows);
    const Stop stop = waitForRest(terminal, mark, promptly);
    expectTableLabels(terminal);
    EXPECT_TRUE(lastRowBlank(terminal)) << terminal.screenText();
    // The rank was asked for: the cards handed over are in the hand, or a message waits for a key.
    if (stop == Stop::Question) {
        EXPECT_NE(handRanks(terminal), ranks) << terminal.screenText();
    } else {
        ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
        EXPECT_EQ(terminal.rowText(messageRow).find(question), std::string::npos)
            << terminal.screenText();
    }
}

} // namespace
