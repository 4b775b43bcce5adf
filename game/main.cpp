#include "game/Game.h"

#include <memory>

#ifndef ASKCARDS_QUIT_COMMAND
#error "the build says whether this program has the quit command"
#endif

int main() {
    auto game = std::make_unique<Game>(ASKCARDS_QUIT_COMMAND != 0);
    game->run();
    game.reset();
    return 0;
}
