#pragma once

#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A hand too wide for the table at the usual step: a numbered deal makes the cards and the
// computer's choices known, and the answers grow the person's hand past what the usual step
// fits, to the narrowest step there is. The C library's generator decides the deal, so glibc
// and the Windows C library each have a deal and answers of their own.
struct WideHandMoment {
    std::size_t answered;           // answers given before it
    std::vector<std::string> ranks; // the hand then, as shown
    int rightEdge;                  // the column of the last card's right border
};

struct WideHandScenario {
    const char* deal;
    std::vector<std::string> answers; // each names a card held at its question
    std::vector<WideHandMoment> moments;
};

extern const WideHandScenario glibcWideHand;
extern const WideHandScenario windowsWideHand;

// Gives one answer and passes the key waits that follow it; the stop reached.
using Answer = std::function<Stop(PtyTerminal&, const std::string&)>;

// From the first question of the scenario's deal: the answers, and at each moment the hand
// with every rank shown within its right edge.
void expectWideHand(PtyTerminal& terminal, const WideHandScenario& scenario, const Answer& answer);
