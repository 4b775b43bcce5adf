#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// A model of the game told in lines, written from what the lines promise a listener or a script
// and from nothing of the program's own code: given a whole game's lines and the words typed, it
// follows the person's hand, the computer's number of cards, the deck and the scores from one
// line to the next, and finds the first line that breaks a rule. The computer's cards and the
// deck's order are not told, so what they decide (whether the computer holds the rank asked for,
// what it asks for, what it draws) is taken from the lines and checked against all that is known.
//
// The rules: every hand-over, draw and book is told when it happens, with ranks as words; before
// every question and before the result each table line is told when it differs from the last
// time it was told, and only then; "?" tells all four again, a word that asks for no rank held is
// answered with the ranks held, and a blank line with the question alone.
class LinesModel {
public:
    // The first line that breaks a rule, with where it stands; the empty text when none does. A
    // CR LF ends a line as a line feed does.
    static std::string firstMistake(const std::string& told, const std::string& typed,
                                    bool quitCommand);

private:
    struct Item {
        bool question = false;
        std::string line;
    };
    enum class Side { person, computer };
    static constexpr int ranks = 13;
    static constexpr int unknownRank = 0;

    LinesModel(const std::string& told, const std::string& typed, bool quitCommand);

    void play();
    // Each false, with the mistake noted, at the first line that breaks a rule.
    bool personTurn(bool& goesAgain);
    bool personAsks(int rank, bool& goesAgain);
    bool computerTurn(bool& goesAgain);
    bool personBooks(int asked);
    bool computerBooks(int asked);
    bool tableLinesBefore(const char* what);
    bool result();

    bool gameOver() const;
    std::array<std::string, 4> tableNow() const;
    std::string ranksHeldOnce() const;
    // The rank a word typed at the question asks for, 0 for none; -1 for the quit word.
    int rankAsked(const std::string& word) const;

    bool next(std::string& line);
    bool expect(const std::string& line);
    bool peekStartsWith(const std::string& start) const;
    bool mistake(const std::string& what);

    std::vector<Item> items;
    std::size_t at = 0;
    std::vector<std::string> answers; // a blank line is the empty text
    std::size_t answered = 0;
    bool quitCommand;
    bool inputEnded = false; // or the quit word was typed

    bool handKnown = false;
    std::array<int, ranks + 1> hand{};
    int computerCards = 7, deck = 38, personScore = 0, computerScore = 0;
    // The rank last drawn from the deck by either side, where the lines tell it.
    int lastDrawn = unknownRank;
    std::array<std::string, 4> lastTold;
    std::string found;
};
