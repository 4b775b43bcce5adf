// Shows the demo picture on the real console and waits for a key press a few times, showing the
// number of waits ended after each, so that a test on a terminal can watch both.

#include "screen/Screen.h"
#include "tests/terminal/DemoScreen.h"

#include <memory>

int main() {
    auto screen = std::make_unique<Screen>();
    for (int waitsEnded = 0;; ++waitsEnded) {
        demoScreen::paint(*screen, waitsEnded);
        screen->flush();
        if (waitsEnded == demoScreen::keyWaits)
            break;
        screen->waitForKey();
    }
    screen->giveBack();
    return 0;
}
