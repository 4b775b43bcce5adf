#include "game/TableLines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// In rank order, as the table shows the hand; the suits play no part in asking.
std::string ranksOf(const CardPile& hand) {
    std::vector<std::pair<Rank, std::string>> ranks;
    for (int i = 0; i < hand.cardCount(); ++i)
        ranks.emplace_back(hand.cardAt(i)->rank(), hand.cardAt(i)->name());
    if (ranks.empty())
        return "(none)";
    std::stable_sort(ranks.begin(), ranks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [rank, name] : ranks)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

std::string cardsCounted(int count) {
    return std::to_string(count) + (count == 1 ? " card" : " cards");
}

} // namespace

std::string TableLines::of(const Player& player, const Player& computer, const CardPile& deck) {
    return "Player's Hand: " + ranksOf(player.hand()) + "\n" +
           "Computer's Hand: " + cardsCounted(computer.hand().cardCount()) + "\n" +
           "Remaining Cards: " + std::to_string(deck.cardCount()) + "\n" + "Score: Player " +
           std::to_string(player.books()) + ", Computer " + std::to_string(computer.books()) + "\n";
}

std::string TableLines::changedSinceLastTold(const Player& player, const Player& computer,
                                             const CardPile& deck) {
    std::string lines = of(player, computer, deck);
    if (lines == lastTold)
        return "";
    lastTold = lines;
    return lines;
}
