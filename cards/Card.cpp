/*
 * Works out a card's typed name and its one-byte drawing characters from the stored rank and suit
 * on each call, so the card itself keeps no text.
 */
#include "cards/Card.h"

namespace {

// Indexed by rank minus 11, so the order matters: rank 12 reads index 1, 'Q'. Both readers check
// for 11 to 13 first.
constexpr char faceLetters[] = {'J', 'Q', 'K'};

} // namespace

std::string Card::name() const {
    if (rank_ == 1)
        return "A";
    if (rank_ >= 2 && rank_ <= 10)
        return std::to_string(rank_);
    if (rank_ >= 11 && rank_ <= 13)
        return std::string(1, faceLetters[rank_ - 11]);
    return "";
}

std::uint8_t Card::rankGlyph() const {
    if (rank_ == 1)
        return 'A';
    if (rank_ >= 11 && rank_ <= 13)
        return static_cast<std::uint8_t>(faceLetters[rank_ - 11]);
    if (rank_ == 10)
        return '0';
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
