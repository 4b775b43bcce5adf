#include "game/TableLines.h"

#include <cstddef>

namespace {

constexpr int ranks = 13;

// How many cards of each rank the hand holds, at the rank's number; every card in play has one
// of the thirteen ranks, so the hand is counted rank by rank rather than sorted.
std::array<int, ranks + 1> heldByRank(const CardPile& hand) {
    std::array<int, ranks + 1> held{};
    for (int i = 0; i < hand.cardCount(); ++i) {
        const Rank rank = hand.cardAt(i)->rank();
        ++held[rank >= 1 && rank <= ranks ? static_cast<std::size_t>(rank) : 0];
    }
    return held;
}

// In rank order, as the table shows the hand, each rank as often as it is held, or once; the
// suits play no part in asking.
std::string spokenRanks(const CardPile& hand, bool eachOnce) {
    const std::array<int, ranks + 1> held = heldByRank(hand);
    std::string text;
    for (std::size_t rank = 1; rank < held.size(); ++rank) {
        const int times = eachOnce && held[rank] > 0 ? 1 : held[rank];
        for (int n = 0; n < times; ++n) {
            text += text.empty() ? "" : " ";
            text += Card::spokenName(static_cast<Rank>(rank));
        }
    }
    return text;
}

std::string handLine(const CardPile& hand) {
    return "Player's Hand: " + (hand.cardCount() == 0 ? "(none)" : spokenRanks(hand, false)) + "\n";
}

std::string computerLine(int held) {
    return "Computer's Hand: " + std::to_string(held) + (held == 1 ? " card\n" : " cards\n");
}

std::string scoreLine(int playerBooks, int computerBooks) {
    return "Score: Player " + std::to_string(playerBooks) + ", Computer " +
           std::to_string(computerBooks) + "\n";
}

} // namespace

TableLines::Lines TableLines::of(const Player& player, const Player& computer,
                                 const CardPile& deck) {
    return {handLine(player.hand()), computerLine(computer.hand().cardCount()),
            "Remaining Cards: " + std::to_string(deck.cardCount()) + "\n",
            scoreLine(player.books(), computer.books())};
}

std::string TableLines::ranksHeld(const CardPile& hand) {
    return spokenRanks(hand, true);
}

std::string TableLines::all(const Player& player, const Player& computer, const CardPile& deck) {
    lastTold = of(player, computer, deck);
    std::string text;
    for (const std::string& line : lastTold)
        text += line;
    return text;
}

std::string TableLines::changed(const Player& player, const Player& computer,
                                const CardPile& deck) {
    const Lines now = of(player, computer, deck);
    std::string text;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != lastTold[i])
            text += now[i];
        lastTold[i] = now[i];
    }
    return text;
}
