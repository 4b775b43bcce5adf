#pragma once

class Screen;

// The picture the screen demo shows: a face-up red ten, a face-up black ace, a back, their
// labels, a label that reaches the last column, and the count of key waits ended so far in the
// last cell of row 23, the last cell that a flush sends.
namespace demoScreen {

constexpr int keyWaits = 2;
constexpr int counterX = 79, counterY = 23;

void paint(Screen& screen, int waitsEnded);

} // namespace demoScreen
