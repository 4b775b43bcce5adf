/*
 * Checks how a command line is read and what the program answers to it. lineOf builds a
 * CommandLine from the arguments of a row. A line that asks for a game is then queried for its
 * deal, form, opponent or ASCII choice; one that asks for help or the version, or holds a mistake,
 * goes to answerOf, which returns the exit status and the text of both streams. The program has
 * two forms, askcards and askcards-noquit, so several tests run for both values of quitCommand.
 */
#include "game/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program's name is passed apart from argv[0], and the path there would show in a message if
// it were used: the tests expect "askcards: " and not the path.
CommandLine lineOf(std::initializer_list<const char*> arguments, bool quitCommand = true) {
    std::vector<const char*> argv = {"ignored/path/of/the/program"};
    argv.insert(argv.end(), arguments);
    // The pointer array ends with this function, so the result can be used afterwards only if the
    // constructor has finished with it; the strings themselves are literals and live on.
    return CommandLine(quitCommand ? "askcards" : "askcards-noquit", quitCommand,
                       static_cast<int>(argv.size()), argv.data());
}

struct Answer {
    int status;
    std::string out, errors;
};

Answer answerOf(const CommandLine& line) {
    std::ostringstream out, errors;
    // The status is taken in a statement of its own, so that answer has written to the streams
    // before str() reads them.
    const int status = line.answer(out, errors);
    return {status, out.str(), errors.str()};
}

struct DealCase {
    // An initializer_list owns nothing: its array lasts as long as the table whose braces made it,
    // so a copied row must not outlive the table.
    std::initializer_list<const char*> arguments;
    std::uint32_t deal;
};

TEST(CommandLineDeal, EverySpellingOfTheOptionPlaysThatDeal) {
    // The rows cover a value as the next argument, after = and joined to -d, and a long name cut
    // to a prefix. Leading zeros do not make the number octal: 0042 is 42, not 34. Given twice,
    // the later value counts, and 4294967295 is the largest that fits 32 bits.
    const DealCase cases[] = {
        {{"--deal", "42"}, 42},     {{"--deal=42"}, 42},
        {{"-d", "42"}, 42},         {{"-d42"}, 42},
        {{"--de", "17"}, 17},       {{"--d=17"}, 17},
        {{"-d", "0"}, 0},           {{"-d", "4294967295"}, 4294967295u},
        {{"-d", "0042"}, 42},       {{"--deal", "1", "-d", "2"}, 2},
        {{"--deal", "9", "--"}, 9},
    };
    for (const DealCase& c : cases) {
        const CommandLine line = lineOf(c.arguments);
        // Labels failures with the row's first argument; the list must not be empty, since begin()
        // then points at nothing.
        const std::string shown = *c.arguments.begin();
        ASSERT_TRUE(line.playsGame()) << shown;
        EXPECT_EQ(line.dealNumber(), c.deal) << shown;
        const Answer answer = answerOf(line);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.out + answer.errors, "") << "a game is asked for, nothing is answered";
    }
}

struct FormCase {
    std::initializer_list<const char*> arguments;
    ConsoleOptions::Form form;
    std::uint32_t deal;
};

TEST(CommandLineForm, PlainAndTableChooseTheFormAndTheLastOneGivenCounts) {
    using Form = ConsoleOptions::Form;
    // Short options can share one dash: in -pd3, p takes no value, so d follows and takes the
    // rest, 3; in -pd 3 it takes the next argument. Table then plain gives plain, and plain then
    // table gives table.
    const FormCase cases[] = {
        {{"-d", "3"}, Form::fitting, 3},           {{"--plain", "-d", "3"}, Form::plain, 3},
        {{"-p", "-d3"}, Form::plain, 3},           {{"-pd3"}, Form::plain, 3},
        {{"-d3", "--pl"}, Form::plain, 3},         {{"--table", "-d", "3"}, Form::table, 3},
        {{"--t", "-d3"}, Form::table, 3},          {{"-p", "--table", "-d3"}, Form::table, 3},
        {{"--table", "-pd", "3"}, Form::plain, 3},
    };
    for (const FormCase& c : cases) {
        const CommandLine line = lineOf(c.arguments);
        const std::string shown = *c.arguments.begin();
        ASSERT_TRUE(line.playsGame()) << shown;
        EXPECT_EQ(line.consoleOptions().form, c.form) << shown;
        EXPECT_EQ(line.dealNumber(), c.deal) << shown;
    }
}

TEST(CommandLineAscii, EverySpellingAsksForTheAsciiTableBesideADeal) {
    const struct {
        std::initializer_list<const char*> arguments;
        bool ascii;
        std::uint32_t deal;
    } cases[] = {
        {{"--ascii", "-d", "7"}, true, 7},
        {{"--deal=7", "--ascii"}, true, 7},
        {{"--as", "--deal", "7"}, true, 7},
        {{"--a", "-d7", "--ascii"}, true, 7},
        {{"-d", "7"}, false, 7},
        {{
             "-d",
             "7",
             "--",
         },
         false,
         7},
    };
    for (const auto& c : cases) {
        const CommandLine line = lineOf(c.arguments);
        const std::string shown = *c.arguments.begin();
        ASSERT_TRUE(line.playsGame()) << shown;
        EXPECT_EQ(line.consoleOptions().ascii, c.ascii) << shown;
        EXPECT_EQ(line.dealNumber(), c.deal) << shown;
    }
}

struct OpponentCase {
    std::initializer_list<const char*> arguments;
    Opponent::Strategy strategy;
};

TEST(CommandLineOpponent, EverySpellingOfTheOptionNamesTheComputerToPlay) {
    using enum Opponent::Strategy;
    // The row without arguments shows the default, random. With the option given twice the last
    // one counts: expert then memory gives memory.
    const OpponentCase cases[] = {
        {{}, random},
        {{"--opponent", "memory"}, memory},
        {{"--opponent=memory"}, memory},
        {{"-o", "memory"}, memory},
        {{"-omemory"}, memory},
        {{"--opp", "memory"}, memory},
        {{"--o=memory"}, memory},
        {{"-o", "random"}, random},
        {{"-o", "memory", "--opponent", "random"}, random},
        {{"-d", "7", "-o", "memory"}, memory},
        {{"--opponent=expert"}, expert},
        {{"-oexpert"}, expert},
        {{"-o", "expert", "-o", "memory"}, memory},
    };
    for (const OpponentCase& c : cases) {
        const CommandLine line = lineOf(c.arguments);
        // The first row has no arguments, so begin() may not be read there.
        const std::string shown = c.arguments.size() == 0 ? "none" : *c.arguments.begin();
        ASSERT_TRUE(line.playsGame()) << shown;
        EXPECT_EQ(line.opponent(), c.strategy) << shown;
        EXPECT_EQ(answerOf(line).status, 0) << shown;
    }
    EXPECT_EQ(lineOf({"-d", "7", "-o", "memory"}).dealNumber(), 7u);
}

TEST(CommandLineDeal, WithoutTheOptionTheClocksSecondNumbersTheDeal) {
    // The clock may tick while the line is built, so it is read before and after. With 1000 before
    // and 1001 after, a deal of 1000 or 1001 passes.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    const CommandLine line = lineOf({});
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    ASSERT_TRUE(line.playsGame());
    EXPECT_GE(line.dealNumber(), before);
    EXPECT_LE(line.dealNumber(), after);
}

TEST(CommandLineAnswer, HelpIsTheUsageOnStandardOutput) {
    for (const char* option : {"--help", "-h", "--he"}) {
        const Answer answer = answerOf(lineOf({option}));
        const std::string shown = option;
        EXPECT_EQ(answer.status, 0) << shown;
        EXPECT_EQ(answer.errors, "") << shown;
        EXPECT_TRUE(answer.out.starts_with("Usage: askcards [OPTION]...\n")) << answer.out;
        EXPECT_NE(answer.out.find("\nX at the question quits the game.\n"), std::string::npos);
    }
}

// The options in the order of their letters, whatever their case, as the manual lists them.
TEST(CommandLineAnswer, HelpListsEveryOptionInTheOrderOfItsLetter) {
    for (bool quitCommand : {true, false}) {
        const std::string help = answerOf(lineOf({"--help"}, quitCommand)).out;
        std::size_t previous = 0;
        // The newline and the indent tie a text to the option's own entry, so a mention inside a
        // sentence does not match.
        for (const char* described : {"\n      --ascii ", "\n  -d, --deal=N ", "\n  -h, --help ",
                                      "\n  -o, --opponent=NAME\n", "\n  -p, --plain ",
                                      "\n      --table ", "\n  -V, --version "}) {
            // The search starts at the beginning and not at previous, so an entry out of place is
            // found and reported as out of order, not as missing.
            const std::size_t at = help.find(described);
            ASSERT_NE(at, std::string::npos) << described << " in\n" << help;
            EXPECT_GT(at, previous) << described << " out of order in\n" << help;
            previous = at;
        }
    }
}

// A terminal of 80 columns wraps a line of 80 characters at its end, leaving a blank line.
TEST(CommandLineAnswer, EveryLineOfTheHelpFitsSeventyNineColumns) {
    for (bool quitCommand : {true, false}) {
        const std::string help = answerOf(lineOf({"--help"}, quitCommand)).out;
        ASSERT_TRUE(help.ends_with('\n'));
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // size() counts bytes, which equal columns for ASCII text without tabs; hence the
            // check for tabs after it.
            EXPECT_LE(line.size(), 79u) << line;
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        }
    }
}

TEST(CommandLineAnswer, HelpNamesEveryComputer) {
    const std::string help = answerOf(lineOf({"--help"})).out;
    // The indent and the two spaces after the name mark an entry in the list; the same words
    // elsewhere in the help do not count.
    for (const char* computer : {"\n                 random  ", "\n                 memory  ",
                                 "\n                 expert  "})
        EXPECT_NE(help.find(computer), std::string::npos) << computer << " in\n" << help;
}

TEST(CommandLineAnswer, HelpOfTheProgramWithoutQuitCommandNamesItAndHasNoQuitWord) {
    const Answer answer = answerOf(lineOf({"--help"}, false));
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.out.starts_with("Usage: askcards-noquit [OPTION]...\n")) << answer.out;
    // Looks for the letter anywhere in the text, so this help may not hold a capital X in any
    // word.
    EXPECT_EQ(answer.out.find('X'), std::string::npos) << answer.out;
    // Apart from the name, only the quit line differs.
    std::string withQuit = answerOf(lineOf({"--help"})).out;
    const std::string quitLine = "X at the question quits the game.\n";
    const std::size_t quitAt = withQuit.find(quitLine);
    ASSERT_NE(quitAt, std::string::npos);
    withQuit.erase(quitAt, quitLine.size());
    // Both texts are compared from the end of their first line, since that line holds the
    // program's name; with the quit line erased the rest must be equal.
    EXPECT_EQ(withQuit.substr(withQuit.find('\n')), answer.out.substr(answer.out.find('\n')));
}

// The help fits a console of 80 columns with the cursor's column to spare, and speaks of what the
// platform's players have: on Windows no terminal, locale or manual page.
TEST(CommandLineAnswer, HelpFitsItsLinesAndItsPlatform) {
    for (const bool quitCommand : {true, false}) {
        const std::string help = answerOf(lineOf({"--help"}, quitCommand)).out;
        std::size_t start = 0;
        // end - start is the length of a line without its newline. After the last newline start is
        // one past it, so it equals size() only if the text ends with a newline.
        for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        EXPECT_EQ(start, help.size()) << "the last line ends";
#ifdef _WIN32
        for (const char* foreign : {"terminal", "TERM", "locale", "askcards(6)"})
            EXPECT_EQ(help.find(foreign), std::string::npos) << foreign << " in\n" << help;
        for (const char* own : {"console", "932, 936, 949 or 950", "screen reader", "Ctrl-Z"})
            EXPECT_NE(help.find(own), std::string::npos) << own << " in\n" << help;
#else
        EXPECT_NE(help.find("askcards(6)"), std::string::npos) << help;
#endif
    }
}

TEST(CommandLineAnswer, VersionIsTheGnuFormWithTheCopyrightOfTheLicence) {
    // The macros must be string literals, since the compiler joins them with the text beside them.
    const std::string expected =
        "askcards " ASKCARDS_PROJECT_VERSION "\n" ASKCARDS_LICENSE_COPYRIGHT "\n"
        "License Expat (the MIT License): its text comes with the program.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    ASSERT_TRUE(std::string(ASKCARDS_LICENSE_COPYRIGHT).starts_with("Copyright (c) 2"));
    for (bool quitCommand : {true, false})
        for (const char* option : {"--version", "-V", "--vers"}) {
            // Both programs must print the same text, with askcards as the name even for
            // askcards-noquit.
            const Answer answer = answerOf(lineOf({option}, quitCommand));
            EXPECT_EQ(answer.status, 0);
            EXPECT_EQ(answer.out, expected) << option;
            EXPECT_EQ(answer.errors, "");
        }
}

struct MistakeCase {
    std::initializer_list<const char*> arguments;
    // A text that begins with a quote is the start of a complaint about a value; the loop adds the
    // rest.
    const char* complaint;
};

TEST(CommandLineAnswer, AMistakeIsNamedOnOneLineThenTheHelpIsOffered) {
    const char* notANumber = " is not a deal number (a whole number from 0 to 4294967295)";
    const char* notAnOpponent = " is not an opponent (random, memory or expert)";
    // A shortened long option is named in full: --vers=1 is reported as --version. Deal numbers
    // are digits alone, so a sign, a space, a point or 0x is refused, as is 4294967296, one above
    // the largest. Opponent names are taken whole and in lower case: mem and Memory are mistakes.
    const MistakeCase cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=3"}, "unrecognized option '--bogus=3'"},
        {{"--", "-h"}, "unexpected argument '-h'"},
        {{"-z"}, "unrecognized option '-z'"},
        {{"--help=1"}, "option '--help' takes no value"},
        {{"--vers=1"}, "option '--version' takes no value"},
        {{"--plain=1"}, "option '--plain' takes no value"},
        {{"--table=yes"}, "option '--table' takes no value"},
        {{"-pz"}, "unrecognized option '-z'"},
        {{"--ascii=yes"}, "option '--ascii' takes no value"},
        {{"-a"}, "unrecognized option '-a'"},
        {{"--ascii", "table"}, "unexpected argument 'table'"},
        {{"--deal"}, "option '--deal' needs a deal number"},
        {{"-d"}, "option '-d' needs a deal number"},
        {{"game"}, "unexpected argument 'game'"},
        {{"-d", "1", "2"}, "unexpected argument '2'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--deal", "x"}, "'x' after '--deal'"},
        {{"--deal=x"}, "'x' after '--deal'"},
        {{"-dx"}, "'x' after '-d'"},
        {{"-d", ""}, "'' after '-d'"},
        {{"-d", "4294967296"}, "'4294967296' after '-d'"},
        {{"-d", "99999999999999999999"}, "'99999999999999999999' after '-d'"},
        {{"-d", "-1"}, "'-1' after '-d'"},
        {{"-d", "+1"}, "'+1' after '-d'"},
        {{"-d", " 1"}, "' 1' after '-d'"},
        {{"-d", "1 "}, "'1 ' after '-d'"},
        {{"-d", "4.0"}, "'4.0' after '-d'"},
        {{"-d", "0x10"}, "'0x10' after '-d'"},
        {{"--opponent"}, "option '--opponent' needs an opponent (random, memory or expert)"},
        {{"-o"}, "option '-o' needs an opponent (random, memory or expert)"},
        {{"--opponent", "clever"}, "'clever' after '--opponent'"},
        {{"--opp=Memory"}, "'Memory' after '--opponent'"},
        {{"-omem"}, "'mem' after '-o'"},
        {{"-o", "Expert"}, "'Expert' after '-o'"},
        {{"-o", ""}, "'' after '-o'"},
        {{"-o", "memory", "-o", "x"}, "'x' after '-o'"},
    };
    for (const MistakeCase& c : cases) {
        const Answer answer = answerOf(lineOf(c.arguments));
        const std::string shown = *c.arguments.begin();
        std::string complaint = c.complaint;
        // For example, "'mem' after '-o'" ends with '-o', so the list of opponents is added, while
        // "'x' after '--deal'" gets the range of deal numbers.
        if (complaint.starts_with('\''))
            complaint += complaint.ends_with("'-o'") || complaint.ends_with("'--opponent'")
                             ? notAnOpponent
                             : notANumber;
        EXPECT_EQ(answer.status, CommandLine::usageMistake) << shown;
        EXPECT_EQ(answer.out, "") << shown;
        EXPECT_EQ(answer.errors, "askcards: " + complaint + "\nTry 'askcards --help'.\n") << shown;
    }
}

struct OrderCase {
    std::initializer_list<const char*> arguments;
    const char* firstLine; // of the answer, on standard output or standard error
};

TEST(CommandLineAnswer, TheFirstOfHelpVersionAndMistakesDecides) {
    // Arguments are settled from left to right, even behind one dash: -hz prints the help before z
    // is looked at, and -zh complains about z. After --version a bad deal number no longer
    // matters.
    const OrderCase cases[] = {
        {{"-h", "--bogus"}, "Usage: askcards [OPTION]..."},
        {{"-hz"}, "Usage: askcards [OPTION]..."},
        {{"-d", "5", "--help"}, "Usage: askcards [OPTION]..."},
        {{"-Vh"}, "askcards " ASKCARDS_PROJECT_VERSION},
        {{"--version", "-d", "x"}, "askcards " ASKCARDS_PROJECT_VERSION},
        {{"-zh"}, "askcards: unrecognized option '-z'"},
        {{"--bogus", "--help"}, "askcards: unrecognized option '--bogus'"},
        {{"-d", "x", "--version"},
         "askcards: 'x' after '-d' is not a deal number (a whole number "
         "from 0 to 4294967295)"},
    };
    for (const OrderCase& c : cases) {
        const Answer answer = answerOf(lineOf(c.arguments));
        // Help and version go to out and mistakes to errors, so the joined text is whichever was
        // written.
        const std::string text = answer.out + answer.errors;
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    }
}

TEST(CommandLineAnswer, MistakesOfTheProgramWithoutQuitCommandOfferItsOwnHelp) {
    const Answer answer = answerOf(lineOf({"--deal", "x"}, false));
    EXPECT_EQ(answer.status, CommandLine::usageMistake);
    EXPECT_EQ(answer.errors, std::string("askcards-noquit: 'x' after '--deal' is not a deal number "
                                         "(a whole number from 0 to 4294967295)\n") +
                                 "Try 'askcards-noquit --help'.\n");
}

TEST(CommandLineAnswer, AnAnswerThatCannotBeWrittenFails) {
    for (const char* option : {"--help", "--version"}) {
        std::ostringstream out, errors;
        // Makes writes to out fail from the start, as a full disk or a closed pipe would.
        out.setstate(std::ios::badbit);
        EXPECT_EQ(lineOf({option}).answer(out, errors), 1) << option;
    }
}

} // namespace
