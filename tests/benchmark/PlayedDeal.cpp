/*
 * Plays a numbered deal turn by turn on the scripted console, typing the person's question before
 * the game runs and then handing the person the transcript, and reads the number of deals from the
 * command line.
 */
#include "tests/benchmark/PlayedDeal.h"

#include "tests/support/ScriptedConsole.h"

#include <charconv>
#include <chrono>
#include <string>
#include <string_view>

std::unique_ptr<Game> playDeal(std::uint32_t deal, PlayingPerson::Kind kind,
                               Opponent::Strategy strategy, const TurnWatch& watch) {
    scripted::reset();
    auto game = std::make_unique<Game>(true, strategy);
    game->startUp(deal);
    PlayingPerson person(kind, deal);
    while (!game->isOver()) {
        const bool personMoves = game->turn() == Game::Side::player;
        std::string asked;
        if (personMoves) {
            asked = person.choose(game->player().hand());
            scripted::type(asked + "\n");
        }
        // Marks where this turn's lines begin, so that the person does not take facts from earlier
        // turns again.
        const std::size_t seen = scripted::record().transcript.size();
        const auto start = std::chrono::steady_clock::now();
        game->playTurn();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        person.saw(scripted::record().transcript, seen, asked);
        watch(*game, personMoves, took.count());
    }
    return game;
}

bool readDeals(int argc, char** argv, std::uint32_t& deals) {
    if (argc < 2)
        return true;
    const std::string_view text = argv[1];
    // The whole argument has to be the number: 12x stops short of its end, and 0 parses but fails
    // the last test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), deals);
    return argc == 2 && error == std::errc() && end == text.data() + text.size() && deals > 0;
}
