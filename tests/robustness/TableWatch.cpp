#include "tests/robustness/TableWatch.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/syscall.h>

namespace {

constexpr int askLimit = 60;
constexpr int stopLimit = 200;

std::string colourName(const PtyTerminal::Colour& colour) {
    return colour.isDefault ? std::string("-") : std::to_string(colour.index);
}

// Whether the program in front of the terminal is blocked reading its input, as far as the
// system shows it; true where it shows nothing.
bool waitsInARead(const PtyTerminal& terminal) {
    std::ifstream stat("/proc/" + std::to_string(terminal.pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t afterName = line.rfind(") ");
    if (afterName == std::string::npos)
        return true;
    // After the name: state, parent, group, session, terminal, the terminal's foreground group.
    std::istringstream fields(line.substr(afterName + 2));
    std::string skipped;
    long foreground = 0;
    for (int i = 0; i < 5; ++i)
        fields >> skipped;
    fields >> foreground;
    std::ifstream syscall("/proc/" + std::to_string(foreground) + "/syscall");
    std::string number;
    if (foreground <= 0 || !(syscall >> number))
        return true;
    return number == std::to_string(SYS_read);
}

} // namespace

void typeWords(PtyTerminal& terminal, const std::string& words, bool throughPipe) {
    if (throughPipe)
        terminal.writeInput(words);
    else
        terminal.send(words);
}

std::string describeModes(const PtyTerminal& terminal) {
    const tcflag_t modes = terminal.modes().c_lflag;
    const PtyTerminal::Position at = terminal.cursor();
    return std::string("echo ") + ((modes & ECHO) ? "on" : "off") + ", line editing " +
           ((modes & ICANON) ? "on" : "off") + ", cursor at " + std::to_string(at.x) + "," +
           std::to_string(at.y);
}

Stop waitForRest(PtyTerminal& terminal, std::size_t mark, PtyTerminal::Milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<PtyTerminal::Milliseconds>(deadline - Clock::now());
        const Stop stop = waitForStop(terminal, mark, std::max(left, PtyTerminal::Milliseconds{0}));
        if (stop == Stop::End || stop == Stop::Timeout)
            return stop;
        if (terminal.staysQuiet(restTime) && waitsInARead(terminal))
            return stop;
        if (Clock::now() >= deadline)
            return Stop::Timeout;
    }
}

Stop bringTo(PtyTerminal& terminal, Stop wanted, bool wordsThroughPipe) {
    Stop stop = waitForRest(terminal, 0);
    for (int asked = 0; stop == Stop::Question && wanted == Stop::KeyWait && asked < askLimit;
         ++asked) {
        const std::size_t mark = terminal.bytesReceived();
        typeWords(terminal, heldRank(terminal) + "\n", wordsThroughPipe);
        stop = waitForRest(terminal, mark);
    }
    return stop;
}

Stop quitGame(PtyTerminal& terminal, Stop at, bool wordsThroughPipe) {
    Stop stop = at;
    for (int stops = 0; stops < stopLimit; ++stops) {
        const std::size_t mark = terminal.bytesReceived();
        // Whatever the line holds so far is ended first, so that the quit word stands alone.
        if (stop == Stop::KeyWait)
            terminal.send("k");
        else
            typeWords(terminal, "\nx\n", wordsThroughPipe);
        stop = waitForRest(terminal, mark);
        if (stop == Stop::End || stop == Stop::Timeout)
            return stop;
    }
    return Stop::Timeout;
}

std::vector<std::string> tablePicture(const PtyTerminal& terminal) {
    std::vector<std::string> rows;
    for (int y = 0; y <= messageRow; ++y) {
        std::string row;
        for (int x = 0; x < terminal.columns(); ++x) {
            const PtyTerminal::Cell cell = terminal.cell(x, y);
            row += (cell.character == 0 ? std::string(" ") : cell.text) + "/" +
                   colourName(cell.foreground) + "/" + colourName(cell.background) + " ";
        }
        rows.push_back(row);
    }
    return rows;
}

void expectTableLabels(const PtyTerminal& terminal) {
    const std::string screen = terminal.screenText();
    EXPECT_EQ(terminal.text(0, 0, 14), "Player's Hand:") << screen;
    EXPECT_EQ(terminal.text(30, 0, 7), "Score: ") << screen;
    EXPECT_EQ(terminal.text(0, 8, 16), "Computer's Hand:") << screen;
    EXPECT_EQ(terminal.text(30, 8, 7), "Score: ") << screen;
    EXPECT_EQ(terminal.text(0, 19, 16), "Remaining Cards:") << screen;
}

void expectModesAsBefore(const PtyTerminal& terminal) {
    const termios now = terminal.modes();
    const termios& before = terminal.initialModes();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    for (std::size_t i = 0; i < NCCS; ++i)
        EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << "control character " << i;
}

void expectTerminalGivenBack(PtyTerminal& terminal) {
    expectModesAsBefore(terminal);
    EXPECT_TRUE(terminal.penForeground().isDefault && terminal.penBackground().isDefault)
        << "the program left its colours set";
    const PtyTerminal::Position at = terminal.cursor();
    EXPECT_EQ(at.x, 0) << terminal.screenText();
    EXPECT_GT(at.y, messageRow) << "the cursor is not below the table";
    EXPECT_EQ(terminal.rowText(at.y), std::string(terminal.columns(), ' '))
        << terminal.screenText();
    // What a shell prints next appears in the terminal's own colours.
    terminal.feedEmulator("$ ");
    const PtyTerminal::Cell next = terminal.cell(at.x, at.y);
    EXPECT_EQ(next.text, "$");
    EXPECT_TRUE(next.foreground.isDefault && next.background.isDefault);
}
