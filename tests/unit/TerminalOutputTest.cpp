// What the terminal console sends for a painted screen, and how it is split into writes.

#include "cards/Card.h"
#include "screen/Attributes.h"
#include "screen/CardDrawing.h"
#include "screen/Console.h"
#include "screen/Screen.h"
#include "tests/unit/CapturedWrites.h"

#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string home = "\x1b[H";

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A console made afresh on a captured output, with standard input at its end.
struct FreshConsole {
    CapturedWrites output;
    int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Console console{input, output.fd()};

    ~FreshConsole() { ::close(input); }
};

// The writes the work makes, the pending output sent once after it. What the console sent before
// anything was painted is left out.
std::vector<std::string> writesOf(const std::function<void(Console&)>& work) {
    FreshConsole fresh;
    fresh.console.sendPending();
    fresh.output.take();
    work(fresh.console);
    fresh.console.sendPending();
    return fresh.output.take();
}

TEST(TerminalOutput, StartsByClearingTheTerminal) {
    FreshConsole fresh;
    fresh.console.sendPending();
    const std::vector<std::string> startUp = fresh.output.take();
    ASSERT_EQ(startUp.size(), 1u);
    EXPECT_NE(startUp[0].find("\x1b[2J"), std::string::npos);
    fresh.console.sendPending();
    EXPECT_TRUE(fresh.output.take().empty());
}

TEST(TerminalOutput, ColoursAndGlyphsGoOutAsWritten) {
    const std::vector<std::string> writes = writesOf([](Console& console) {
        console.setCursor(0, 0);
        console.setAttribute(attributes::blackOnBrightWhite);
        console.write(3);
        console.setAttribute(attributes::brightRedOnBrightWhite);
        console.write(3);
        console.setAttribute(attributes::terminalDefault);
        console.write('A');
    });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], home + "\x1b[30;107m♥\x1b[91m♥\x1b[0mA");
}

TEST(TerminalOutput, NoCharacterReachesTheTerminalAsAControlCode) {
    // In the table's colours, so that no cell is what a cleared terminal already shows.
    const std::vector<std::string> writes = writesOf([](Console& console) {
        console.setCursor(0, 0);
        console.setAttribute(attributes::blackOnBrightWhite);
        for (int code = 0; code < 256; ++code)
            console.write(static_cast<std::uint8_t>(code));
    });
    ASSERT_EQ(writes.size(), 1u);
    std::string sent = writes[0];
    ASSERT_EQ(sent.rfind(home, 0), 0u);
    sent.erase(0, home.size());
    // 256 characters fill three rows of 80 and begin a fourth.
    EXPECT_EQ(occurrences(sent, "\r\n"), 3u);
    for (std::size_t at = sent.find("\r\n"); at != std::string::npos; at = sent.find("\r\n"))
        sent.erase(at, 2);
    // The colour escapes go; every byte left is a glyph's.
    for (std::size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b["))
        sent.erase(at, sent.find('m', at) - at + 1);
    for (const char c : sent) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "byte " << int(byte);
    }
}

TEST(TerminalOutput, AfterColumnSeventyNineTheNextCharacterStartsTheNextRow) {
    const std::vector<std::string> writes = writesOf([](Console& console) {
        console.setCursor(0, 2);
        for (int i = 0; i < 80; ++i)
            console.write('a');
        console.write('b');
        // Below the last row there is no next row: the line goes back to its start instead of
        // scrolling the picture.
        console.setCursor(78, 24);
        for (char c : std::string("xyz"))
            console.write(static_cast<std::uint8_t>(c));
    });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0],
              "\x1b[3H" + std::string(80, 'a') + "\r\nb" + "\x1b[25Hz\x1b[77Cxy" + "\r\x1b[C");
}

TEST(TerminalOutput, FlushedCardComesOutAsOneWriteOfItsRows) {
    const std::vector<std::string> writes = writesOf([](Console& console) {
        Screen screen(console);
        screen.setBaseAttribute(attributes::blackOnBrightWhite);
        drawCard(Card(10, 2), screen, 0, 0, true);
        screen.flush();
    });
    const std::string red = "\x1b[91m", black = "\x1b[22;30m";
    const std::vector<std::string> rows{
        "\x1b[30;107m┌──────┐",
        "│" + red + "10    " + black + "│",
        "│" + red + "♥     " + black + "│",
        "│      │",
        "│     " + red + "♥" + black + "│",
        "│    " + red + "10" + black + "│",
        "└──────┘",
    };
    std::string expected = home;
    for (int y = 0; y < 24; ++y) {
        if (y > 0)
            expected += "\r\n";
        expected += y < 7 ? rows[static_cast<std::size_t>(y)] + blanks(72) : blanks(80);
    }
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], expected);
}

TEST(TerminalOutput, ClearedTableIsBlankRowsInTheTableColours) {
    const std::vector<std::string> writes = writesOf([](Console& console) {
        Screen screen(console);
        screen.setBaseAttribute(attributes::blackOnBrightWhite);
        screen.flush();
    });
    std::string expected = home + "\x1b[107m" + blanks(80);
    for (int y = 1; y < 24; ++y)
        expected += "\r\n" + blanks(80);
    // Typed text would be echoed in black: blanks alone never set the foreground.
    expected += "\x1b[30m";
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], expected);
}

TEST(TerminalOutput, OutputWaitsForAReadAndThenGoesInOneWrite) {
    const std::vector<std::string> writes = writesOf([](Console& console) {
        Screen screen(console);
        screen.setBaseAttribute(attributes::blackOnBrightWhite);
        screen.putText("first", 0, 0, 0);
        screen.flush();
        screen.flush();
        // A word read sends what is pending before it waits; here input has ended at once.
        EXPECT_EQ(console.readWord(), "");
        screen.putText("second", 0, 0, 0);
        screen.flush();
    });
    ASSERT_EQ(writes.size(), 2u);
    // Two flushes of one picture send it once.
    EXPECT_EQ(occurrences(writes[0], "first"), 1u);
    EXPECT_EQ(occurrences(writes[1], "second"), 1u);
    EXPECT_EQ(occurrences(writes[1], "first"), 0u);
}

} // namespace
