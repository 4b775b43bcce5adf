#include "tests/support/TableInvariants.h"

#include "game/Game.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

constexpr int deckSize = 52;
constexpr int ranks = 13;
constexpr int suits = 4;
constexpr int resultWidth = 30;
// The code page 437 corner that ends a card's box at the top.
constexpr std::uint8_t topRightCorner = 191;

const std::string askLine = "ask: ";
const std::string keyLine = "key: ";
const std::string wordMark = " -> ";
const std::string computerAsks = "Computer asks for ";

// The person's word as the rules read it: the four letters, and with the quit command the x, in
// upper case; every other word as typed.
std::string folded(const std::string& word, bool quitCommand) {
    if (word == "q" || word == "k" || word == "a" || word == "j" || (quitCommand && word == "x"))
        return std::string(1, static_cast<char>(word[0] - 'a' + 'A'));
    return word;
}

using Seen = TableInvariants::Seen;

bool holds(const std::vector<Seen>& hand, const std::string& name) {
    return std::any_of(hand.begin(), hand.end(),
                       [&](const Seen& card) { return card.name == name; });
}

std::vector<Seen> pileCards(const CardPile& pile) {
    std::vector<Seen> cards;
    for (int i = 0; i < pile.cardCount(); ++i) {
        const Card* card = pile.cardAt(i);
        cards.push_back({card, card->rank(), card->suit(), card->name()});
    }
    return cards;
}

std::set<const Card*> identities(const std::vector<Seen>& cards) {
    std::set<const Card*> set;
    for (const Seen& card : cards)
        set.insert(card.card);
    return set;
}

// The ranks that still have cards in play, by name.
std::set<std::string> ranksInPlay(const std::array<std::vector<Seen>, 2>& hands,
                                  const std::vector<Seen>& deck) {
    std::set<std::string> names;
    for (const auto* pile : {&hands[0], &hands[1], &deck})
        for (const Seen& card : *pile)
            names.insert(card.name);
    return names;
}

// The side's place in a table's pairs of hands and books.
int place(Game::Side side) {
    return side == Game::Side::player ? 0 : 1;
}

std::string sideName(int side) {
    return side == 0 ? "person" : "computer";
}

std::string quoted(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += " [" + line + "]";
    return text.empty() ? " none" : text;
}

std::string cardsText(const std::vector<Seen>& cards) {
    std::string text;
    for (const Seen& card : cards)
        text += " " + card.name + "SCHD"[card.suit & 3];
    return text;
}

} // namespace

TableInvariants::TableInvariants(Game& game, bool quitCommand)
    : game(game), quitCommand(quitCommand) {
    const Table table = look();
    for (const auto* pile : {&table.hands[0], &table.hands[1], &table.deck})
        for (const Seen& card : *pile) {
            const bool real =
                card.rank >= 1 && card.rank <= ranks && card.suit >= 0 && card.suit < suits;
            const int slot = (card.rank - 1) * suits + card.suit;
            if (!real || identity[slot] != nullptr)
                startFaults.push_back("the table did not start with one deck of 52 cards");
            else
                identity[slot] = card.card;
        }
    if (std::count(identity.begin(), identity.end(), nullptr) != 0 || table.books[0] != 0 ||
        table.books[1] != 0)
        startFaults.push_back("the table did not start with 52 cards in play and no books");
}

TableInvariants::Table TableInvariants::look() const {
    Table table;
    table.hands[place(Game::Side::player)] = pileCards(game.player().hand());
    table.hands[place(Game::Side::computer)] = pileCards(game.computer().hand());
    table.deck = pileCards(game.deck());
    table.books = {game.player().books(), game.computer().books()};
    table.turn = game.turn();
    table.over = game.isOver();
    table.transcriptLength = scripted::record().transcript.size();
    return table;
}

std::vector<std::string> TableInvariants::playTurn() {
    std::vector<std::string> faults = std::move(startFaults);
    startFaults.clear();
    const Table before = look();
    if (before.over) {
        faults.push_back("a turn was asked for after the game ended");
        return faults;
    }
    game.playTurn();
    ++turns;
    const Table after = look();
    checkCards(after, faults);
    checkTurn(before, after, faults);
    if (turns > turnBound)
        faults.push_back("the game went on past " + std::to_string(turnBound) + " turns");
    return faults;
}

void TableInvariants::checkCards(const Table& table, std::vector<std::string>& faults) const {
    std::set<const Card*> seen;
    std::array<int, ranks + 1> held{};
    int count = 0;
    for (const auto* pile : {&table.hands[0], &table.hands[1], &table.deck})
        for (const Seen& card : *pile) {
            ++count;
            if (!seen.insert(card.card).second) {
                faults.push_back("a card is held twice: " + card.name);
                continue;
            }
            if (card.rank < 1 || card.rank > ranks || card.suit < 0 || card.suit >= suits) {
                faults.push_back("a card of no rank or suit is in play");
                continue;
            }
            if (identity[(card.rank - 1) * suits + card.suit] != card.card)
                faults.push_back("a card in play is not the one the deck was built with: " +
                                 card.name);
            ++held[card.rank];
        }
    const int books = table.books[0] + table.books[1];
    if (count + suits * books != deckSize)
        faults.push_back(std::to_string(count) + " cards in play and " + std::to_string(books) +
                         " books do not make one deck");
    int absent = 0;
    for (int rank = 1; rank <= ranks; ++rank) {
        if (held[rank] == 0)
            ++absent;
        else if (held[rank] != suits)
            faults.push_back("rank " + std::to_string(rank) + " is partly out of play");
    }
    if (absent != books)
        faults.push_back(std::to_string(absent) + " ranks out of play for " +
                         std::to_string(books) + " books");
}

void TableInvariants::checkTurn(const Table& before, const Table& after,
                                std::vector<std::string>& faults) {
    const int mover = place(before.turn);
    const int other = 1 - mover;
    const std::string who = sideName(mover) + "'s turn: ";

    // What the turn read and showed.
    const std::vector<std::string>& transcript = scripted::record().transcript;
    std::vector<std::string> asked, shown;
    for (std::size_t i = before.transcriptLength; i < transcript.size(); ++i) {
        const std::string& line = transcript[i];
        if (line.rfind(askLine, 0) == 0)
            asked.push_back(line.substr(line.rfind(wordMark) + wordMark.size()));
        else if (line.rfind(keyLine, 0) == 0)
            shown.push_back(line.substr(keyLine.size()));
    }

    std::string request;
    if (mover == place(Game::Side::player)) {
        if (asked.empty()) {
            faults.push_back(who + "no question was asked");
            return;
        }
        for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
            const std::string word = folded(asked[i], quitCommand);
            if (word.empty() || holds(before.hands[mover], word) || (quitCommand && word == "X"))
                faults.push_back(who + "the word \"" + asked[i] + "\" did not end the asking");
        }
        request = folded(asked.back(), quitCommand);
        if (request.empty() || (quitCommand && request == "X")) {
            // The end of input and the quit command end the game with the table untouched.
            if (!after.over)
                faults.push_back(who + "the game went on after \"" + asked.back() + "\"");
            if (identities(after.hands[0]) != identities(before.hands[0]) ||
                identities(after.hands[1]) != identities(before.hands[1]) ||
                after.deck != before.deck || after.books != before.books || !shown.empty())
                faults.push_back(who + "the table changed or a message came after \"" +
                                 asked.back() + "\"");
            return;
        }
        if (!holds(before.hands[mover], request))
            faults.push_back(who + "the word \"" + asked.back() + "\" names no card held");
    } else {
        if (!asked.empty())
            faults.push_back(who + "a question was asked");
        const std::string ending = "s...";
        if (shown.empty() || shown[0].rfind(computerAsks, 0) != 0 ||
            shown[0].size() < computerAsks.size() + ending.size() ||
            shown[0].compare(shown[0].size() - ending.size(), ending.size(), ending) != 0) {
            faults.push_back(who + "no request was shown:" + quoted(shown));
            return;
        }
        request = shown[0].substr(computerAsks.size(),
                                  shown[0].size() - computerAsks.size() - ending.size());
        if (!holds(before.hands[mover], request))
            faults.push_back(who + "asked for " + request + ", a rank it does not hold");
    }

    // The other side only ever gives up every card of the rank asked for.
    const std::set<const Card*> otherBefore = identities(before.hands[other]);
    const std::set<const Card*> otherAfter = identities(after.hands[other]);
    std::vector<Seen> handedOver;
    for (const Seen& card : before.hands[other])
        if (otherAfter.count(card.card) == 0)
            handedOver.push_back(card);
    for (const Seen& card : after.hands[other])
        if (otherBefore.count(card.card) == 0)
            faults.push_back(who + "the " + sideName(other) + " gained a card");
    for (const Seen& card : handedOver)
        if (card.name != request)
            faults.push_back(who + "a " + card.name + " was handed over for " + request);
    if (holds(after.hands[other], request))
        faults.push_back(who + "the " + sideName(other) + " kept cards of the rank asked for");
    const bool handOver = !handedOver.empty();

    // The deck only ever loses its top card, and only when nothing was handed over.
    std::vector<Seen> deckLeft = before.deck;
    std::vector<Seen> drawn;
    if (!handOver && !before.deck.empty()) {
        drawn.push_back(before.deck.back());
        deckLeft.pop_back();
    }
    if (after.deck != deckLeft)
        faults.push_back(who + "the deck went from " + std::to_string(before.deck.size()) + " to " +
                         std::to_string(after.deck.size()) + " cards in the wrong way");
    if (!drawn.empty())
        drawnName = drawn[0].name;
    const bool drewAsked = !drawn.empty() && drawnName == request;

    // Books: only the mover's, only for the rank asked for or the card drawn last.
    const std::set<std::string> inPlayBefore = ranksInPlay(before.hands, before.deck);
    const std::set<std::string> inPlayAfter = ranksInPlay(after.hands, after.deck);
    std::set<std::string> booked;
    for (const std::string& name : inPlayBefore)
        if (inPlayAfter.count(name) == 0)
            booked.insert(name);
    for (const std::string& name : inPlayAfter)
        if (inPlayBefore.count(name) == 0)
            faults.push_back(who + "the booked rank " + name + " came back into play");
    for (const std::string& name : booked)
        if (name != request && name != drawnName)
            faults.push_back(who + "a book of " + name + " was laid for " + request +
                             " and the drawn " + drawnName);
    for (const std::string& name : {request, drawnName})
        if (std::count_if(after.hands[mover].begin(), after.hands[mover].end(),
                          [&](const Seen& card) { return card.name == name; }) == suits)
            faults.push_back(who + "all four " + name + "s were left in the hand");
    if (after.books[other] != before.books[other])
        faults.push_back(who + "the " + sideName(other) + "'s score changed");
    if (after.books[mover] < before.books[mover] ||
        after.books[mover] - before.books[mover] != static_cast<int>(booked.size()))
        faults.push_back(who + "the score went from " + std::to_string(before.books[mover]) +
                         " to " + std::to_string(after.books[mover]) + " for " +
                         std::to_string(booked.size()) + " books");

    // The mover's hand: what it held, what it was given and what it drew, less its books.
    std::set<const Card*> expectedHand;
    for (const std::vector<Seen>* cards :
         {&before.hands[mover], &std::as_const(handedOver), &std::as_const(drawn)})
        for (const Seen& card : *cards)
            if (booked.count(card.name) == 0)
                expectedHand.insert(card.card);
    if (identities(after.hands[mover]) != expectedHand ||
        after.hands[mover].size() != expectedHand.size())
        faults.push_back(who + "the hand does not hold what it kept, was given and drew: " +
                         cardsText(before.hands[mover]) + " ->" + cardsText(after.hands[mover]));

    // The messages, in order.
    std::vector<std::string> expectedShown;
    const bool deckWasEmpty = !handOver && before.deck.empty();
    if (mover == place(Game::Side::player)) {
        if (!drawn.empty()) {
            expectedShown.push_back("Drew a " + drawnName + " from the deck...");
            if (drewAsked)
                expectedShown.push_back("That's the card you asked for, so go again...");
        }
    } else {
        expectedShown.push_back(computerAsks + request + "s...");
        if (!drawn.empty()) {
            expectedShown.push_back("Computer drawing a card from the deck...");
            if (drewAsked)
                expectedShown.push_back("Computer drew a " + drawnName +
                                        " from the deck.  Going again...");
        }
    }
    if (deckWasEmpty)
        expectedShown.push_back("The deck is empty...");
    if (shown != expectedShown)
        faults.push_back(who + "the messages were" + quoted(shown) + ", not" +
                         quoted(expectedShown));

    // Who moves next, and whether the game is over.
    const int next = handOver || drewAsked ? mover : other;
    if (place(after.turn) != next)
        faults.push_back(who + "the turn went to the " + sideName(place(after.turn)) +
                         ", not the " + sideName(next));
    const bool handEmpty = after.hands[0].empty() || after.hands[1].empty();
    if (after.over != handEmpty)
        faults.push_back(who + (handEmpty ? "a hand is empty and the game went on"
                                          : "the game ended with cards in both hands"));
}

std::vector<std::string> TableInvariants::showResult() {
    std::vector<std::string> faults;
    const scripted::Record& shown = scripted::record();
    const std::size_t transcriptLength = shown.transcript.size();
    if (!game.isOver())
        faults.push_back("the result was asked for before the game ended");
    game.showResult();
    if (shown.transcript.size() != transcriptLength)
        faults.push_back("a key wait or a question came after the result");
    if (shown.readsAfterEnd != 0)
        faults.push_back("standard input was read again after it had ended");

    const int mine = game.player().books(), theirs = game.computer().books();
    std::string result = mine > theirs   ? "Player wins!"
                         : mine < theirs ? "Computer wins!"
                                         : "Tie game!";
    result.resize(resultWidth, ' ');
    std::string line;
    for (int x = 0; x < resultWidth; ++x)
        line.push_back(static_cast<char>(shown.cells[23][x].character));
    if (line != result)
        faults.push_back("the result line reads \"" + line + "\", not \"" + result + "\"");

    // The result is shown under the final table.
    if (shown.boxesOnRow(9) != game.computer().hand().cardCount())
        faults.push_back("the computer's hand shown is not the final one");
    if (shown.boxesOnRow(16) != game.deck().cardCount())
        faults.push_back("the deck shown is not the final one");
    // However closely the cards stand, row 2 holds every card's top rank, in order, between
    // borders and blanks, and the last card ends within the screen.
    const CardPile& hand = game.player().hand();
    std::string faces, names;
    for (int i = 0; i < hand.cardCount(); ++i)
        names += hand.cardAt(i)->name();
    for (const std::string& rank : shown.handShown())
        faces += rank;
    const std::string top = shown.row(1);
    const bool lastCardWhole =
        hand.cardCount() == 0 ||
        (!top.empty() && static_cast<std::uint8_t>(top.back()) == topRightCorner);
    if (faces != names || shown.boxesOnRow(1) != hand.cardCount() || !lastCardWhole)
        faults.push_back("the person's hand shown is " + faces + ", not the final " + names);
    const auto scoreShown = [&](int row) {
        const std::string text = shown.row(row);
        return text.size() > 30 ? text.substr(30) : std::string();
    };
    if (scoreShown(0) != "Score: " + std::to_string(mine) ||
        scoreShown(8) != "Score: " + std::to_string(theirs))
        faults.push_back("the scores shown are not the final ones");
    return faults;
}
