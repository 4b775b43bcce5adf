// Both programs told in lines through pipes, compared with what the turn loop says through the
// scripted console for the same deal and the same words and with a model of the lines' rules;
// the lines at every question checked against the table that the scripted console shows there;
// the rules that choose the lines; and standard input that cannot be read.

#include "game/Game.h"
#include "tests/plain/PipedProgram.h"
#include "tests/support/ScriptedConsole.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/LinesModel.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/ScratchFile.h"
#include "tests/toolkit/WriteLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

const std::string askedFor = "What card would you like to ask for? ";

struct Program {
    const char* name;
    const char* path;
    bool quitCommand;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

const Program askcards{"askcards", ASKCARDS_PROGRAM, true};
const Program noquit{"noquit", ASKCARDS_NOQUIT_PROGRAM, false};

// Every rank in turn, as the table names them, in upper and lower case and as spoken, with words
// that name none, a blank line and "?" between them: each question finds a rank held within a
// few answers, and a game ends long before the words do.
std::string cyclingWords() {
    std::string words;
    for (int round = 0; round < 40; ++round)
        words += "a 2 3 4 5 6 7 8 9 10 J q K 1\n\n?\nQueen jack KING ace\n";
    return words;
}

// What the turn loop says for the deal and the words, through the scripted console.
std::string saidByTheTurnLoop(bool quitCommand, std::uint32_t deal, const std::string& words) {
    scripted::reset();
    scripted::tellLines();
    scripted::type(words);
    auto game = std::make_unique<Game>(quitCommand);
    game->run(deal);
    return scripted::record().said;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// No line end follows a question, and through a pipe no echo of the answer either: what is said
// next stands on the same line.
bool isResult(std::string line) {
    while (line.starts_with(askedFor))
        line.erase(0, askedFor.size());
    return line == "Player wins!" || line == "Computer wins!" || line == "Tie game!";
}

void expectPrintableLines(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE((c >= 0x20 && c <= 0x7E) || c == '\n') << "byte " << int(c) << " at " << i;
    }
}

// A rank as the table shows it, as the lines say it.
std::string spoken(const std::string& rank) {
    return rank == "A"   ? "ace"
           : rank == "J" ? "jack"
           : rank == "Q" ? "queen"
           : rank == "K" ? "king"
                         : rank;
}

// The four lines that the table shown at a question calls for.
std::vector<std::string> linesFor(const scripted::TableAtRead& table) {
    std::string hand;
    for (const std::string& rank : table.hand)
        hand += (hand.empty() ? "" : " ") + spoken(rank);
    const int computer = table.computerCards;
    return {"Player's Hand: " + (hand.empty() ? "(none)" : hand) + "\n",
            "Computer's Hand: " + std::to_string(computer) + (computer == 1 ? " card" : " cards") +
                "\n",
            "Remaining Cards: " + std::to_string(table.deckCards) + "\n",
            "Score: Player " + table.playerScore + ", Computer " + table.computerScore + "\n"};
}

// At every question each table line said last is that of the table shown there.
void expectLinesOfTheTableAtEveryQuestion(const scripted::Record& record) {
    ASSERT_FALSE(record.tables.empty());
    for (std::size_t i = 0; i < record.tables.size(); ++i) {
        const scripted::TableAtRead& table = record.tables[i];
        const std::string said = record.said.substr(0, table.saidSoFar);
        ASSERT_TRUE(said.ends_with(askedFor)) << "question " << i;
        for (const std::string& line : linesFor(table)) {
            const std::size_t from = said.rfind("\n" + line.substr(0, line.find(':') + 1));
            ASSERT_NE(from, std::string::npos) << "question " << i << ": " << line;
            EXPECT_EQ(said.substr(from + 1, line.size()), line) << "question " << i;
        }
    }
}

class PlainGame : public ::testing::TestWithParam<std::tuple<Program, std::uint32_t>> {};

TEST_P(PlainGame, ThroughPipesSaysWhatTheTurnLoopSaysAndNothingElse) {
    const auto& [program, deal] = GetParam();
    const std::string words = cyclingWords();
    const std::string expected = saidByTheTurnLoop(program.quitCommand, deal, words);
    expectLinesOfTheTableAtEveryQuestion(scripted::record());

    const PipedRun run = runPiped({program.path, "--deal", std::to_string(deal)}, words);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(LinesModel::firstMistake(run.out, words, program.quitCommand), "");
    expectPrintableLines(run.out);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "Deal " + std::to_string(deal));
    EXPECT_TRUE(isResult(lines.back())) << lines.back();
    EXPECT_TRUE(run.out.ends_with("\n"));
    // A game that ran to its end, not to the end of the words.
    EXPECT_EQ(run.out.find("Player's Hand: (none)") != std::string::npos ||
                  run.out.find("Computer's Hand: 0 cards") != std::string::npos,
              true)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(Deals, PlainGame,
                         ::testing::Combine(::testing::Values(askcards, noquit),
                                            ::testing::Values(1u, 42u, 10317u)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "Deal" +
                                    std::to_string(std::get<1>(test.param));
                         });

// Many more deals, against either computer, each checked only against the model.
TEST(PlainGame, WholeGamesKeepTheRulesOfTheLines) {
    const std::string words = cyclingWords();
    for (const Program& program : {askcards, noquit})
        for (const char* opponent : {"random", "memory"})
            for (std::uint32_t deal = 100; deal < 120; ++deal) {
                SCOPED_TRACE(std::string(program.name) + " " + opponent + " deal " +
                             std::to_string(deal));
                const PipedRun run =
                    runPiped({program.path, "-o", opponent, "-d", std::to_string(deal)}, words);
                ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
                EXPECT_EQ(LinesModel::firstMistake(run.out, words, program.quitCommand), "")
                    << run.out;
            }
}

TEST(PlainGame, QuitWordAndEndOfInputEndTheGameAsTheTurnLoopDoes) {
    for (const char* words : {"7 q x 5\n", "7 q"}) {
        SCOPED_TRACE(words);
        const PipedRun run = runPiped({askcards.path, "-pd", "42"}, words);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(run.out, saidByTheTurnLoop(true, 42, words));
        EXPECT_TRUE(isResult(linesOf(run.out).back()));
    }
}

// The lines are chosen by themselves where the table cannot be shown, and asked for by --plain;
// --table does not bring the table where it cannot be shown.
TEST(LinesChosen, WhenStandardOutputIsAPipe) {
    const std::string words = "x\n";
    const PipedRun run = runPiped({askcards.path, "--deal", "5"}, words, {{"TERM", "xterm"}});
    EXPECT_EQ(run.out, saidByTheTurnLoop(true, 5, words));
}

TEST(LinesChosen, WhenStandardOutputIsAFile) {
    ScratchFile out("askcards-lines");
    const std::string words = "x\n";
    const PipedRun run =
        runPiped({"/bin/sh", "-c", "exec \"$0\" --deal 5 >\"$OUT\"", askcards.path}, words,
                 {{"OUT", out.name()}, {"TERM", "xterm"}});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(run.out + run.errors, "");
    EXPECT_EQ(out.contents(), saidByTheTurnLoop(true, 5, words));
}

TEST(LinesChosen, EvenWithTableAskedForWhereTheTableCannotBeShown) {
    const std::string words = "x\n";
    const PipedRun run = runPiped({askcards.path, "--table", "--deal", "5"}, words);
    EXPECT_EQ(run.out, saidByTheTurnLoop(true, 5, words));
}

// On a terminal, what the program writes is the lines alone, and the terminal's modes are left as
// they were: the terminal's own line editing reads the word.
void expectLinesOnTheTerminal(const std::vector<std::string>& arguments,
                              const std::vector<std::pair<std::string, std::string>>& environment) {
    WriteLog log;
    PtyTerminal::Options options;
    options.argv = {askcards.path};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.rowText(5).starts_with(askedFor); }))
        << terminal.screenText();
    EXPECT_EQ(terminal.rowText(0).rfind("Deal 9", 0), 0u) << terminal.screenText();
    terminal.send("x\n");
    expectExitedNormally(terminal);
    std::string written;
    for (const std::string& write : log.writes())
        written += write;
    EXPECT_EQ(written, saidByTheTurnLoop(true, 9, "x\n"));
    expectModesAsBefore(terminal);
}

TEST(LinesChosen, WhenAskedForOnATerminal) {
    expectLinesOnTheTerminal({"--plain", "--deal", "9"}, {});
}

TEST(LinesChosen, WhenTheTerminalCannotMoveItsCursor) {
    expectLinesOnTheTerminal({"--deal", "9"}, {{"TERM", "dumb"}});
}

TEST(LinesChosen, NotOnATerminalThatShowsTheTableWhenTheTableIsAskedFor) {
    PtyTerminal::Options options;
    options.argv = {askcards.path, "--table", "--deal", "9"};
    PtyTerminal terminal(options);
    ASSERT_EQ(waitForStop(terminal, 0), Stop::Question) << terminal.screenText();
    expectTableLabels(terminal);
    EXPECT_EQ(terminal.screenText().find("Deal 9"), std::string::npos) << terminal.screenText();
    terminal.send("x\n");
    expectExitedNormally(terminal);
}

struct Unreadable {
    const char* name;
    const char* redirection; // of standard input, as a shell gives it
    const char* cause;       // as the system says it
};

void PrintTo(const Unreadable& input, std::ostream* out) {
    *out << input.name;
}

class UnreadableInput : public ::testing::TestWithParam<std::tuple<Program, Unreadable>> {
protected:
    // The program, run by a shell that gives it the input, with more arguments.
    std::vector<std::string> command(const std::string& arguments) const {
        const auto& [program, input] = GetParam();
        return {"/bin/sh", "-c", "exec \"$0\" " + arguments + " " + input.redirection,
                program.path};
    }
    std::string complaint() const {
        const auto& [program, input] = GetParam();
        const std::string name = std::filesystem::path(program.path).filename().string();
        return name + ": cannot read standard input: " + input.cause;
    }
};

// An input that cannot be read is no end of the game, and no success.
TEST_P(UnreadableInput, EndsTheLinesWithTheCauseAndStatusOne) {
    const PipedRun run = runPiped(command("--deal 42"), "");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.errors, complaint() + "\n");
    EXPECT_FALSE(isResult(linesOf(run.out).empty() ? "" : linesOf(run.out).back())) << run.out;
}

TEST_P(UnreadableInput, EndsTheTableWithTheCauseAndStatusOneTheTerminalGivenBackFirst) {
    PtyTerminal::Options options;
    options.argv = command("--table --deal 42");
    PtyTerminal terminal(options);
    const std::optional<int> status = terminal.waitForExit(promptly);
    ASSERT_TRUE(status.has_value()) << terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describeStatus(*status);
    EXPECT_NE(terminal.screenText().find(complaint()), std::string::npos) << terminal.screenText();
    EXPECT_EQ(terminal.screenText().find("Tie game!"), std::string::npos) << terminal.screenText();
    expectModesAsBefore(terminal);
    EXPECT_TRUE(terminal.penForeground().isDefault && terminal.penBackground().isDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableInput,
    ::testing::Combine(::testing::Values(askcards, noquit),
                       ::testing::Values(Unreadable{"Directory", "<.", "Is a directory"},
                                         Unreadable{"Closed", "<&-", "Bad file descriptor"})),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
    });

} // namespace
