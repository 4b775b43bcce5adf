#pragma once

#include "cards/Card.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// How many cards of each rank the person may hold, worked out from what the computer has seen and
// nothing else: every count of each rank that the person's hand could have, with its probability.
// The cards the computer has not seen (those neither in its hand nor laid down in books) lie in
// the person's hand and the deck as a shuffle left them, so a hand is as likely as the ways its
// cards can be picked from them. Each event then drops the hands it rules out and moves the rest
// on as the event moved the person's; hands that end up alike are counted as one.
class PersonBelief {
public:
    static constexpr int ranks = 13;
    // A number for each rank, the ace first.
    using Counts = std::array<int, ranks>;
    using Chances = std::array<double, ranks>;
    // A hand as a number: its count of each rank as a digit in base five, the ace's the lowest.
    using Hand = std::uint32_t;

    // unseen: the cards of each rank that are in the person's hand or the deck, of which the
    // person holds personCards.
    PersonBelief(const Counts& unseen, int personCards);

    // The person asked for the rank, so holds at least one.
    void personAsked(Rank rank);
    // The computer handed the person its count cards of the rank.
    void computerGave(Rank rank, int count);
    // The person handed over count cards of the rank, all that the hand held.
    void personGave(Rank rank, int count);
    // The person held none of the rank asked for.
    void personRefused(Rank rank);
    // The person drew a card of the rank asked for.
    void personDrewAsked(Rank asked);
    // The person drew a card of another rank than the one asked for. completed: the rank of the
    // book that card made, which the person lays down at the end of the turn; 0 when it made none.
    void personDrewOther(Rank asked, Rank completed);
    // The computer drew a card of the rank from the deck.
    void computerDrew(Rank rank);
    // The four cards of the rank left play, from either hand.
    void bookLaid(Rank rank);
    // The person's turn is over with the books it laid already told: a hand with four of the
    // rank asked for would have laid them.
    void personTurnEnded(Rank asked);

    // The probability that the person holds at least one card of each rank.
    Chances chancesOfHolding() const;
    // The probability that the person holds exactly count cards of the rank.
    double chanceOfCount(Rank rank, int count) const;
    // How many different hands are still possible; none after a history that contradicts itself.
    std::size_t stateCount() const { return hands.size(); }
    // The memory the hands take, as far as it is reserved.
    std::size_t bytesHeld() const;

private:
    // Keeps the hands whose count of the rank at index the test admits, with their weights scaled
    // to sum to one.
    template <typename Admits> void keep(Admits admits, int index);
    void keepCount(int index, int count);
    // Weighs each hand by how many cards of the rank the deck holds beside it, and, with moved,
    // moves that card into the hand.
    void weighByDeck(int index, bool moved);
    // Multiplies each hand's weight by the factor weigh gives it, which may also change the hand;
    // a hand given no factor above zero is dropped, and the weights are scaled to sum to one.
    template <typename Weigh> void reweigh(Weigh weigh);
    // Changes every hand's count of the rank by the same number; the order stays.
    void add(int index, int count);
    // Scales the weights, which sum to total, to sum to one.
    void scaleToOne(double total);

    // The hands in increasing order, which every event keeps and a draw relies on; their
    // weights are kept apart, so that a hand takes eight bytes.
    std::vector<Hand> hands;
    std::vector<float> weights;
    Counts unseen_;
};
