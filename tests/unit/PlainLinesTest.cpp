/*
 * Checks when the game speaks in plain lines instead of drawing the table, and what those lines
 * look like when written. The choice is a pure function of a few flags. The output tests pass
 * PlainLines a callback that stores each write, so both the text and the number of writes can be
 * compared.
 */
#include "PlainLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ChoiceCase {
    const char* name;
    PlainLines::Choice choice;
    bool lines;
};

TEST(PlainLinesChoice, LinesWhereAskedForOrWhereTheTableCannotBeShownTableWhereAskedOverAReader) {
    // Each case sets only the flags it names and leaves the rest at their defaults, which must
    // describe an ordinary terminal. Asking for the table overrides a screen reader, but not a
    // terminal or output that cannot show it.
    const ChoiceCase cases[] = {
        {"a terminal", {}, false},
        {"--plain", {.linesAsked = true}, true},
        {"TERM=dumb", {.dumbTerminal = true}, true},
        {"output no terminal", {.outputShowsTable = false}, true},
        {"a screen reader", {.screenReader = true}, true},
        {"--table over a screen reader", {.tableAsked = true, .screenReader = true}, false},
        {"--table", {.tableAsked = true}, false},
        {"--table on a dumb terminal", {.tableAsked = true, .dumbTerminal = true}, true},
        {"--table to no terminal", {.tableAsked = true, .outputShowsTable = false}, true},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(PlainLines::chosenBy(c.choice), c.lines) << c.name;
}

class PlainLinesOutput : public ::testing::Test {
protected:
    // The callback keeps a pointer to the fixture, so the returned object must not outlive the
    // test.
    PlainLines linesEndingWith(const std::string& lineEnd) {
        return PlainLines([this](const std::string& text) { writes.push_back(text); }, lineEnd);
    }
    std::vector<std::string> writes;
};

TEST_F(PlainLinesOutput, WhatIsSaidGoesOutInOneWriteWhenSentWithThePlatformsLineEnds) {
    PlainLines lines = linesEndingWith("\r\n");
    lines.say("Deal 7\n");
    lines.say("What card would you like to ask for? ");
    EXPECT_TRUE(writes.empty()) << "written before it was sent";
    lines.send();
    // A second send with nothing new said must not produce another write, not even an empty one.
    lines.send();
    EXPECT_EQ(writes, std::vector<std::string>{"Deal 7\r\nWhat card would you like to ask for? "});
}

TEST_F(PlainLinesOutput, OnlyPrintableAsciiAndLineEndsGoOut) {
    PlainLines lines = linesEndingWith("\n");
    // The explicit length of 17 keeps the zero byte in the middle, where a plain literal would
    // end. Replacement is by byte: 0x7F, the dash's three bytes and the zero give the five
    // question marks after d.
    lines.say(std::string("a\x1b[2Jb\tc\rd\x7f\xe2\x80\x94\0e\n", 17));
    lines.send();
    EXPECT_EQ(writes, std::vector<std::string>{"a?[2Jb?c?d?????e\n"});
}

} // namespace
