#pragma once

#include "cards/Card.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CardPile;
class Game;

// A table dealt by hand for the turn loop's tests: every card is taken out of the game's deck,
// then the hands and the deck are given the cards named, and the cards not named stay out of play.
// Cards are named by codes: "10H" is the ten of hearts, "AS" the ace of spades.
class ArrangedTable {
public:
    static constexpr const char* suitLetters = "SCHD";

    // The white-space separated words of a text.
    static std::vector<std::string> words(const std::string& text);
    static std::pair<Rank, Suit> cardOf(const std::string& code);

    explicit ArrangedTable(Game& game);

    // Each a list of codes; the deck's first card named ends on top. A card named twice fails the
    // test. The computer is then told its hand, as a deal tells it.
    void deal(const std::string& player, const std::string& computer, const std::string& deck);

private:
    void give(CardPile& pile, const std::vector<std::string>& codes);

    Game* game;
    std::map<std::pair<Rank, Suit>, std::unique_ptr<Card>> outOfPlay;
};
