// What drawing costs in instructions, as callgrind counts them: whole games of the program on an
// 80 x 25 pseudo-terminal (deals 1 to 5, answered with the rank held most often at every
// question and a key at every message; every instruction of the process, start-up included), and
// the frames that change only the message line of a table already shown (the Screen's flush and
// the console's send, on a pseudo-terminal of 80 x 25, counted by callgrind's collection toggled
// on in them alone).
//
// Built with the tests, run by hand under nothing: it runs valgrind itself and prints
//     whole game, deal N: ... instructions
//     whole game, median of deals 1-5: ...
//     message-only frame: ... instructions
// ASKCARDS_BENCHMARK_PROGRAM names another build of the program to play (the play preset's, say).
// ASKCARDS_BENCHMARK_KEEP, set to anything, keeps callgrind's files for callgrind_annotate and
// says where they are.

#include "game/Game.h"
#include "screen/Console.h"
#include "screen/Screen.h"
#include "screen/TableSize.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int deals = 5;
constexpr int stopLimit = 2000;
constexpr int messageFrames = 200;
constexpr const char* valgrind = "/usr/bin/valgrind";
constexpr const char* frameFlag = "--message-frames";
// Valgrind's start is slow; a stop may take this long to come.
constexpr PtyTerminal::Milliseconds slowStop{60000};

std::string program() {
    const char* other = std::getenv("ASKCARDS_BENCHMARK_PROGRAM");
    return other != nullptr ? other : ASKCARDS_PROGRAM;
}

std::string countFile() {
    char name[] = "/tmp/askcards-frame-cost-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("no temporary file");
    ::close(fd);
    return name;
}

// The instructions a callgrind output file counts: those collected, or all of them.
// The file is removed once read, unless it is to be kept.
double instructionsIn(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("summary: ", 0) != 0 && line.rfind("totals: ", 0) != 0)
            continue;
        const double count = std::stod(line.substr(line.find(' ') + 1));
        if (std::getenv("ASKCARDS_BENCHMARK_KEEP") != nullptr)
            std::printf("(counted in %s)\n", path.c_str());
        else
            std::remove(path.c_str());
        return count;
    }
    throw std::runtime_error("no count in " + path);
}

std::vector<std::string> underCallgrind(const std::string& out, std::vector<std::string> args) {
    std::vector<std::string> argv = {valgrind, "-q", "--tool=callgrind",
                                     "--callgrind-out-file=" + out};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string answerFor(const PtyTerminal& terminal) {
    std::string rank = heldRank(terminal);
    for (char& c : rank)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rank + "\n";
}

double wholeGame(int deal) {
    const std::string out = countFile();
    PtyTerminal::Options options;
    options.argv = underCallgrind(out, {program(), "--deal", std::to_string(deal)});
    options.environment.emplace_back("TERM", "xterm-256color");
    PtyTerminal terminal(options);
    std::size_t mark = 0;
    for (int stops = 0; stops < stopLimit; ++stops) {
        const Stop stop = waitForStop(terminal, mark, slowStop);
        if (stop == Stop::End)
            break;
        if (stop == Stop::Timeout)
            throw std::runtime_error("the game stopped answering:\n" + terminal.screenText());
        mark = terminal.bytesReceived();
        terminal.send(stop == Stop::KeyWait ? "k" : answerFor(terminal));
    }
    if (!terminal.waitForExit(slowStop))
        throw std::runtime_error("the game did not end");
    return instructionsIn(out);
}

void drain(int master) {
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
}

// What the game does to tell a message: the text over the message line, then the frame sent.
[[gnu::noinline]] void messageFrame(Screen& screen, Console& console, int frame) {
    screen.putText(frame % 2 == 0 ? "You asked for a 7 and got one.  "
                                  : "The computer asks for your Kings.",
                   0, messageRow, 15);
    screen.flush();
    console.sendPending();
}

// The table of deal 1 shown whole, then message after message over it.
int showMessages() {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_col = table::columns;
    size.ws_row = table::rows;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        return EXIT_FAILURE;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    Console console(slave, slave);
    Game game(true, std::make_unique<Screen>(console));
    game.startUp(1);
    game.screen().clear();
    game.drawTable();
    game.screen().flush();
    console.sendPending();
    drain(master);
    for (int frame = 0; frame < messageFrames; ++frame) {
        messageFrame(game.screen(), console, frame);
        drain(master);
    }
    return EXIT_SUCCESS;
}

double messageFrameCost(const char* self) {
    const std::string out = countFile();
    std::vector<std::string> args =
        underCallgrind(out, {"--toggle-collect=*messageFrame*", self, frameFlag});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Valgrind's notes on the pseudo-terminal's calls are no part of the figures.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0)
        throw std::runtime_error("the frames could not be counted");
    return instructionsIn(out) / messageFrames;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == frameFlag)
        return showMessages();
    std::vector<double> games;
    for (int deal = 1; deal <= deals; ++deal) {
        games.push_back(wholeGame(deal));
        std::printf("whole game, deal %d: %.0f instructions\n", deal, games.back());
    }
    std::printf("whole game, median of deals 1-%d: %.0f instructions\n", deals, median(games));
    std::printf("message-only frame: %.0f instructions\n", messageFrameCost(argv[0]));
    return EXIT_SUCCESS;
}
