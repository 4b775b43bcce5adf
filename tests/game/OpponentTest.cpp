// The computers that remember and that weigh the person's hands, on tables arranged by hand and
// played through the turn loop on the scripted console: each scenario types the person's words
// until they run out, which ends the game, and checks every rank the computer asked for, in
// order. The tables are laid out so that no choice is a tie, and cards they do not name stay out
// of play. Below them, the order of the choice and the random picks are checked on the opponent
// alone.

#include "game/Opponent.h"

#include "game/Game.h"
#include "game/PersonBelief.h"
#include "tests/game/ArrangedTable.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The ranks the computer asked for, in order, as its messages showed them.
std::vector<std::string> computerRequests() {
    const std::string asks = "key: Computer asks for ";
    std::vector<std::string> requests;
    for (const std::string& line : scripted::record().transcript)
        if (line.starts_with(asks))
            requests.push_back(line.substr(asks.size(), line.size() - asks.size() - 4));
    return requests;
}

struct Scenario {
    const char* name;
    Opponent::Strategy strategy = Opponent::Strategy::memory;
    Game::Side turn = Game::Side::player; // who moves first
    // Card codes; the deck from its top card down.
    const char* player = "";
    const char* computer = "";
    const char* deck = "";
    const char* typed = "";
    std::vector<std::string> requests; // what the computer asks for, in order
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

const Scenario scenarios[] = {
    // The person asks for 7s, which the computer gets later; it asks for them before its kings,
    // takes them, and then no longer counts on the person holding 7s.
    {.name = "RankThePersonAskedForIsAskedForFirstUntilItChangesHands",
     .player = "7S 2H",
     .computer = "KS KC KH 5D",
     .deck = "3C 7D 4S 6H 8H",
     .typed = "7 2",
     .requests = {"K", "7", "K"}},
    // The computer hands its 9 over, draws another and asks for 9s before its kings; once it has
    // taken them, the person has none left, so it asks for kings although it holds more 9s.
    {.name = "RankTheComputerHandedOverIsAskedForFirstOnceItDrawsOne",
     .player = "9S 2H 3H",
     .computer = "9D KS KC 5D",
     .deck = "4C 9C 6H 7H 8H",
     .typed = "9 2 3",
     .requests = {"K", "9", "K"}},
    // The person hands the 7 over; the computer does not ask for 7s again until the person has
    // drawn.
    {.name = "RankThePersonHandedOverIsNotAskedForUntilThePersonDraws",
     .turn = Game::Side::computer,
     .player = "7H 2H 3H",
     .computer = "7S 7C KS",
     .deck = "QD JD 10D",
     .typed = "2",
     .requests = {"7", "K", "7"}},
    // Refused kings, the computer asks for its fives while the person draws nothing, and for
    // kings again once the person has drawn. The person's 8 came from the computer's hand, so
    // the computer no longer holds one to ask for.
    {.name = "RefusedRankIsNotAskedForUntilThePersonDraws",
     .turn = Game::Side::computer,
     .player = "2H 3H 8H",
     .computer = "KS KC 5S 5C 8S",
     .deck = "KH 9D JC QD 4H",
     .typed = "8 3",
     .requests = {"K", "5", "K"}},
    // With the deck empty the person's turn draws nothing, so the refusal still holds.
    {.name = "RefusalOutlastsAPersonsTurnThatDrawsNothing",
     .turn = Game::Side::computer,
     .player = "2H 3H",
     .computer = "KS KC KH 5S 5C",
     .deck = "9D",
     .typed = "2",
     .requests = {"K", "5"}},
    // Every rank it holds was refused: it still asks for one of them.
    {.name = "EveryRankHeldRefusedStillAsksForAHeldRank",
     .turn = Game::Side::computer,
     .player = "2H",
     .computer = "KS",
     .deck = "KD 3C 4C",
     .requests = {"K", "K"}},
    // Refused fives, the remembering computer forgets the refusal when the person draws, and asks
    // for its fives again. The expert sees the card drawn make a book of 8s, so the person still
    // has no five: it asks for its kings.
    {.name = "DrawForgetsARefusal",
     .turn = Game::Side::computer,
     .player = "8S 8C 8H 3H 2H",
     .computer = "5S 5C 5H KS KC",
     .deck = "4C 8D JD QD",
     .typed = "3",
     .requests = {"5", "5"}},
    {.name = "ExpertKeepsARefusalPastADrawThatMadeABook",
     .strategy = Opponent::Strategy::expert,
     .turn = Game::Side::computer,
     .player = "8S 8C 8H 3H 2H",
     .computer = "5S 5C 5H KS KC",
     .deck = "4C 8D JD QD",
     .typed = "3",
     .requests = {"5", "K"}},
    // The expert lays down the four 9s it holds first. Then it asks for the 4 it drew, which
    // the person asked for and so surely holds, before the 6s it holds more of; once it has the
    // person's 4, it asks for 6s.
    {.name = "ExpertAsksForItsFourThenForASureRankBeforeOneHeldMore",
     .strategy = Opponent::Strategy::expert,
     .player = "4H 2H 3H",
     .computer = "9S 9C 9H 9D 6S 6C",
     .deck = "JD 4C QD KD",
     .typed = "4 2",
     .requests = {"9", "4", "6"}},
};

class ArrangedOpponent : public ::testing::TestWithParam<Scenario> {
protected:
    // The generator as a program starts with it, so that the first kings and fives of
    // RefusedRankIsNotAskedForUntilThePersonDraws go the same way whatever ran before.
    void SetUp() override {
        scripted::reset();
        std::srand(1);
    }

    // Takes every card out of the deck and deals the table by hand.
    void arrange(const Scenario& scenario) {
        game = std::make_unique<Game>(true, scenario.strategy);
        arranged = std::make_unique<ArrangedTable>(*game);
        arranged->deal(scenario.player, scenario.computer, scenario.deck);
        game->setTurn(scenario.turn);
    }

    std::unique_ptr<Game> game;
    std::unique_ptr<ArrangedTable> arranged;
};

TEST_P(ArrangedOpponent, AsksForWhatItHasSeen) {
    const Scenario& scenario = GetParam();
    arrange(scenario);
    scripted::type(scenario.typed);
    // Far more turns than any scenario needs: a loop that never ends fails here, not by a hang.
    for (int turns = 0; turns < 20 && !game->isOver(); ++turns)
        game->playTurn();
    ASSERT_TRUE(game->isOver());
    EXPECT_EQ(computerRequests(), scenario.requests);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ArrangedOpponent, ::testing::ValuesIn(scenarios),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A hand of the cards named, taken from a deck of its own.
class Hand {
public:
    explicit Hand(const std::string& codes) {
        CardPile deck(CardPile::capacity, true);
        std::map<std::pair<Rank, Suit>, std::unique_ptr<Card>> cards;
        while (std::unique_ptr<Card> card = deck.drawTop())
            cards[{card->rank(), card->suit()}] = std::move(card);
        for (const std::string& code : ArrangedTable::words(codes))
            pile.add(std::move(cards.at(ArrangedTable::cardOf(code))));
    }
    const CardPile& cards() const { return pile; }

private:
    CardPile pile{0, false};
};

struct ChoiceCase {
    const char* what;
    const char* hand;
    std::vector<std::string> held, lacking; // what the person is known to hold and to lack
    std::set<std::string> choices;          // the ranks it may ask for, whatever the generator
};

// Known holdings first, then ranks not known to be missing, the most cards first within each;
// ties are left to the generator.
TEST(OpponentChoice, KnownHoldingsFirstThenNotKnownMissingMostHeldFirst) {
    const ChoiceCase cases[] = {
        {"the known holding held most", "5S 5C 8S KS KC KH", {"5", "8"}, {}, {"5"}},
        {"a known holding over a rank held more", "8S KS KC KH", {"8"}, {}, {"8"}},
        {"known holdings tied", "5S 5C 8S 8C KS KC KH", {"5", "8"}, {}, {"5", "8"}},
        {"a known holding not held is no choice", "5S KS KC", {"8"}, {}, {"K"}},
        {"the rank held most", "5S 8S 8C KS", {}, {}, {"8"}},
        {"ranks held most tied", "5S 5C 8S 8C KS", {}, {}, {"5", "8"}},
        {"the most held not known missing", "5S 8S 8C KS KC KH", {}, {"K"}, {"8"}},
        {"everything missing over there", "5S 8S 8C", {}, {"5", "8"}, {"5", "8"}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Hand hand(c.hand);
        std::set<std::string> chosen;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            Opponent opponent(Opponent::Strategy::memory);
            for (const std::string& name : c.held)
                opponent.personAsked(name);
            for (const std::string& name : c.lacking)
                opponent.personRefused(name);
            std::srand(seed);
            chosen.insert(opponent.choose(hand.cards()));
        }
        EXPECT_EQ(chosen, c.choices);
    }
}

// Where the generator decides, the same generator state makes the same choice; where nothing
// is known, or for the random strategy whatever is known, it is the card at the random slot.
TEST(OpponentChoice, RandomPicksAreTheHandsRandomCard) {
    const Hand hand("5S 8S 8C KS KC KH");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        const std::string expected = hand.cards().randomCard()->name();
        Opponent random(Opponent::Strategy::random);
        random.personAsked("5");
        random.personRefused("K");
        std::srand(seed);
        EXPECT_EQ(random.choose(hand.cards()), expected) << "seed " << seed;
        Opponent memory(Opponent::Strategy::memory);
        for (const char* name : {"5", "8", "K"})
            memory.personRefused(name);
        std::srand(seed);
        EXPECT_EQ(memory.choose(hand.cards()), expected) << "seed " << seed;
    }
    std::srand(7);
    const std::string first = Opponent(Opponent::Strategy::memory).choose(Hand("5S 8S").cards());
    std::srand(7);
    EXPECT_EQ(Opponent(Opponent::Strategy::memory).choose(Hand("5S 8S").cards()), first);
}

// What the person is known to hold ends with a book of it, and what the person is known to lack
// ends with any draw. (In play the computer holds no card of a rank laid down; here it does, so
// that the choice shows the book forgotten.)
TEST(OpponentChoice, BooksAndDrawsEndWhatWasKnown) {
    const Hand hand("5S 8S 8C");
    Opponent opponent(Opponent::Strategy::memory);
    opponent.personAsked("5");
    EXPECT_EQ(opponent.choose(hand.cards()), "5");
    opponent.bookLaid("5");
    EXPECT_EQ(opponent.choose(hand.cards()), "8");
    opponent.personRefused("8");
    EXPECT_EQ(opponent.choose(hand.cards()), "5");
    opponent.personDrew(false);
    EXPECT_EQ(opponent.choose(hand.cards()), "8");
}

// A hand the person handed over is lacking until the next draw, as a refusal is.
TEST(OpponentChoice, AHandOverIsLackingUntilTheNextDraw) {
    const Hand hand("5S 8S 8C");
    Opponent opponent(Opponent::Strategy::memory);
    opponent.personGave("8", 2);
    EXPECT_EQ(opponent.choose(hand.cards()), "5");
    opponent.personDrew(true);
    EXPECT_EQ(opponent.choose(hand.cards()), "8");
}

// The events of one table, told to each computer: dealt 5 5 5 K K, it asked for fives in vain
// and drew a 4; the person asked for 3s and drew a card that made a book of 8s.
void tellTable(Opponent& opponent) {
    opponent.dealt(Hand("5S 5C 5H KS KC").cards(), 5);
    opponent.personRefused("5");
    opponent.computerDrew("4");
    opponent.turnEnded();
    opponent.personAsked("3");
    opponent.personDrew(false);
    opponent.bookLaid("8");
    opponent.turnEnded();
}

// The random computer picks a card; the remembering one forgets the refusal at the draw and asks
// for the rank it holds most; the expert knows the card drawn was an 8, and asks for kings.
TEST(OpponentChoice, TheThreeComputersOnOneTable) {
    const Hand hand("5S 5C 5H KS KC 4C");
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        const std::string randomCard = hand.cards().randomCard()->name();
        std::map<Opponent::Strategy, std::string> chosen;
        for (const auto strategy :
             {Opponent::Strategy::random, Opponent::Strategy::memory, Opponent::Strategy::expert}) {
            Opponent opponent(strategy);
            tellTable(opponent);
            std::srand(seed);
            chosen[strategy] = opponent.choose(hand.cards());
        }
        EXPECT_EQ(chosen[Opponent::Strategy::random], randomCard) << "seed " << seed;
        EXPECT_EQ(chosen[Opponent::Strategy::memory], "5") << "seed " << seed;
        EXPECT_EQ(chosen[Opponent::Strategy::expert], "K") << "seed " << seed;
    }
}

// Holding one card each of 5, 9, Q and K, the expert asks for the rank the person most likely
// holds. Fives were refused before the person's last draw, so are unlikely though lowest; the
// queen the computer drew leaves as many queens unseen as nines and kings, so those three are as
// likely as each other, and the lowest of them goes first.
TEST(OpponentChoice, ExpertBreaksATieByTheLikelierRankThenTheLower) {
    const Hand hand("5S 9S KS QC");
    Opponent opponent(Opponent::Strategy::expert);
    opponent.dealt(Hand("5S 9S KS").cards(), 7);
    opponent.personRefused("5");
    opponent.computerDrew("Q");
    opponent.turnEnded();
    opponent.personAsked("3");
    opponent.personDrew(false);
    opponent.turnEnded();
    const PersonBelief::Chances chances = opponent.personBelief()->chancesOfHolding();
    EXPECT_LT(chances[5 - 1], chances[9 - 1] / 2);
    EXPECT_NEAR(chances[9 - 1], chances[12 - 1], 1e-6);
    EXPECT_NEAR(chances[9 - 1], chances[13 - 1], 1e-6);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        EXPECT_EQ(opponent.choose(hand.cards()), "9") << "seed " << seed;
    }
}

// With every rank it holds known lacking, the expert picks a card at random, as the random
// computer does.
TEST(OpponentChoice, ExpertWithNothingLikelyPicksTheHandsRandomCard) {
    const Hand hand("5S 8S 8C KS");
    Opponent opponent(Opponent::Strategy::expert);
    opponent.dealt(Hand("5S 8S 8C KS").cards(), 7);
    for (const char* name : {"5", "8", "K"})
        opponent.personRefused(name);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        const std::string expected = hand.cards().randomCard()->name();
        std::srand(seed);
        EXPECT_EQ(opponent.choose(hand.cards()), expected) << "seed " << seed;
    }
}

} // namespace
