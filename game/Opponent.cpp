#include "game/Opponent.h"

#include "cards/CardPile.h"

#include <cstdlib>
#include <vector>

namespace {

struct HeldRank {
    std::string name;
    int count = 0;
};

// The ranks of the hand in rank order, whatever order its slots are in, so that a tie is broken
// the same way for the same cards.
std::vector<HeldRank> ranksHeld(const CardPile& hand) {
    std::map<Rank, HeldRank> byRank;
    for (int i = 0; i < hand.cardCount(); ++i) {
        const Card* card = hand.cardAt(i);
        ++byRank.try_emplace(card->rank(), HeldRank{card->name()}).first->second.count;
    }
    std::vector<HeldRank> ranks;
    for (auto& [rank, held] : byRank)
        ranks.push_back(std::move(held));
    return ranks;
}

// Of the ranks that the test admits, the one held most; empty when it admits none.
template <typename Admits> std::string mostHeld(const std::vector<HeldRank>& ranks, Admits admits) {
    int most = 0;
    std::vector<const std::string*> tied;
    for (const HeldRank& rank : ranks) {
        if (!admits(rank.name) || rank.count < most)
            continue;
        if (rank.count > most)
            tied.clear();
        most = rank.count;
        tied.push_back(&rank.name);
    }
    if (tied.empty())
        return {};
    // The generator is drawn from only for a real tie.
    if (tied.size() == 1)
        return *tied.front();
    return *tied[static_cast<std::size_t>(std::rand()) % tied.size()];
}

} // namespace

std::string Opponent::choose(const CardPile& hand) const {
    if (hand.cardCount() == 0)
        return {};
    if (strategy_ == Strategy::memory) {
        std::string name = chooseFromMemory(hand);
        if (!name.empty())
            return name;
    }
    return hand.randomCard()->name();
}

std::string Opponent::chooseFromMemory(const CardPile& hand) const {
    const auto known = [this](const std::string& name, Known fact) {
        const auto found = person.find(name);
        return found != person.end() && found->second == fact;
    };
    const std::vector<HeldRank> ranks = ranksHeld(hand);
    std::string name =
        mostHeld(ranks, [&](const std::string& rank) { return known(rank, Known::holds); });
    if (name.empty())
        name = mostHeld(ranks, [&](const std::string& rank) { return !known(rank, Known::lacks); });
    return name;
}

void Opponent::personAsked(const std::string& name) {
    person[name] = Known::holds;
}

void Opponent::computerGave(const std::string& name) {
    person[name] = Known::holds;
}

void Opponent::personGave(const std::string& name) {
    person.erase(name);
}

void Opponent::personRefused(const std::string& name) {
    person[name] = Known::lacks;
}

// The card drawn is not shown, so every rank the person was known to lack may be back.
void Opponent::personDrew() {
    std::erase_if(person, [](const auto& fact) { return fact.second == Known::lacks; });
}

void Opponent::bookLaid(const std::string& name) {
    person.erase(name);
}
