// The line typed at the question, edited by the game as the terminal's own line editing would
// edit it: what is played is what the screen showed when Enter was pressed.

#include "screen/TableSize.h"
#include "tests/robustness/TableWatch.h"
#include "tests/toolkit/PtyTerminal.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct TypedCase {
    const char* name;
    int rows;
    // The terminal's modes set with stty before the game starts; empty for the defaults.
    const char* stty;
    // Typed first, and shown; then the edits that take it all off again, ahead of the rank.
    std::string typed;
    std::string edits;
    const char* enter;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

PtyTerminal::Options gameFor(const TypedCase& c) {
    PtyTerminal::Options options = game();
    options.rows = c.rows;
    if (*c.stty != '\0')
        options.argv = {"/bin/sh", "-c", std::string("stty ") + c.stty + " && exec \"$0\"",
                        ASKCARDS_PROGRAM};
    return options;
}

// The row the question stands on: a long line may have scrolled it up.
int questionRow(const PtyTerminal& terminal) {
    for (int y = terminal.rows() - 1; y >= 0; --y)
        if (terminal.text(0, y, static_cast<int>(question.size())) == question)
            return y;
    return -1;
}

// The question with the rank after it and nothing else, the cursor after the rank, and the rows
// below it blank.
bool showsOnly(const PtyTerminal& terminal, const std::string& rank) {
    const int y = questionRow(terminal);
    if (y < 0 ||
        terminal.cursor() != PtyTerminal::Position{atAnswer.x + static_cast<int>(rank.size()), y})
        return false;
    std::string rest = rank;
    rest.resize(static_cast<std::size_t>(terminal.columns() - atAnswer.x), ' ');
    bool blankBelow = true;
    for (int below = y + 1; below < terminal.rows(); ++below)
        blankBelow =
            blankBelow && terminal.rowText(below).find_first_not_of(' ') == std::string::npos;
    return terminal.text(atAnswer.x, y, static_cast<int>(rest.size())) == rest && blankBelow;
}

class TypedLine : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLine, PlaysWhatTheScreenShows) {
    const TypedCase& c = GetParam();
    PtyTerminal terminal(gameFor(c));
    ASSERT_EQ(bringTo(terminal, Stop::Question), Stop::Question) << terminal.screenText();
    const std::string rank = heldRank(terminal);

    if (!c.typed.empty()) {
        ASSERT_TRUE(inputTaken(terminal.pid(), [&] { terminal.send(c.typed); }));
    }
    terminal.pump();
    terminal.send(c.edits + rank);
    ASSERT_TRUE(terminal.waitUntil([&] { return showsOnly(terminal, rank); }, promptly))
        << terminal.screenText();
    EXPECT_NE(playOn(terminal, Stop::Question, c.enter), Stop::Timeout);
}

const std::string wrappingLine(50, 'w');
const std::string threeRowLine(130, 'w');

INSTANTIATE_TEST_SUITE_P(
    Edits, TypedLine,
    ::testing::Values(TypedCase{"DeleteErases", 25, "", "zz", "\x7f\x7f", "\r"},
                      TypedCase{"BackspaceErases", 25, "", "zz", "\b\b", "\r"},
                      TypedCase{"KillErasesTheLine", 25, "", "zz zz", "\x15", "\r"},
                      TypedCase{"WordEraseErasesAWord", 25, "", "zz  zz", "\x17\x17", "\r"},
                      TypedCase{"CharactersSetWithStty", 25, "erase '#' kill '@' werase '^B'",
                                "zq zz zz", "#\x02@zz zz\x02\x02", "\r"},
                      TypedCase{"Utf8CharactersErasedWhole", 25, "", "z\xc3\xa9\xe2\x82\xac",
                                "\x7f\x7f\x7f", "\r"},
                      TypedCase{"LinePastTheLastColumnErasedBack", 25, "", wrappingLine,
                                std::string(50, '\x7f'), "\r"},
                      TypedCase{"LinePastTheLastColumnErasedBackOn80x24", 24, "", wrappingLine,
                                std::string(50, '\x7f'), "\r"},
                      TypedCase{"LineScrolledPastTheQuestionErasedBackOn80x24", 24, "",
                                threeRowLine, std::string(130, '\x7f'), "\r"},
                      TypedCase{"ArrowKeyNotInTheLine", 25, "", "z\x1b[D", "\x7f", "\r"},
                      TypedCase{"EnterAsLineFeed", 25, "", "", "", "\n"},
                      TypedCase{"EnterAsCarriageReturnUntranslated", 25, "-icrnl", "", "", "\r"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
