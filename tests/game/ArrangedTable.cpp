/*
 * Empties a game's deck into a map that owns the cards, then moves those named by code into the
 * hands and the deck; each move erases the map entry, so a card can be dealt just once.
 */
#include "tests/game/ArrangedTable.h"

#include "game/Game.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

std::vector<std::string> ArrangedTable::words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;)
        all.push_back(word);
    return all;
}

std::pair<Rank, Suit> ArrangedTable::cardOf(const std::string& code) {
    const std::string rank = code.substr(0, code.size() - 1);
    // The letter's position in suitLetters becomes the suit's value, so that string must keep the
    // order of the enum: "10H" leaves "10" as the rank, and H gives 2.
    const Suit suit = static_cast<Suit>(std::string(suitLetters).find(code.back()));
    static const std::map<std::string, Rank> named = {{"A", 1}, {"J", 11}, {"Q", 12}, {"K", 13}};
    const auto face = named.find(rank);
    return {face != named.end() ? face->second : std::stoi(rank), suit};
}

ArrangedTable::ArrangedTable(Game& table) : game(&table) {
    while (std::unique_ptr<Card> card = game->deck().drawTop())
        outOfPlay[{card->rank(), card->suit()}] = std::move(card);
}

void ArrangedTable::deal(const std::string& player, const std::string& computer,
                         const std::string& deck) {
    give(game->player().hand(), words(player));
    give(game->computer().hand(), words(computer));
    std::vector<std::string> fromTheTop = words(deck);
    // The card added last ends on top, so "3C 7D" is added as 7D, then 3C.
    std::reverse(fromTheTop.begin(), fromTheTop.end());
    give(game->deck(), fromTheTop);
    game->tellDeal();
}

void ArrangedTable::give(CardPile& pile, const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
        auto card = outOfPlay.find(cardOf(code));
        ASSERT_NE(card, outOfPlay.end()) << code << " named twice";
        pile.add(std::move(card->second));
        outOfPlay.erase(card);
    }
}
