// The program sends the terminal only the cells that changed, so whatever it does not send must
// already be right. At every stop the terminal must show what the program's own writes, fed to a
// second terminal that nothing else writes to, make it show: the line typed at the question
// (short, longer than the room after the question, longer than the row) is drawn by the program
// itself, and wherever a suspension took the terminal away the program has sent those cells
// again. And what the game shows is checked on its own: no card or message leaves a stale cell
// behind.

#include "screen/TableSize.h"
#include "tests/terminal/TerminalPrograms.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"
#include "tests/unit/VirtualTerminal.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int columns = table::columns, rows = table::rows;

int colourNumber(const PtyTerminal::Colour& colour) {
    return colour.isDefault ? -1 : colour.index;
}

bool isBlank(char32_t glyph) {
    return glyph == U' ' || glyph == 0x00A0;
}

// The game on an 80 x 25 terminal, its writes recorded, and a second terminal that is fed those
// writes alone.
class WatchedGame {
public:
    explicit WatchedGame(int deal) : terminal(options(deal, log)) {}

    PtyTerminal& screen() { return terminal; }

    // Every cell of both terminals: its glyph, its background and, where a glyph shows, its
    // foreground.
    void expectShowsItsOwnWrites(const std::string& when) {
        const std::vector<std::string> writes = log.writes();
        for (; fed < writes.size(); ++fed)
            reference.feed(writes[fed]);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const PtyTerminal::Cell shown = terminal.cell(x, y);
                const VirtualTerminal::Cell written = reference.cell(x, y);
                const bool blank = isBlank(written.glyph);
                const bool same = (blank ? shown.isBlank() : shown.character == written.glyph) &&
                                  colourNumber(shown.background) == written.background &&
                                  (blank || colourNumber(shown.foreground) == written.foreground);
                if (!same && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
        EXPECT_EQ(wrong, 0) << when << ": cells differ from the program's writes, the first at "
                            << first << "\n"
                            << terminal.screenText();
    }

private:
    static PtyTerminal::Options options(int deal, const WriteLog& log) {
        PtyTerminal::Options options;
        options.argv = {askcards.path, "--deal", std::to_string(deal)};
        options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
        return options;
    }

    WriteLog log;
    PtyTerminal terminal;
    VirtualTerminal reference{columns, rows};
    std::size_t fed = 0;
};

// The lines the game shows on its message row, each alone on the row.
const std::regex messageLine(
    "(What card would you like to ask for\\?|Drew an? (A|[2-9]|10|J|Q|K) from the deck\\.\\.\\.|"
    "That's the card you asked for, so go again\\.\\.\\.|Computer asks for "
    "(A|[2-9]|10|J|Q|K)s\\.\\.\\.|"
    "Computer drawing a card from the deck\\.\\.\\.|"
    "Computer drew an? (A|[2-9]|10|J|Q|K) from the deck\\.  Going again\\.\\.\\.|"
    "The deck is empty\\.\\.\\.|Player wins!|Computer wins!|Tie game!) *");

// Nothing of a card beyond the last card of the person's hand, and only one of the game's lines
// on the message row.
void expectNoStaleCells(const PtyTerminal& terminal, const std::string& when) {
    int handEnd = 0;
    for (int x = columns - 1; x >= 0 && handEnd == 0; --x)
        if (terminal.text(x, 1, 1) == "┐")
            handEnd = x + 1;
    for (int y = 1; y <= 7; ++y)
        EXPECT_EQ(terminal.text(handEnd, y, columns - handEnd),
                  std::string(static_cast<std::size_t>(columns - handEnd), ' '))
            << when << ": row " << y << "\n"
            << terminal.screenText();
    EXPECT_TRUE(std::regex_match(terminal.rowText(messageRow), messageLine))
        << when << ": '" << terminal.rowText(messageRow) << "'";
}

std::string typedAnswer(const PtyTerminal& terminal) {
    return heldRank(terminal) + "\n";
}

// Plays on from the stop to the end of the game, checking at every stop: the rank held most
// often at the question, a key at a message.
void playToTheEnd(WatchedGame& game, Stop stop) {
    PtyTerminal& terminal = game.screen();
    for (int stops = 0; stop != Stop::End; ++stops) {
        ASSERT_NE(stop, Stop::Timeout) << terminal.screenText();
        ASSERT_LT(stops, 2000) << "the game does not end";
        const std::string when = "stop " + std::to_string(stops);
        game.expectShowsItsOwnWrites(when);
        expectNoStaleCells(terminal, when);
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(stop == Stop::KeyWait ? std::string("k") : typedAnswer(terminal));
        stop = waitForStop(terminal, mark);
    }
    expectExitedNormally(terminal);
    // The last frame: the result stays on the screen, and what the program wrote to give the
    // terminal back is all that follows it.
    game.expectShowsItsOwnWrites("after the end");
    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
}

// Whole games of several deals: hands that gain and lose cards, books laid down, messages of
// every length, the result at the end.
TEST(RepaintOnTerminal, WholeGamesShowWhatTheProgramWrote) {
    for (int deal : {1, 2, 3}) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        WatchedGame game(deal);
        playToTheEnd(game, waitForStop(game.screen(), 0));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

struct TypedLine {
    const char* name;
    std::string line;
};

void PrintTo(const TypedLine& c, std::ostream* out) {
    *out << c.name;
}

class TypedLineAtTheQuestion : public ::testing::TestWithParam<TypedLine> {};

// A line that names no card is typed at the first question: it fits after the question, or is
// longer than the room there, or longer than the whole row; it scrolls sideways, never down.
TEST_P(TypedLineAtTheQuestion, IsWrittenOverAndTheGamePlaysOn) {
    WatchedGame game(7);
    PtyTerminal& terminal = game.screen();
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    const std::size_t mark = terminal.bytesReceived();
    terminal.send(GetParam().line + "\n");
    const Stop stop = waitForStop(terminal, mark);
    ASSERT_EQ(stop, Stop::Question) << terminal.screenText();
    game.expectShowsItsOwnWrites("after the typed line");
    expectNoStaleCells(terminal, "after the typed line");
    EXPECT_EQ(terminal.rowText(messageRow + 1), std::string(columns, ' ')) << terminal.screenText();
    playToTheEnd(game, stop);
}

INSTANTIATE_TEST_SUITE_P(Lines, TypedLineAtTheQuestion,
                         ::testing::Values(TypedLine{"Short", "zz"},
                                           TypedLine{"LongerThanTheRoom", std::string(60, 'w')},
                                           TypedLine{"LongerThanTheRow", std::string(150, 's')},
                                           TypedLine{"TwoWords", "nothing here"},
                                           TypedLine{"NotOneCellEach", "\xc3\xa9t\xc3\xa9"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Ctrl-Z at a key wait in mid-game on a terminal with no shell to continue the game: the stop is
// dropped, the terminal is given back and taken again, and the game plays on.
TEST(RepaintOnTerminal, SuspensionInMidGameIsFollowedByTheWholeTable) {
    WatchedGame game(5);
    PtyTerminal& terminal = game.screen();
    Stop stop = waitForStop(terminal, 0);
    for (int asked = 0; stop == Stop::Question && asked < 60; ++asked) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(typedAnswer(terminal));
        stop = waitForStop(terminal, mark);
    }
    ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
    const std::size_t mark = terminal.bytesReceived();
    terminal.sendSignal(SIGTSTP);
    ASSERT_EQ(waitForStop(terminal, mark), Stop::KeyWait) << terminal.screenText();
    game.expectShowsItsOwnWrites("after the suspension");
    playToTheEnd(game, Stop::KeyWait);
}

} // namespace
