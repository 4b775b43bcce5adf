/*
 * Turns a card's numbers into characters and words, and words back into ranks. One constant table
 * holds the wording; wordsOf is the single way into it and guards the range, so the look-ups by
 * rank need no check of their own. The views they hand out point at string literals and stay valid
 * for the whole run. The reverse look-ups walk ranks 1 to 13 through the same accessors and answer
 * 0 for no match.
 */
#include "cards/Card.h"

#include <array>
#include <cstddef>

namespace {

struct RankWords {
    std::string_view name, spoken, plural, article;
};

// Row order is rank order, since wordsOf reads row rank - 1: rank 11 reads row 10, the jack.
constexpr std::array<RankWords, 13> rankWords = {{
    {"A", "ace", "aces", "an"},
    {"2", "2", "2s", "a"},
    {"3", "3", "3s", "a"},
    {"4", "4", "4s", "a"},
    {"5", "5", "5s", "a"},
    {"6", "6", "6s", "a"},
    {"7", "7", "7s", "a"},
    {"8", "8", "8s", "an"},
    {"9", "9", "9s", "a"},
    {"10", "10", "10s", "a"},
    {"J", "jack", "jacks", "a"},
    {"Q", "queen", "queens", "a"},
    {"K", "king", "kings", "a"},
}};

// The words of one of the thirteen ranks; all empty for any other.
const RankWords& wordsOf(Rank rank) {
    static constexpr RankWords none{};
    if (rank < 1 || rank > 13)
        return none;
    return rankWords[static_cast<std::size_t>(rank - 1)];
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds the first text alone, so the second must already be in lower case.
bool equalInAnyCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowerCase(text[i]) != lower[i])
            return false;
    return true;
}

} // namespace

std::string Card::name() const {
    return std::string(nameOf(rank_));
}

std::uint8_t Card::rankGlyph() const {
    // Tested before the general case, which would take the '1' of "10".
    if (rank_ == 10)
        return '0';
    // The range test keeps front() off the empty name of any other rank, where it would be
    // undefined.
    if (rank_ >= 1 && rank_ <= 13)
        return static_cast<std::uint8_t>(nameOf(rank_).front());
    // Unsigned arithmetic keeps the low 8 bits of any rank without overflow.
    return static_cast<std::uint8_t>(48u + static_cast<std::uint32_t>(rank_));
}

std::uint8_t Card::suitGlyph() const {
    switch (suit_) {
    case 0:
        return 6;
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

std::string_view Card::nameOf(Rank rank) {
    return wordsOf(rank).name;
}

std::string_view Card::spokenName(Rank rank) {
    return wordsOf(rank).spoken;
}

std::string_view Card::spokenPlural(Rank rank) {
    return wordsOf(rank).plural;
}

std::string_view Card::spokenArticle(Rank rank) {
    return wordsOf(rank).article;
}

Rank Card::rankNamed(std::string_view name) {
    for (Rank rank = 1; rank <= 13; ++rank)
        if (!name.empty() && name == nameOf(rank))
            return rank;
    return 0;
}

Rank Card::rankSpoken(std::string_view word) {
    for (Rank rank = 1; rank <= 13; ++rank)
        if (!word.empty() && equalInAnyCase(word, spokenName(rank)))
            return rank;
    return 0;
}
