#pragma once

#include "cards/CardPile.h"

#include <cstdint>
#include <memory>

// One side of the table: a hand and the books laid down so far, which are the side's score.
class Player {
public:
    Player() : hand_(std::make_unique<CardPile>(0, false)) {}

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    CardPile& hand() { return *hand_; }
    const CardPile& hand() const { return *hand_; }

    std::int32_t books() const { return books_; }
    void addBook() { ++books_; }

    // Moves the deck's top card into the hand; the card, or null when the deck is empty.
    const Card* drawFrom(CardPile& deck);

private:
    std::unique_ptr<CardPile> hand_;
    std::int32_t books_ = 0;
};
