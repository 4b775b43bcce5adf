#pragma once

// Plays a game turn by turn through the scripted console and checks after every turn what no turn
// may break, whatever was typed: every card is where the rules can have put it, nothing is lost,
// copied or booked twice, the scores only rise, and the side that moves next is the one the rules
// name. It reads the words asked and the messages shown from the scripted console's transcript.

#include "game/Game.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class Card;

class TableInvariants {
public:
    // No game lasts longer. Every turn that is played out is a draw (at most the 38 cards left
    // after the deal), a hand-over (one for each rank split between the hands: at most 13 at the
    // deal and one more per draw) or, with the deck empty, the book of the rank asked for (at most
    // 13); one more turn may end the game by the quit command or the end of input.
    static constexpr int turnBound = 38 + (13 + 38) + 13 + 1;

    // Takes the table as it stands right after the deal: all 52 cards in the hands and the deck.
    TableInvariants(Game& game, bool quitCommand);

    // Plays one turn; the faults it showed, one line each, none when the table is sound.
    std::vector<std::string> playTurn();

    // Writes the result line; the faults in it and in the table it is shown under.
    std::vector<std::string> showResult();

    int turnsPlayed() const { return turns; }

    // A card as it was seen: a card of a book is deleted during the turn that lays it, so what the
    // turn started with is read from here, never through the pointer.
    struct Seen {
        const Card* card;
        int rank, suit;
        std::string name;
        bool operator==(const Seen&) const = default;
    };

    // The table at one moment.
    struct Table {
        std::array<std::vector<Seen>, 2> hands; // the person's, then the computer's; in slot order
        std::vector<Seen> deck;                 // bottom first
        std::array<int, 2> books{};
        Game::Side turn = Game::Side::player;
        bool over = false;
        std::size_t transcriptLength = 0;
    };

private:
    Table look() const;
    void checkCards(const Table& table, std::vector<std::string>& faults) const;
    void checkTurn(const Table& before, const Table& after, std::vector<std::string>& faults);

    Game& game;
    const bool quitCommand;
    // The card of each rank and suit as the deck was built, slot (rank - 1) * 4 + suit.
    std::array<const Card*, 52> identity{};
    std::vector<std::string> startFaults;
    std::string drawnName;
    int turns = 0;
};
