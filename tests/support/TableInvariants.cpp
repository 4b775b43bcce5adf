/*
 * Plays a game turn by turn and checks each turn against the rules, returning the faults found as
 * text. A turn is bracketed by two snapshots from look(); readTurn compares them and reads the
 * transcript lines added in between, and the check functions each judge one aspect of the
 * resulting facts. The constructor remembers which card object stands for each rank and suit, so
 * it has to run before the first turn. The messages come from the scripted console's record, which
 * must not be reset during a game.
 */
#include "tests/support/TableInvariants.h"

#include "game/Game.h"
#include "tests/support/ResultLine.h"
#include "tests/support/ScriptedConsole.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr int deckSize = 52;
constexpr int ranks = 13;
constexpr int suits = 4;
// The width to which resultLine pads its texts.
constexpr int resultWidth = 30;
// The code page 437 corner that ends a card's box at the top.
constexpr std::uint8_t topRightCorner = 191;

const std::string askLine = "ask: ";
const std::string keyLine = "key: ";
const std::string wordMark = " -> ";
const std::string computerAsks = "Computer asks for ";

// The person's word as the rules read it: these few in upper case, every other word as typed.
std::string asRead(const std::string& word, bool quitCommand) {
    static const std::map<std::string, std::string> raised{
        {"a", "A"}, {"j", "J"}, {"q", "Q"}, {"k", "K"}};
    // Without the quit command an x stays as typed and is judged like any other word.
    if (quitCommand && word == "x")
        return "X";
    const auto found = raised.find(word);
    return found == raised.end() ? word : found->second;
}

using Seen = TableInvariants::Seen;

bool holds(const std::vector<Seen>& hand, const std::string& name) {
    return std::any_of(hand.begin(), hand.end(),
                       [&](const Seen& card) { return card.name == name; });
}

// Lists a pile from cardAt(0) upwards; readTurn takes the last entry of the deck as its top card.
// Rank, suit and name are stored beside the pointer, which is later compared but not followed, so
// a card that has left play can still be described.
std::vector<Seen> pileCards(const CardPile& pile) {
    std::vector<Seen> cards;
    for (int i = 0; i < pile.cardCount(); ++i) {
        const Card* card = pile.cardAt(i);
        cards.push_back({card, card->rank(), card->suit(), card->name()});
    }
    return cards;
}

// Sets of pointers compare hands by which cards they hold, whatever their order.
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
std::size_t place(Game::Side side) {
    return side == Game::Side::player ? 0 : 1;
}

// Has to agree with place(), which gives 0 for the player; the other side is then 1 - person.
constexpr std::size_t person = 0;

std::string sideName(std::size_t side) {
    return side == person ? "person" : "computer";
}

std::string quoted(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += " [" + line + "]";
    return text.empty() ? " none" : text;
}

// Writes each card as its name and a suit letter, so a 10 of suit 2 becomes " 10H"; the mask keeps
// the index within the four letters whatever the suit's value.
std::string cardsText(const std::vector<Seen>& cards) {
    std::string text;
    for (const Seen& card : cards)
        text += " " + card.name + "SCHD"[card.suit & 3];
    return text;
}

// The faults of one turn, each named with the side whose turn it was.
class TurnFaults {
public:
    // Keeps a reference to the caller's list, so a fault added here goes straight into what
    // playTurn returns, for example "person's turn: no question was asked".
    TurnFaults(std::vector<std::string>& collected, std::size_t mover)
        : faults(collected), who(sideName(mover) + "'s turn: ") {}
    void add(const std::string& fault) { faults.push_back(who + fault); }

private:
    std::vector<std::string>& faults;
    const std::string who;
};

// What one turn did, as the table before and after it and the transcript show it.
struct TurnFacts {
    // Both refer to playTurn's own snapshots, which have to outlive these facts.
    const TableInvariants::Table& before;
    const TableInvariants::Table& after;
    std::size_t mover = person, other = 1 - person;
    std::vector<std::string> asked{}; // the words read, as typed
    std::vector<std::string> shown{}; // the messages that waited for a key
    // Left empty by readTurn; checkTurn fills in this and drawnName once the request is known.
    std::string request{};            // the rank asked for
    std::vector<Seen> handedOver{};   // the cards that left the other side's hand
    std::vector<Seen> drawn{};        // the deck's top card, where the rules draw it
    std::set<std::string> booked{};   // the ranks that left play
    std::string drawnName{};          // the card drawn last, this turn or before, by either side
};

TurnFacts readTurn(const TableInvariants::Table& before, const TableInvariants::Table& after) {
    // The mover comes from the snapshot before the turn, since the one after it already names
    // whoever moves next.
    TurnFacts turn{.before = before, .after = after, .mover = place(before.turn)};
    turn.other = 1 - turn.mover;
    const std::vector<std::string>& transcript = scripted::record().transcript;
    // The lines from this position on were added during the turn.
    for (std::size_t i = before.transcriptLength; i < transcript.size(); ++i) {
        const std::string& line = transcript[i];
        // rfind with position 0 tests for the prefix. The word follows the last mark on the line,
        // so a line ending in " -> 7" yields "7", and one with nothing after the mark yields the
        // empty word.
        if (line.rfind(askLine, 0) == 0)
            turn.asked.push_back(line.substr(line.rfind(wordMark) + wordMark.size()));
        else if (line.rfind(keyLine, 0) == 0)
            turn.shown.push_back(line.substr(keyLine.size()));
    }
    // A card missing from the other hand counts as handed over wherever it is now, since it may
    // have gone straight into a book.
    const std::set<const Card*> otherAfter = identities(after.hands[turn.other]);
    for (const Seen& card : before.hands[turn.other])
        if (otherAfter.count(card.card) == 0)
            turn.handedOver.push_back(card);
    // The mover draws only when nothing was handed over.
    if (turn.handedOver.empty() && !before.deck.empty())
        turn.drawn.push_back(before.deck.back());
    // A rank found in neither hand nor in the deck any more was laid as a book. This is worked out
    // from the cards alone, so that the scores can be checked against it.
    const std::set<std::string> inPlayAfter = ranksInPlay(after.hands, after.deck);
    for (const std::string& name : ranksInPlay(before.hands, before.deck))
        if (inPlayAfter.count(name) == 0)
            turn.booked.insert(name);
    return turn;
}

// Expects the word as asRead gives it, with x already raised to X; an empty word stands for the
// end of input.
bool endsTheGame(const std::string& word, bool quitCommand) {
    return word.empty() || (quitCommand && word == "X");
}

// The end of input and the quit command end the game with the table untouched.
void checkGameEnded(const TurnFacts& turn, TurnFaults& faults) {
    const std::string& word = turn.asked.back();
    if (!turn.after.over)
        faults.add("the game went on after \"" + word + "\"");
    // The hands are compared without regard to order, the deck card by card in its order.
    if (identities(turn.after.hands[0]) != identities(turn.before.hands[0]) ||
        identities(turn.after.hands[1]) != identities(turn.before.hands[1]) ||
        turn.after.deck != turn.before.deck || turn.after.books != turn.before.books ||
        !turn.shown.empty())
        faults.add("the table changed or a message came after \"" + word + "\"");
}

// The person is asked until a word names a card held or ends the game; the request, or nothing
// when no card was asked for.
std::optional<std::string> personsRequest(const TurnFacts& turn, bool quitCommand,
                                          TurnFaults& faults) {
    if (turn.asked.empty()) {
        faults.add("no question was asked");
        return std::nullopt;
    }
    const std::vector<Seen>& hand = turn.before.hands[turn.mover];
    // Each word but the last led to another question, so it may neither end the game nor name a
    // card held. With 7 and K in the hand, "5" and then "k" pass: no 5 is held, and k is read as
    // K.
    for (std::size_t i = 0; i + 1 < turn.asked.size(); ++i) {
        const std::string word = asRead(turn.asked[i], quitCommand);
        if (endsTheGame(word, quitCommand) || holds(hand, word))
            faults.add("the word \"" + turn.asked[i] + "\" did not end the asking");
    }
    const std::string request = asRead(turn.asked.back(), quitCommand);
    if (endsTheGame(request, quitCommand)) {
        checkGameEnded(turn, faults);
        return std::nullopt;
    }
    // The fault does not stop the checks: the word is still returned, and the rest of the turn is
    // judged by it.
    if (!holds(hand, request))
        faults.add("the word \"" + turn.asked.back() + "\" names no card held");
    return request;
}

// The computer asks without a question, in a message of its own; the request, or nothing when
// none was shown.
std::optional<std::string> computersRequest(const TurnFacts& turn, TurnFaults& faults) {
    if (!turn.asked.empty())
        faults.add("a question was asked");
    const std::string ending = "s...";
    const std::string first = turn.shown.empty() ? std::string() : turn.shown[0];
    // The length is tested before the subtractions that follow it, whose unsigned results would
    // wrap on a short message. "Computer asks for 10s..." has 24 characters; less 18 in front and
    // 4 at the end, "10" remains.
    if (first.rfind(computerAsks, 0) != 0 || first.size() < computerAsks.size() + ending.size() ||
        first.compare(first.size() - ending.size(), ending.size(), ending) != 0) {
        faults.add("no request was shown:" + quoted(turn.shown));
        return std::nullopt;
    }
    std::string request =
        first.substr(computerAsks.size(), first.size() - computerAsks.size() - ending.size());
    if (!holds(turn.before.hands[turn.mover], request))
        faults.add("asked for " + request + ", a rank it does not hold");
    return request;
}

// The other side only ever gives up every card of the rank asked for.
void checkHandOver(const TurnFacts& turn, TurnFaults& faults) {
    const std::set<const Card*> otherBefore = identities(turn.before.hands[turn.other]);
    // With two 7s in the other hand and 7 asked for, both have to leave it; one staying is a
    // fault, and so is another rank leaving or a new card arriving.
    for (const Seen& card : turn.after.hands[turn.other])
        if (otherBefore.count(card.card) == 0)
            faults.add("the " + sideName(turn.other) + " gained a card");
    for (const Seen& card : turn.handedOver)
        if (card.name != turn.request)
            faults.add("a " + card.name + " was handed over for " + turn.request);
    if (holds(turn.after.hands[turn.other], turn.request))
        faults.add("the " + sideName(turn.other) + " kept cards of the rank asked for");
}

// The deck only ever loses its top card, and only when nothing was handed over.
void checkDeck(const TurnFacts& turn, TurnFaults& faults) {
    std::vector<Seen> deckLeft = turn.before.deck;
    // drawn is filled only from a deck that has cards, so there is one to pop. The comparison
    // below goes card by card, so a changed order is caught as well as a wrong count.
    if (!turn.drawn.empty())
        deckLeft.pop_back();
    if (turn.after.deck != deckLeft)
        faults.add("the deck went from " + std::to_string(turn.before.deck.size()) + " to " +
                   std::to_string(turn.after.deck.size()) + " cards in the wrong way");
}

// Books: only the mover's, only for the rank asked for or the card drawn last.
void checkBooks(const TurnFacts& turn, TurnFaults& faults) {
    const std::set<std::string> inPlayBefore = ranksInPlay(turn.before.hands, turn.before.deck);
    for (const std::string& name : ranksInPlay(turn.after.hands, turn.after.deck))
        if (inPlayBefore.count(name) == 0)
            faults.add("the booked rank " + name + " came back into play");
    // drawnName can come from an earlier turn, so a book of the rank drawn last is accepted even
    // when this turn drew nothing.
    for (const std::string& name : turn.booked)
        if (name != turn.request && name != turn.drawnName)
            faults.add("a book of " + name + " was laid for " + turn.request + " and the drawn " +
                       turn.drawnName);
    // The opposite case: a complete set of either rank has to be laid at once, not kept. Four of
    // another rank, as a deal may give, are not reported here.
    const std::vector<Seen>& hand = turn.after.hands[turn.mover];
    for (const std::string& name : {turn.request, turn.drawnName})
        if (std::count_if(hand.begin(), hand.end(),
                          [&](const Seen& card) { return card.name == name; }) == suits)
            faults.add("all four " + name + "s were left in the hand");
}

// Each book laid is one point to the mover, and to the mover alone.
void checkScores(const TurnFacts& turn, TurnFaults& faults) {
    // The points come from the game's score and the booked ranks from the cards, so two separate
    // counts have to agree: a score going from 3 to 4 needs exactly one rank to have left play.
    const int before = turn.before.books[turn.mover], after = turn.after.books[turn.mover];
    if (turn.after.books[turn.other] != turn.before.books[turn.other])
        faults.add("the " + sideName(turn.other) + "'s score changed");
    if (after < before || after - before != static_cast<int>(turn.booked.size()))
        faults.add("the score went from " + std::to_string(before) + " to " +
                   std::to_string(after) + " for " + std::to_string(turn.booked.size()) + " books");
}

// The mover's hand: what it held, what it was given and what it drew, less its books.
void checkMoversHand(const TurnFacts& turn, TurnFaults& faults) {
    // Cards of a booked rank are left out whichever source they came from: a mover who held three
    // 7s and was given the fourth is expected to end with none of them.
    std::set<const Card*> expected;
    for (const std::vector<Seen>* cards :
         {&turn.before.hands[turn.mover], &turn.handedOver, &turn.drawn})
        for (const Seen& card : *cards)
            if (turn.booked.count(card.name) == 0)
                expected.insert(card.card);
    const std::vector<Seen>& hand = turn.after.hands[turn.mover];
    // A set hides a card that is listed twice, so the sizes are compared as well.
    if (identities(hand) != expected || hand.size() != expected.size())
        faults.add("the hand does not hold what it kept, was given and drew: " +
                   cardsText(turn.before.hands[turn.mover]) + " ->" + cardsText(hand));
}

// drawnName outlives the turn of its draw, so it counts only when this turn drew a card.
bool drewTheRankAsked(const TurnFacts& turn) {
    return !turn.drawn.empty() && turn.drawnName == turn.request;
}

// The messages, in order.
void checkMessages(const TurnFacts& turn, TurnFaults& faults) {
    // The list is built in the order of play and compared whole, so a missing, extra or misplaced
    // message is a fault. Cards handed over and books laid add no message to it.
    std::vector<std::string> expected;
    const bool drew = !turn.drawn.empty();
    if (turn.mover == person) {
        if (drew)
            expected.push_back("Drew a " + turn.drawnName + " from the deck...");
        if (drewTheRankAsked(turn))
            expected.push_back("That's the card you asked for, so go again...");
    } else {
        expected.push_back(computerAsks + turn.request + "s...");
        // The computer's card stays unnamed here; its rank is told only when it is the one asked
        // for.
        if (drew)
            expected.push_back("Computer drawing a card from the deck...");
        if (drewTheRankAsked(turn))
            expected.push_back("Computer drew a " + turn.drawnName +
                               " from the deck.  Going again...");
    }
    // The mover was due to draw but the deck had nothing to give; drew is false in that case, so
    // this message does not follow one about a draw.
    if (turn.handedOver.empty() && turn.before.deck.empty())
        expected.push_back("The deck is empty...");
    if (turn.shown != expected)
        faults.add("the messages were" + quoted(turn.shown) + ", not" + quoted(expected));
}

// Who moves next, and whether the game is over.
void checkNextTurn(const TurnFacts& turn, TurnFaults& faults) {
    // The mover keeps the turn by being given cards or by drawing the rank asked for: after asking
    // for 7 in vain, a drawn 7 goes again and a drawn 9 passes the turn.
    const bool goesAgain = !turn.handedOver.empty() || drewTheRankAsked(turn);
    const std::size_t next = goesAgain ? turn.mover : turn.other;
    if (place(turn.after.turn) != next)
        faults.add("the turn went to the " + sideName(place(turn.after.turn)) + ", not the " +
                   sideName(next));
    // An empty hand on either side ends the game even with cards left in the deck. A game ended by
    // the quit command or the end of input does not get this far, since checkTurn returns before
    // these checks.
    const bool handEmpty = turn.after.hands[0].empty() || turn.after.hands[1].empty();
    if (turn.after.over != handEmpty)
        faults.add(handEmpty ? "a hand is empty and the game went on"
                             : "the game ended with cards in both hands");
}

} // namespace

// Faults of the starting table are kept in startFaults, and the first playTurn hands them out.
TableInvariants::TableInvariants(Game& watched, bool withQuitCommand)
    : game(watched), quitCommand(withQuitCommand) {
    const Table table = look();
    for (const auto* pile : {&table.hands[0], &table.hands[1], &table.deck})
        for (const Seen& card : *pile) {
            const bool real =
                card.rank >= 1 && card.rank <= ranks && card.suit >= 0 && card.suit < suits;
            // The slots run rank by rank in fours: rank 1 of suit 0 is slot 0, and rank 13 of suit
            // 3 is (13 - 1) * 4 + 3 = 51. A card out of range gives a meaningless slot, and
            // testing real first keeps it from being used as an index.
            const int slot = (card.rank - 1) * suits + card.suit;
            if (!real || identity[static_cast<std::size_t>(slot)] != nullptr)
                startFaults.push_back("the table did not start with one deck of 52 cards");
            else
                identity[static_cast<std::size_t>(slot)] = card.card;
        }
    // A slot still empty means that a card is absent, even when each card seen was good.
    if (std::count(identity.begin(), identity.end(), nullptr) != 0 || table.books[0] != 0 ||
        table.books[1] != 0)
        startFaults.push_back("the table did not start with 52 cards in play and no books");
}

TableInvariants::Table TableInvariants::look() const {
    Table table;
    table.hands[place(Game::Side::player)] = pileCards(game.player().hand());
    table.hands[place(Game::Side::computer)] = pileCards(game.computer().hand());
    table.deck = pileCards(game.deck());
    // Player first, to match the places that place() gives.
    table.books = {game.player().books(), game.computer().books()};
    table.turn = game.turn();
    table.over = game.isOver();
    // Marks where the next turn's lines begin in the transcript, which keeps growing through the
    // game.
    table.transcriptLength = scripted::record().transcript.size();
    return table;
}

std::vector<std::string> TableInvariants::playTurn() {
    // The faults of the start go out once, with the first turn; clear() is needed because a
    // moved-from vector has unspecified contents.
    std::vector<std::string> faults = std::move(startFaults);
    startFaults.clear();
    const Table before = look();
    // Returns ahead of game.playTurn(), so a finished game is not played on and the turn is not
    // counted.
    if (before.over) {
        faults.push_back("a turn was asked for after the game ended");
        return faults;
    }
    game.playTurn();
    ++turns;
    const Table after = look();
    // checkCards judges the new table by itself, checkTurn the step from the old table to the new
    // one.
    checkCards(after, faults);
    checkTurn(before, after, faults);
    // Reports a game that goes on without an end; stopping it is left to the caller, and each
    // further turn reports it again.
    if (turns > turnBound)
        faults.push_back("the game went on past " + std::to_string(turnBound) + " turns");
    return faults;
}

void TableInvariants::checkCards(const Table& table, std::vector<std::string>& faults) const {
    std::set<const Card*> seen;
    // Indexed by rank from 1, so it has one entry more than there are ranks, and entry 0 stays
    // unused.
    std::array<int, ranks + 1> held{};
    int count = 0;
    for (const auto* pile : {&table.hands[0], &table.hands[1], &table.deck})
        for (const Seen& card : *pile) {
            ++count;
            if (!seen.insert(card.card).second) {
                faults.push_back("a card is held twice: " + card.name);
                continue;
            }
            // Has to come before the lookup below, which turns rank and suit into an index.
            if (card.rank < 1 || card.rank > ranks || card.suit < 0 || card.suit >= suits) {
                faults.push_back("a card of no rank or suit is in play");
                continue;
            }
            if (identity[static_cast<std::size_t>((card.rank - 1) * suits + card.suit)] !=
                card.card)
                faults.push_back("a card in play is not the one the deck was built with: " +
                                 card.name);
            ++held[static_cast<std::size_t>(card.rank)];
        }
    const int books = table.books[0] + table.books[1];
    // Each book stands for four cards out of play: 44 cards and 2 books make 52.
    if (count + suits * books != deckSize)
        faults.push_back(std::to_string(count) + " cards in play and " + std::to_string(books) +
                         " books do not make one deck");
    // Only complete sets leave play, so a rank has either all four cards in play or none. At 3
    // books, exactly 3 ranks have no card left.
    int absent = 0;
    for (int rank = 1; rank <= ranks; ++rank) {
        if (held[static_cast<std::size_t>(rank)] == 0)
            ++absent;
        else if (held[static_cast<std::size_t>(rank)] != suits)
            faults.push_back("rank " + std::to_string(rank) + " is partly out of play");
    }
    if (absent != books)
        faults.push_back(std::to_string(absent) + " ranks out of play for " +
                         std::to_string(books) + " books");
}

void TableInvariants::checkTurn(const Table& before, const Table& after,
                                std::vector<std::string>& faults) {
    TurnFacts turn = readTurn(before, after);
    TurnFaults found(faults, turn.mover);
    const std::optional<std::string> request = turn.mover == person
                                                   ? personsRequest(turn, quitCommand, found)
                                                   : computersRequest(turn, found);
    // There is no request when the game ended or when a fault about the asking is already noted.
    // readTurn may still have put the deck's top card in drawn, and returning here keeps drawnName
    // from taking a card that was not drawn.
    if (!request)
        return;
    turn.request = *request;
    // The member keeps its name from turn to turn; a turn without a draw leaves the one from the
    // last draw.
    if (!turn.drawn.empty())
        drawnName = turn.drawn[0].name;
    turn.drawnName = drawnName;
    // The checks share one signature, which lets the braced list have a single element type. Their
    // order settles only the order of the faults.
    for (const auto check : {checkHandOver, checkDeck, checkBooks, checkScores, checkMoversHand,
                             checkMessages, checkNextTurn})
        check(turn, found);
}

std::vector<std::string> TableInvariants::showResult() {
    std::vector<std::string> faults;
    // A reference to the live record, so the checks below see what game.showResult() paints; the
    // transcript's length is copied beforehand for comparison.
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
    const std::string result = resultLine(mine, theirs);
    std::string line;
    // The cells are read directly, because Record::row would drop the blanks that pad the result.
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
    // Both sides are joined into one string, such as "A10K", so the order of the cards is compared
    // along with their ranks.
    std::string faces, names;
    for (int i = 0; i < hand.cardCount(); ++i)
        names += hand.cardAt(i)->name();
    for (const std::string& rank : shown.handShown())
        faces += rank;
    // Without its trailing blanks, row 1 ends in the last card's top-right corner; a card cut off
    // at the screen's edge ends in something else. An empty hand has no corner to look for.
    const std::string top = shown.row(1);
    const bool lastCardWhole =
        hand.cardCount() == 0 ||
        (!top.empty() && static_cast<std::uint8_t>(top.back()) == topRightCorner);
    if (faces != names || shown.boxesOnRow(1) != hand.cardCount() || !lastCardWhole)
        faults.push_back("the person's hand shown is " + faces + ", not the final " + names);
    // Takes all the text from column 30 on, label included, so anything left behind the number
    // fails too: "Score: 10" is not "Score: 1".
    const auto scoreShown = [&](int row) {
        const std::string text = shown.row(row);
        return text.size() > 30 ? text.substr(30) : std::string();
    };
    if (scoreShown(0) != "Score: " + std::to_string(mine) ||
        scoreShown(8) != "Score: " + std::to_string(theirs))
        faults.push_back("the scores shown are not the final ones");
    return faults;
}
