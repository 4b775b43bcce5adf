#include "game/PersonBelief.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr int cardsInBook = 4;

using Hand = PersonBelief::Hand;

// A hand's number splits in two: the low six ranks' counts, a number under lowHands, and the
// high seven ranks' counts, the number of the block of lowHands hands it is in.
constexpr int lowRanks = 6;
constexpr Hand lowHands = 15625;  // five to the sixth
constexpr Hand highHands = 78125; // five to the seventh
constexpr int bitsPerCount = 4;

struct Tables {
    // The counts of every low and every high part, four bits a rank.
    std::vector<std::uint32_t> lowCounts = std::vector<std::uint32_t>(lowHands);
    std::vector<std::uint32_t> highCounts = std::vector<std::uint32_t>(highHands);
    std::array<Hand, PersonBelief::ranks> place{}; // what one card of the rank adds
};

// The digits of a number in base five, four bits a digit.
std::uint32_t digitsOf(Hand number, int ranks) {
    std::uint32_t counts = 0;
    for (int index = 0; index < ranks; ++index, number /= 5)
        counts |= static_cast<std::uint32_t>(number % 5) << (bitsPerCount * index);
    return counts;
}

const Tables& tables() {
    static const Tables made = [] {
        Tables built;
        for (Hand number = 0; number < lowHands; ++number)
            built.lowCounts[number] = digitsOf(number, lowRanks);
        for (Hand number = 0; number < highHands; ++number)
            built.highCounts[number] = digitsOf(number, PersonBelief::ranks - lowRanks);
        Hand place = 1;
        for (Hand& rankPlace : built.place) {
            rankPlace = place;
            place *= 5;
        }
        return built;
    }();
    return made;
}

// Every rank's count, four bits a rank with the ace lowest.
std::uint64_t countsOf(const Tables& tables, Hand hand) {
    return tables.lowCounts[hand % lowHands] | std::uint64_t{tables.highCounts[hand / lowHands]}
                                                   << (bitsPerCount * lowRanks);
}

int countOf(std::uint64_t counts, int index) {
    return static_cast<int>((counts >> (bitsPerCount * index)) & 15u);
}

int countOf(const Tables& tables, Hand hand, int index) {
    return countOf(countsOf(tables, hand), index);
}

// Bit i set where the hand holds a card of the rank at index i.
std::uint32_t ranksHeld(std::uint64_t counts) {
    constexpr std::uint64_t lowestBits = 0x1111111111111;
    // Counts are at most four, so three bits of each say whether it is zero.
    std::uint64_t bits = (counts | counts >> 1 | counts >> 2) & lowestBits;
    bits = (bits | bits >> 3) & 0x0303030303030303;
    bits = (bits | bits >> 6) & 0x000F000F000F000F;
    bits = (bits | bits >> 12) & 0x000000FF000000FF;
    bits = (bits | bits >> 24) & 0xFFFF;
    return static_cast<std::uint32_t>(bits);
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
    const Hand place = tables().place[static_cast<std::size_t>(index)];
    const int most = std::min(unseenOf(unseen, index), left);
    for (int count = 0; count <= most; ++count)
        addHands(unseen, hand + static_cast<Hand>(count) * place,
                 weight * binomial(unseenOf(unseen, index), count), index - 1, left - count, hands,
                 weights);
}

// A draw moves each hand on into one hand for every rank the card may be, and hands that come out
// alike must add up: a block's weights add up in place, indexed by the low part. Blocks are
// filled in increasing order and given out in order from a bitmap, so the hands come out in order.
constexpr std::size_t bitmapWords = (lowHands + 63) / 64;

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

float waysOf(const DeckWays& ways, int index, std::uint64_t counts) {
    return ways[static_cast<std::size_t>(index)][static_cast<std::size_t>(countOf(counts, index))];
}

// One block's weights as they add up, and a bit for each low part that has one.
struct Block {
    std::vector<float> weights = std::vector<float>(lowHands, 0.0f);
    std::vector<std::uint64_t> bitmap = std::vector<std::uint64_t>(bitmapWords, 0);
    std::size_t first = bitmapWords, last = 0; // the bitmap's words in use
};

void addTo(Block& block, Hand low, float weight) {
    block.weights[low] += weight;
    block.bitmap[low / 64] |= std::uint64_t{1} << (low % 64);
    block.first = std::min(block.first, static_cast<std::size_t>(low / 64));
    block.last = std::max(block.last, static_cast<std::size_t>(low / 64));
}

// Leaves the block empty.
void giveOut(Block& block, Hand high, std::vector<Hand>& hands, std::vector<float>& weights) {
    for (std::size_t word = block.first; word <= block.last && block.first <= block.last; ++word) {
        for (std::uint64_t bits = block.bitmap[word]; bits != 0; bits &= bits - 1) {
            const auto low =
                static_cast<Hand>(word * 64) + static_cast<Hand>(std::countr_zero(bits));
            hands.push_back(high * lowHands + low);
            weights.push_back(block.weights[low]);
            block.weights[low] = 0;
        }
        block.bitmap[word] = 0;
    }
    block.first = bitmapWords;
    block.last = 0;
}

// The hands of one block: a range of the hands in order.
struct Range {
    std::size_t begin, end;
};

// A range moved into a block, as one number: the block, then the range's place, then the rank the
// card is: 0 for any low rank, else one more than the high rank's place among the high ranks.
// Sources sorted as numbers add up every block's weights in one order.
using Source = std::uint64_t;
constexpr int sourceRangeShift = 4, sourceBlockShift = 36;

Source sourceOf(Hand block, std::size_t range, int rank) {
    return Source{block} << sourceBlockShift | range << sourceRangeShift |
           static_cast<Source>(rank);
}

Hand blockOf(Source source) {
    return static_cast<Hand>(source >> sourceBlockShift);
}

// Every block that the range moves into.
void addSources(const std::vector<Hand>& hands, const Range& range, std::size_t place,
                const DeckWays& ways, std::vector<Source>& sources) {
    const Tables& numbers = tables();
    const Hand high = hands[range.begin] / lowHands;
    const std::uint64_t counts = countsOf(numbers, hands[range.begin]);
    sources.push_back(sourceOf(high, place, 0));
    for (int index = lowRanks; index < PersonBelief::ranks; ++index)
        if (waysOf(ways, index, counts) > 0)
            sources.push_back(
                sourceOf(high + numbers.place[static_cast<std::size_t>(index - lowRanks)], place,
                         index - lowRanks + 1));
}

void addSource(Block& block, Source source, const std::vector<Range>& ranges,
               const std::vector<Hand>& hands, const std::vector<float>& weights,
               const DeckWays& ways) {
    const Tables& numbers = tables();
    const Range& range = ranges[(source >> sourceRangeShift) & 0xFFFFFFFFu];
    const int rank = static_cast<int>(source & 15u);
    if (rank > 0) {
        const float way = waysOf(ways, rank - 1 + lowRanks, countsOf(numbers, hands[range.begin]));
        for (std::size_t i = range.begin; i < range.end; ++i)
            addTo(block, hands[i] % lowHands, weights[i] * way);
        return;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const Hand low = hands[i] % lowHands;
        const std::uint64_t counts = numbers.lowCounts[low];
        for (int index = 0; index < lowRanks; ++index) {
            const float way = waysOf(ways, index, counts);
            if (way > 0)
                addTo(block, low + numbers.place[static_cast<std::size_t>(index)],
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
        const Hand high = hands[begin] / lowHands;
        for (end = begin + 1; end < hands.size() && hands[end] / lowHands == high;)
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
    addHands(unseen_, 0, 1, ranks - 1, personCards, hands, exact);
    double total = 0;
    for (double weight : exact)
        total += weight;
    for (double weight : exact)
        weights.push_back(static_cast<float>(weight / total));
}

void PersonBelief::personAsked(Rank rank) {
    const int index = indexOf(rank);
    keep([](int count) { return count > 0; }, index);
}

void PersonBelief::computerGave(Rank rank, int count) {
    const int index = indexOf(rank);
    add(index, count);
    unseen_[static_cast<std::size_t>(index)] += count;
}

void PersonBelief::personGave(Rank rank, int count) {
    const int index = indexOf(rank);
    keepCount(index, count);
    add(index, -count);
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
    drawnHands(hands, weights, unseen_, indexOf(asked), drawn, drawnWeights);
    hands = std::move(drawn);
    weights = std::move(drawnWeights);
    double total = 0;
    for (float weight : weights)
        total += weight;
    scaleToOne(total);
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
    add(index, -cardsInBook);
    unseen_[static_cast<std::size_t>(index)] = 0;
}

void PersonBelief::personTurnEnded(Rank asked) {
    keep([](int count) { return count != cardsInBook; }, indexOf(asked));
}

// The weights are summed by which of the low seven ranks and which of the high six the hand
// holds, and the chances are read off those sums.
PersonBelief::Chances PersonBelief::chancesOfHolding() const {
    constexpr int lowSeven = 7;
    const Tables& numbers = tables();
    std::array<double, 1 << lowSeven> low{};
    std::array<double, 1 << (ranks - lowSeven)> high{};
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const std::uint32_t held = ranksHeld(countsOf(numbers, hands[i]));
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
    const Tables& numbers = tables();
    const int index = indexOf(rank);
    double chance = 0;
    for (std::size_t i = 0; i < hands.size(); ++i)
        if (countOf(numbers, hands[i], index) == count)
            chance += weights[i];
    return chance;
}

std::size_t PersonBelief::bytesHeld() const {
    return hands.capacity() * sizeof(Hand) + weights.capacity() * sizeof(float);
}

void PersonBelief::keepCount(int index, int count) {
    keep([count](int held) { return held == count; }, index);
}

template <typename Admits> void PersonBelief::keep(Admits admits, int index) {
    const Tables& numbers = tables();
    reweigh([&](Hand hand) { return admits(countOf(numbers, hand, index)) ? 1.0F : 0.0F; });
}

// The card was one of the deck's, which holds what the hand does not of the rank's unseen cards;
// a hand beside which the deck holds none is dropped.
void PersonBelief::weighByDeck(int index, bool moved) {
    const Tables& numbers = tables();
    const int unseen = unseen_[static_cast<std::size_t>(index)];
    const Hand place = numbers.place[static_cast<std::size_t>(index)];
    reweigh([&](Hand& hand) {
        const int left = unseen - countOf(numbers, hand, index);
        if (moved)
            hand += place;
        return static_cast<float>(left);
    });
}

template <typename Weigh> void PersonBelief::reweigh(Weigh weigh) {
    std::size_t kept = 0;
    double total = 0;
    for (std::size_t i = 0; i < hands.size(); ++i) {
        Hand hand = hands[i];
        const float factor = weigh(hand);
        if (factor > 0) {
            hands[kept] = hand;
            weights[kept] = weights[i] * factor;
            total += weights[kept];
            ++kept;
        }
    }
    hands.resize(kept);
    weights.resize(kept);
    scaleToOne(total);
}

void PersonBelief::add(int index, int count) {
    const Hand change = static_cast<Hand>(count) * tables().place[static_cast<std::size_t>(index)];
    for (Hand& hand : hands)
        hand += change;
}

void PersonBelief::scaleToOne(double total) {
    const auto scale = static_cast<float>(1 / total);
    for (float& weight : weights)
        weight *= scale;
}
