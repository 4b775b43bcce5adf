#include "game/CommandLine.h"
#include "game/Game.h"
#include "screen/Console.h"

#include <iostream>
#include <memory>

#ifndef ASKCARDS_QUIT_COMMAND
#error "the build says whether this program has the quit command"
#endif

int main(int argc, char** argv) {
    const CommandLine line(ASKCARDS_PROGRAM_NAME, ASKCARDS_QUIT_COMMAND != 0, argc, argv);
    if (!line.playsGame())
        return line.answer(std::cout, std::cerr);
    // The console takes the form the game is shown in as it is made, with the game's screen.
    ConsoleOptions options = line.consoleOptions();
    options.program = ASKCARDS_PROGRAM_NAME;
    Console::chooseOptions(options);
    auto game = std::make_unique<Game>(ASKCARDS_QUIT_COMMAND != 0, line.opponent());
    game->run(line.dealNumber());
    game.reset();
    return 0;
}
