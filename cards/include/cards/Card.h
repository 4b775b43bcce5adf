#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using Rank = std::int32_t; // 1 ace, 2 to 10, 11 jack, 12 queen, 13 king
using Suit = std::int32_t; // 0 spades, 1 clubs, 2 hearts, 3 diamonds

// One playing card. Made once, when the deck is built, and handled by reference from then on.
//
// Each rank has one name, the word a player asks with and the table shows, and the words it is
// told with in the lines, for a listener: a letter alone would be spelt out ("A" even read as the
// article), so the lines say "ace", "jack", "queen" and "king"; the numbers stay digits.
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

    // Each empty for a rank that is not one of the thirteen.
    static std::string_view nameOf(Rank rank);
    // "ace", "2" to "10", "jack", "queen", "king".
    static std::string_view spokenName(Rank rank);
    // More than one card of the rank: "aces", "2s" to "10s", "jacks", "queens", "kings".
    static std::string_view spokenPlural(Rank rank);
    // The article that goes before the spoken name: "an" before "ace" and "8", else "a".
    static std::string_view spokenArticle(Rank rank);

    // The rank that the text names exactly, as nameOf gives it; 0 when it names none.
    static Rank rankNamed(std::string_view name);
    // The rank that the text speaks, as spokenName gives it, in any case ("queen", "Queen",
    // "QUEEN"); 0 when it speaks none.
    static Rank rankSpoken(std::string_view word);

private:
    Suit suit_;
    Rank rank_;
};
