#include "game/Game.h"

#include "screen/Attributes.h"
#include "screen/CardDrawing.h"
#include "screen/Console.h"
#include "screen/TableSize.h"

#include <utility>

namespace {

constexpr int messageRow = table::shownRows - 1; // the last row shown
// The rows of the labels and the piles: each hand under its label, the deck beside its own.
constexpr int personRow = 0, computerRow = 8, deckRow = 16, deckLabelRow = 19;
constexpr int scoreColumn = 30, scoreNumberColumn = 37, deckColumn = 17;
constexpr std::uint16_t tableAttribute = attributes::blackOnBrightWhite;
constexpr std::uint16_t textAttribute = attributes::none; // shown in the table's own colours
constexpr int shufflePasses = 5;
constexpr int openingHand = 7;
constexpr int cardsInBook = 4;
constexpr std::size_t resultWidth = 30;
const std::string fromTheDeck = " from the deck...";
const std::string goingAgain = " from the deck.  Going again...";

// Only these whole one-letter words change; every other word stays as typed.
std::string foldCase(const std::string& word, bool quitCommand) {
    if (word == "q" || word == "k" || word == "a" || word == "j" || (quitCommand && word == "x"))
        return std::string(1, static_cast<char>(word[0] - 'a' + 'A'));
    return word;
}

Game::Side opponent(Game::Side side) {
    return side == Game::Side::player ? Game::Side::computer : Game::Side::player;
}

// A rank, named as the table names it, as the lines say it: the words a listener hears rightly.
std::string plural(const std::string& name) {
    return std::string(Card::spokenPlural(Card::rankNamed(name)));
}

std::string withArticle(const std::string& name) {
    const Rank rank = Card::rankNamed(name);
    return std::string(Card::spokenArticle(rank)) + " " + std::string(Card::spokenName(rank));
}

std::string counted(int count, const std::string& name) {
    const Rank rank = Card::rankNamed(name);
    return std::to_string(count) + " " +
           std::string(count == 1 ? Card::spokenName(rank) : Card::spokenPlural(rank));
}

} // namespace

Game::Game(bool withQuitCommand, Opponent::Strategy strategy)
    : Game(withQuitCommand, std::make_unique<Screen>(), strategy) {
    inLines = Console::standardOutput().tellsLines();
}

Game::Game(bool withQuitCommand, std::unique_ptr<Screen> screen, Opponent::Strategy strategy)
    : player_(std::make_unique<Player>()), computer_(std::make_unique<Player>()),
      deck_(std::make_unique<CardPile>(CardPile::capacity, true)), screen_(std::move(screen)),
      opponent_(std::make_unique<Opponent>(strategy)), quitCommand(withQuitCommand) {}

Game::~Game() {
    // Taken down in the order the table was built.
    player_.reset();
    computer_.reset();
    deck_.reset();
    screen_.reset();
}

void Game::run(std::uint32_t dealNumber) {
    startUp(dealNumber);
    // The deal's number lets a person play a deal worth playing again.
    screen_->setTitle("askcards \xE2\x80\x94 deal " + std::to_string(dealNumber));
    screen_->say("Deal " + std::to_string(dealNumber) + "\n");
    play();
    screen_->giveBack();
}

void Game::startUp(std::uint32_t dealNumber) {
    screen_->setBaseAttribute(tableAttribute);
    deck_->shuffle(shufflePasses, dealNumber);
    deal(openingHand);
}

void Game::play() {
    while (!gameOver)
        playTurn();
    showResult();
}

void Game::playTurn() {
    const Side mover = turn_;
    const bool goesAgain = mover == Side::player ? playerTurn() : computerTurn();
    if (!goesAgain)
        turn_ = opponent(mover);
}

void Game::deal(int count) {
    for (int i = 0; i < count; ++i) {
        player_->drawFrom(*deck_);
        computer_->drawFrom(*deck_);
    }
    tellDeal();
}

void Game::tellDeal() {
    opponent_->dealt(computer_->hand(), player_->hand().cardCount());
}

void Game::drawTable() {
    sortHands();
    paintLabel(personRow, "Player's Hand:", player_->books());
    drawPile(player_->hand(), *screen_, 0, personRow + 1, true);
    paintLabel(computerRow, "Computer's Hand:", computer_->books());
    drawPile(computer_->hand(), *screen_, 0, computerRow + 1, false);
    screen_->putText("Remaining Cards:", 0, deckLabelRow, textAttribute);
    // Asked face up; the deck always comes out as backs.
    drawPile(*deck_, *screen_, deckColumn, deckRow, true);
}

void Game::sortHands() {
    player_->hand().sortByRank();
    computer_->hand().sortByRank();
}

void Game::paintLabel(int row, std::string_view label, int books) {
    screen_->clearRows(row, row);
    screen_->putText(label, 0, row, textAttribute);
    screen_->putText("Score: ", scoreColumn, row, textAttribute);
    screen_->putNumber(books, scoreNumberColumn, row, textAttribute);
}

bool Game::playerTurn() {
    request = askPlayer();
    if (gameOver)
        return false;
    opponent_->personAsked(request);
    return takeRequest(Side::player);
}

// Asks until the word names a card in the person's hand, the quit command is given or standard
// input ends; the last two end the game.
std::string Game::askPlayer() {
    for (;;) {
        repaint();
        tellTable();
        const std::string word = requestFor(
            screen_->prompt("What card would you like to ask for?", 0, messageRow, textAttribute));
        // Words are never empty, so an empty one means the input has ended: nothing more can be
        // asked, and the game ends as the quit command ends it.
        if (word.empty() || (quitCommand && word == "X")) {
            gameOver = true;
            return word;
        }
        if (player_->hand().findByName(word) != nullptr)
            return word;
        answerNothingAsked(word);
    }
}

// A listener hears the ranks as words, and may answer with them, in any case; at the table, which
// shows the letters, such a word names no card.
std::string Game::requestFor(const std::string& word) const {
    const std::string folded = foldCase(word, quitCommand);
    const Rank spoken = inLines ? Card::rankSpoken(folded) : 0;
    return spoken != 0 ? std::string(Card::nameOf(spoken)) : folded;
}

// What the lines say to an answer that asks for nothing: the table again, for a listener who
// would hear it; the ranks that may be asked for, for a word that names none held, so that a
// rank not held is told from a word mistyped; nothing but the question, for a line left blank.
// The table shows all of it all the while, and drops what is said.
void Game::answerNothingAsked(const std::string& word) {
    if (word == "?")
        screen_->say(tableLines->all(*player_, *computer_, *deck_));
    else if (word != Console::blankLine)
        screen_->say("Ask for a rank you hold: " + TableLines::ranksHeld(player_->hand()) + ".\n");
}

bool Game::computerTurn() {
    paintTable();
    // The game ends as soon as a hand is empty, so the computer always holds a card to ask for.
    request = opponent_->choose(computer_->hand());
    show("Computer asks for " + request + "s...", "Computer asks for " + plural(request) + "...");
    return takeRequest(Side::computer);
}

bool Game::takeRequest(Side mover) {
    Player& asker = sideOf(mover);
    Player& asked = sideOf(opponent(mover));
    const int handed = handOver(asked, asker, request);
    tellAsking(mover, handed);
    if (handed > 0)
        sayHandOver(mover, handed);
    const bool goesAgain = handed > 0 || drawForRequest(mover);
    endTurn(mover);
    return goesAgain;
}

int Game::handOver(Player& from, Player& to, const std::string& name) {
    int count = 0;
    while (std::unique_ptr<Card> card = from.hand().removeByName(name)) {
        to.hand().add(std::move(card));
        ++count;
    }
    return count;
}

// The table shows the cards come over; a listener is told.
void Game::sayHandOver(Side mover, int count) {
    const std::string cards = counted(count, request);
    screen_->say(mover == Side::player ? "Computer hands you " + cards + ".\n"
                                       : "You hand the computer " + cards + ".\n");
}

// The person is told the card drawn; the computer's draw is announced before it is made.
bool Game::drawForRequest(Side mover) {
    if (deck_->cardCount() == 0) {
        showDeckEmpty();
        return false;
    }
    if (mover == Side::computer)
        show("Computer drawing a card from the deck...");
    drawnName = sideOf(mover).drawFrom(*deck_)->name();
    tellDraw(mover);
    if (mover == Side::player)
        show("Drew a " + drawnName + fromTheDeck, "Drew " + withArticle(drawnName) + fromTheDeck);
    if (drawnName != request)
        return false;
    if (mover == Side::player)
        show("That's the card you asked for, so go again...");
    else
        show("Computer drew a " + drawnName + goingAgain,
             "Computer drew " + withArticle(drawnName) + goingAgain);
    return true;
}

void Game::endTurn(Side mover) {
    bookTest(mover, request);
    bookTest(mover, drawnName);
    opponent_->turnEnded();
    gameOverTest();
}

void Game::bookTest(Side mover, const std::string& name) {
    Player& side = sideOf(mover);
    if (side.hand().countByName(name) != cardsInBook)
        return;
    side.addBook();
    opponent_->bookLaid(name);
    screen_->say((mover == Side::player ? "You lay down the " : "Computer lays down the ") +
                 plural(name) + ".\n");
    // The cards of a book leave play: each is deleted as it is taken out.
    while (side.hand().removeByName(name)) {
    }
}

void Game::tellAsking(Side mover, int handedOver) {
    if (mover == Side::player) {
        if (handedOver > 0)
            opponent_->computerGave(request, handedOver);
    } else if (handedOver > 0) {
        opponent_->personGave(request, handedOver);
    } else {
        opponent_->personRefused(request);
    }
}

// The computer sees its own card; of the person's it learns only whether it is of the rank asked
// for, since then the person goes again.
void Game::tellDraw(Side mover) {
    if (mover == Side::player)
        opponent_->personDrew(drawnName == request);
    else
        opponent_->computerDrew(drawnName);
}

void Game::gameOverTest() {
    if (player_->hand().cardCount() == 0 || computer_->hand().cardCount() == 0) {
        gameOver = true;
        repaint();
    }
}

void Game::showResult() {
    const int mine = player_->books(), theirs = computer_->books();
    std::string result = mine > theirs   ? "Player wins!"
                         : mine < theirs ? "Computer wins!"
                                         : "Tie game!";
    tellTable();
    screen_->say(result + "\n");
    result.resize(resultWidth, ' ');
    screen_->putText(result, 0, messageRow, textAttribute);
    screen_->flush();
}

void Game::show(const std::string& message) {
    show(message, message);
}

void Game::show(const std::string& shown, const std::string& said) {
    screen_->putText(shown, 0, messageRow, textAttribute);
    screen_->flush();
    screen_->say(said + "\n");
    screen_->waitForKey();
}

void Game::tellTable() {
    screen_->say(tableLines->changed(*player_, *computer_, *deck_));
}

// Shorter than the message it may follow, so it gets a line of its own.
void Game::showDeckEmpty() {
    screen_->putText(std::string(table::columns, ' '), 0, messageRow, textAttribute);
    show("The deck is empty...");
}

// The console works out what changed since the last picture; the game paints the whole table.
void Game::paintTable() {
    screen_->clear();
    drawTable();
}

void Game::repaint() {
    paintTable();
    screen_->flush();
}
