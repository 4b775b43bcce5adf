// The game on a pseudo-terminal given input no person means: huge words and lines, bytes that are
// not text, blank lines, pastes, keys pasted at a key wait, and words from a pipe that ends. The
// game must not crash, hang or paint outside its table, and it must play on by its rules.

#include "screen/TableSize.h"
#include "tests/robustness/AtEitherStop.h"
#include "tests/robustness/TableWatch.h"
#include "tests/support/Sanitizers.h"
#include "tests/toolkit/PtyTerminal.h"

#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = PtyTerminal::Milliseconds;

// A megabyte to take in, or a repaint of the whole table (some 3 KB to the terminal) for every
// word that names no card; a build under the sanitizers takes about a millisecond a repaint.
constexpr Milliseconds bulkInputBound{underSanitizer ? 30000 : 10000};
constexpr int lastRow = table::rows - 1;

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every control code that the terminal's line discipline passes on as a character: its own
// special characters (interrupt, suspend, erase, flow control and the rest) and the line end
// are left out.
std::string plainControlCodes(const termios& modes) {
    const int specials[] = {VINTR, VQUIT, VERASE, VKILL,    VEOF,    VSTART, VSTOP,
                            VSUSP, VEOL,  VEOL2,  VREPRINT, VWERASE, VLNEXT, VDISCARD};
    std::string codes;
    for (int code = 0; code < 0x20; ++code) {
        bool special = code == '\n' || code == '\r';
        for (int index : specials)
            special = special || (modes.c_cc[index] != 0 && modes.c_cc[index] == code);
        if (!special)
            codes += static_cast<char>(code);
    }
    return codes;
}

struct BadInput {
    const char* name;
    std::string (*bytes)(const termios& modes);
    bool throughPipe;
    Milliseconds bound; // for the question to come back
};

void PrintTo(const BadInput& c, std::ostream* out) {
    *out << c.name;
}

std::string megabyteWord(const termios&) {
    return std::string(1 << 20, 'w') + "\n";
}
std::string tenThousandWords(const termios&) {
    return repeated("zz ", 10000) + "\n";
}
std::string controlCodesAsTyped(const termios& modes) {
    return "zz" + plainControlCodes(modes) + "zz\x7f \x1b \x7f\n";
}
std::string everyControlCode(const termios&) {
    std::string codes(1, '\x7f');
    for (int code = 0; code < 0x20; ++code)
        codes += static_cast<char>(code);
    return codes + "\n";
}
// Typed, the NUL bytes are no part of a word (they show nothing), so no word here is a rank.
std::string nulBytes(const termios&) {
    return std::string("\0\0zz\0 \0 qq\0\n", 12);
}
std::string invalidUtf8(const termios&) {
    return "\xff\xc3 \xc3\x28 \xa0\xa1 \xf0\x28\x8c\xbc \xed\xa0\x80 K\xcc\x81 \xff\n";
}
std::string escapeSequences(const termios&) {
    return "\x1b[A\x1b[B \x1bOP \x1b[15~ \x1b[2J\x1b[H \x1b]0;title\x07 \x1b[31m \x1bz \n";
}
std::string emptyLines(const termios&) {
    return "\n\n\n";
}
std::string whiteSpace(const termios&) {
    return "  \t   \t  \n \n";
}
std::string manyLines(const termios&) {
    return repeated("zz\n1\nqueen\nT\n0\n\n", 50);
}

class BadInputAtTheQuestion : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputAtTheQuestion, AsksAgainOverTheSameTableAndPlaysOn) {
    const BadInput& c = GetParam();
    PtyTerminal terminal(game(c.throughPipe));
    ASSERT_EQ(waitForRest(terminal, 0), Stop::Question) << terminal.screenText();
    expectTableLabels(terminal);
    const std::vector<std::string> picture = tablePicture(terminal);
    const std::vector<std::string> ranks = handRanks(terminal);

    const std::string bytes = c.bytes(terminal.initialModes());
    // A word brings the question back with a repaint, but words from a pipe are shown nowhere and
    // lines without a word may show nothing new: the stop is known by the program having taken
    // the input and waiting in a read again.
    std::size_t mark = terminal.bytesReceived();
    const long taken = terminal.bytesTaken();
    const auto start = Clock::now();
    typeWords(terminal, bytes, c.throughPipe);
    ASSERT_TRUE(terminal.waitForInputTaken(taken, c.bound))
        << terminal.inputPending() << " bytes not read, " << terminal.typedPending()
        << " typed bytes not read";
    const Stop stop = waitForRest(terminal, 0, c.bound);
    const long elapsed = millisecondsSince(start);
    ::testing::Test::RecordProperty("answerMs", static_cast<int>(elapsed));
    ::testing::Test::RecordProperty("outputBytes",
                                    static_cast<int>(terminal.bytesReceived() - mark));
    ASSERT_EQ(stop, Stop::Question) << describeModes(terminal) << "\n" << terminal.screenText();
    EXPECT_FALSE(terminal.hasExited());
    EXPECT_EQ(tablePicture(terminal), picture);
    if (c.throughPipe) {
        EXPECT_EQ(terminal.rowText(lastRow),
                  std::string(static_cast<std::size_t>(terminal.columns()), ' '))
            << terminal.screenText();
    }

    // A rank held still plays.
    mark = terminal.bytesReceived();
    typeWords(terminal, heldRank(terminal) + "\n", c.throughPipe);
    const Stop next = waitForRest(terminal, mark, promptly);
    ASSERT_NE(next, Stop::Timeout) << terminal.screenText();
    if (next == Stop::Question) {
        EXPECT_NE(handRanks(terminal), ranks) << "the rank asked for was not played\n"
                                              << terminal.screenText();
    }
    if (next != Stop::End) {
        ASSERT_EQ(quitGame(terminal, next, c.throughPipe), Stop::End) << terminal.screenText();
    }
    expectExitedNormally(terminal);
    expectTerminalGivenBack(terminal);
}

// The line typed at the question keeps at most 4095 bytes, so the huge words and lines are also
// sent whole through a pipe.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputAtTheQuestion,
    ::testing::Values(BadInput{"MegabyteWordTyped", megabyteWord, false, bulkInputBound},
                      BadInput{"MegabyteWordPiped", megabyteWord, true, bulkInputBound},
                      BadInput{"TenThousandWordsTyped", tenThousandWords, false, bulkInputBound},
                      BadInput{"TenThousandWordsPiped", tenThousandWords, true, bulkInputBound},
                      BadInput{"ControlCodesTyped", controlCodesAsTyped, false, promptly},
                      BadInput{"EveryControlCodePiped", everyControlCode, true, promptly},
                      BadInput{"NulBytes", nulBytes, false, promptly},
                      BadInput{"InvalidUtf8", invalidUtf8, false, promptly},
                      BadInput{"EscapeSequences", escapeSequences, false, promptly},
                      BadInput{"EscapeSequencesPiped", escapeSequences, true, promptly},
                      BadInput{"EmptyLines", emptyLines, false, promptly},
                      BadInput{"WhiteSpaceOnly", whiteSpace, false, promptly},
                      BadInput{"ManyLinesPasted", manyLines, false, bulkInputBound}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct KeyBurst {
    const char* name;
    std::string (*keys)();
};

void PrintTo(const KeyBurst& c, std::ostream* out) {
    *out << c.name;
}

constexpr int keysInBurst = 200;
constexpr Milliseconds burstBound{20000};

std::string heldLetter() {
    return std::string(keysInBurst, 'k');
}
std::string cursorKeys() {
    return repeated("\x1b[A", keysInBurst);
}
// Letters, digits, blanks, line ends, cursor and function keys, accented letters and control
// codes, as a person leaning on the keyboard might send them.
std::string mixedKeys() {
    const char* const keys[] = {"k",  "\x1b[B", "7", "\xc3\xa9", " ",  "\x01",
                                "\r", "\x1bOP", "q", "\x1b[15~", "\t", "\x7f"};
    std::string out;
    for (int i = 0; i < keysInBurst; ++i)
        out += keys[static_cast<std::size_t>(i) % (sizeof keys / sizeof keys[0])];
    return out;
}

class KeysPastedAtAKeyWait : public ::testing::TestWithParam<KeyBurst> {};

// Keys beyond the first answer later key waits or land at the question as typed text; either
// way the game goes on and still ends on the quit word.
TEST_P(KeysPastedAtAKeyWait, NeitherCrashesNorHangs) {
    PtyTerminal terminal(game(false));
    ASSERT_EQ(bringTo(terminal, Stop::KeyWait), Stop::KeyWait) << terminal.screenText();

    const std::size_t mark = terminal.bytesReceived();
    const auto start = Clock::now();
    terminal.send(GetParam().keys());
    const Stop stop = waitForRest(terminal, mark, burstBound);
    ::testing::Test::RecordProperty("settleMs", static_cast<int>(millisecondsSince(start)));
    ::testing::Test::RecordProperty("outputBytes",
                                    static_cast<int>(terminal.bytesReceived() - mark));
    ASSERT_NE(stop, Stop::Timeout) << describeModes(terminal) << "\n" << terminal.screenText();
    if (stop != Stop::End) {
        expectTableLabels(terminal);
        ASSERT_EQ(quitGame(terminal, stop), Stop::End) << terminal.screenText();
    }
    expectExitedNormally(terminal);
    expectTerminalGivenBack(terminal);
}

INSTANTIATE_TEST_SUITE_P(Bursts, KeysPastedAtAKeyWait,
                         ::testing::Values(KeyBurst{"OneLetterHeldDown", heldLetter},
                                           KeyBurst{"CursorKeys", cursorKeys},
                                           KeyBurst{"MixedKeys", mixedKeys}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Standard input from a pipe plays as typing does: the quit word at once gives the opening
// table's result.
TEST(WordsFromAPipe, PlayAsTypedWords) {
    PtyTerminal terminal(game(true));
    terminal.writeInput("x\n");
    terminal.closeInput();
    expectExitedNormally(terminal);
    expectTableLabels(terminal);
    EXPECT_EQ(handRanks(terminal).size(), 7u) << terminal.screenText();
    EXPECT_EQ(terminal.text(0, messageRow, table::columns), "Tie game!" + std::string(71, ' '))
        << terminal.screenText();
    expectTerminalGivenBack(terminal);
}

// Input that ends in the middle of a word: the word still counts, and then the game ends with
// its result as at any end of input.
TEST(WordsFromAPipe, EndingInsideAWordPlaysTheWordAndEndsTheGame) {
    PtyTerminal terminal(game(true));
    ASSERT_EQ(waitForRest(terminal, 0), Stop::Question) << terminal.screenText();
    const std::vector<std::string> ranks = handRanks(terminal);

    const std::size_t mark = terminal.bytesReceived();
    terminal.writeInput(heldRank(terminal));
    terminal.closeInput();
    Stop stop = waitForRest(terminal, mark, promptly);
    // The rank was asked for: the draw's message waits for a key, or the cards handed over are in
    // the table painted before the last question.
    EXPECT_TRUE(stop == Stop::KeyWait || (stop == Stop::End && handRanks(terminal) != ranks))
        << stopName(stop) << "\n"
        << terminal.screenText();
    for (int keys = 0; stop == Stop::KeyWait && keys < 200; ++keys) {
        const std::size_t before = terminal.bytesReceived();
        terminal.send("k");
        stop = waitForRest(terminal, before, promptly);
    }
    ASSERT_EQ(stop, Stop::End) << terminal.screenText();
    expectExitedNormally(terminal);
    EXPECT_EQ(terminal.text(0, messageRow, resultWidth), resultFor(terminal))
        << terminal.screenText();
    expectTerminalGivenBack(terminal);
}

PtyTerminal::Options dealSeven() {
    PtyTerminal::Options options = game(false);
    options.argv.insert(options.argv.end(), {"--deal", "7"});
    return options;
}

// Keys typed ahead are kept, and count in order: the keys of a whole game played stop by stop,
// typed all at once into a second game of the same deal, play it to the same end.
TEST(TypeAhead, KeysTypedAheadCountInOrder) {
    std::string keys;
    std::vector<std::string> end;
    {
        PtyTerminal first(dealSeven());
        Stop stop = waitForRest(first, 0);
        for (int stops = 0; stop == Stop::Question || stop == Stop::KeyWait; ++stops) {
            ASSERT_LT(stops, 2000) << "the game does not end";
            const std::string key = stop == Stop::KeyWait ? "k" : heldRank(first) + "\r";
            keys += key;
            const std::size_t mark = first.bytesReceived();
            first.send(key);
            stop = waitForRest(first, mark);
        }
        ASSERT_EQ(stop, Stop::End) << first.screenText();
        end = tablePicture(first);
    }
    PtyTerminal second(dealSeven());
    ASSERT_EQ(waitForRest(second, 0), Stop::Question) << second.screenText();
    second.send(keys);
    expectExitedNormally(second);
    EXPECT_EQ(tablePicture(second), end) << second.screenText();
}

// Words from a pipe are never dropped: the quit word written while a key wait is on is read at
// the next question.
TEST(TypeAhead, WordsFromAPipeWrittenDuringKeyWaitsAreRead) {
    PtyTerminal terminal(game(true));
    Stop stop = bringTo(terminal, Stop::KeyWait, true);
    ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
    terminal.writeInput("x\n");
    for (int waits = 0; waits < 50 && stop == Stop::KeyWait; ++waits) {
        const std::size_t mark = terminal.bytesReceived();
        terminal.send("k");
        stop = waitForRest(terminal, mark, promptly);
    }
    ASSERT_EQ(stop, Stop::End) << terminal.screenText();
    expectExitedNormally(terminal);
}

// A rank typed and then sent by the end-of-file key without a line end is a part of a line: it
// stays on the line as typed, and the line end then plays it.
TEST(PartLine, EndOfFileKeyAfterARankKeepsTheRankOnItsLine) {
    PtyTerminal terminal(game(false));
    ASSERT_EQ(waitForRest(terminal, 0), Stop::Question) << terminal.screenText();
    const std::string rank = heldRank(terminal);
    terminal.send(rank);
    ASSERT_TRUE(terminal.waitForText(atAnswer.x, messageRow, rank, promptly));
    const std::size_t mark = terminal.bytesReceived();
    const long taken = terminal.bytesTaken();
    terminal.send(std::string(1, static_cast<char>(terminal.initialModes().c_cc[VEOF])));
    ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
    EXPECT_EQ(terminal.bytesReceived(), mark) << terminal.screenText();
    EXPECT_EQ(terminal.text(atAnswer.x, messageRow, static_cast<int>(rank.size())), rank)
        << terminal.screenText();
    EXPECT_FALSE(terminal.hasExited());
    const Stop next = playOn(terminal, Stop::Question, "\n");
    EXPECT_NE(next, Stop::End) << terminal.screenText();
}

// A control sequence that never ends, as a terminal gone wrong may send: 64 KB of its parameters
// put nothing in the line and end no wait; the table, the message and the line stay as they were,
// and the keys typed after it count as keys.
TEST_P(AtEitherStop, EndlessControlSequencePutsNothingInAndEndsNoWait) {
    const Stop at = GetParam();
    ASSERT_NO_FATAL_FAILURE(startGame());
    PtyTerminal& terminal = gameTerminal();
    const std::vector<std::string> picture = tablePicture(terminal);
    const PtyTerminal::Position cursor = terminal.cursor();

    const long taken = terminal.bytesTaken();
    terminal.send("\x1b[" + repeated("1;", 32 * 1024));
    ASSERT_TRUE(terminal.waitForInputTaken(taken, promptly)) << terminal.screenText();
    EXPECT_EQ(tablePicture(terminal), picture) << terminal.screenText();
    EXPECT_EQ(terminal.cursor(), cursor) << terminal.screenText();
    EXPECT_EQ(waitForRest(terminal, 0, promptly), at) << terminal.screenText();
    EXPECT_NE(playOn(terminal, at, at == Stop::KeyWait ? "k" : heldRank(terminal) + "\r"),
              Stop::Timeout);
}

class NonBlockingInput : public ::testing::TestWithParam<bool> {};

// Standard input left non-blocking by another program that shares it is not the end of input:
// the game waits for the words and the keys.
TEST_P(NonBlockingInput, WaitsForWordsAndKeys) {
    const bool throughPipe = GetParam();
    PtyTerminal::Options options = game(throughPipe);
    options.argv.insert(options.argv.begin(), ASKCARDS_NONBLOCKING_INPUT);
    PtyTerminal terminal(options);
    ASSERT_EQ(waitForRest(terminal, 0), Stop::Question) << terminal.screenText();
    Stop stop = bringTo(terminal, Stop::KeyWait, throughPipe);
    ASSERT_EQ(stop, Stop::KeyWait) << terminal.screenText();
    EXPECT_TRUE(terminal.waitsInARead()) << "the key wait did not wait";
    ASSERT_EQ(quitGame(terminal, stop, throughPipe), Stop::End) << terminal.screenText();
    expectExitedNormally(terminal);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NonBlockingInput, ::testing::Values(false, true),
                         [](const auto& testCase) {
                             return std::string(testCase.param ? "WordsFromAPipe" : "TypedWords");
                         });

} // namespace
