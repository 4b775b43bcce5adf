#pragma once

#include "cards/Card.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// An ordered pile of at most 52 cards: the deck, or a side's hand. The last card held is the top.
// The pile owns the cards it holds; a card taken out passes to the caller.
class CardPile {
public:
    static constexpr int capacity = 52;

    // CardPile(52, true) is the full deck in its built order (ace of spades first, king of
    // diamonds on top); any other combination is an empty pile.
    CardPile(std::int32_t size, bool isDeck);

    CardPile(const CardPile&) = delete;
    CardPile& operator=(const CardPile&) = delete;

    std::int32_t cardCount() const { return cardCount_; }
    bool isDeck() const { return isDeck_; }

    // The card in slot i, or null outside 0..cardCount-1.
    const Card* cardAt(int i) const;

    // Puts the card on top. A null card is ignored; on a full pile the card stays with the caller.
    void add(std::unique_ptr<Card>&& card);

    // Takes the top card out; null on an empty pile.
    std::unique_ptr<Card> drawTop();

    // Takes the first card of the rank out and re-sorts the pile; null when it holds none.
    std::unique_ptr<Card> removeRank(Rank rank);

    // As removeRank, for the rank that the text names exactly ("A", "2" .. "10", "J", "Q", "K").
    std::unique_ptr<Card> removeByName(const std::string& name);

    // A card at a pseudo-random slot, left in the pile; null on an empty pile.
    const Card* randomCard() const;

    // The first card whose name equals the text, or null.
    const Card* findByName(const std::string& name) const;

    std::int32_t countByName(const std::string& name) const;

    // Reseeds the C library's generator with the seed, then permutes the held cards the given
    // number of times: one seed always gives one order, and the computer's later choices follow
    // from it too.
    void shuffle(std::int32_t passes, std::uint32_t seed);

    // Stable ascending sort by rank.
    void sortByRank();

private:
    // The slot at a position counted as the pile's counts are.
    std::unique_ptr<Card>& slot(int i) { return slots[static_cast<std::size_t>(i)]; }
    const std::unique_ptr<Card>& slot(int i) const { return slots[static_cast<std::size_t>(i)]; }

    std::array<std::unique_ptr<Card>, capacity> slots;
    std::int32_t cardCount_ = 0;
    bool isDeck_;
};
