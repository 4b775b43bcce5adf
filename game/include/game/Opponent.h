#pragma once

#include "cards/Card.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CardPile;
class PersonBelief;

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
        // Weighs every hand the person could hold after what was seen, and asks for a rank the
        // person surely holds, else for one the person may hold.
        expert,
    };

    explicit Opponent(Strategy strategy);
    ~Opponent();

    Opponent(const Opponent&) = delete;
    Opponent& operator=(const Opponent&) = delete;

    // The rank to ask for, of which the hand holds at least one card; empty for an empty hand.
    // Random picks and ties come from the C library's generator, so that a numbered deal played
    // with the same answers is the same game.
    std::string choose(const CardPile& hand) const;

    // The cards were dealt: the computer's hand as it was dealt, and the person's number of cards.
    void dealt(const CardPile& hand, int personCards);
    // The person asked for the rank, so holds at least one card of it.
    void personAsked(const std::string& name);
    // The computer handed its count cards of the rank to the person.
    void computerGave(const std::string& name, int count);
    // The person handed every card of the rank to the computer, count of them.
    void personGave(const std::string& name, int count);
    // The person had no card of the rank the computer asked for.
    void personRefused(const std::string& name);
    // The person drew an unseen card, which may be of any rank; when it is of the rank asked for,
    // the person says so.
    void personDrew(bool ofRankAsked);
    // The computer drew a card of the rank.
    void computerDrew(const std::string& name);
    // The four cards of the rank left play.
    void bookLaid(const std::string& name);
    // The turn is over, its books laid.
    void turnEnded();

    // What the expert believes of the person's hand; null for the other computers, and before
    // the deal.
    const PersonBelief* personBelief() const { return belief.get(); }

private:
    enum class Known { holds, lacks };
    enum class Draw { none, ofRankAsked, ofAnotherRank };

    std::string chooseFromMemory(const CardPile& hand) const;
    std::string chooseFromBelief(const CardPile& hand) const;
    void tellBeliefOfTurn();

    const Strategy strategy_;
    // What the person is known to hold or to lack, by rank name; a rank not named is unknown.
    std::map<std::string, Known> person;
    // For the expert, from the deal on.
    std::unique_ptr<PersonBelief> belief;
    // The turn so far: the rank the person asked for (0 in the computer's turn), the person's
    // draw and the books laid. The draw is told to the belief once the books are known, since a
    // book laid says what the card drawn was.
    Rank personAsk = 0;
    Draw personDraw = Draw::none;
    std::vector<Rank> books;
};
