/*
 * Implements Console on one in-memory Script instead of a device, so that a test supplies input
 * through the functions in scripted and reads back what was painted. Painting goes into the cells
 * of the Record; a word read also stores a transcript line and a snapshot worked out from those
 * cells. Console and the scripted functions share the same Script, so reset() belongs before the
 * typing and key presses of a new game.
 */
#include "tests/support/ScriptedConsole.h"

#include "WordReader.h"
#include "screen/Console.h"
#include "tests/support/ShownHand.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace {

struct Script {
    scripted::Record record;
    int cursorX = 0, cursorY = 0;
    std::uint16_t attribute = 7;
    std::string input;
    std::size_t inputPos = 0; // how much of the typed text the word reader has taken
    WordReader words;
    bool linesTold = false;
    bool endReported = false;
    int keysLeft = 0;
};

Script& script() {
    static Script instance;
    return instance;
}

// The score painted after "Score: " at column 30 of the row.
std::string scoreOn(const scripted::Record& record, int y) {
    // The label is seven characters long, so the number begins at column 37; a row that ends
    // earlier has no score on it and gives an empty string.
    const std::string row = record.row(y);
    return row.size() > 37 ? row.substr(37) : "";
}

scripted::TableAtRead tableNow(const scripted::Record& record) {
    scripted::TableAtRead table;
    table.saidSoFar = record.said.size();
    table.hand = record.handShown();
    table.computerCards = record.boxesOnRow(9);
    table.deckCards = record.boxesOnRow(16);
    table.playerScore = scoreOn(record, 0);
    table.computerScore = scoreOn(record, 8);
    return table;
}

} // namespace

namespace scripted {

std::string Record::row(int y) const {
    std::string text;
    for (int x = 0; x < columns; ++x)
        text.push_back(static_cast<char>(cells[y][x].character));
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int Record::boxesOnRow(int y) const {
    int count = 0;
    for (int x = 0; x < columns; ++x)
        if (cells[y][x].character == boxCorner)
            ++count;
    return count;
}

std::vector<std::string> Record::handShown() const {
    // The code page 437 box characters, as a console shows them.
    const BoxGlyphs box{std::string(1, static_cast<char>(boxCorner)), "\xb3"};
    // shownHand may look one column past the last for the 0 of a ten; cells outside the grid read
    // as blanks.
    return shownHand(columns, box, [this](int x, int y) {
        const bool inside = x >= 0 && x < columns && y >= 0 && y < rows;
        return std::string(1, inside ? static_cast<char>(cells[y][x].character) : ' ');
    });
}

void reset() {
    // Assigning in place keeps references from record() valid; they then show the emptied record.
    script() = Script{};
}

void tellLines() {
    script().linesTold = true;
}

void type(const std::string& text) {
    script().input += text;
}

void pressKeys(int count) {
    script().keysLeft += count;
}

const Record& record() {
    return script().record;
}

} // namespace scripted

// Empty because the console's state is kept in Script, but new below needs a complete type.
struct Console::State {};

Console& Console::standardOutput() {
    static Console console;
    return console;
}

Console::Console() : state(new State) {}

Console::~Console() = default;

void Console::StateDeleter::operator()(State* gone) const {
    delete gone;
}

void Console::setCursor(int x, int y) {
    script().cursorX = x;
    script().cursorY = y;
}

void Console::setAttribute(std::uint16_t attribute) {
    script().attribute = attribute;
}

void Console::write(std::uint8_t character) {
    Script& s = script();
    // The wrap waits for the next character: a write in column 79 leaves the cursor at 80, and the
    // write after it goes to column 0 of the next row. Characters below the last row are dropped,
    // though still counted.
    if (s.cursorX >= scripted::Record::columns) {
        s.cursorX = 0;
        ++s.cursorY;
    }
    if (s.cursorX >= 0 && s.cursorY >= 0 && s.cursorY < scripted::Record::rows)
        s.record.cells[s.cursorY][s.cursorX] = {character, s.attribute};
    ++s.cursorX;
    ++s.record.characterWrites;
}

// Every cell is written, so that what the tests see is what the screen holds.
void Console::writeCells(std::span<const ScreenCell> cells, std::uint16_t baseAttribute) {
    for (const ScreenCell& cell : cells) {
        setAttribute(static_cast<std::uint16_t>(baseAttribute | cell.attribute));
        write(cell.character);
    }
}

std::string Console::readWord() {
    Script& s = script();
    ++s.record.wordReads;
    // Words are taken from the typed text by the same rules as on a real console.
    std::string word = s.words.next(
        [&s](std::string& bytes) {
            // The text typed so far is handed over in one go; after that the source reports its
            // end until type() adds more.
            if (s.inputPos == s.input.size())
                return false;
            bytes.append(s.input, s.inputPos);
            s.inputPos = s.input.size();
            return true;
        },
        s.linesTold);
    if (word.empty()) {
        if (s.endReported)
            ++s.record.readsAfterEnd;
        s.endReported = true;
    }
    // Both entries are made before the game acts on the word, so they show the question and the
    // table that the word answered.
    s.record.transcript.push_back("ask: " + s.record.row(23) + " -> " + word);
    s.record.tables.push_back(tableNow(s.record));
    return word;
}

int Console::readKey() {
    Script& s = script();
    if (s.keysLeft == 0)
        return -1;
    --s.keysLeft;
    return ' ';
}

void Console::waitForKey() {
    Script& s = script();
    ++s.record.keyWaits;
    s.record.transcript.push_back("key: " + s.record.row(23));
    readKey();
}

void Console::say(std::string_view text) {
    script().record.said += text;
}

bool Console::tellsLines() const {
    return script().linesTold;
}

// Nothing is held back to be sent: write and say reach the record at once.
void Console::sendPending() {}

void Console::setTitle(const std::string& title) {
    script().record.title = title;
}

void Console::restore() {
    // The cells and the transcript stay, so a test can still read the final table afterwards.
    script().attribute = 7;
    script().record.title.clear();
}
