#include "game/Opponent.h"

#include "cards/CardPile.h"
#include "game/PersonBelief.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr int cardsInBook = 4;
// A chance above this is taken as certain, so that rounding never hides a sure rank.
constexpr double sure = 0.999;
// Chances closer than this are taken as equal: the belief's weights are rounded as they are
// added up in different orders, and a tie must go the same way whatever the rounding.
constexpr double alike = 1e-6;

struct HeldRank {
    Rank rank = 0;
    std::string name;
    int count = 0;
};

// The ranks of the hand in rank order, whatever order its slots are in, so that a tie is broken
// the same way for the same cards.
std::vector<HeldRank> ranksHeld(const CardPile& hand) {
    std::map<Rank, HeldRank> byRank;
    for (int i = 0; i < hand.cardCount(); ++i) {
        const Card* card = hand.cardAt(i);
        ++byRank.try_emplace(card->rank(), HeldRank{card->rank(), card->name()})
              .first->second.count;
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

// Of the ranks the person holds with a chance above the least, the one held most, then the one
// the person more likely holds, then the lowest; none when no rank is that likely.
const HeldRank* likeliest(const std::vector<HeldRank>& ranks,
                          const std::array<double, PersonBelief::ranks>& chances, double least) {
    const HeldRank* best = nullptr;
    double bestChance = 0;
    for (const HeldRank& rank : ranks) {
        const double chance = chances[static_cast<std::size_t>(rank.rank - 1)];
        if (chance <= least)
            continue;
        if (best == nullptr || rank.count > best->count ||
            (rank.count == best->count && chance > bestChance + alike)) {
            best = &rank;
            bestChance = chance;
        }
    }
    return best;
}

Rank rankNamed(const std::string& name) {
    for (Rank rank = 1; rank <= PersonBelief::ranks; ++rank)
        if (Card(rank, 0).name() == name)
            return rank;
    return 0;
}

} // namespace

Opponent::Opponent(Strategy strategy) : strategy_(strategy) {}

Opponent::~Opponent() = default;

std::string Opponent::choose(const CardPile& hand) const {
    if (hand.cardCount() == 0)
        return {};
    std::string name;
    if (strategy_ == Strategy::memory)
        name = chooseFromMemory(hand);
    else if (strategy_ == Strategy::expert)
        name = chooseFromBelief(hand);
    return name.empty() ? hand.randomCard()->name() : name;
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

// Four of a rank are laid down whatever the person answers, so they are asked for first.
std::string Opponent::chooseFromBelief(const CardPile& hand) const {
    const std::vector<HeldRank> ranks = ranksHeld(hand);
    for (const HeldRank& rank : ranks)
        if (rank.count == cardsInBook)
            return rank.name;
    if (!belief)
        return {};
    const std::array<double, PersonBelief::ranks> chances = belief->chancesOfHolding();
    const HeldRank* chosen = likeliest(ranks, chances, sure);
    if (chosen == nullptr)
        chosen = likeliest(ranks, chances, 0);
    return chosen == nullptr ? std::string() : chosen->name;
}

void Opponent::dealt(const CardPile& hand, int personCards) {
    if (strategy_ != Strategy::expert)
        return;
    PersonBelief::Counts unseen;
    unseen.fill(cardsInBook);
    for (int i = 0; i < hand.cardCount(); ++i)
        --unseen[static_cast<std::size_t>(hand.cardAt(i)->rank() - 1)];
    belief = std::make_unique<PersonBelief>(unseen, personCards);
}

void Opponent::personAsked(const std::string& name) {
    person[name] = Known::holds;
    personAsk = rankNamed(name);
    if (belief)
        belief->personAsked(personAsk);
}

void Opponent::computerGave(const std::string& name, int count) {
    person[name] = Known::holds;
    if (belief)
        belief->computerGave(rankNamed(name), count);
}

// The person gave every card of the rank, so holds none until the next draw.
void Opponent::personGave(const std::string& name, int count) {
    person[name] = Known::lacks;
    if (belief)
        belief->personGave(rankNamed(name), count);
}

void Opponent::personRefused(const std::string& name) {
    person[name] = Known::lacks;
    if (belief)
        belief->personRefused(rankNamed(name));
}

// The card drawn is not shown, so every rank the person was known to lack may be back.
void Opponent::personDrew(bool ofRankAsked) {
    std::erase_if(person, [](const auto& fact) { return fact.second == Known::lacks; });
    personDraw = ofRankAsked ? Draw::ofRankAsked : Draw::ofAnotherRank;
}

void Opponent::computerDrew(const std::string& name) {
    if (belief)
        belief->computerDrew(rankNamed(name));
}

void Opponent::bookLaid(const std::string& name) {
    person.erase(name);
    books.push_back(rankNamed(name));
}

void Opponent::turnEnded() {
    if (belief)
        tellBeliefOfTurn();
    personAsk = 0;
    personDraw = Draw::none;
    books.clear();
}

// A book of another rank than the one asked for, laid in the person's turn, is the rank the card
// drawn made four of.
void Opponent::tellBeliefOfTurn() {
    if (personDraw == Draw::ofRankAsked) {
        belief->personDrewAsked(personAsk);
    } else if (personDraw == Draw::ofAnotherRank) {
        Rank completed = 0;
        for (Rank book : books)
            if (book != personAsk)
                completed = book;
        belief->personDrewOther(personAsk, completed);
    }
    for (Rank book : books)
        belief->bookLaid(book);
    if (personAsk != 0)
        belief->personTurnEnded(personAsk);
}
