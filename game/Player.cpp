#include "game/Player.h"

const Card* Player::drawFrom(CardPile& deck) {
    const std::int32_t before = hand_->cardCount();
    hand_->add(deck.drawTop());
    // The card drawn is the hand's top; an empty deck gives none.
    return hand_->cardCount() > before ? hand_->cardAt(before) : nullptr;
}
