#pragma once

#include "game/Opponent.h"
#include "screen/Console.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// What a program's command line asks for, read the way GNU programs read theirs: a game, with
// the number of the deal to play, or an answer instead of a game (the usage, the version, or
// what is wrong with the line) and the exit status that goes with it.
//
// Options: -h/--help, -V/--version, -d N/--deal N (also -dN and --deal=N), -o NAME/--opponent NAME
// (also -oNAME and --opponent=NAME), -p/--plain and --table for how the game is shown (the last
// one given counts), and --ascii (the table drawn in printable ASCII); a long option may be
// shortened to any start of its name. "--" ends the options. They are read in order, and the
// first help, version or mistake decides.
class CommandLine {
public:
    static constexpr int usageMistake = 2;

    // argv as main receives it; argv[0] is not read, the program's name is given instead, as it
    // is typed and as the messages show it. Without a deal on the line, the clock's second
    // numbers the deal.
    CommandLine(std::string programName, bool quitCommand, int argc, const char* const* argv);

    bool playsGame() const { return request == Request::play; }
    std::uint32_t dealNumber() const { return deal; }
    // How the console is to show the game.
    const ConsoleOptions& consoleOptions() const { return console; }
    // The computer the person plays against: the random one unless the line names another.
    Opponent::Strategy opponent() const { return strategy; }

    // Writes the answer, the usage or the version to out and a mistake to errors, and gives the
    // program's exit status. Nothing is written when the line asks for a game. An answer that
    // cannot be written gives status 1 and a line on errors that names the cause.
    int answer(std::ostream& out, std::ostream& errors) const;

private:
    enum class Request { play, help, version, mistake };

    void read(const std::vector<std::string_view>& arguments);
    // Each reads one argument (and the next one, for a number that stands apart) and says how
    // many it took; on a help, version or mistake the request says so.
    std::size_t readLong(std::string_view argument, const std::string_view* next);
    std::size_t readShort(std::string_view argument, const std::string_view* next);
    // A one-letter option that takes a value, at position k of the cluster: the rest of the
    // cluster is its value, or else the next argument.
    std::size_t readShortValue(std::string_view argument, std::size_t k,
                               const std::string_view* next);
    // The value of the long option named, shown in messages as the option was given.
    void readValue(std::string_view option, std::string_view value, std::string_view shown);
    void readDeal(std::string_view number, std::string_view option);
    void readOpponent(std::string_view name, std::string_view option);
    void mistake(std::string message);
    void reportWriteError(std::ostream& errors, int cause) const;
    std::string usage() const;

    std::string program;
    bool quitCommand;
    Request request = Request::play;
    std::uint32_t deal = 0;
    bool dealGiven = false;
    ConsoleOptions console;
    Opponent::Strategy strategy = Opponent::Strategy::random;
    std::string complaint;
};
