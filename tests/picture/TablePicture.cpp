// Writes the picture of the game's first table: askcards plays one numbered deal on a
// pseudo-terminal of 80 x 25, so that it shows the same table every time, and the screen the
// terminal emulator shows at the first question is written out as SVG.
//
// Usage: askcards_table_picture OUTPUT.svg

#include "tests/picture/TerminalSvg.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The person holds black and red cards, a red ten and a pair.
constexpr const char* dealNumber = "1700000012";

PtyTerminal::Options options() {
    PtyTerminal::Options options;
    options.argv = {ASKCARDS_PROGRAM, "--deal", dealNumber};
    return options;
}

int fail(const std::string& why, const PtyTerminal& terminal) {
    std::cerr << "askcards_table_picture: " << why << "\n" << terminal.screenText();
    return 1;
}

int writePicture(const char* path) {
    PtyTerminal terminal(options());
    if (!terminal.waitForText(0, messageRow, question))
        return fail("the question did not show", terminal);
    // The question comes last; the picture is taken once the program waits for the answer.
    if (!terminal.waitForRead())
        return fail("the program did not wait for the answer", terminal);

    std::vector<PtyTerminal::Cell> cells;
    for (int y = 0; y < terminal.rows(); ++y)
        for (int x = 0; x < terminal.columns(); ++x)
            cells.push_back(terminal.cell(x, y));

    terminal.send("x\r");
    const auto status = terminal.waitForExit();
    if (!status || !WIFEXITED(*status))
        return fail("askcards did not end at the quit word", terminal);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << terminalSvg(cells, terminal.columns(), terminal.rows());
    out.close();
    if (!out) {
        std::cerr << "askcards_table_picture: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: askcards_table_picture OUTPUT.svg\n";
        return 2;
    }
    try {
        return writePicture(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "askcards_table_picture: " << error.what() << "\n";
        return 1;
    }
}
