#include "screen/Screen.h"

#include "screen/Attributes.h"
#include "screen/Console.h"

#include <span>
#include <utility>

namespace {

constexpr std::uint8_t topLeft = 218, topRight = 191, bottomLeft = 192, bottomRight = 217;
constexpr std::uint8_t horizontal = 196, vertical = 179;
constexpr std::uint16_t interiorAttribute = attributes::terminalDefault;

} // namespace

Screen::Screen() : Screen(Console::standardOutput()) {}

Screen::Screen(Console& shownOn) : console(&shownOn) {
    clear();
}

void Screen::clear() {
    cells.fill(ScreenCell{attributes::none, ' '});
}

void Screen::putChar(std::uint8_t character, int x, int y, std::uint16_t attribute) {
    if (x < 0 || x >= table::columns || y < 0 || y >= table::rows)
        return;
    cells[index(x, y)] = ScreenCell{attribute, character};
}

void Screen::putText(std::string_view text, int x, int y, std::uint16_t attribute) {
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
        putChar(static_cast<std::uint8_t>(text[i]), x + static_cast<int>(i), y, attribute);
}

void Screen::putNumber(std::int32_t value, int x, int y, std::uint16_t attribute) {
    putText(std::to_string(value), x, y, attribute);
}

void Screen::drawBox(int x1, int y1, int x2, int y2, std::uint16_t attribute, bool fill) {
    putChar(topLeft, x1, y1, attribute);
    putChar(topRight, x2, y1, attribute);
    putChar(bottomLeft, x1, y2, attribute);
    putChar(bottomRight, x2, y2, attribute);
    for (int x = x1 + 1; x < x2; ++x) {
        putChar(horizontal, x, y1, attribute);
        putChar(horizontal, x, y2, attribute);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        putChar(vertical, x1, y, attribute);
        putChar(vertical, x2, y, attribute);
    }
    if (!fill)
        return;
    for (int x = x1 + 1; x < x2; ++x)
        for (int y = y1 + 1; y < y2; ++y)
            putChar(' ', x, y, interiorAttribute);
}

void Screen::flush() {
    // Each row fills the console's 80 columns, so its wrap carries the next row to column 0.
    setCursor(0, 0);
    console->writeCells(std::span(cells).first(table::columns * table::shownRows), baseAttribute_);
}

std::string Screen::prompt(std::string question, int x, int y, std::uint16_t attribute) {
    setCursor(x, y);
    setAttribute(baseAttribute_ | attribute);
    for (char c : question)
        console->write(static_cast<std::uint8_t>(c));
    console->write(' ');
    console->say(question + " ");
    return console->readWord();
}

void Screen::say(std::string_view text) {
    console->say(text);
}

void Screen::setCursor(int x, int y) {
    console->setCursor(x, y);
}

void Screen::setAttribute(std::uint16_t attribute) {
    console->setAttribute(attribute);
}

void Screen::waitForKey() {
    console->waitForKey();
}

void Screen::setTitle(const std::string& title) {
    console->setTitle(title);
}

void Screen::giveBack() {
    console->setAttribute(attributes::terminalDefault);
    console->restore();
}
