#include "cards/CardPile.h"

#include <cstdlib>
#include <utility>

CardPile::CardPile(std::int32_t size, bool isDeck) : isDeck_(isDeck) {
    if (!isDeck || size != capacity)
        return;
    for (Rank rank = 1; rank <= 13; ++rank)
        for (Suit suit = 0; suit <= 3; ++suit)
            slot(cardCount_++) = std::make_unique<Card>(rank, suit);
}

const Card* CardPile::cardAt(int i) const {
    if (i < 0 || i >= cardCount_)
        return nullptr;
    return slot(i).get();
}

void CardPile::add(std::unique_ptr<Card>&& card) {
    if (!card || cardCount_ >= capacity)
        return;
    slot(cardCount_++) = std::move(card);
}

std::unique_ptr<Card> CardPile::drawTop() {
    if (cardCount_ <= 0)
        return nullptr;
    return std::move(slot(--cardCount_));
}

std::unique_ptr<Card> CardPile::removeRank(Rank rank) {
    for (int i = 0; i < cardCount_; ++i) {
        if (slot(i)->rank() != rank)
            continue;
        std::unique_ptr<Card> found = std::move(slot(i));
        --cardCount_;
        if (i != cardCount_)
            slot(i) = std::move(slot(cardCount_));
        sortByRank();
        return found;
    }
    return nullptr;
}

std::unique_ptr<Card> CardPile::removeByName(const std::string& name) {
    const Rank rank = Card::rankNamed(name);
    if (rank == 0)
        return nullptr;
    return removeRank(rank);
}

const Card* CardPile::randomCard() const {
    if (cardCount_ <= 0)
        return nullptr;
    return slot(std::rand() % cardCount_).get();
}

const Card* CardPile::findByName(const std::string& name) const {
    for (int i = 0; i < cardCount_; ++i)
        if (slot(i)->name() == name)
            return slot(i).get();
    return nullptr;
}

std::int32_t CardPile::countByName(const std::string& name) const {
    std::int32_t count = 0;
    for (int i = 0; i < cardCount_; ++i)
        if (slot(i)->name() == name)
            ++count;
    return count;
}

void CardPile::shuffle(std::int32_t passes, std::uint32_t seed) {
    std::srand(seed);
    // The partner is drawn strictly below the position, so one pass moves every card; on a pile
    // that is not full only the held slots take part.
    for (std::int32_t pass = 0; pass < passes; ++pass)
        for (int p = cardCount_ - 1; p >= 1; --p)
            std::swap(slot(p), slot(std::rand() % p));
}

void CardPile::sortByRank() {
    // A bubble sort: stable, so cards of one rank keep their order. A pass without a swap finds
    // the pile in order, as it mostly is already, and no later pass would change it.
    bool swapped = true;
    for (int i = 0; i < cardCount_ - 1 && swapped; ++i) {
        swapped = false;
        for (int k = cardCount_ - 1; k >= i + 1; --k)
            if (slot(k)->rank() < slot(k - 1)->rank()) {
                std::swap(slot(k), slot(k - 1));
                swapped = true;
            }
    }
}
