// Both programs' command lines end to end on a pseudo-terminal of 80 x 25: the answers that start
// no game (the usage, the version, the mistakes) and leave the terminal alone, the numbered deal
// that gives the same game on every run, and the window's title while a game runs.

#include "tests/terminal/TerminalPrograms.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/ScratchFile.h"
#include "tests/toolkit/WriteLog.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& bytes : writes)
        all += bytes;
    return all;
}

// "{name}" stands for the program's name.
std::string named(std::string text, const Program& program) {
    const std::string placeholder = "{name}";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder))
        text.replace(at, placeholder.size(), program.command);
    return text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::string trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    // The answer's first line, on standard output for status 0, else on standard error.
    const char* firstLine;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class Answer : public ::testing::TestWithParam<std::tuple<Program, AnswerCase>> {};

// Standard output and standard error go to files of their own, the terminal stays the
// program's controlling terminal and its standard input: the answer is all there is in the
// files, and the terminal is left alone, nothing shown on it and its modes as they were.
TEST_P(Answer, IsAllThatIsWrittenAndTheTerminalIsLeftAlone) {
    const auto& [program, c] = GetParam();
    ScratchFile out("askcards-stream"), errors("askcards-stream");
    PtyTerminal::Options options;
    options.argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$OUT\" 2>\"$ERRORS\"", program.path};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    options.environment = {{"OUT", out.name()}, {"ERRORS", errors.name()}};
    PtyTerminal terminal(options);
    const auto status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), c.exitStatus);

    const std::string answer = c.exitStatus == 0 ? out.contents() : errors.contents();
    EXPECT_EQ((c.exitStatus == 0 ? errors : out).contents(), "");
    EXPECT_EQ(answer.find('\x1b'), std::string::npos) << "escapes in the answer";
    ASSERT_TRUE(answer.ends_with('\n')) << answer;
    const std::vector<std::string> lines = linesOf(answer);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), named(c.firstLine, program));
    if (c.exitStatus != 0) {
        EXPECT_EQ(lines, (std::vector<std::string>{named(c.firstLine, program),
                                                   named("Try '{name} --help'.", program)}));
    }
    // The GNU form: the version, the copyright, the licence and the warranty there is none of.
    if (std::string(c.name).ends_with("Version")) {
        ASSERT_EQ(lines.size(), 5u) << answer;
        EXPECT_TRUE(lines[1].starts_with("Copyright (c) ")) << answer;
        EXPECT_EQ(lines.back(), "There is NO WARRANTY, to the extent permitted by law.");
    }
    if (std::string(c.name).ends_with("Help")) {
        EXPECT_NE(answer.find("-d, --deal=N"), std::string::npos) << answer;
        EXPECT_EQ(answer.find('X') != std::string::npos, program.quitCommand)
            << "the quit word is named where there is one:\n"
            << answer;
    }

    for (int y = 0; y < terminal.rows(); ++y)
        EXPECT_EQ(trimmed(terminal.rowText(y)), "") << "row " << y << ":\n"
                                                    << terminal.screenText();
    EXPECT_EQ(terminal.cursor(), (PtyTerminal::Position{0, 0}));
    EXPECT_EQ(terminal.modes().c_lflag, terminal.initialModes().c_lflag);
    EXPECT_EQ(terminal.modes().c_iflag, terminal.initialModes().c_iflag);
}

const AnswerCase answerCases[] = {
    {"LongHelp", {"--help"}, 0, "Usage: {name} [OPTION]..."},
    {"ShortHelp", {"-h"}, 0, "Usage: {name} [OPTION]..."},
    {"LongVersion", {"--version"}, 0, "askcards " ASKCARDS_PROJECT_VERSION},
    {"ShortVersion", {"-V"}, 0, "askcards " ASKCARDS_PROJECT_VERSION},
    {"UnknownOption", {"--bogus"}, 2, "{name}: unrecognized option '--bogus'"},
    {"MalformedDeal",
     {"--deal", "x"},
     2,
     "{name}: 'x' after '--deal' is not a deal number (a whole number from 0 to 4294967295)"},
    {"DealTooLarge",
     {"-d", "4294967296"},
     2,
     "{name}: '4294967296' after '-d' is not a deal number (a whole number from 0 to 4294967295)"},
    {"MissingDeal", {"--deal"}, 2, "{name}: option '--deal' needs a deal number"},
    {"StrayArgument", {"42"}, 2, "{name}: unexpected argument '42'"},
    {"UnknownOpponent",
     {"-o", "clever"},
     2,
     "{name}: 'clever' after '-o' is not an opponent (random, memory or expert)"},
};

INSTANTIATE_TEST_SUITE_P(Lines, Answer,
                         ::testing::Combine(::testing::Values(askcards, noquit),
                                            ::testing::ValuesIn(answerCases)),
                         [](const auto& testCase) {
                             return std::string(std::get<0>(testCase.param).name) + "_" +
                                    std::get<1>(testCase.param).name;
                         });

class FullDisk : public ::testing::TestWithParam<std::tuple<Program, const char*>> {};

// An answer written to a full disk is not given: the program fails, and says why on standard
// error under the name it was built as.
TEST_P(FullDisk, AnswerThatCannotBeWrittenFailsWithALineOnStandardError) {
    const auto& [program, option] = GetParam();
    ScratchFile errors("askcards-stream");
    PtyTerminal::Options options;
    options.argv = {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full 2>\"$ERRORS\"", program.path,
                    option};
    options.environment = {{"ERRORS", errors.name()}};
    PtyTerminal terminal(options);
    const auto status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(errors.contents(), named("{name}: write error: No space left on device\n", program));
    EXPECT_EQ(trimmed(terminal.rowText(0)), "") << terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(Answers, FullDisk,
                         ::testing::Combine(::testing::Values(askcards, noquit),
                                            ::testing::Values("--version", "--help")),
                         [](const auto& testCase) {
                             return std::string(std::get<0>(testCase.param).name) + "_" +
                                    (std::string(std::get<1>(testCase.param)) == "--help"
                                         ? "Help"
                                         : "Version");
                         });

// Asks for the rank held most often at every question and presses a key at every message,
// until the game is at the stop wanted or over; the stop reached. Every screen it stopped at is
// added to the list.
Stop playOn(PtyTerminal& terminal, Stop wanted, std::vector<std::string>& screens) {
    std::size_t mark = 0;
    for (int stops = 0; stops < 2000; ++stops) {
        const Stop stop = waitForStop(terminal, mark);
        if (stop == Stop::Timeout || stop == Stop::End || stop == wanted)
            return stop;
        screens.push_back(terminal.screenText());
        mark = terminal.bytesReceived();
        terminal.send(stop == Stop::KeyWait ? "k" : heldRank(terminal) + "\n");
    }
    return Stop::Timeout;
}

class Deal : public ::testing::TestWithParam<Program> {};

// The first table of a deal: the screen at the first question, the program then ended at it.
std::string firstTable(const Program& program, const std::string& deal) {
    WriteLog log;
    PtyTerminal terminal(optionsFor(program, {"--deal", deal}, log));
    const Stop stop = waitForStop(terminal, 0);
    const std::string screen = terminal.screenText();
    terminal.send("\x04");
    terminal.waitForExit();
    return stop == Stop::Question ? screen : "no question: " + screen;
}

TEST_P(Deal, TheSameNumberShowsTheSameFirstTableAndAnotherNumberAnother) {
    const std::string first = firstTable(GetParam(), "42");
    ASSERT_FALSE(first.starts_with("no question")) << first;
    EXPECT_EQ(firstTable(GetParam(), "42"), first);
    EXPECT_EQ(firstTable(GetParam(), "0042"), first);
    EXPECT_NE(firstTable(GetParam(), "43"), first);
    EXPECT_EQ(firstTable(GetParam().quitCommand ? noquit : askcards, "42"), first)
        << "a deal is the same in both programs";
}

TEST_P(Deal, TheSameNumberPlaysTheSameWholeGame) {
    std::vector<std::string> games[2];
    for (std::vector<std::string>& screens : games) {
        WriteLog log;
        PtyTerminal terminal(optionsFor(GetParam(), {"-d", "7"}, log));
        ASSERT_EQ(playOn(terminal, Stop::End, screens), Stop::End) << terminal.screenText();
        screens.push_back(terminal.screenText());
        terminal.waitForExit();
    }
    EXPECT_GT(games[0].size(), 3u);
    EXPECT_EQ(games[0], games[1]);
}

// The screens of a whole game of deal 7, answered as playOn answers.
std::vector<std::string> wholeGame(const Program& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-d", "7"});
    WriteLog log;
    PtyTerminal terminal(optionsFor(program, arguments, log));
    std::vector<std::string> screens;
    if (playOn(terminal, Stop::End, screens) != Stop::End)
        return {"no end: " + terminal.screenText()};
    screens.push_back(terminal.screenText());
    terminal.waitForExit();
    return screens;
}

TEST_P(Deal, TheRandomOpponentIsTheDefaultAndTheOthersPlayTheDealOtherwise) {
    const std::vector<std::string> byDefault = wholeGame(GetParam(), {});
    ASSERT_GT(byDefault.size(), 3u) << byDefault.front();
    EXPECT_EQ(wholeGame(GetParam(), {"--opponent", "random"}), byDefault);
    const std::vector<std::string> remembering = wholeGame(GetParam(), {"-o", "memory"});
    ASSERT_GT(remembering.size(), 3u) << remembering.front();
    EXPECT_NE(remembering, byDefault);
    const std::vector<std::string> expert = wholeGame(GetParam(), {"--opponent=expert"});
    ASSERT_GT(expert.size(), 3u) << expert.front();
    EXPECT_NE(expert, byDefault);
    EXPECT_NE(expert, remembering);
}

INSTANTIATE_TEST_SUITE_P(Programs, Deal, ::testing::Values(askcards, noquit),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

const std::string pushTitle = "\x1b[22;0t";
const std::string popTitle = "\x1b[23;0t";
const std::string setTitle = "\x1b]2;askcards \xE2\x80\x94 deal 42\a";

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct WayOut {
    const char* name;
    Stop at;           // where the game is when it is ended
    const char* typed; // typed there, or nothing
    int signal;        // sent there, or 0
};

void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

class Title : public ::testing::TestWithParam<std::tuple<Program, WayOut>> {};

// The title found is pushed and the deal's set before the first table; it is popped again on
// the way out, whichever way that is, and nothing else touches the title.
TEST_P(Title, NamesTheDealWhileTheGameRunsAndIsGivenBackOnTheWayOut) {
    const auto& [program, way] = GetParam();
    WriteLog log;
    PtyTerminal terminal(optionsFor(program, {"--deal", "42"}, log));
    std::vector<std::string> screens;
    ASSERT_EQ(playOn(terminal, way.at, screens), way.at) << terminal.screenText();

    const std::string running = joined(log.writes());
    ASSERT_NE(running.find("Player's Hand:"), std::string::npos);
    EXPECT_LT(running.find(pushTitle + setTitle), running.find("Player's Hand:"))
        << "the title is not set before the first table";
    EXPECT_EQ(occurrences(running, pushTitle), 1);
    EXPECT_EQ(occurrences(running, "\x1b]"), 1);
    EXPECT_EQ(occurrences(running, popTitle), 0);

    if (way.typed != nullptr)
        terminal.send(way.typed);
    if (way.signal != 0)
        terminal.sendSignal(way.signal);
    const auto status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running:\n" << terminal.screenText();
    if (way.signal != 0)
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == way.signal) << *status;
    else
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const std::string all = joined(log.writes());
    EXPECT_EQ(occurrences(all, pushTitle), 1);
    EXPECT_EQ(occurrences(all, popTitle), 1);
    const std::size_t popped = all.rfind(popTitle);
    ASSERT_NE(popped, std::string::npos);
    EXPECT_LT(all.rfind("Player's Hand:"), popped) << "the title is popped after the last table";
    EXPECT_EQ(WriteLog::printedCharacters(all.substr(popped)), 0);
}

const WayOut endOfInput{"EndOfInput", Stop::Question, "\x04", 0};
const WayOut quitWord{"QuitWord", Stop::Question, "x\n", 0};
const WayOut interrupt{"Interrupt", Stop::KeyWait, nullptr, SIGINT};
const WayOut termination{"Termination", Stop::Question, nullptr, SIGTERM};
const WayOut hangUp{"HangUp", Stop::KeyWait, nullptr, SIGHUP};

INSTANTIATE_TEST_SUITE_P(
    WaysOut, Title,
    ::testing::Values(std::tuple(askcards, endOfInput), std::tuple(askcards, quitWord),
                      std::tuple(askcards, interrupt), std::tuple(askcards, termination),
                      std::tuple(askcards, hangUp), std::tuple(noquit, endOfInput),
                      std::tuple(noquit, interrupt), std::tuple(noquit, termination)),
    [](const auto& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" +
               std::get<1>(testCase.param).name;
    });

// A suspension gives the title back with the rest of the terminal; continued, the game sets the
// deal's title again.
TEST(TitleAcrossASuspension, IsPoppedAndSetAgain) {
    WriteLog log;
    PtyTerminal terminal(optionsFor(askcards, {"--deal", "42"}, log));
    std::vector<std::string> screens;
    ASSERT_EQ(playOn(terminal, Stop::Question, screens), Stop::Question) << terminal.screenText();
    const std::size_t before = log.writes().size();
    terminal.sendSignal(SIGTSTP);
    // With no shell to continue it the game is not stopped, and takes the terminal back at once.
    ASSERT_TRUE(terminal.waitUntil([&] {
        return occurrences(joined(log.writes()), pushTitle + setTitle) == 2;
    })) << "the title is not set again";
    const std::vector<std::string> writes = log.writes();
    const std::string after =
        joined({writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()});
    EXPECT_LT(after.find(popTitle), after.find(pushTitle)) << "popped, then pushed and set";
    terminal.send("\x04");
    ASSERT_TRUE(terminal.waitForExit().has_value());
    const std::string all = joined(log.writes());
    EXPECT_EQ(occurrences(all, pushTitle), 2);
    EXPECT_EQ(occurrences(all, popTitle), 2);
}

} // namespace
