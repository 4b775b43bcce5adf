#include "game/Player.h"

const Card* Player::drawFrom(CardPile& deck) {
    std::unique_ptr<Card> card = deck.drawTop();
    const Card* drawn = card.get();
    hand_->add(std::move(card));
    return drawn;
}
