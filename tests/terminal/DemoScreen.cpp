/*
 * Builds the whole demo picture afresh on each call, the count passed in being its only varying
 * part.
 */
#include "tests/terminal/DemoScreen.h"

#include "cards/Card.h"
#include "screen/Attributes.h"
#include "screen/CardDrawing.h"
#include "screen/Screen.h"

#include <cstdint>

namespace demoScreen {

void paint(Screen& screen, int waitsEnded) {
    constexpr std::uint16_t tableAttribute = attributes::blackOnBrightWhite,
                            textAttribute = attributes::none;
    screen.clear();
    screen.setBaseAttribute(tableAttribute);
    screen.putText("Red ten", 0, 0, textAttribute);
    drawCard(Card(10, 2), screen, 0, 1, true);
    screen.putText("Black ace", 10, 0, textAttribute);
    drawCard(Card(1, 0), screen, 10, 1, true);
    screen.putText("Back", 20, 0, textAttribute);
    drawCard(Card(13, 1), screen, 20, 1, false);
    // Ten characters from column 70 end exactly in column 79.
    screen.putText("Right edge", 70, 0, textAttribute);
    screen.putText("Key waits ended:", 62, counterY, textAttribute);
    // The label above ends in column 77; the count starts in the last column, so it must stay a
    // single digit.
    screen.putNumber(waitsEnded, counterX, counterY, textAttribute);
}

} // namespace demoScreen
