// Arbitrary bytes as a command line: the first byte says whether the program has the quit
// command, and the rest, split at zero bytes, are the arguments. Whatever the line, the program
// plays and says nothing, or says one thing, the usage or the version on standard output with
// status 0, or a mistake and the hint on standard error with status 2; the same every time it is
// asked. And a deal number given in any of the option's forms is the deal played.

#include "game/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* program = "askcards";
constexpr std::size_t mostArguments = 16;

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Answer {
    int status;
    std::string out, errors;
};

Answer answerOf(const CommandLine& line) {
    std::ostringstream out, errors;
    const int status = line.answer(out, errors);
    return {status, out.str(), errors.str()};
}

CommandLine lineOf(bool quitCommand, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{program};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return CommandLine(program, quitCommand, static_cast<int>(argv.size() - 1), argv.data());
}

void checkAnswer(const CommandLine& line) {
    const Answer answer = answerOf(line);
    const Answer again = answerOf(line);
    if (answer.status != again.status || answer.out != again.out || answer.errors != again.errors)
        fail("asked twice, the line answers differently");
    if (line.playsGame()) {
        if (answer.status != 0 || !answer.out.empty() || !answer.errors.empty())
            fail("a line that plays says something");
    } else if (answer.status == 0) {
        if (answer.out.empty() || !answer.errors.empty())
            fail("help or version, but not on standard output alone");
    } else if (answer.status != CommandLine::usageMistake || !answer.out.empty() ||
               !answer.errors.starts_with(std::string(program) + ": ") ||
               !answer.errors.ends_with("Try 'askcards --help'.\n")) {
        fail("a mistake not told as one");
    }
}

// The number the line's bytes make, in each form of the deal option.
void checkDeal(bool quitCommand, std::uint32_t deal) {
    const std::string number = std::to_string(deal);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--deal", number},
                                                      {"--deal=" + number},
                                                      {"--de=" + number},
                                                      {"-d", number},
                                                      {"-d" + number}}) {
        const CommandLine line = lineOf(quitCommand, arguments);
        if (!line.playsGame() || line.dealNumber() != deal)
            fail("a deal number given is not the deal played");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool quitCommand = (data[0] & 1) != 0;
    std::vector<std::string> arguments(1);
    for (std::size_t i = 1; i < size && arguments.size() <= mostArguments; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    checkAnswer(lineOf(quitCommand, arguments));
    if (size >= 5)
        checkDeal(quitCommand, static_cast<std::uint32_t>(data[1]) |
                                   static_cast<std::uint32_t>(data[2]) << 8 |
                                   static_cast<std::uint32_t>(data[3]) << 16 |
                                   static_cast<std::uint32_t>(data[4]) << 24);
    return 0;
}
