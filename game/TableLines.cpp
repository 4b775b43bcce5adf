#include "game/TableLines.h"

#include <array>
#include <cstddef>

namespace {

constexpr int ranks = 13;
constexpr std::array<const char*, ranks + 1> rankNames = {"",  "A", "2", "3",  "4", "5", "6",
                                                          "7", "8", "9", "10", "J", "Q", "K"};

// In rank order, as the table shows the hand; the suits play no part in asking. Every card in
// play has one of the thirteen ranks, so the hand is counted rank by rank rather than sorted.
void appendRanks(std::string& text, const CardPile& hand) {
    if (hand.cardCount() == 0) {
        text += "(none)";
        return;
    }
    std::array<int, ranks + 1> held{};
    for (int i = 0; i < hand.cardCount(); ++i) {
        const Rank rank = hand.cardAt(i)->rank();
        ++held[rank >= 1 && rank <= ranks ? static_cast<std::size_t>(rank) : 0];
    }
    bool first = true;
    for (std::size_t rank = 1; rank < held.size(); ++rank)
        for (int n = 0; n < held[rank]; ++n) {
            text += first ? "" : " ";
            text += rankNames[rank];
            first = false;
        }
}

void appendCount(std::string& text, int count) {
    text += std::to_string(count);
}

} // namespace

std::string TableLines::of(const Player& player, const Player& computer, const CardPile& deck) {
    std::string text;
    text.reserve(160);
    text += "Player's Hand: ";
    appendRanks(text, player.hand());
    text += "\nComputer's Hand: ";
    const int held = computer.hand().cardCount();
    appendCount(text, held);
    text += held == 1 ? " card\nRemaining Cards: " : " cards\nRemaining Cards: ";
    appendCount(text, deck.cardCount());
    text += "\nScore: Player ";
    appendCount(text, player.books());
    text += ", Computer ";
    appendCount(text, computer.books());
    text += "\n";
    return text;
}

std::string TableLines::changedSinceLastTold(const Player& player, const Player& computer,
                                             const CardPile& deck) {
    std::string lines = of(player, computer, deck);
    if (lines == lastTold)
        return "";
    lastTold = lines;
    return lines;
}
