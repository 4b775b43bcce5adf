#pragma once

#include <map>
#include <string>

class CardPile;

// The computer's choice of the rank it asks for. The turn loop tells it what happens at the table
// that both sides see; it is never shown the person's hand or the deck, so it knows of the
// person's cards only what the person has given away.
class Opponent {
public:
    enum class Strategy {
        // The rank of a card picked at random from the hand, as the game has always played.
        random,
        // Asks first for a rank the person is known to hold, then for one the person is not known
        // to lack; at random only when every rank it holds is known to be missing over there.
        memory,
    };

    explicit Opponent(Strategy strategy) : strategy_(strategy) {}

    // The rank to ask for, of which the hand holds at least one card; empty for an empty hand.
    // Random picks and ties come from the C library's generator, so that a numbered deal played
    // with the same answers is the same game.
    std::string choose(const CardPile& hand) const;

    // The person asked for the rank, so holds at least one card of it.
    void personAsked(const std::string& name);
    // The computer handed its cards of the rank to the person.
    void computerGave(const std::string& name);
    // The person handed every card of the rank to the computer.
    void personGave(const std::string& name);
    // The person had no card of the rank the computer asked for.
    void personRefused(const std::string& name);
    // The person drew an unseen card, which may be of any rank.
    void personDrew();
    // The four cards of the rank left play.
    void bookLaid(const std::string& name);

private:
    enum class Known { holds, lacks };

    std::string chooseFromMemory(const CardPile& hand) const;

    const Strategy strategy_;
    // What the person is known to hold or to lack, by rank name; a rank not named is unknown.
    std::map<std::string, Known> person;
};
