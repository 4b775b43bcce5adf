#pragma once

#include "cards/CardPile.h"
#include "game/Opponent.h"
#include "game/Player.h"
#include "game/TableLines.h"
#include "screen/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The table: the person, the computer, the deck and the screen they are shown on, and the turn
// loop that carries every rule of play.
class Game {
public:
    enum class Side { player, computer };

    // With the quit command, the word "X" (or "x") at the question ends the game at once. The
    // computer asks as the strategy says.
    explicit Game(bool quitCommand, Opponent::Strategy strategy = Opponent::Strategy::random);
    // Shown on the given screen rather than on one of the process's own console, as a table.
    Game(bool quitCommand, std::unique_ptr<Screen> screen,
         Opponent::Strategy strategy = Opponent::Strategy::random);
    ~Game();

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The whole game of the numbered deal: the start-up, then turns until the game is over, then
    // the result line; the console is given back at the end.
    void run(std::uint32_t dealNumber);

    // Base attribute, the shuffle seeded with the deal number, and the deal; nothing is painted
    // yet.
    void startUp(std::uint32_t dealNumber);
    // Turns until the game is over, then the result line.
    void play();
    // One turn of the side whose move it is; the turn passes unless that side goes again.
    void playTurn();
    void showResult();

    // n cards to each side, the person first in every pair; then the computer is told its hand.
    void deal(int count);
    // Tells the computer the hand it was dealt and the person's number of cards: deal does, and a
    // table dealt by hand does once it is dealt.
    void tellDeal();
    // Paints both hands (sorting them first), both scores and the deck into the cleared screen.
    void drawTable();
    // The screen cleared, the table drawn and flushed.
    void repaint();

    Player& player() { return *player_; }
    Player& computer() { return *computer_; }
    CardPile& deck() { return *deck_; }
    Screen& screen() { return *screen_; }
    const Opponent& computerChoice() const { return *opponent_; }
    Side turn() const { return turn_; }
    void setTurn(Side side) { turn_ = side; }
    bool isOver() const { return gameOver; }

private:
    // Each is true when the side goes again.
    bool playerTurn();
    bool computerTurn();
    std::string askPlayer();
    // The rank a word at the question asks for, by its name; other words as they are.
    std::string requestFor(const std::string& word) const;
    void answerNothingAsked(const std::string& word);
    // The asked side hands over every card of the rank requested, or else the mover draws.
    bool takeRequest(Side mover);
    // Every card of the rank moves from one hand to the other; how many did.
    int handOver(Player& from, Player& to, const std::string& name);
    void sayHandOver(Side mover, int count);
    // The mover draws the deck's top card; true when it is of the rank requested.
    bool drawForRequest(Side mover);
    Player& sideOf(Side side) { return side == Side::player ? *player_ : *computer_; }
    void endTurn(Side mover);
    void bookTest(Side mover, const std::string& name);
    // Tells the computer's side what the asking showed: who gave how many cards, or who had none.
    void tellAsking(Side mover, int handedOver);
    // Tells the computer's side what it can see of the card just drawn.
    void tellDraw(Side mover);
    void gameOverTest();
    void show(const std::string& message);
    // The message as the table shows it, and as the lines say it.
    void show(const std::string& shown, const std::string& said);
    // Says the table's lines, when they differ from the ones said last.
    void tellTable();
    void showDeckEmpty();
    // The screen cleared and the table drawn, not yet flushed.
    void paintTable();
    void sortHands();
    // A hand's label row: its label and the side's score.
    void paintLabel(int row, std::string_view label, int books);

    std::unique_ptr<Player> player_;
    std::unique_ptr<Player> computer_;
    std::unique_ptr<CardPile> deck_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<TableLines> tableLines = std::make_unique<TableLines>();
    std::unique_ptr<Opponent> opponent_;
    const bool quitCommand;
    // The game is told in lines: a listener asks with the words the lines say.
    bool inLines = false;
    Side turn_ = Side::player;
    bool gameOver = false;
    std::string request;   // the rank asked for this turn
    std::string drawnName; // the name of the card last drawn from the deck, by either side
};
