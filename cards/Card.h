#pragma once

#include <cstdint>
#include <string>

using Rank = std::int32_t; // 1 ace, 2 to 10, 11 jack, 12 queen, 13 king
using Suit = std::int32_t; // 0 spades, 1 clubs, 2 hearts, 3 diamonds

// One playing card. Made once, when the deck is built, and handled by reference from then on.
class Card {
public:
    Card(Rank rank, Suit suit) : suit_(suit), rank_(rank) {}

    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    Rank rank() const { return rank_; }
    Suit suit() const { return suit_; }

    // The rank's name, the word a player asks with: "A", "2" to "10", "J", "Q", "K"; empty for a
    // rank that is not one of the thirteen.
    std::string name() const;

    // One code page 437 character for the rank; the ten is '0', so that every rank fits a cell.
    std::uint8_t rankGlyph() const;

    // The code page 437 suit symbol: 6 spade, 5 club, 3 heart, 4 diamond; 0 for no suit.
    std::uint8_t suitGlyph() const;

    bool isRed() const { return suit_ == 2 || suit_ == 3; }

private:
    Suit suit_;
    Rank rank_;
};
