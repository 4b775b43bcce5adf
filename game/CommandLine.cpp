/*
 * Turns the program's arguments into a request and the settings of a game, and answers the
 * requests that need no game. The constructor runs read, which passes each option to the long or
 * the short reader; both take values through readValue and tell read how many arguments they used
 * up. Reading goes on only while the request is still to play, so the first help, version or
 * mistake decides and whatever follows it is not looked at. Afterwards answer writes the text for
 * that request and returns a status; for a game it writes nothing and returns 0.
 */
#include "game/CommandLine.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <ostream>
#include <utility>

#if !defined(ASKCARDS_VERSION_LINE) || !defined(ASKCARDS_COPYRIGHT_LINE)
#error "the build gives the package's name and version and the copyright line"
#endif

namespace {

constexpr std::string_view longHelp = "help";
constexpr std::string_view longVersion = "version";
constexpr std::string_view longDeal = "deal";
constexpr std::string_view longOpponent = "opponent";
constexpr std::string_view longPlain = "plain";
constexpr std::string_view longTable = "table";
constexpr std::string_view longAscii = "ascii";
// The seven names begin with seven different letters, so a single letter is enough: "--d" is
// "--deal". If two names shared a first letter, the order here would decide, as longOptionNamed
// takes the first match.
constexpr std::array<std::string_view, 7> longOptions = {
    longHelp, longVersion, longDeal, longOpponent, longPlain, longTable, longAscii};

struct OpponentName {
    std::string_view name;
    Opponent::Strategy strategy;
};
constexpr std::array<OpponentName, 3> opponents = {{{"random", Opponent::Strategy::random},
                                                    {"memory", Opponent::Strategy::memory},
                                                    {"expert", Opponent::Strategy::expert}}};
// Written out by hand for the messages, so it has to change along with the table above.
constexpr std::string_view opponentNames = "random, memory or expert";

// The version in the GNU form: the package and its version, the copyright, the licence and the
// absence of a warranty.
constexpr std::string_view versionText =
    ASKCARDS_VERSION_LINE "\n" ASKCARDS_COPYRIGHT_LINE "\n"
                          "License Expat (the MIT License): its text comes with the program.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n";

// An option named here reaches readValue; the others are dealt with by their own branches in
// readLong.
bool takesValue(std::string_view option) {
    return option == longDeal || option == longOpponent;
}

// What the option's value is, as a message that finds it missing says.
std::string valueOf(std::string_view option) {
    // Whatever is not the deal is described as the opponent, so this holds just for options that
    // take a value.
    return option == longDeal ? "a deal number"
                              : "an opponent (" + std::string(opponentNames) + ")";
}

// The long option that the name, whole or shortened, stands for; empty when it names none. No
// option's name starts another's, so a start of a name is never ambiguous.
std::string_view longOptionNamed(std::string_view name) {
    // Every text starts with the empty one, so without the test for an empty name "--=5" would
    // pass for the first option, help.
    for (std::string_view option : longOptions)
        if (!name.empty() && option.starts_with(name))
            return option;
    return {};
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Each platform's programs say what holds there: on Windows the console, its code pages, its
// screen reader setting and its keys; elsewhere the terminal, the locale and the manual page.
struct PlatformHelp {
    const char* played;   // where the game is played
    const char* ascii;    // where the ASCII table is chosen by itself
    const char* deal;     // where the deal's number is shown
    const char* plain;    // where the lines are chosen by themselves
    const char* question; // how the answer is typed
    const char* rules;    // where the rules are
};

#ifdef _WIN32
// The strings are matched to the fields by position alone, and all have one type, so two in the
// wrong order would still compile. Each ends with its own newline, because usage joins them to the
// shared text with nothing between.
constexpr PlatformHelp platformHelp{
    "Play one game of cards against the computer in this console: ask for a rank,\n",
    "                 suits as S, C, H and D. Chosen by itself where the console's\n"
    "                 code page is 932, 936, 949 or 950, whose fonts draw box\n"
    "                 characters wide.\n",
    "                 number is told first in the lines, and is the title of the\n"
    "                 console's window while the table is shown.\n",
    "                 reader, a braille display, a pipe or a script. Chosen by\n"
    "                 itself where standard output is not a console, and while a\n"
    "                 screen reader runs (as the screen reader setting of Windows\n"
    "                 says).\n",
    "At the question, type a rank (A, 2 to 10, J, Q or K) and press Enter. Backspace\n"
    "erases a character, Escape or Ctrl-U the whole answer, Ctrl-W a word; Ctrl-Z\n"
    "then Enter ends the input. In the lines, ace, jack, queen and king ask too, and\n"
    "? tells the table again.\n",
    "README.md, which comes with the game, gives the whole rules.\n"};
#else
constexpr PlatformHelp platformHelp{
    "Play one game of cards against the computer in this terminal: ask for a rank,\n",
    "                 suits as S, C, H and D. Chosen by itself where the locale's\n"
    "                 character set is neither UTF-8 nor that of the C locale.\n",
    "                 number is told first in the lines, and is the terminal's title\n"
    "                 where the title the terminal had can be put back.\n",
    "                 reader, a braille display, a pipe or a script. Chosen by\n"
    "                 itself where the table cannot be shown (standard output no\n"
    "                 terminal, TERM=dumb) and on a Linux console Speakup reads.\n",
    "At the question, type a rank (A, 2 to 10, J, Q or K) and press Enter; in the\n"
    "lines, ace, jack, queen and king ask too, and ? tells the table again. Ctrl-L\n"
    "draws the table again.\n",
    "The manual page askcards(6) gives the whole rules.\n"};
#endif

} // namespace

CommandLine::CommandLine(std::string programName, bool withQuitCommand, int argc,
                         const char* const* argv)
    : program(std::move(programName)), quitCommand(withQuitCommand) {
    // Views into argv, not copies; the messages built from them copy the text they quote.
    std::vector<std::string_view> arguments;
    // Starts at 1 because the program's name arrives as a parameter of its own.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // Has to come before the clock is consulted: it settles the request and whether a deal was
    // given.
    read(arguments);
    // The second is what the shuffle was always seeded with, so a deal the clock picked can be
    // played again by its number.
    if (playsGame() && !dealGiven)
        deal = static_cast<std::uint32_t>(std::time(nullptr));
}

// Walks the arguments by index, as an option may use up two. For "--deal 42 -p", readLong returns
// 2 and moves i from 0 to 2, then readShort returns 1 and the walk ends at 3.
void CommandLine::read(const std::vector<std::string_view>& arguments) {
    std::size_t i = 0;
    bool optionsEnded = false;
    // The test of the request also ends the loop after an unexpected argument, whose branch leaves
    // i where it is.
    while (i < arguments.size() && request == Request::play) {
        const std::string_view argument = arguments[i];
        // Null at the last argument, which is how the readers learn that no separate value can
        // follow.
        const std::string_view* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
        // After "--" even "-h" is an unexpected argument, and so is a lone "-" at any place. With
        // "-" taken here, readShort is given at least one letter. The exact "--" is tested before
        // the prefix, or readLong would receive it with an empty name.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            mistake("unexpected argument " + quoted(argument));
        } else if (argument == "--") {
            optionsEnded = true;
            ++i;
        } else if (argument.starts_with("--")) {
            i += readLong(argument, next);
        } else {
            i += readShort(argument, next);
        }
    }
}

// Returns the number of arguments used: 2 when the value was the next argument, else 1.
std::size_t CommandLine::readLong(std::string_view argument, const std::string_view* next) {
    const std::size_t equals = argument.find('=');
    // In "--deal=42" the sign is at 6, so 4 characters from position 2 give "deal". Without a sign
    // the count is huge and substr stops at the end of the text. The leading dashes put any sign
    // at 2 or later, so the subtraction cannot wrap below zero.
    const std::string_view name = argument.substr(2, equals - 2);
    const std::string_view option = longOptionNamed(name);
    // Messages give the full name even when a shortened one was typed: "--de" is reported as
    // '--deal'.
    const std::string shown = "--" + std::string(option);
    if (option.empty()) {
        mistake("unrecognized option " + quoted(argument));
    } else if (!takesValue(option) && equals != std::string_view::npos) {
        // Ruled out ahead of the branches below, so "--help=x" is a mistake and does not show the
        // help.
        mistake("option " + quoted(shown) + " takes no value");
    } else if (option == longHelp) {
        request = Request::help;
    } else if (option == longVersion) {
        request = Request::version;
    } else if (option == longPlain) {
        // Plain and table set the same field, so the later of the two on the command line holds.
        console.form = ConsoleOptions::Form::plain;
    } else if (option == longTable) {
        console.form = ConsoleOptions::Form::table;
    } else if (option == longAscii) {
        console.ascii = true;
    } else if (equals != std::string_view::npos) {
        // From here on the option is one that takes a value. An empty value still counts as given:
        // "--deal=" is turned down by readDeal and does not reach for the next argument.
        readValue(option, argument.substr(equals + 1), shown);
    } else if (next != nullptr) {
        // The next argument is taken whatever it looks like: "--deal --plain" tries "--plain" as
        // the number and ends in a mistake.
        readValue(option, *next, shown);
        return 2;
    } else {
        mistake("option " + quoted(shown) + " needs " + valueOf(option));
    }
    return 1;
}

// A cluster of one-letter options: "-h", "-V", "-p", "-d 42", "-d42", "-pd42", "-o memory",
// "-omemory".
std::size_t CommandLine::readShort(std::string_view argument, const std::string_view* next) {
    for (std::size_t k = 1; k < argument.size(); ++k) {
        switch (argument[k]) {
        case 'h':
            request = Request::help;
            // The rest of the cluster is left unread, so "-hx" shows the help without complaining
            // of x.
            return 1;
        case 'V':
            request = Request::version;
            return 1;
        case 'p':
            console.form = ConsoleOptions::Form::plain;
            // Leaves the switch, not the loop, so the next letter is read: in "-pd42" the p sets
            // the form, then d at position 2 takes "42".
            break;
        case 'd':
        case 'o':
            // Ends the cluster, because everything after the letter is its value.
            return readShortValue(argument, k, next);
        default:
            mistake("unrecognized option " + quoted(std::string("-") + argument[k]));
            return 1;
        }
    }
    return 1;
}

// The letter at k is 'd' or 'o'. What follows it in the same argument is the value; if nothing
// does, the next argument is.
std::size_t CommandLine::readShortValue(std::string_view argument, std::size_t k,
                                        const std::string_view* next) {
    const std::string shown = std::string("-") + argument[k];
    const std::string_view option = argument[k] == 'd' ? longDeal : longOpponent;
    if (k + 1 < argument.size()) {
        // No equals sign is skipped here: "-d=42" passes on "=42", which is not a number.
        readValue(option, argument.substr(k + 1), shown);
        return 1;
    }
    if (next == nullptr) {
        mistake("option " + quoted(shown) + " needs " + valueOf(option));
        return 1;
    }
    readValue(option, *next, shown);
    return 2;
}

// The option is the full long name, also when a short letter was typed, since it is compared with
// longDeal; the last parameter is the spelling for messages.
void CommandLine::readValue(std::string_view option, std::string_view value,
                            std::string_view shown) {
    if (option == longDeal)
        readDeal(value, shown);
    else
        readOpponent(value, shown);
}

void CommandLine::readDeal(std::string_view number, std::string_view option) {
    std::uint32_t value = 0;
    const char* end = number.data() + number.size();
    // Stops at the first character that is no decimal digit, so comparing the stop with the end
    // finds trailing text: "42x" stops at the x and is refused.
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    // from_chars takes no sign for an unsigned number, and says when it is out of range.
    if (number.empty() || error != std::errc() || stop != end) {
        mistake(quoted(number) + " after " + quoted(option) +
                " is not a deal number (a whole number from 0 to 4294967295)");
        return;
    }
    // Reached just by a number that was read whole. The flag is kept apart from the value because
    // 0 is itself a deal number; a second deal option replaces the first.
    deal = value;
    dealGiven = true;
}

void CommandLine::readOpponent(std::string_view name, std::string_view option) {
    // Unlike the option names, an opponent's name must match whole and in lower case: "mem" and
    // "Memory" are both refused.
    for (const OpponentName& opponent : opponents) {
        if (opponent.name == name) {
            strategy = opponent.strategy;
            return;
        }
    }
    mistake(quoted(name) + " after " + quoted(option) + " is not an opponent (" +
            std::string(opponentNames) + ")");
}

// Changing the request is what stops read, so the complaint kept is that of the first mistake.
void CommandLine::mistake(std::string message) {
    request = Request::mistake;
    complaint = std::move(message);
}

int CommandLine::answer(std::ostream& out, std::ostream& errors) const {
    switch (request) {
    case Request::play:
        return 0;
    case Request::mistake:
        // Goes to the error stream, so nothing of it mixes with output that a pipe collects.
        errors << program << ": " << complaint << "\nTry '" << program << " --help'.\n";
        return usageMistake;
    case Request::help:
        // Cleared so that a value left by some earlier call is not reported as the cause of a
        // failed write.
        errno = 0;
        out << usage();
        break;
    case Request::version:
        errno = 0;
        out << versionText;
        break;
    }
    // The answer is all the program has to say, so an answer that could not be written fails,
    // and says so where it can be seen.
    out.flush();
    // Tested after the flush, since a write held in the buffer may fail only then.
    if (out)
        return 0;
    // errno is read for the argument before the report writes anything, as that writing could
    // change it.
    reportWriteError(errors, errno);
    return 1;
}

// The cause as the system names it, where the failed write left one.
void CommandLine::reportWriteError(std::ostream& errors, int cause) const {
    errors << program << ": write error";
    // With 0 no cause is known, and the line ends after "write error".
    if (cause != 0)
        errors << ": " << std::strerror(cause);
    errors << "\n";
    errors.flush();
}

// Alternates shared text with the platform's pieces, and sentences run across the joins: the
// shared line ending "its" is finished by the piece on where the number is shown. Neither side can
// be reworded or moved alone.
std::string CommandLine::usage() const {
    std::string text = "Usage: " + program + " [OPTION]...\n";
    text += platformHelp.played;
    text += "take every card of it that the other hand gives up or else draw from the deck,\n"
            "and lay down books of four. The side with more books when a hand runs out wins.\n"
            "\n"
            "      --ascii    draw the table in printable ASCII: borders of +, - and |,\n";
    text += platformHelp.ascii;
    text += "  -d, --deal=N   play deal number N (0 to 4294967295): the same number always\n"
            "                 deals the same cards. Without it the clock picks the deal; its\n";
    text += platformHelp.deal;
    text += "  -h, --help     show this help and exit\n"
            "  -o, --opponent=NAME\n"
            "                 the computer to play against:\n"
            "                 random  (the default) asks for the rank of a card picked\n"
            "                         at random from its hand\n"
            "                 memory  remembers what you asked for and what it handed\n"
            "                         you, and that you lack a rank you handed over or\n"
            "                         did not have, until you next draw\n"
            "                 expert  works out from all it has seen how likely you are\n"
            "                         to hold each rank, and asks for one you surely\n"
            "                         hold, else for one you may hold\n"
            "  -p, --plain    tell the game in lines of plain text, a line for each thing\n"
            "                 that happens, with no drawing and no key waits: for a screen\n";
    text += platformHelp.plain;
    text += "      --table    show the table even while a screen reader runs\n"
            "  -V, --version  show the version, copyright and licence, and exit\n"
            "\n"
            "A long option may be shortened to any start of its name.\n";
    text += platformHelp.question;
    // Told just where the command exists, as X would otherwise be an answer like any other.
    if (quitCommand)
        text += "X at the question quits the game.\n";
    text += platformHelp.rules;
    return text;
}
