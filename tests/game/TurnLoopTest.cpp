// The turn loop on tables arranged by hand, played through the scripted console: each scenario
// deals chosen cards, types chosen words and plays until the game is over, then checks the hands,
// the books, every question and message in order, and the final table and result on the console.
// Where the computer moves, its hand holds one rank only, so its request is forced.

#include "game/Game.h"
#include "screen/Attributes.h"
#include "tests/game/ArrangedTable.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Arrange gives this to the screen as its base attribute, and the console check at the end of a
// scenario looks for the same value in the first thirty cells of row 23.
constexpr std::uint16_t tableAttribute = attributes::blackOnBrightWhite;
// Indexed by the Suit value itself. Taking the letters from ArrangedTable keeps the codes written
// here in the alphabet that cardOf reads back.
constexpr const char* suitLetters = ArrangedTable::suitLetters;

// One question as the transcript records it, with the word read in answer. An empty word is the
// read that finds the typed text used up, so ask("") closes the scenarios that run out of input.
std::string ask(const std::string& word) {
    return "ask: What card would you like to ask for? -> " + word;
}

// One message that waits for a key. The test counts the entries with this prefix to learn how many
// keys to press, so the prefix here and the one in that count must stay the same.
std::string key(const std::string& message) {
    return "key: " + message;
}

// The rank's name and then one suit letter, so a ten takes three characters, as in "10D", and the
// other ranks two.
std::string codeOf(const Card& card) {
    return card.name() + suitLetters[card.suit()];
}

// Card codes in rank and suit order, so that hands compare whatever order equal ranks are in.
std::string sortedCodes(std::vector<std::pair<Rank, Suit>> cards) {
    // Pairs compare by rank first and by suit only among equal ranks. Equal cards are kept, so a
    // card held twice would show up twice in the text.
    std::sort(cards.begin(), cards.end());
    std::string text;
    for (const auto& [rank, suit] : cards) {
        // The card is built only to get at its name; no card of the game is touched or moved.
        const Card card(rank, suit);
        // The separator goes in front of each code but the first, so an empty hand gives an empty
        // string, which is the default of the "after" fields.
        text += (text.empty() ? "" : " ") + codeOf(card);
    }
    return text;
}

// Puts the codes of a scenario through the same sorting as a hand in play, so a scenario may list
// a hand in any order: "QS 5S" and "5S QS" come out alike.
std::string sortedCodes(const std::string& codes) {
    std::vector<std::pair<Rank, Suit>> cards;
    for (const std::string& code : ArrangedTable::words(codes))
        cards.push_back(ArrangedTable::cardOf(code));
    // The vector argument picks the other overload, so this is no recursion.
    return sortedCodes(cards);
}

// Reads rank and suit out of the pile and leaves the cards in place; the result can be compared
// with sortedCodes of a scenario's text.
std::string handCodes(const CardPile& hand) {
    std::vector<std::pair<Rank, Suit>> cards;
    for (int i = 0; i < hand.cardCount(); ++i)
        cards.emplace_back(hand.cardAt(i)->rank(), hand.cardAt(i)->suit());
    return sortedCodes(cards);
}

// The deck from its top card down.
std::string deckCodes(const CardPile& deck) {
    // Unlike the hands, the deck is not sorted, since its order decides who draws what. The top
    // card has the highest index, so the loop runs downwards: a deck dealt as "3C 2S 4H" gives
    // just "4H" after two draws.
    std::string text;
    for (int i = deck.cardCount() - 1; i >= 0; --i)
        text += (text.empty() ? "" : " ") + codeOf(*deck.cardAt(i));
    return text;
}

// Rank names without suits, in the order the pile holds them. They are compared with the hand read
// off the console, so a hand drawn in another order than it is held fails the test.
std::vector<std::string> handNames(const CardPile& hand) {
    std::vector<std::string> names;
    for (int i = 0; i < hand.cardCount(); ++i)
        names.push_back(hand.cardAt(i)->name());
    return names;
}

// One table, what is typed at it and what must come of it. The scenarios fill it with designated
// initializers, which C++ accepts only in declaration order and only for an aggregate, so a new
// field needs a default value and its place in the order matters. TurnLoop checks the transcript,
// the "after" fields and the result; TurnLoopLines compares said alone, so an "after" field set in
// toldScenarios would go unchecked.
struct Scenario {
    const char* name;
    // Handed to the constructor of Game. When false, "x" is a word like any other: it names no
    // card and the question comes back.
    bool quitCommand = true;
    Game::Side turn = Game::Side::player; // who moves first
    // Card codes; the deck from its top card down.
    const char* player = "";
    const char* computer = "";
    const char* deck = "";
    // Points already scored when play begins. They are added without cards, so the cards of such
    // books are not taken from the piles dealt.
    int playerBooks = 0, computerBooks = 0;
    // Words parted by spaces, tabs or line ends. A game that is still running when they are used
    // up ends at its next question; words after the end of the game stay unread, as the 5 in "x 5"
    // does.
    const char* typed = "";
    // The questions and key waits in order. Its "key: " entries also set how many keys are
    // pressed, so a message missing here leaves the run one key short as well.
    std::vector<std::string> transcript = {};
    // What is left in each pile at the end. Left out, the pile is expected to be empty, so a
    // scenario must name the cards that remain even if no move touches them.
    const char* playerAfter = "";
    const char* computerAfter = "";
    // Compared as plain text, without sorting: the codes must stand from the top card down with
    // one space between them.
    const char* deckAfter = "";
    // Totals, with the books given at the start counted in: a person who starts with one and lays
    // down none still needs 1 here.
    int playerBooksAfter = 0, computerBooksAfter = 0;
    // The default suits equal scores only; a scenario that ends with unequal books has to name the
    // winner.
    const char* result = "Tie game!";
    // What the game says for the lines, from the first question on.
    std::string said = "";
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as Scenario. Without it a failure would print the bytes of the struct and not its
// name.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// These strings are built at run time, in the order they stand in the file. The scenarios below
// join them into their transcripts while being built themselves, so they must stay above that
// array.
const std::string drewA = "Drew a ";
const std::string fromDeck = " from the deck...";
const std::string goAgain = "That's the card you asked for, so go again...";
const std::string computerDraws = "Computer drawing a card from the deck...";
// The same words serve both sides, so a transcript in which each side meets the empty deck holds
// this entry twice.
const std::string deckEmpty = "The deck is empty...";

// In DrawingAnotherRankPassesTheTurnAndTheComputerAsksForTens the 7 finds only a ten, the person
// draws 3C, the computer asks for 10s in vain and draws 2S, and the next question meets the end of
// input with 4H left. Where the computer moves twice, its hand must still hold one rank at the
// second request: KD beside the drawn KS does, and the 2H drawn after that passes the turn before
// a third request could be made.
const Scenario scenarios[] = {
    {.name = "HandOverOfSeveralCardsShowsNoMessageAndThePersonGoesAgain",
     .player = "5S 9H",
     .computer = "5C 5H KD",
     .deck = "2S 3S",
     .typed = "5",
     .transcript = {ask("5"), ask("")},
     .playerAfter = "5S 5C 5H 9H",
     .computerAfter = "KD",
     .deckAfter = "2S 3S"},
    {.name = "DrawingTheAskedRankGoesAgain",
     .player = "7S 9H",
     .computer = "KD",
     .deck = "7C 2S",
     .typed = "7",
     .transcript = {ask("7"), key(drewA + "7" + fromDeck), key(goAgain), ask("")},
     .playerAfter = "7S 7C 9H",
     .computerAfter = "KD",
     .deckAfter = "2S"},
    {.name = "DrawingAnotherRankPassesTheTurnAndTheComputerAsksForTens",
     .player = "7S",
     .computer = "10D",
     .deck = "3C 2S 4H",
     .typed = "7",
     .transcript = {ask("7"), key(drewA + "3" + fromDeck), key("Computer asks for 10s..."),
                    key(computerDraws), ask("")},
     .playerAfter = "3C 7S",
     .computerAfter = "2S 10D",
     .deckAfter = "4H"},
    {.name = "ComputerDrawingItsAskedRankGoesAgain",
     .turn = Game::Side::computer,
     .player = "7S",
     .computer = "KD",
     .deck = "KS 2H 4H",
     .transcript = {key("Computer asks for Ks..."), key(computerDraws),
                    key("Computer drew a K from the deck.  Going again..."),
                    key("Computer asks for Ks..."), key(computerDraws), ask("")},
     .playerAfter = "7S",
     .computerAfter = "2H KS KD",
     .deckAfter = "4H"},
    {.name = "BookLaidFromTheDrawnCardThenTheComputerMoves",
     .player = "4S 4C 4H 9D",
     .computer = "KD",
     .deck = "4D 2S 3S",
     .typed = "9",
     .transcript = {ask("9"), key(drewA + "4" + fromDeck), key("Computer asks for Ks..."),
                    key(computerDraws), ask("")},
     .playerAfter = "9D",
     .computerAfter = "2S KD",
     .deckAfter = "3S",
     .playerBooksAfter = 1,
     .result = "Player wins!"},
    {.name = "BookThatEmptiesTheHandEndsTheGame",
     .player = "8S 8C 8H",
     .computer = "8D KD",
     .deck = "2S",
     .typed = "8 5",
     .transcript = {ask("8")},
     .computerAfter = "KD",
     .deckAfter = "2S",
     .playerBooksAfter = 1,
     .result = "Player wins!"},
    {.name = "ComputerTakingThePersonsLastCardsEndsTheGame",
     .turn = Game::Side::computer,
     .player = "QH QD",
     .computer = "QS",
     .deck = "2S",
     .computerBooks = 2,
     .transcript = {key("Computer asks for Qs...")},
     .computerAfter = "QS QH QD",
     .deckAfter = "2S",
     .computerBooksAfter = 2,
     .result = "Computer wins!"},
    {.name = "LowerCaseLettersFoldAndOtherWordsBringTheQuestionBack",
     .player = "AS JS QS KS 10S",
     .computer = "AH JH QH KH 10H 2D",
     .deck = "3S",
     .typed = "1 t queen T 1O q k\na\tj 10",
     .transcript = {ask("1"), ask("t"), ask("queen"), ask("T"), ask("1O"), ask("q"), ask("k"),
                    ask("a"), ask("j"), ask("10"), ask("")},
     .playerAfter = "AS AH JS JH QS QH KS KH 10S 10H",
     .computerAfter = "2D",
     .deckAfter = "3S"},
    // What the lines take beside the table's words is no answer at the table: the table shows
    // all that "?" would tell, a blank line is read past, and a rank's spoken name names no card.
    {.name = "AtTheTableQuestionMarkAndSpokenNamesBringTheQuestionBack",
     .player = "QS 5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "?\n\n \nqueen Queen\nx",
     .transcript = {ask("?"), ask("queen"), ask("Queen"), ask("x")},
     .playerAfter = "QS 5S",
     .computerAfter = "KD",
     .deckAfter = "2S"},
    {.name = "LowerCaseXQuits",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "x 5",
     .transcript = {ask("x")},
     .playerAfter = "5S",
     .computerAfter = "KD",
     .deckAfter = "2S"},
    {.name = "UpperCaseXQuitsWithTheScoresAsTheyStand",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .playerBooks = 1,
     .typed = "X 5",
     .transcript = {ask("X")},
     .playerAfter = "5S",
     .computerAfter = "KD",
     .deckAfter = "2S",
     .playerBooksAfter = 1,
     .result = "Player wins!"},
    {.name = "WithoutTheQuitCommandXNamesNoCardAndLettersStillFold",
     .quitCommand = false,
     .player = "5S QS",
     .computer = "QH 9D",
     .deck = "2S",
     .typed = "x X q",
     .transcript = {ask("x"), ask("X"), ask("q"), ask("")},
     .playerAfter = "5S QS QH",
     .computerAfter = "9D",
     .deckAfter = "2S"},
    {.name = "EmptyDeckPassesTheTurnOnBothSides",
     .player = "5S 9D",
     .computer = "KD",
     .typed = "5",
     .transcript = {ask("5"), key(deckEmpty), key("Computer asks for Ks..."), key(deckEmpty),
                    ask("")},
     .playerAfter = "5S 9D",
     .computerAfter = "KD"},
    {.name = "EmptyDeckStillLaysTheBookOfTheRankAskedFor",
     .turn = Game::Side::computer,
     .player = "5S",
     .computer = "KS KC KH KD",
     .transcript = {key("Computer asks for Ks..."), key(deckEmpty)},
     .playerAfter = "5S",
     .computerBooksAfter = 1,
     .result = "Computer wins!"},
    {.name = "EndOfInputEndsTheGame",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .transcript = {ask("")},
     .playerAfter = "5S",
     .computerAfter = "KD",
     .deckAfter = "2S"},
    {.name = "EndOfInputEndsTheGameWithoutTheQuitCommand",
     .quitCommand = false,
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "t",
     .transcript = {ask("t"), ask("")},
     .playerAfter = "5S",
     .computerAfter = "KD",
     .deckAfter = "2S"},
};

// Ends in a space and no line break. The typed word is not part of what is said, so whatever the
// game says next follows on the same line, as in question + "Tie game!\n".
const std::string question = "What card would you like to ask for? ";

// The four lines of the table, in the words a screen reader or a script takes in.
std::string tableLines(const std::string& hand, const std::string& computerHand, int deck,
                       int playerBooks, int computerBooks) {
    // The hand is given as spoken names in rank order with the ace first, or as "(none)". The
    // computer's count comes with its noun, "1 card" or "2 cards", so the scenario spells the
    // singular itself; the numbers of the other lines have no noun to bend.
    return "Player's Hand: " + hand + "\nComputer's Hand: " + computerHand +
           "\nRemaining Cards: " + std::to_string(deck) + "\nScore: Player " +
           std::to_string(playerBooks) + ", Computer " + std::to_string(computerBooks) + "\n";
}

std::string handLine(const std::string& hand) {
    // For a telling in which the hand has changed but not all four lines have; the other changed
    // lines are then written out in the scenario.
    return "Player's Hand: " + hand + "\n";
}

// Before a question or the result, each line of the table is told anew only when it has changed;
// every hand-over and book is told as it happens.
const Scenario toldScenarios[] = {
    {.name = "OneCardHandAndTheQuitWord",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "x 5",
     .said = tableLines("5", "1 card", 1, 0, 0) + question + "Tie game!\n"},
    {.name = "WithoutTheQuitCommandXIsARefusedWord",
     .quitCommand = false,
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "x X",
     .said = tableLines("5", "1 card", 1, 0, 0) + question + "Ask for a rank you hold: 5.\n" +
             question + "Ask for a rank you hold: 5.\n" + question + "Tie game!\n"},
    {.name = "TenHandedOverIsToldAndOnlyTheChangedLinesFollow",
     .player = "10S 9H",
     .computer = "10D KD",
     .deck = "2S",
     .typed = "10",
     .said = tableLines("9 10", "2 cards", 1, 0, 0) + question + "Computer hands you 1 10.\n" +
             handLine("9 10 10") + "Computer's Hand: 1 card\n" + question + "Tie game!\n"},
    {.name = "SeveralHandedOverToThePersonAreCountedInThePlural",
     .player = "JS 5S",
     .computer = "JC JH KD",
     .deck = "2S",
     .typed = "j",
     .said = tableLines("5 jack", "3 cards", 1, 0, 0) + question + "Computer hands you 2 jacks.\n" +
             handLine("5 jack jack jack") + "Computer's Hand: 1 card\n" + question + "Tie game!\n"},
    {.name = "SpokenNamesAskInAnyCase",
     .player = "AS QS KS 8S",
     .computer = "AH QH KH 8H 2D",
     .deck = "3S",
     .typed = "queen ACE King 8",
     .said = tableLines("ace 8 queen king", "5 cards", 1, 0, 0) + question +
             "Computer hands you 1 queen.\n" + handLine("ace 8 queen queen king") +
             "Computer's Hand: 4 cards\n" + question + "Computer hands you 1 ace.\n" +
             handLine("ace ace 8 queen queen king") + "Computer's Hand: 3 cards\n" + question +
             "Computer hands you 1 king.\n" + handLine("ace ace 8 queen queen king king") +
             "Computer's Hand: 2 cards\n" + question + "Computer hands you 1 8.\n" +
             handLine("ace ace 8 8 queen queen king king") + "Computer's Hand: 1 card\n" +
             question + "Tie game!\n"},
    {.name = "DrawsTakeTheArticleOfTheirRank",
     .player = "8S 5H",
     .computer = "KD",
     .deck = "8C AC 2S",
     .typed = "8 5",
     .said = tableLines("5 8", "1 card", 3, 0, 0) + question + "Drew an 8 from the deck...\n" +
             "That's the card you asked for, so go again...\n" + handLine("5 8 8") +
             "Remaining Cards: 2\n" + question + "Drew an ace from the deck...\n" +
             "Computer asks for kings...\n" + "Computer drawing a card from the deck...\n" +
             handLine("ace 5 8 8") + "Computer's Hand: 2 cards\n" + "Remaining Cards: 0\n" +
             question + "Tie game!\n"},
    {.name = "ComputerDrawingTheAceItAskedForIsToldWithItsArticle",
     .turn = Game::Side::computer,
     .player = "5S",
     .computer = "AD",
     .deck = "AC 2S",
     .said = std::string("Computer asks for aces...\n") +
             "Computer drawing a card from the deck...\n" +
             "Computer drew an ace from the deck.  Going again...\n" +
             "Computer asks for aces...\n" + "Computer drawing a card from the deck...\n" +
             tableLines("5", "3 cards", 0, 0, 0) + question + "Tie game!\n"},
    {.name = "BookFromTheDrawnCardIsLaidDownThenTheComputersMessagesFollow",
     .player = "4S 4C 4H 9D",
     .computer = "KD",
     .deck = "4D 2S 3S",
     .typed = "9",
     .said = tableLines("4 4 4 9", "1 card", 3, 0, 0) + question + "Drew a 4 from the deck...\n" +
             "You lay down the 4s.\n" + "Computer asks for kings...\n" +
             "Computer drawing a card from the deck...\n" + tableLines("9", "2 cards", 1, 1, 0) +
             question + "Player wins!\n"},
    // Four sixes from the deal are laid down once asked for; the three drawn makes a second book.
    {.name = "TwoBooksInOneTurn",
     .player = "6S 6C 6H 6D 3S 3C 3H 2S",
     .computer = "KD",
     .deck = "3D 4S",
     .typed = "6",
     .said = tableLines("2 3 3 3 6 6 6 6", "1 card", 2, 0, 0) + question +
             "Drew a 3 from the deck...\n" + "You lay down the 6s.\n" + "You lay down the 3s.\n" +
             "Computer asks for kings...\n" + "Computer drawing a card from the deck...\n" +
             tableLines("2", "2 cards", 0, 2, 0) + question + "Player wins!\n"},
    {.name = "PersonsCardsHandedToTheComputerMakeItsBookAndEndTheGame",
     .turn = Game::Side::computer,
     .player = "8S 8C 8H",
     .computer = "8D",
     .deck = "2S",
     .said = std::string("Computer asks for 8s...\n") + "You hand the computer 3 8s.\n" +
             "Computer lays down the 8s.\n" + tableLines("(none)", "0 cards", 1, 0, 1) +
             "Computer wins!\n"},
    {.name = "PersonsLastCardsHandedOverAreToldBeforeTheEmptyHand",
     .turn = Game::Side::computer,
     .player = "QH QD",
     .computer = "QS",
     .deck = "2S",
     .computerBooks = 2,
     .said = std::string("Computer asks for queens...\n") + "You hand the computer 2 queens.\n" +
             tableLines("(none)", "3 cards", 1, 0, 2) + "Computer wins!\n"},
    {.name = "ComputerTakingOneCardIsCountedInTheSingular",
     .turn = Game::Side::computer,
     .player = "AH 5D",
     .computer = "AS",
     .deck = "2S",
     .said = std::string("Computer asks for aces...\n") + "You hand the computer 1 ace.\n" +
             "Computer asks for aces...\n" + "Computer drawing a card from the deck...\n" +
             tableLines("5", "3 cards", 0, 0, 0) + question + "Tie game!\n"},
    {.name = "RefusedWordsAreAnsweredWithTheRanksHeldOnceEachInRankOrder",
     .player = "QS AS QH 9D",
     .computer = "KD",
     .deck = "2S",
     .typed = "7 jack t",
     .said = tableLines("ace 9 queen queen", "1 card", 1, 0, 0) + question +
             "Ask for a rank you hold: ace 9 queen.\n" + question +
             "Ask for a rank you hold: ace 9 queen.\n" + question +
             "Ask for a rank you hold: ace 9 queen.\n" + question + "Tie game!\n"},
    {.name = "QuestionMarkTellsAllFourLinesAgain",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "? ?\nx",
     .said = tableLines("5", "1 card", 1, 0, 0) + question + tableLines("5", "1 card", 1, 0, 0) +
             question + tableLines("5", "1 card", 1, 0, 0) + question + "Tie game!\n"},
    {.name = "BlankLineBringsTheQuestionAloneAgain",
     .player = "5S",
     .computer = "KD",
     .deck = "2S",
     .typed = "\n \t\r\n5\n\nx",
     .said = tableLines("5", "1 card", 1, 0, 0) + question + question + question +
             "Drew a 2 from the deck...\n" + "Computer asks for kings...\n" +
             "The deck is empty...\n" + handLine("2 5") + "Remaining Cards: 0\n" + question +
             question + "Tie game!\n"},
    {.name = "WordsNamingNoCardHeldAreRefusedAndTheEmptyDeckIsSaid",
     .player = "5S 9D",
     .computer = "KD",
     .typed = "7 queen 5",
     .said = tableLines("5 9", "1 card", 0, 0, 0) + question + "Ask for a rank you hold: 5 9.\n" +
             question + "Ask for a rank you hold: 5 9.\n" + question + "The deck is empty...\n" +
             "Computer asks for kings...\n" + "The deck is empty...\n" + question + "Tie game!\n"},
};

// Holds one game for each scenario. The order in a test is fixed: reset, arrange, type the words,
// play to the end, show the result, then compare.
class TurnLoop : public ::testing::TestWithParam<Scenario> {
protected:
    // The scripted console is shared by all tests of the program, so words, keys and records of
    // one test would reach the next without this.
    void SetUp() override { scripted::reset(); }

    // Takes every card out of the deck and deals the table by hand; cards the table does not name
    // stay out of play.
    void arrange(const Scenario& scenario) {
        // Meant to run once in a test: a second call would destroy the first game while the
        // arranged table built on it still stands.
        game = std::make_unique<Game>(scenario.quitCommand);
        arranged = std::make_unique<ArrangedTable>(*game);
        // The game's own startUp is not called, so neither a shuffle nor a seed has a part in
        // these tables.
        arranged->deal(scenario.player, scenario.computer, scenario.deck);
        for (int i = 0; i < scenario.playerBooks; ++i)
            game->player().addBook();
        for (int i = 0; i < scenario.computerBooks; ++i)
            game->computer().addBook();
        // Set after the deal and before the first playTurn, which it directs to the side that
        // moves first.
        game->setTurn(scenario.turn);
        // Set before anything is played, so that the result row can be checked for this colour.
        game->screen().setBaseAttribute(tableAttribute);
    }

    std::unique_ptr<Game> game;
    // Declared after game and so destroyed before it, which keeps the game alive as long as the
    // table built on it.
    std::unique_ptr<ArrangedTable> arranged;
};

// Plays one scenario on the drawn table and compares three things: what was asked and shown on the
// way, the cards and books the game holds, and what the console shows at the end.
TEST_P(TurnLoop, PlaysTheTableToItsEnd) {
    const Scenario& scenario = GetParam();
    arrange(scenario);
    scripted::type(scenario.typed);
    // Exactly one key for each expected wait; the computer that draws its king and goes again
    // needs five. rfind with position 0 can match only at the start of the entry, so it is a plain
    // prefix test.
    scripted::pressKeys(static_cast<int>(
        std::count_if(scenario.transcript.begin(), scenario.transcript.end(),
                      [](const std::string& line) { return line.rfind("key: ", 0) == 0; })));

    // Far more turns than any scenario needs: a loop that never ends fails here, not by a hang.
    for (int turns = 0; turns < 20 && !game->isOver(); ++turns)
        game->playTurn();
    // Stops the test here if the turns ran out, since the result and the piles of an unfinished
    // game would only add misleading failures.
    ASSERT_TRUE(game->isOver());
    // Playing the last turn does not write the result line, so this has to come before row 23 is
    // read.
    game->showResult();

    const scripted::Record& shown = scripted::record();
    // The whole lists are compared, so an extra question or key wait fails just as a missing one
    // does.
    EXPECT_EQ(shown.transcript, scenario.transcript);
    // The game must give up at the first read that finds no input and not ask again.
    EXPECT_EQ(shown.readsAfterEnd, 0);
    EXPECT_EQ(handCodes(game->player().hand()), sortedCodes(scenario.playerAfter));
    EXPECT_EQ(handCodes(game->computer().hand()), sortedCodes(scenario.computerAfter));
    EXPECT_EQ(deckCodes(game->deck()), scenario.deckAfter);
    EXPECT_EQ(game->player().books(), scenario.playerBooksAfter);
    EXPECT_EQ(game->computer().books(), scenario.computerBooksAfter);

    // The console: the final table, with the result line under it and nothing awaited after it.
    EXPECT_EQ(shown.handShown(), handNames(game->player().hand()));
    // One box stands for each card of the computer, and on row 16 for each card of the deck, so
    // the count is compared and no rank or suit.
    EXPECT_EQ(shown.boxesOnRow(9), game->computer().hand().cardCount());
    EXPECT_EQ(shown.boxesOnRow(16), game->deck().cardCount());
    // The score starts at column 30 on both heading rows: fourteen characters and sixteen blanks
    // here, sixteen and fourteen on the computer's row.
    EXPECT_EQ(shown.row(0),
              "Player's Hand:                Score: " + std::to_string(scenario.playerBooksAfter));
    EXPECT_EQ(shown.row(8), "Computer's Hand:              Score: " +
                                std::to_string(scenario.computerBooksAfter));
    // The row's text comes without its trailing blanks, so the padding behind the result does not
    // show in this comparison.
    EXPECT_EQ(shown.row(23), scenario.result);
    // The text comparison says nothing of colour, nor of the padding. "Tie game!" has nine
    // characters, so columns 9 to 29 are seen only here.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(shown.cells[23][x].attribute, tableAttribute) << "column " << x;
}

// GoogleTest takes only letters, digits and underscores in these names and wants each one once in
// a suite, so a scenario's name must be a single run-together word of its own.
INSTANTIATE_TEST_SUITE_P(Scenarios, TurnLoop, ::testing::ValuesIn(scenarios),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A type of its own because GoogleTest runs every test of a fixture on every list given to that
// fixture. With TurnLoop shared, the told scenarios would also be held against transcripts they do
// not have.
class TurnLoopLines : public TurnLoop {};

// No key is pressed: the lines have no key waits.
TEST_P(TurnLoopLines, SaysTheTableTheMessagesTheQuestionAndTheResult) {
    const Scenario& scenario = GetParam();
    // Comes after the reset in SetUp and before arrange, so the game is already built with the
    // console telling lines.
    scripted::tellLines();
    arrange(scenario);
    scripted::type(scenario.typed);
    for (int turns = 0; turns < 20 && !game->isOver(); ++turns)
        game->playTurn();
    ASSERT_TRUE(game->isOver());
    // The result is the last line of the text compared below, so it must be shown first.
    game->showResult();
    // One comparison of the whole text: wording, order, line breaks and a line told once too often
    // all count.
    EXPECT_EQ(scripted::record().said, scenario.said);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TurnLoopLines, ::testing::ValuesIn(toldScenarios),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The result covers 30 columns of row 23 whatever was there, and ends the game without a key wait.
TEST(ResultLine, FillsThirtyColumnsAndWaitsForNoKey) {
    // One outcome for each way the scores can compare. The result is a std::string because its
    // length is needed for the padding.
    const struct {
        int playerBooks, computerBooks;
        std::string result;
    } outcomes[] = {{3, 1, "Player wins!"}, {1, 3, "Computer wins!"}, {2, 2, "Tie game!"}};
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.result);
        // This test has no fixture to do it, and the waits and reads counted for one outcome must
        // not carry over to the next.
        scripted::reset();
        auto game = std::make_unique<Game>(true);
        // The books alone settle the result here: no cards are dealt and no turn is played.
        for (int i = 0; i < outcome.playerBooks; ++i)
            game->player().addBook();
        for (int i = 0; i < outcome.computerBooks; ++i)
            game->computer().addBook();
        // Marks every column of the row, so that a cell the result does not cover still shows its
        // '#'.
        game->screen().putText(std::string(80, '#'), 0, 23, 0);
        // A key lies ready, so a wait could be answered and would then show in the count below.
        scripted::pressKeys(1);
        game->showResult();
        const scripted::Record& shown = scripted::record();
        // For "Player wins!" that is 12 characters, 18 blanks and 50 marks, 80 in all. A shorter
        // fill would leave marks among the blanks, a longer one would take some of the fifty.
        EXPECT_EQ(shown.row(23), outcome.result + std::string(30 - outcome.result.size(), ' ') +
                                     std::string(50, '#'));
        EXPECT_EQ(shown.keyWaits, 0);
        // The result must not read a word either, so nothing typed is used up once the game is
        // over.
        EXPECT_EQ(shown.wordReads, 0);
    }
}

} // namespace
