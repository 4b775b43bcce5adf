#include "game/PersonBelief.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr int cardsInBook = 4;
constexpr int bitsPerRank = 4;

using Hand = std::uint64_t;

int countOf(Hand hand, int index) {
    return static_cast<int>((hand >> (bitsPerRank * index)) & 15u);
}

Hand one(int index) {
    return Hand{1} << (bitsPerRank * index);
}

int indexOf(Rank rank) {
    return rank - 1;
}

int unseenOf(const PersonBelief::Counts& unseen, int index) {
    return unseen[static_cast<std::size_t>(index)];
}

// The ways of picking k cards out of n.
double binomial(int n, int k) {
    double ways = 1;
    for (int i = 1; i <= k; ++i)
        ways = ways * (n - k + i) / i;
    return ways;
}

// Every hand of `left` more cards from the ranks at index and below, weighted by the ways its
// cards can be picked, in increasing order: the king's count is the most significant.
void addHands(const PersonBelief::Counts& unseen, Hand hand, double weight, int index, int left,
              std::vector<Hand>& hands, std::vector<double>& weights) {
    if (index < 0) {
        if (left == 0) {
            hands.push_back(hand);
            weights.push_back(weight);
        }
        return;
    }
    const int most = std::min(unseenOf(unseen, index), left);
    for (int count = 0; count <= most; ++count)
        addHands(unseen, hand + static_cast<Hand>(count) * one(index),
                 weight * binomial(unseenOf(unseen, index), count), index - 1, left - count, hands,
                 weights);
}

// Bit i set where the hand holds a card of the rank at index i.
std::uint32_t ranksHeld(Hand hand) {
    constexpr Hand lowestBits = 0x1111111111111;
    // Counts are at most four, so three bits of each say whether it is zero.
    Hand bits = (hand | hand >> 1 | hand >> 2) & lowestBits;
    bits = (bits | bits >> 3) & 0x0303030303030303;
    bits = (bits | bits >> 6) & 0x000F000F000F000F;
    bits = (bits | bits >> 12) & 0x000000FF000000FF;
    bits = (bits | bits >> 24) & 0xFFFF;
    return static_cast<std::uint32_t>(bits);
}

// A draw moves each hand on into one hand for every rank the card may be, and hands that come
// out alike must add up. The low six ranks' counts, read as a number in base five, index a block
// of weights where they add up in place; the high seven ranks' counts name the block. Blocks are
// filled in increasing order and given out from a bitmap, so the hands come out in order.
constexpr int lowRanks = 6;
constexpr int lowBits = bitsPerRank * lowRanks;
constexpr Hand lowMask = (Hand{1} << lowBits) - 1;
constexpr int lowHands = 15625; // five to the sixth
constexpr int tripleBits = 3 * bitsPerRank;
constexpr Hand tripleMask = (Hand{1} << tripleBits) - 1;
constexpr int tripleHands = 125;
constexpr std::size_t bitmapWords = (lowHands + 63) / 64;

struct LowNumbers {
    std::array<std::uint16_t, std::size_t{1} << tripleBits> ofTriple{};
    std::array<Hand, lowHands> handOf{};
    std::array<int, lowRanks> place{}; // five to the power of the rank's index
};

const LowNumbers& lowNumbers() {
    static const LowNumbers numbers = [] {
        LowNumbers made;
        for (int index = 0, place = 1; index < lowRanks; ++index, place *= 5)
            made.place[static_cast<std::size_t>(index)] = place;
        for (int number = 0; number < lowHands; ++number) {
            Hand hand = 0;
            for (int index = 0, rest = number; index < lowRanks; ++index, rest /= 5)
                hand |= static_cast<Hand>(rest % 5) * one(index);
            made.handOf[static_cast<std::size_t>(number)] = hand;
            if (number < tripleHands)
                made.ofTriple[hand] = static_cast<std::uint16_t>(number);
        }
        return made;
    }();
    return numbers;
}

int lowNumberOf(const LowNumbers& numbers, Hand hand) {
    const Hand low = hand & lowMask;
    return numbers.ofTriple[low & tripleMask] + tripleHands * numbers.ofTriple[low >> tripleBits];
}

// For each rank and each count a hand holds of it, the weight of the card drawn being of that
// rank: the deck's cards of it beside the hand. None where it cannot be: the rank asked for, no
// card of it left, or a book it would have made, which would have been laid.
using DeckWays = std::array<std::array<float, cardsInBook + 1>, PersonBelief::ranks>;

DeckWays deckWays(const PersonBelief::Counts& unseen, int asked) {
    DeckWays ways{};
    for (int index = 0; index < PersonBelief::ranks; ++index)
        for (int held = 0; held + 1 < cardsInBook && index != asked; ++held)
            ways[static_cast<std::size_t>(index)][static_cast<std::size_t>(held)] =
                static_cast<float>(std::max(unseenOf(unseen, index) - held, 0));
    return ways;
}

float waysOf(const DeckWays& ways, int index, Hand hand) {
    return ways[static_cast<std::size_t>(index)][static_cast<std::size_t>(countOf(hand, index))];
}

// One block's weights as they add up, and a bit for each number that has one.
struct Block {
    std::vector<float> weights = std::vector<float>(lowHands, 0.0f);
    std::vector<std::uint64_t> bitmap = std::vector<std::uint64_t>(bitmapWords, 0);
    std::size_t first = bitmapWords, last = 0; // the bitmap's words in use
};

void addTo(Block& block, int number, float weight) {
    const auto at = static_cast<std::size_t>(number);
    block.weights[at] += weight;
    block.bitmap[at / 64] |= std::uint64_t{1} << (at % 64);
    block.first = std::min(block.first, at / 64);
    block.last = std::max(block.last, at / 64);
}

// Leaves the block empty.
void giveOut(Block& block, Hand high, std::vector<Hand>& hands, std::vector<float>& weights) {
    const LowNumbers& numbers = lowNumbers();
    for (std::size_t word = block.first; word <= block.last && block.first <= block.last; ++word) {
        for (std::uint64_t bits = block.bitmap[word]; bits != 0; bits &= bits - 1) {
            const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            hands.push_back(high | numbers.handOf[at]);
            weights.push_back(block.weights[at]);
            block.weights[at] = 0;
        }
        block.bitmap[word] = 0;
    }
    block.first = bitmapWords;
    block.last = 0;
}

// The hands that share their high ranks' counts: a range of the hands in order.
struct Range {
    std::size_t begin, end;
};

// A range moved into a block, as one number: the block's high ranks' counts, then the range's
// place, then the rank the card is: 0 for any low rank, else one more than the high rank's place
// among the high ranks. Sources sorted as numbers add up every block's weights in one order.
using Source = std::uint64_t;
constexpr int sourceRangeShift = 4, sourceBlockShift = 36;

Source sourceOf(Hand block, std::size_t range, int rank) {
    return (block >> lowBits) << sourceBlockShift | range << sourceRangeShift |
           static_cast<Source>(rank);
}

Hand blockOf(Source source) {
    return (source >> sourceBlockShift) << lowBits;
}

// Every block that the range moves into.
void addSources(const std::vector<Hand>& hands, const Range& range, std::size_t place,
                const DeckWays& ways, std::vector<Source>& sources) {
    const Hand high = hands[range.begin] & ~lowMask;
    sources.push_back(sourceOf(high, place, 0));
    for (int index = lowRanks; index < PersonBelief::ranks; ++index)
        if (waysOf(ways, index, high) > 0)
            sources.push_back(sourceOf(high + one(index), place, index - lowRanks + 1));
}

void addSource(Block& block, Source source, const std::vector<Range>& ranges,
               const std::vector<Hand>& hands, const std::vector<float>& weights,
               const DeckWays& ways) {
    const LowNumbers& numbers = lowNumbers();
    const Range& range = ranges[(source >> sourceRangeShift) & 0xFFFFFFFFu];
    const int rank = static_cast<int>(source & 15u);
    if (rank > 0) {
        const int index = rank - 1 + lowRanks;
        const float way = waysOf(ways, index, hands[range.begin]);
        for (std::size_t i = range.begin; i < range.end; ++i)
            addTo(block, lowNumberOf(numbers, hands[i]), weights[i] * way);
        return;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const int number = lowNumberOf(numbers, hands[i]);
        for (int index = 0; index < lowRanks; ++index) {
            const float way = waysOf(ways, index, hands[i]);
            if (way > 0)
                addTo(block, number + numbers.place[static_cast<std::size_t>(index)],
                      weights[i] * way);
        }
    }
}

// The hands after a card of any rank but the one asked for was drawn, in order, their weights
// not yet scaled.
void drawnHands(const std::vector<Hand>& hands, const std::vector<float>& weights,
                const PersonBelief::Counts& unseen, int asked, std::vector<Hand>& drawn,
                std::vector<float>& drawnWeights) {
    const DeckWays ways = deckWays(unseen, asked);
    std::vector<Range> ranges;
    std::vector<Source> sources;
    for (std::size_t begin = 0, end = 0; begin < hands.size(); begin = end) {
        for (end = begin + 1; end < hands.size() && (hands[end] ^ hands[begin]) <= lowMask;)
            ++end;
        ranges.push_back({begin, end});
        addSources(hands, ranges.back(), ranges.size() - 1, ways, sources);
    }
    std::sort(sources.begin(), sources.end());
    Block block;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        addSource(block, sources[i], ranges, hands, weights, ways);
        if (i + 1 == sources.size() || blockOf(sources[i + 1]) != blockOf(sources[i]))
            giveOut(block, blockOf(sources[i]), drawn, drawnWeights);
    }
}

} // namespace

PersonBelief::PersonBelief(const Counts& unseen, int personCards) : unseen_(unseen) {
    std::vector<double> exact;
    addHands(unseen_, 0, 1, ranks - 1, personCards, counts, exact);
    double total = 0;
    for (double weight : exact)
        total += weight;
    for (double weight : exact)
        weights.push_back(static_cast<float>(weight / total));
}

void PersonBelief::personAsked(Rank rank) {
    const int index = indexOf(rank);
    keep([index](Hand hand) { return countOf(hand, index) > 0; });
}

void PersonBelief::computerGave(Rank rank, int count) {
    const int index = indexOf(rank);
    add(index, count);
    unseen_[static_cast<std::size_t>(index)] += count;
}

void PersonBelief::personGave(Rank rank, int count) {
    const int index = indexOf(rank);
    keepCount(index, count);
    takeAway(index, count);
    unseen_[static_cast<std::size_t>(index)] -= count;
}

void PersonBelief::personRefused(Rank rank) {
    keepCount(indexOf(rank), 0);
}

void PersonBelief::personDrewAsked(Rank asked) {
    weighByDeck(indexOf(asked), true);
}

// A card that made a book is known by the book; any other card may be of every rank that the
// deck holds, but the one asked for, and that would not have made a book.
void PersonBelief::personDrewOther(Rank asked, Rank completed) {
    if (completed != 0) {
        const int index = indexOf(completed);
        keepCount(index, cardsInBook - 1);
        weighByDeck(index, true);
        return;
    }
    std::vector<Hand> drawn;
    std::vector<float> drawnWeights;
    drawnHands(counts, weights, unseen_, indexOf(asked), drawn, drawnWeights);
    counts = std::move(drawn);
    weights = std::move(drawnWeights);
    normalise();
}

void PersonBelief::computerDrew(Rank rank) {
    const int index = indexOf(rank);
    weighByDeck(index, false);
    unseen_[static_cast<std::size_t>(index)] -= 1;
}

// With no card of the rank unseen, the computer held the four; else the person did.
void PersonBelief::bookLaid(Rank rank) {
    const int index = indexOf(rank);
    if (unseen_[static_cast<std::size_t>(index)] == 0)
        return;
    keepCount(index, cardsInBook);
    takeAway(index, cardsInBook);
    unseen_[static_cast<std::size_t>(index)] = 0;
}

void PersonBelief::personTurnEnded(Rank asked) {
    const int index = indexOf(asked);
    keep([index](Hand hand) { return countOf(hand, index) != cardsInBook; });
}

// The weights are summed by which of the low seven ranks and which of the high six the hand
// holds, and the chances are read off those sums.
PersonBelief::Chances PersonBelief::chancesOfHolding() const {
    constexpr int lowSeven = 7;
    std::array<double, 1 << lowSeven> low{};
    std::array<double, 1 << (ranks - lowSeven)> high{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t held = ranksHeld(counts[i]);
        low[held & ((1u << lowSeven) - 1)] += weights[i];
        high[held >> lowSeven] += weights[i];
    }
    Chances chances{};
    for (std::size_t held = 0; held < low.size(); ++held)
        for (int index = 0; index < lowSeven; ++index)
            if ((held >> index) & 1u)
                chances[static_cast<std::size_t>(index)] += low[held];
    for (std::size_t held = 0; held < high.size(); ++held)
        for (int index = lowSeven; index < ranks; ++index)
            if ((held >> (index - lowSeven)) & 1u)
                chances[static_cast<std::size_t>(index)] += high[held];
    return chances;
}

double PersonBelief::chanceOfCount(Rank rank, int count) const {
    const int index = indexOf(rank);
    double chance = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (countOf(counts[i], index) == count)
            chance += weights[i];
    return chance;
}

std::size_t PersonBelief::bytesHeld() const {
    return counts.capacity() * sizeof(Hand) + weights.capacity() * sizeof(float);
}

void PersonBelief::keepCount(int index, int count) {
    keep([index, count](Hand hand) { return countOf(hand, index) == count; });
}

template <typename Admits> void PersonBelief::keep(Admits admits) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (admits(counts[i])) {
            counts[kept] = counts[i];
            weights[kept] = weights[i];
            ++kept;
        }
    }
    counts.resize(kept);
    weights.resize(kept);
    normalise();
}

// The card was one of the deck's, which holds what the hand does not of the rank's unseen cards.
void PersonBelief::weighByDeck(int index, bool moved) {
    const int unseen = unseen_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < counts.size(); ++i) {
        weights[i] *= static_cast<float>(std::max(unseen - countOf(counts[i], index), 0));
        if (moved)
            counts[i] += one(index);
    }
    normalise();
}

void PersonBelief::add(int index, int count) {
    for (Hand& hand : counts)
        hand += static_cast<Hand>(count) * one(index);
}

void PersonBelief::takeAway(int index, int count) {
    for (Hand& hand : counts)
        hand -= static_cast<Hand>(count) * one(index);
}

// Hands left with no weight are dropped; the rest are scaled to sum to one.
void PersonBelief::normalise() {
    double total = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (weights[i] > 0) {
            total += weights[i];
            counts[kept] = counts[i];
            weights[kept] = weights[i];
            ++kept;
        }
    }
    counts.resize(kept);
    weights.resize(kept);
    const auto scale = static_cast<float>(1 / total);
    for (float& weight : weights)
        weight *= scale;
}
