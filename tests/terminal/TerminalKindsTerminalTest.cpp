// The game on the terminals people open: 80 x 24, one that tells no size, a terminal left in
// modes by another program, one asked for no colour, one that draws box characters two cells
// wide (or answers the question of their width late, or never), and the kinds of terminal whose
// descriptions lack colours, back-colour erase, insert or delete character or a title stack. Each
// is played beside the same deal on a clean 80 x 25 terminal, and both must show the same table
// at every stop.

#include "tests/terminal/TerminalPrograms.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/ProgramEnd.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

PtyTerminal::Options dealOn(int deal, int rows, const Environment& environment = {}) {
    PtyTerminal::Options options = optionsFor(askcards, {"--deal", std::to_string(deal)});
    options.rows = rows;
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return options;
}

// What the game under test is sent at a stop, given what the clean game is sent there.
using Answer = std::function<std::string(Stop, const std::string& clean, int stops)>;

std::string sameAnswer(Stop, const std::string& clean, int) {
    return clean;
}

// What a table shows, in its colours or (on a terminal with colours of its own) its text alone.
std::vector<std::string> shown(const PtyTerminal& terminal, bool colours) {
    if (colours)
        return tablePicture(terminal);
    std::vector<std::string> rows;
    for (int y = 0; y <= messageRow; ++y)
        rows.push_back(terminal.rowText(y));
    return rows;
}

// The program's last line end, below the last row, scrolls a terminal of 24 rows by one.
void expectSameEnd(const PtyTerminal& tested, const PtyTerminal& clean, bool colours) {
    std::vector<std::string> cleanRows = shown(clean, colours), testedRows = shown(tested, colours);
    const auto scrolled = static_cast<std::ptrdiff_t>(clean.rows() - tested.rows());
    cleanRows.erase(cleanRows.begin(), cleanRows.begin() + scrolled);
    testedRows.resize(cleanRows.size());
    EXPECT_EQ(testedRows, cleanRows) << tested.screenText();
}

// Plays both games to their end, the same answers (or the given ones) at each stop: the rank the
// clean game's person holds most often at the question, a key at a message. At every stop both
// games stop alike and show the same table and message on rows 0 to 23, and nothing has scrolled
// the tested terminal.
void playBeside(PtyTerminal& tested, PtyTerminal& clean, const Answer& answer = sameAnswer,
                bool colours = true) {
    constexpr int mostStops = 2000;
    Stop stop = waitForStop(clean, 0);
    Stop testedStop = waitForStop(tested, 0);
    for (int stops = 0; stop != Stop::End && stops < mostStops; ++stops) {
        ASSERT_NE(stop, Stop::Timeout) << clean.screenText();
        ASSERT_EQ(testedStop, stop) << "stop " << stops << "\n" << tested.screenText();
        ASSERT_EQ(shown(tested, colours), shown(clean, colours))
            << "stop " << stops << "\n"
            << tested.screenText() << "\nbeside\n"
            << clean.screenText();
        expectTableLabels(tested);
        ASSERT_EQ(tested.rowsScrolledOff(), 0) << "stop " << stops << "\n" << tested.screenText();
        const std::string cleanAnswer = stop == Stop::KeyWait ? "k" : heldRank(clean) + "\n";
        const std::size_t mark = clean.bytesReceived(), testedMark = tested.bytesReceived();
        clean.send(cleanAnswer);
        tested.send(answer(stop, cleanAnswer, stops));
        stop = waitForStop(clean, mark);
        // The tested answer may be edited on the way, through states that look like a stop.
        testedStop = waitForRest(tested, testedMark);
    }
    if (stop == Stop::End) {
        EXPECT_EQ(testedStop, Stop::End) << tested.screenText();
        expectSameEnd(tested, clean, colours);
    }
}

TEST(TerminalOf80x24, PlaysWholeGamesAsOn80x25) {
    for (int deal : {1, 2, 3}) {
        SCOPED_TRACE("deal " + std::to_string(deal));
        PtyTerminal short24(dealOn(deal, 24)), clean(dealOn(deal, 25));
        playBeside(short24, clean);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A size of 0 x 0, as a detached session or a serial line tells, is taken from the terminal's
// entry: 80 x 24 for xterm, so that the table fits and nothing scrolls.
TEST(TerminalOfUntoldSize, PlaysAsOn80x24) {
    PtyTerminal::Options untold = dealOn(5, 24);
    untold.sizeUntold = true;
    PtyTerminal tested(untold), clean(dealOn(5, 25));
    playBeside(tested, clean);
}

struct LongAnswer {
    const char* name;
    int rows;
    std::string erasure; // typed after 50 letters, before the rank
};

void PrintTo(const LongAnswer& c, std::ostream* out) {
    *out << c.name;
}

class LongAnswerErased : public ::testing::TestWithParam<LongAnswer> {};

// Fifty letters are more than the room after the question, so the answer scrolls sideways;
// erased, they leave the question and the table as they were, and the rank typed next plays.
TEST_P(LongAnswerErased, LeavesTheTableWhereItStands) {
    PtyTerminal tested(dealOn(7, GetParam().rows)), clean(dealOn(7, 25));
    const std::string erased = std::string(50, 'w') + GetParam().erasure;
    playBeside(tested, clean, [&](Stop stop, const std::string& answer, int) {
        return stop == Stop::Question ? erased + answer : answer;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Erasures, LongAnswerErased,
    ::testing::Values(LongAnswer{"CtrlUOn80x24", 24, "\x15"},
                      LongAnswer{"BackspaceOn80x24", 24, std::string(50, '\x7f')},
                      LongAnswer{"CtrlWOn80x24", 24, "\x17"},
                      LongAnswer{"CtrlUOn80x25", 25, "\x15"},
                      LongAnswer{"BackspaceOn80x25", 25, std::string(50, '\x7f')},
                      LongAnswer{"CtrlWOn80x25", 25, "\x17"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A killed program left a scroll region, origin mode and insert mode behind.
TEST(TerminalLeftInModes, ShowsTheGameAsAFreshOne) {
    PtyTerminal tested(dealOn(4, 25)), clean(dealOn(4, 25));
    tested.feedEmulator("\x1b[5;20r\x1b[?6h\x1b[4h");
    playBeside(tested, clean);
}

// The parameters of every control sequence (ESC [ ... final) in the bytes, with its final byte.
struct Sequence {
    std::vector<int> parameters;
    char final;
};

std::vector<Sequence> sequencesIn(const std::string& bytes) {
    std::vector<Sequence> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
        Sequence sequence{{}, 0};
        std::size_t i = at + 2;
        if (i < bytes.size() && (bytes[i] == '?' || bytes[i] == '>'))
            sequence.final = '?'; // a private mode: no colour, shift or erase
        int value = 0;
        bool any = false;
        for (; i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E); ++i) {
            if (bytes[i] >= '0' && bytes[i] <= '9') {
                value = value * 10 + (bytes[i] - '0');
                any = true;
            } else if (bytes[i] == ';') {
                sequence.parameters.push_back(any ? value : 0);
                value = 0;
                any = false;
            }
        }
        if (i >= bytes.size())
            break;
        if (any || !sequence.parameters.empty())
            sequence.parameters.push_back(any ? value : 0);
        if (sequence.final == 0)
            sequence.final = bytes[i];
        found.push_back(sequence);
    }
    return found;
}

// What a kind of terminal's entry has, and so what may be sent to it.
struct Kind {
    const char* term;
    int colours; // 0 for none
    bool bce, ich, dch, titleStack;
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.term;
}

struct Sent {
    bool normalColour = false, brightColour = false;
    bool insert = false, erase = false;
    bool deleteCells = false, eraseInColour = false;
};

Sent whatWasSent(const std::string& bytes) {
    Sent sent;
    bool backgroundSet = false;
    for (const Sequence& s : sequencesIn(bytes)) {
        if (s.final == 'm') {
            for (int p : s.parameters.empty() ? std::vector<int>{0} : s.parameters) {
                sent.normalColour = sent.normalColour || (p >= 30 && p <= 47 && p != 38);
                sent.brightColour = sent.brightColour || (p >= 90 && p <= 107);
                if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107))
                    backgroundSet = true;
                else if (p == 0 || p == 49)
                    backgroundSet = false;
            }
        }
        sent.insert = sent.insert || s.final == '@';
        sent.deleteCells = sent.deleteCells || s.final == 'P';
        const bool eraseLine = s.final == 'K' && (s.parameters.empty() || s.parameters[0] == 0);
        sent.eraseInColour = sent.eraseInColour || (eraseLine && backgroundSet);
    }
    return sent;
}

std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& write : writes)
        all += write;
    return all;
}

class TerminalKind : public ::testing::TestWithParam<Kind> {};

// Whole games, whose hands gain and lose cards in place, on a kind of terminal: the same table
// as on xterm (in the colours the kind has), and nothing sent that its entry lacks.
TEST_P(TerminalKind, IsSentOnlyWhatItsEntryHas) {
    const Kind kind = GetParam();
    std::string all;
    for (int deal : {1, 2}) {
        WriteLog log;
        PtyTerminal::Options options = dealOn(deal, 25, {{"TERM", kind.term}});
        const Environment recorded = log.environment(ASKCARDS_WRITE_RECORDER);
        options.environment.insert(options.environment.end(), recorded.begin(), recorded.end());
        PtyTerminal tested(options);
        PtyTerminal clean(dealOn(deal, 25));
        Stop stop = waitForStop(tested, 0);
        ASSERT_EQ(stop, Stop::Question) << tested.screenText();
        expectTableLabels(tested);
        for (int stops = 0; stop != Stop::End && stops < 2000; ++stops) {
            ASSERT_NE(stop, Stop::Timeout) << tested.screenText();
            const std::size_t mark = tested.bytesReceived();
            tested.send(stop == Stop::KeyWait ? std::string("k") : heldRank(tested) + "\n");
            stop = waitForStop(tested, mark);
        }
        expectExitedNormally(tested);
        all += joined(log.writes());
    }
    const Sent sent = whatWasSent(all);
    EXPECT_EQ(sent.normalColour || sent.brightColour, kind.colours >= 8);
    EXPECT_EQ(sent.brightColour, kind.colours >= 16);
    EXPECT_TRUE(kind.ich || !sent.insert);
    EXPECT_TRUE(kind.dch || !sent.deleteCells);
    EXPECT_TRUE(kind.bce || !sent.eraseInColour);
    // Where the title could not be put back, it is neither pushed nor set.
    EXPECT_EQ(all.find("\x1b[22;0t") != std::string::npos, kind.titleStack);
    EXPECT_EQ(all.find("\x1b]2;") != std::string::npos, kind.titleStack);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalKind,
                         ::testing::Values(Kind{"screen", 8, false, true, true, false},
                                           Kind{"linux", 8, true, true, true, false},
                                           Kind{"vt100", 0, false, false, false, false},
                                           Kind{"xterm-mono", 0, false, false, true, true},
                                           // Taken to be like xterm, save for the title.
                                           Kind{"askcards-unknown", 16, true, true, true, false}),
                         [](const auto& testCase) {
                             std::string name = testCase.param.term;
                             std::erase(name, '-');
                             return name;
                         });

// The Linux console's function keys send ESC [ [ A to E: one press passes one message.
TEST(LinuxConsole, FunctionKeyIsOneKeyPress) {
    PtyTerminal tested(dealOn(6, 25, {{"TERM", "linux"}})), clean(dealOn(6, 25));
    playBeside(
        tested, clean,
        [](Stop stop, const std::string& answer, int) {
            return stop == Stop::KeyWait ? std::string("\x1b[[A") : answer;
        },
        false);
}

// Asked for no colour, the table shows in the terminal's own: no colour is sent at all.
TEST(NoColour, TableIsInTheTerminalsOwnColours) {
    WriteLog log;
    PtyTerminal::Options options = dealOn(3, 25, log.environment(ASKCARDS_WRITE_RECORDER));
    options.environment.emplace_back("NO_COLOR", "1");
    PtyTerminal terminal(options);
    Stop stop = waitForStop(terminal, 0);
    for (int stops = 0; stops < 6 && stop != Stop::End; ++stops) {
        ASSERT_NE(stop, Stop::Timeout) << terminal.screenText();
        expectTableLabels(terminal);
        int coloured = 0;
        for (int y = 0; y <= messageRow; ++y)
            for (int x = 0; x < terminal.columns(); ++x)
                coloured += terminal.cell(x, y).foreground.isDefault &&
                                    terminal.cell(x, y).background.isDefault
                                ? 0
                                : 1;
        EXPECT_EQ(coloured, 0) << "stop " << stops;
        const std::size_t mark = terminal.bytesReceived();
        terminal.send(stop == Stop::KeyWait ? std::string("k") : heldRank(terminal) + "\n");
        stop = waitForStop(terminal, mark);
    }
    const Sent sent = whatWasSent(joined(log.writes()));
    EXPECT_FALSE(sent.normalColour || sent.brightColour);
}

// How the terminal answers the program's question of where the cursor stands after one box
// character: two cells on (wide), one (narrow), at once or a while after the first table, with
// the first answer typed, or never.
struct WidthAnswer {
    const char* name;
    const char* answer; // null for none
    PtyTerminal::Milliseconds after;
    bool withTheFirstAnswer;
    bool ascii;
};

void PrintTo(const WidthAnswer& c, std::ostream* out) {
    *out << c.name;
}

class BoxWidth : public ::testing::TestWithParam<WidthAnswer> {};

// The table comes at once, drawn with the box characters; an answer that says they are wide turns
// it into the ASCII table, whole and within a second of the answer, and the game plays as it
// does drawn in ASCII from the start. Other answers, or none, change nothing, and no answer is
// ever taken for a key or typed text.
TEST_P(BoxWidth, DecidesTheGlyphsAndIsNeverTypedText) {
    const WidthAnswer how = GetParam();
    PtyTerminal::Options options = dealOn(8, 25);
    options.holdCursorReports = true;
    PtyTerminal tested(options);
    // The question of the width goes in the same write as the first table.
    ASSERT_EQ(waitForStop(tested, 0), Stop::Question) << tested.screenText();
    const auto asked = std::chrono::steady_clock::now();
    const std::vector<std::string> boxes = tablePicture(tested);
    ASSERT_NE(inAscii(boxes), boxes) << "no glyphs to stand in for";
    // The terminal's own pace: it answers when it does.
    tested.waitUntil([&] { return std::chrono::steady_clock::now() >= asked + how.after; },
                     how.after + promptly);
    if (how.answer != nullptr && !how.withTheFirstAnswer)
        tested.send(how.answer);
    const auto answered = std::chrono::steady_clock::now();
    if (how.ascii) {
        ASSERT_TRUE(
            tested.waitUntil([&] { return tablePicture(tested) == inAscii(boxes); }, promptly))
            << tested.screenText();
        const long shown = millisecondsSince(answered);
        ::testing::Test::RecordProperty("asciiShownMs", static_cast<int>(shown));
        EXPECT_LE(shown, 1000);
        PtyTerminal clean(optionsFor(askcards, {"--deal", "8", "--ascii"}));
        playBeside(tested, clean);
        return;
    }
    EXPECT_EQ(tablePicture(tested), boxes) << tested.screenText();
    PtyTerminal clean(dealOn(8, 25));
    playBeside(tested, clean, [&](Stop, const std::string& answer, int stops) {
        return stops == 0 && how.withTheFirstAnswer ? how.answer + answer : answer;
    });
}

using std::chrono_literals::operator""ms;

INSTANTIATE_TEST_SUITE_P(
    Answers, BoxWidth,
    ::testing::Values(WidthAnswer{"Wide", "\x1b[1;3R", 0ms, false, true},
                      WidthAnswer{"WideAfter800ms", "\x1b[1;3R", 800ms, false, true},
                      WidthAnswer{"Narrow", "\x1b[1;2R", 0ms, false, false},
                      WidthAnswer{"NarrowWithTheFirstAnswer", "\x1b[1;2R", 0ms, true, false},
                      WidthAnswer{"Never", nullptr, 0ms, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
