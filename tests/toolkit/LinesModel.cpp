/*
 * Replays the lines of a finished game and the words typed into it, and returns the first
 * disagreement as text. The constructor cuts the told text into items, questions and plain lines,
 * and the typed text into answers; play then runs the turns over both. The turn methods take items
 * in order through next and expect, look ahead with peekStartsWith where the lines decide what
 * happened, and update the hand, card counts and scores as they go. Before a question or the
 * result, tableLinesBefore compares the table lines with that state. A false return means a
 * mistake is already noted and unwinds the whole replay.
 */
#include "tests/toolkit/LinesModel.h"

#include <cctype>
#include <sstream>

namespace {

// The blank at the end belongs to the question: the constructor cuts exactly this many characters,
// so what follows starts a new item.
const std::string question = "What card would you like to ask for? ";
// Indexed by rank, 1 for the ace to 13 for the king; the empty entry at 0 keeps index and rank the
// same.
const char* const names[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
const char* const spoken[] = {"",  "ace", "2", "3",  "4",    "5",     "6",
                              "7", "8",   "9", "10", "jack", "queen", "king"};

// The words take a plain s: rank 1 gives "aces", rank 6 gives "6s".
std::string plural(int rank) {
    return std::string(spoken[rank]) + "s";
}

// Ace and 8 start with a vowel sound: "an ace", "an 8", but "a 7".
std::string withArticle(int rank) {
    return std::string(rank == 1 || rank == 8 ? "an " : "a ") + spoken[rank];
}

// "1 jack", "3 8s".
std::string counted(int count, int rank) {
    return std::to_string(count) + " " + (count == 1 ? spoken[rank] : plural(rank));
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for a negative char other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The rank whose words the text holds between the start and the end, and that makes the line,
// told for some rank, whole; 0 when none does.
template <typename Form> int rankOfLine(const std::string& line, Form form) {
    // Whole lines are compared, so wording counts as well as rank: for the draw, "Drew a 8 from
    // the deck..." fits no rank, as rank 8 is written with "an".
    for (int rank = 1; rank <= 13; ++rank)
        if (line == form(rank))
            return rank;
    return 0;
}

// Splits typed text as the questions consume it: several words on one line answer several
// questions, and a blank line is one empty answer. "7 k\n\n" gives "7", "k" and "".
std::vector<std::string> answersIn(const std::string& typed) {
    std::vector<std::string> answers;
    std::size_t start = 0;
    while (start < typed.size()) {
        const std::size_t end = typed.find('\n', start);
        const bool ended = end != std::string::npos;
        std::istringstream words(typed.substr(start, ended ? end - start : std::string::npos));
        bool any = false;
        for (std::string word; words >> word; any = true)
            answers.push_back(word);
        // Blanks after the last line feed were never entered as a line, so they give no answer.
        if (!any && ended)
            answers.emplace_back();
        start = ended ? end + 1 : typed.size();
    }
    return answers;
}

} // namespace

std::string LinesModel::firstMistake(const std::string& told, const std::string& typed,
                                     bool quitCommand) {
    LinesModel model(told, typed, quitCommand);
    model.play();
    return model.found;
}

LinesModel::LinesModel(const std::string& told, const std::string& typed, bool withQuitCommand)
    : answers(answersIn(typed)), quitCommand(withQuitCommand) {
    std::string text;
    // Drops a carriage return only directly before a line feed; one standing elsewhere stays in
    // the line and makes it differ from what is due.
    for (std::size_t i = 0; i < told.size(); ++i)
        if (!(told[i] == '\r' && i + 1 < told.size() && told[i + 1] == '\n'))
            text += told[i];
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The question has no line end of its own, so it is looked for before the next line feed;
        // otherwise it would run together with the line after it.
        if (text.compare(pos, question.size(), question) == 0) {
            items.push_back({true, ""});
            pos += question.size();
            continue;
        }
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            // The added words keep an unended last line from passing as the complete one, even
            // where its text is right.
            items.push_back({false, text.substr(pos) + " (no line end)"});
            break;
        }
        items.push_back({false, text.substr(pos, end - pos)});
        pos = end + 1;
    }
}

void LinesModel::play() {
    std::string first;
    if (!next(first) || !first.starts_with("Deal ")) {
        mistake("the first line is no \"Deal N\"");
        return;
    }
    Side turn = Side::person;
    for (;;) {
        bool goesAgain = false;
        const bool played = turn == Side::person ? personTurn(goesAgain) : computerTurn(goesAgain);
        if (!played)
            return;
        // Checked before the turn passes on, so an extra turn is not played either once a side has
        // no cards or the input has ended.
        if (inputEnded || gameOver())
            break;
        if (!goesAgain)
            turn = turn == Side::person ? Side::computer : Side::person;
    }
    result();
}

bool LinesModel::personTurn(bool& goesAgain) {
    for (;;) {
        // Runs again after an answer that asks for nothing held; the state is unchanged then, so
        // no table line may come before the next question.
        if (!tableLinesBefore("a question") || !expect(question))
            return false;
        // The end of the input and the quit word end the game as it stands.
        if (answered == answers.size()) {
            inputEnded = true;
            return true;
        }
        const std::string word = answers[answered++];
        const int rank = rankAsked(word);
        if (rank < 0) {
            inputEnded = true;
            return true;
        }
        // A valid rank that is not held falls through to the same reply as an unknown word.
        if (rank > 0 && hand[static_cast<std::size_t>(rank)] > 0)
            return personAsks(rank, goesAgain);
        if (word == "?") {
            // tableNow ends its lines with a line feed, which the items lack, so it is cut off
            // here.
            for (const std::string& line : tableNow())
                if (!expect(line.substr(0, line.size() - 1)))
                    return false;
            // These lines now count as told; telling them again before the next question would be
            // a mistake.
            lastTold = tableNow();
        } else if (!word.empty() && !expect("Ask for a rank you hold: " + ranksHeldOnce() + ".")) {
            return false;
        }
    }
}

bool LinesModel::personAsks(int rank, bool& goesAgain) {
    const std::size_t r = static_cast<std::size_t>(rank);
    goesAgain = false;
    // Whether the computer holds the rank is known only from this line, so it chooses the branch.
    if (peekStartsWith("Computer hands you ")) {
        std::string line;
        next(line);
        // The words before the count take 19 characters. The number read is only a first guess;
        // the comparison with the whole line below rejects wrong wording or trailing text.
        const int count = line.size() > 19 ? std::atoi(line.c_str() + 19) : 0;
        // A rank has four cards: with two jacks in hand, "3 jacks" would make five and is refused.
        if (count < 1 || count > computerCards || hand[r] + count > 4 ||
            line != "Computer hands you " + counted(count, rank) + ".")
            return mistake("a hand-over that cannot be: " + line);
        hand[r] += count;
        computerCards -= count;
        goesAgain = true;
    } else if (deck == 0) {
        if (!expect("The deck is empty..."))
            return false;
    } else {
        std::string line;
        next(line);
        const int drawn =
            rankOfLine(line, [](int d) { return "Drew " + withArticle(d) + " from the deck..."; });
        // If next found no line, this fails too, but the mistake it noted first is the one kept.
        if (drawn == 0 || hand[static_cast<std::size_t>(drawn)] >= 4)
            return mistake("no draw told where one is due: " + line);
        ++hand[static_cast<std::size_t>(drawn)];
        --deck;
        lastDrawn = drawn;
        goesAgain = drawn == rank;
        if (goesAgain && !expect("That's the card you asked for, so go again..."))
            return false;
    }
    return personBooks(rank);
}

// The request's book, then that of the card drawn last; a card the computer drew is not told, so
// a second book then only has to be one the hand holds.
bool LinesModel::personBooks(int asked) {
    // Where both are the same rank, the first pass empties it and the second finds no book.
    // lastDrawn may date from an earlier turn.
    for (const int rank : {asked, lastDrawn}) {
        const std::size_t r = static_cast<std::size_t>(rank);
        if (rank != unknownRank && hand[r] == 4) {
            if (!expect("You lay down the " + plural(rank) + "."))
                return false;
            hand[r] = 0;
            ++personScore;
        }
    }
    // No line is demanded here, since the model cannot know that a book is due; one that is told
    // must still be four cards in hand. This also admits a book dealt at the start, before any
    // draw is known.
    if (lastDrawn == unknownRank && peekStartsWith("You lay down the ")) {
        std::string line;
        next(line);
        const int rank =
            rankOfLine(line, [](int b) { return "You lay down the " + plural(b) + "."; });
        if (rank == 0 || hand[static_cast<std::size_t>(rank)] != 4)
            return mistake("a book of cards not held: " + line);
        hand[static_cast<std::size_t>(rank)] = 0;
        ++personScore;
    }
    return true;
}

bool LinesModel::computerTurn(bool& goesAgain) {
    std::string line;
    next(line);
    const int asked =
        rankOfLine(line, [](int a) { return "Computer asks for " + plural(a) + "..."; });
    if (asked == 0)
        return mistake("no ask of the computer's where one is due: " + line);
    const std::size_t r = static_cast<std::size_t>(asked);
    goesAgain = false;
    // The person's hand is known, so the model itself decides between hand-over and draw, and the
    // line must agree.
    if (hand[r] > 0) {
        if (!expect("You hand the computer " + counted(hand[r], asked) + "."))
            return false;
        computerCards += hand[r];
        hand[r] = 0;
        goesAgain = true;
    } else if (deck == 0) {
        if (!expect("The deck is empty..."))
            return false;
    } else {
        if (!expect("Computer drawing a card from the deck..."))
            return false;
        --deck;
        ++computerCards;
        // Forgets the older draw first: unless the next line names the card, its rank stays
        // unknown and computerBooks accepts other ranks than the one asked for.
        lastDrawn = unknownRank;
        if (peekStartsWith("Computer drew ")) {
            if (!expect("Computer drew " + withArticle(asked) + " from the deck.  Going again..."))
                return false;
            lastDrawn = asked;
            goesAgain = true;
        }
    }
    return computerBooks(asked);
}

// The computer's cards are not told, so its books are checked against what the person holds.
bool LinesModel::computerBooks(int asked) {
    int laid = 0;
    int firstRank = 0;
    while (peekStartsWith("Computer lays down the ")) {
        std::string line;
        next(line);
        const int rank =
            rankOfLine(line, [](int b) { return "Computer lays down the " + plural(b) + "."; });
        const bool possible = lastDrawn == unknownRank || rank == asked || rank == lastDrawn;
        // A book takes all four cards of its rank, so the person may hold none, and the computer
        // needs four cards at that moment: with 7, a first book leaves 3 and a second is refused.
        if (rank == 0 || rank == firstRank || ++laid > 2 || computerCards < 4 ||
            hand[static_cast<std::size_t>(rank)] != 0 || !possible)
            return mistake("a book the computer cannot lay down: " + line);
        firstRank = rank;
        computerCards -= 4;
        ++computerScore;
    }
    return true;
}

// Takes the table lines standing here, then checks that none is missing. Lines may be skipped but
// must keep the order of tableNow. Only the values at this point count: if the computer goes from
// 7 cards to 10, lays down a book and draws one, it is back at 7 and no line is due.
bool LinesModel::tableLinesBefore(const char* what) {
    const std::array<std::string, 4> now = tableNow();
    std::size_t nextKind = 0;
    while (at < items.size() && !items[at].question) {
        const std::string line = items[at].line + "\n";
        std::size_t kind = 0;
        // The label up to the colon settles the kind, so a wrong value is reported as a table line
        // told wrong. A line with no such label ends the loop and is left for the caller.
        while (kind < now.size() &&
               line.rfind(now[kind].substr(0, now[kind].find(':') + 1), 0) != 0)
            ++kind;
        if (kind == now.size())
            break;
        // The first hand line is the source of the hand, not something to check against it. The
        // label takes 15 characters with its blank; the line feed added above keeps the cut in
        // range even if nothing follows the colon.
        if (kind == 0 && !handKnown) {
            std::istringstream words(line.substr(15));
            for (std::string word; words >> word;)
                for (int rank = 1; rank <= ranks; ++rank)
                    if (word == spoken[rank])
                        ++hand[static_cast<std::size_t>(rank)];
            handKnown = true;
            if (tableNow()[0] != line)
                return mistake("a hand that is not told in rank order, as words: " +
                               items[at].line);
            // The lines in now were built from the empty hand, so the check starts over; at has
            // not moved, and handKnown prevents another round.
            return tableLinesBefore(what);
        }
        if (kind < nextKind)
            return mistake("table lines out of order: " + items[at].line);
        if (line != now[kind])
            return mistake("the table told wrong: \"" + items[at].line + "\", where \"" +
                           now[kind].substr(0, now[kind].size() - 1) + "\" is due");
        if (line == lastTold[kind])
            return mistake("a table line told again unchanged: " + items[at].line);
        lastTold[kind] = line;
        // One past this kind, so the same kind a second time is out of order too.
        nextKind = kind + 1;
        ++at;
    }
    // lastTold starts empty, so all four lines are due before the first question.
    for (std::size_t kind = 0; kind < now.size(); ++kind)
        if (lastTold[kind] != now[kind])
            return mistake("before " + std::string(what) + ", a changed line not told: " +
                           now[kind].substr(0, now[kind].size() - 1));
    return true;
}

bool LinesModel::result() {
    if (!tableLinesBefore("the result"))
        return false;
    const std::string expected = personScore > computerScore   ? "Player wins!"
                                 : personScore < computerScore ? "Computer wins!"
                                                               : "Tie game!";
    if (!expect(expected))
        return false;
    if (at != items.size())
        return mistake("lines after the result: " + items[at].line);
    return true;
}

// Either side without cards ends the game, even with cards left in the deck.
bool LinesModel::gameOver() const {
    int held = 0;
    for (const int count : hand)
        held += count;
    return held == 0 || computerCards == 0;
}

// The order of the lines here is the order in which they must be told, and their index is the kind
// used for lastTold.
std::array<std::string, 4> LinesModel::tableNow() const {
    std::string ranksHeld;
    for (int rank = 1; rank <= ranks; ++rank)
        for (int n = 0; n < hand[static_cast<std::size_t>(rank)]; ++n)
            ranksHeld += (ranksHeld.empty() ? "" : " ") + std::string(spoken[rank]);
    return {"Player's Hand: " + (ranksHeld.empty() ? "(none)" : ranksHeld) + "\n",
            "Computer's Hand: " + std::to_string(computerCards) +
                (computerCards == 1 ? " card\n" : " cards\n"),
            "Remaining Cards: " + std::to_string(deck) + "\n",
            "Score: Player " + std::to_string(personScore) + ", Computer " +
                std::to_string(computerScore) + "\n"};
}

std::string LinesModel::ranksHeldOnce() const {
    std::string text;
    for (int rank = 1; rank <= ranks; ++rank)
        if (hand[static_cast<std::size_t>(rank)] > 0)
            text += (text.empty() ? "" : " ") + std::string(spoken[rank]);
    return text;
}

// Accepts the short name, its small letter, or the spoken word in any case: "Q", "q" and "QUEEN"
// all give 12. The empty word gives 0.
int LinesModel::rankAsked(const std::string& word) const {
    if (quitCommand && (word == "x" || word == "X"))
        return -1;
    for (int rank = 1; rank <= ranks; ++rank) {
        const bool letter = std::string(names[rank]).size() == 1 && !std::isdigit(names[rank][0]);
        if (word == names[rank] || (letter && word == lower(names[rank])) ||
            lower(word) == spoken[rank])
            return rank;
    }
    return 0;
}

// At the end of the items the line is left as it was, so callers that ignore the result go on with
// an empty text and fail at their own check.
bool LinesModel::next(std::string& line) {
    if (at == items.size())
        return mistake("the lines end before the game does");
    const Item& item = items[at++];
    line = item.question ? question : item.line;
    return true;
}

bool LinesModel::expect(const std::string& line) {
    std::string got;
    if (!next(got))
        return false;
    return got == line || mistake("\"" + got + "\", where \"" + line + "\" is due");
}

// Takes nothing, and is false at a question or at the end, so the caller's other branch reports
// what is missing.
bool LinesModel::peekStartsWith(const std::string& start) const {
    return at < items.size() && !items[at].question && items[at].line.starts_with(start);
}

// Returns false so that callers can note and fail in one statement. The first text stays, since
// later failures follow from it. The number is that of items taken: it includes a line taken by
// next, but not a table line still being compared.
bool LinesModel::mistake(const std::string& what) {
    if (found.empty())
        found = "item " + std::to_string(at) + ": " + what;
    return false;
}
