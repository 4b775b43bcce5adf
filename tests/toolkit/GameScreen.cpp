#include "tests/toolkit/GameScreen.h"

#include <map>
#include <termios.h>

const std::string question = "What card would you like to ask for?";

const char* stopName(Stop stop) {
    switch (stop) {
    case Stop::Question:
        return "question";
    case Stop::KeyWait:
        return "key wait";
    case Stop::End:
        return "end";
    case Stop::Timeout:
        break;
    }
    return "timeout";
}

void PrintTo(Stop stop, std::ostream* out) {
    *out << stopName(stop);
}

Stop waitForStop(PtyTerminal& terminal, std::size_t mark, PtyTerminal::Milliseconds timeout) {
    Stop stop = Stop::Timeout;
    terminal.waitUntil(
        [&] {
            if (terminal.outputEnded()) {
                stop = Stop::End;
                return true;
            }
            if (terminal.bytesReceived() <= mark)
                return false;
            const tcflag_t modes = terminal.modes().c_lflag;
            if ((modes & ECHO) == 0 && terminal.cursor() == afterFlush) {
                stop = Stop::KeyWait;
                return true;
            }
            if ((modes & (ECHO | ICANON)) == (ECHO | ICANON) && terminal.cursor() == atAnswer &&
                terminal.text(0, messageRow, static_cast<int>(question.size())) == question) {
                stop = Stop::Question;
                return true;
            }
            return false;
        },
        timeout);
    return stop;
}

std::vector<std::string> handRanks(const PtyTerminal& terminal) {
    // Row 2 holds the top rank of every card and otherwise only borders and blanks, however
    // closely the cards stand; the ten is the one rank of two characters.
    std::vector<std::string> ranks;
    if (terminal.cell(0, 1).text != "┌")
        return ranks;
    for (int x = 0; x < terminal.columns(); ++x) {
        const std::string glyph = terminal.text(x, 2, 1);
        if (glyph == "│" || glyph == " ")
            continue;
        if (glyph == "1" && terminal.text(x + 1, 2, 1) == "0") {
            ranks.push_back("10");
            ++x;
        } else {
            ranks.push_back(glyph);
        }
    }
    return ranks;
}

std::string heldRank(const PtyTerminal& terminal) {
    const std::vector<std::string> ranks = handRanks(terminal);
    if (ranks.empty())
        return "none";
    std::map<std::string, int> counts;
    for (const std::string& rank : ranks)
        ++counts[rank];
    std::string best = ranks.front();
    for (const std::string& rank : ranks)
        if (counts[rank] > counts[best])
            best = rank;
    return best;
}

std::string resultFor(const PtyTerminal& terminal) {
    const int mine = std::stoi(terminal.text(37, 0, 2));
    const int theirs = std::stoi(terminal.text(37, 8, 2));
    std::string result = mine > theirs   ? "Player wins!"
                         : mine < theirs ? "Computer wins!"
                                         : "Tie game!";
    result.resize(resultWidth, ' ');
    return result;
}
