#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

class CardPile;

// A person for the computers to be measured against, who chooses from their own hand and from
// what the game showed, with a generator of their own seeded by the deal, so that their choices
// do not disturb the computer's and are the same against every computer.
class PlayingPerson {
public:
    enum class Kind {
        // Asks for the rank of a card picked at random from the hand.
        randomCard,
        // Remembers what the computer gave away: a rank it asked for, or was handed, it holds
        // until it hands the rank over; a rank it did not have, it lacks until it next draws.
        // Asks for a rank the computer is known to hold, else for one it is not known to lack,
        // the one held most of in either case, and only else for a random card's rank. A rank
        // the computer handed over is forgotten, not known lacking, as the remembering computer
        // played at first: it is the person the computers have been measured against from the
        // start.
        remembering,
    };

    PlayingPerson(Kind kind, std::uint32_t deal) : kind_(kind), random(deal) {}

    std::string choose(const CardPile& hand);
    // What the game showed in the turn just played: the lines of the transcript from `from` on,
    // after the person asked for the rank, or after the computer asked when it is empty.
    void saw(const std::vector<std::string>& transcript, std::size_t from,
             const std::string& asked);

private:
    enum class Known { holds, lacks };

    std::string randomCardRank(const CardPile& hand);
    // Of the ranks held whose fact is (or, with `is` false, is not) the one named, the one held
    // most, ties picked at random; empty when there is none.
    std::string mostHeld(const std::map<std::string, int>& held, Known fact, bool is);

    Kind kind_;
    std::mt19937 random;
    std::map<std::string, Known> computer;
};
