/*
 * Chooses the rank the person asks for and gathers from the transcript what is known of the
 * computer's hand. Facts are kept one per rank, written after a turn and weighed against the
 * person's own cards at the next question, which the random kind does without.
 */
#include "tests/benchmark/PlayingPerson.h"

#include "cards/CardPile.h"

std::string PlayingPerson::choose(const CardPile& hand) {
    if (kind_ == Kind::randomCard)
        return randomCardRank(hand);
    std::map<std::string, int> held;
    for (int i = 0; i < hand.cardCount(); ++i)
        ++held[hand.cardAt(i)->name()];
    std::string name = mostHeld(held, Known::holds, true);
    if (name.empty())
        name = mostHeld(held, Known::lacks, false);
    return name.empty() ? randomCardRank(hand) : name;
}

void PlayingPerson::saw(const std::vector<std::string>& transcript, std::size_t from,
                        const std::string& asked) {
    if (!asked.empty()) {
        computer.erase(asked);
        for (std::size_t i = from; i < transcript.size(); ++i)
            if (transcript[i].starts_with("key: Drew a ") ||
                transcript[i] == "key: The deck is empty...")
                computer[asked] = Known::lacks;
    }
    const std::string asks = "key: Computer asks for ";
    for (std::size_t i = from; i < transcript.size(); ++i) {
        const std::string& line = transcript[i];
        // The rank is what stands between the prefix and the line's last four characters, and has
        // to equal a card's name for mostHeld to find it.
        if (line.starts_with(asks))
            computer[line.substr(asks.size(), line.size() - asks.size() - 4)] = Known::holds;
        else if (line == "key: Computer drawing a card from the deck...")
            std::erase_if(computer, [](const auto& fact) { return fact.second == Known::lacks; });
    }
}

std::string PlayingPerson::randomCardRank(const CardPile& hand) {
    // Draws a card, not a rank: three alike among seven come up three times in seven. The hand
    // must not be empty.
    const auto slot = std::uniform_int_distribution<int>(0, hand.cardCount() - 1)(random);
    return hand.cardAt(slot)->name();
}

std::string PlayingPerson::mostHeld(const std::map<std::string, int>& held, Known fact, bool is) {
    int most = 0;
    std::vector<std::string> tied;
    for (const auto& [name, count] : held) {
        const auto found = computer.find(name);
        // With `is` false, a rank without any fact passes too. Counts of 1, 3, 2, 3 leave the two
        // ranks with 3 tied.
        if ((found != computer.end() && found->second == fact) != is || count < most)
            continue;
        if (count > most)
            tied.clear();
        most = count;
        tied.push_back(name);
    }
    if (tied.empty())
        return {};
    return tied[std::uniform_int_distribution<std::size_t>(0, tied.size() - 1)(random)];
}
