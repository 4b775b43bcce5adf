// The bytes for cursor moves, colours and glyphs on an ANSI terminal, checked as plain strings.

#include "TerminalEncoder.h"

#include "CodePage437.h"
#include "screen/Attributes.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// An encoder with room for all that a test sends.
struct Encoding {
    // The buffer must stay declared before the encoder, since members are built in that order and
    // the encoder is given the buffer's address. A copied Encoding would have an encoder still
    // writing to the first one's buffer.
    std::array<char, 4096> buffer{};
    TerminalEncoder encoder{buffer.data(), buffer.size()};

    // Reading does not empty the buffer, so this is everything sent since the Encoding was made.
    std::string sent() const { return std::string(encoder.bytes()); }
};

// Whether the pen has the terminal's own colours, as it has on a terminal that was just started.
bool penIsDefault(const TerminalEncoder& encoder) {
    const TerminalEncoder::Pen own = TerminalEncoder().pen();
    return encoder.pen().foreground == own.foreground && encoder.pen().background == own.background;
}

struct ColourCase {
    std::string name;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> cells; // attribute, character
    std::string sent;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by it instead of
// listing its fields.
void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

// The low four bits are the foreground and the next four the background, each with blue, green,
// red and bright from the lowest up. So 0x1E is 14, bright red and green, on 1, blue: 93 and 44.
// The plain attribute, 7, stands for the terminal's own colours, but combined with onWhite it is
// an ordinary foreground 7 on bright white.
constexpr std::uint16_t onWhite = attributes::blackOnBrightWhite,
                        redOnWhite = attributes::brightRedOnBrightWhite,
                        greyOnWhite = attributes::blackOnBrightWhite | attributes::terminalDefault,
                        plain = attributes::terminalDefault, red = attributes::brightRed;

class EncoderColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EncoderColours, EscapeIsSentOnlyWhenTheVisibleColoursChange) {
    Encoding e;
    for (auto [attribute, character] : GetParam().cells)
        e.encoder.put(codePage437Glyph(character), attribute);
    EXPECT_EQ(e.sent(), GetParam().sent);
    // Counting alone comes to as many bytes.
    TerminalEncoder counting;
    // An encoder made without a buffer stores nothing but must make the same choices about the
    // pen, or a length worked out in advance would not match what is sent.
    for (auto [attribute, character] : GetParam().cells)
        counting.put(codePage437Glyph(character), attribute);
    EXPECT_EQ(counting.size(), GetParam().sent.size());
}

// The encoder remembers the colours last sent as its pen. A glyph needs both to match, a blank
// only the background, so a blank may leave the pen with a foreground other than its own. Going
// from a bright foreground to black sends 22, normal intensity, before 30; from black or the
// terminal's own colour no 22 is needed.
INSTANTIATE_TEST_SUITE_P(
    Attributes, EncoderColours,
    ::testing::Values(
        ColourCase{"BlackOnBrightWhite", {{onWhite, 'X'}}, "\x1b[30;107mX"},
        ColourCase{"RedGlyphChangesTheForegroundOnly",
                   {{onWhite, 'X'}, {redOnWhite, 'Y'}, {onWhite, 'Z'}},
                   "\x1b[30;107mX\x1b[91mY\x1b[22;30mZ"},
        ColourCase{"SevenGivesBackTheTerminalsColours",
                   {{onWhite, 'X'}, {plain, 'Y'}},
                   "\x1b[30;107mX\x1b[0mY"},
        ColourCase{"SevenOnAFreshTerminalSendsNothing", {{plain, 'X'}}, "X"},
        ColourCase{"RunInOneAttributeSendsOneEscape",
                   {{onWhite, 'A'}, {onWhite, 'B'}, {onWhite, 'C'}},
                   "\x1b[30;107mABC"},
        ColourCase{"BlankOfAnotherForegroundSendsNothing",
                   {{onWhite, 'X'}, {redOnWhite, ' '}, {greyOnWhite, ' '}, {onWhite, 'Y'}},
                   "\x1b[30;107mX  Y"},
        // Blanks that left the pen as it was leave it so for more of them, until a background
        // changes it.
        ColourCase{"BlanksBetweenGlyphsOfAnotherForegroundKeepThePen",
                   {{redOnWhite, 'X'},
                    {onWhite, ' '},
                    {onWhite, ' '},
                    {redOnWhite, 'Y'},
                    {red, ' '},
                    {onWhite, ' '},
                    {onWhite, 'Z'}},
                   "\x1b[91;107mX  Y\x1b[40m \x1b[107m \x1b[22;30mZ"},
        ColourCase{"BlankOfAnotherBackgroundChangesOnlyIt",
                   {{onWhite, 'X'}, {red, ' '}, {red, 'Y'}},
                   "\x1b[30;107mX\x1b[40m \x1b[91mY"},
        ColourCase{"ForegroundIsSentAfterBlanksOnTheDefault",
                   {{plain, 'X'}, {onWhite, ' '}, {onWhite, 'Y'}},
                   "X\x1b[107m \x1b[30mY"},
        // Code page 437 shows 255 as a no-break space: a blank too.
        ColourCase{"NoBreakSpaceIsABlank",
                   {{onWhite, 'X'}, {redOnWhite, 255}, {onWhite, 'Y'}},
                   "\x1b[30;107mX\xC2\xA0Y"},
        // Attribute bits run blue, green, red; ANSI colour numbers run red, green, blue.
        ColourCase{"BrightYellowOnBlue", {{0x1E, 'X'}}, "\x1b[93;44mX"},
        ColourCase{"BrightGreenOnMagenta", {{0x5A, 'X'}}, "\x1b[92;45mX"},
        ColourCase{"BlueOnYellow", {{0x61, 'X'}}, "\x1b[34;43mX"},
        ColourCase{"CyanOnBrightRed", {{0xC3, 'X'}}, "\x1b[36;101mX"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(TerminalEncoder, CodePage437CharactersGoOutAsUtf8) {
    // Codes 1, 3 to 6 and 127 are control codes in ASCII but have pictures in code page 437. The
    // plain attribute on a new encoder sends no escape, so the bytes are those of the glyphs
    // alone.
    const std::vector<std::uint8_t> codes{3,   4,   5,   6,   218, 191, 192,
                                          217, 196, 179, 'A', 127, 1,   0x80};
    Encoding e;
    for (std::uint8_t code : codes)
        e.encoder.put(codePage437Glyph(code), plain);
    EXPECT_EQ(e.sent(), "♥♦♣♠┌┐└┘─│A⌂☺Ç");
}

TEST(TerminalEncoder, NoCharacterReachesTheTerminalAsAControlCode) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        // A new encoder for each code keeps colour escapes out of the bytes; their escape
        // character would itself count as a control code.
        Encoding e;
        e.encoder.put(codePage437Glyph(static_cast<std::uint8_t>(code)), plain);
        const std::string sent = e.sent();
        ASSERT_FALSE(sent.empty()) << "code " << code;
        for (const char c : sent) {
            // Where char is signed, the bytes of a UTF-8 sequence from 0x80 up are negative and
            // would pass for values below 0x20.
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "code " << code << ", byte " << int(byte);
        }
    }
}

struct MoveCase {
    std::string name;
    int fromX, fromY; // TerminalEncoder::unknown for a cursor not known
    int toX, toY;
    std::string sent;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EncoderMoves, TakeTheShortestWayThatLeadsThere) {
    const MoveCase& c = GetParam();
    Encoding e;
    e.encoder.assumeCursor(c.fromX, c.fromY);
    e.encoder.moveTo(c.toX, c.toY);
    EXPECT_EQ(e.sent(), c.sent);
    // A move to pastTheEnd can only reach column 79, because just writing a glyph there puts the
    // cursor past it. A cursor already past the end on that row is the exception: nothing is sent
    // and it stays so.
    const bool staysPastTheEnd = c.fromX == c.toX && c.fromY == c.toY;
    EXPECT_EQ(e.encoder.cursorX(),
              c.toX == TerminalEncoder::pastTheEnd && !staysPastTheEnd ? 79 : c.toX);
    EXPECT_EQ(e.encoder.cursorY(), c.toY);
}

constexpr int unknown = TerminalEncoder::unknown;
constexpr int pastTheEnd = TerminalEncoder::pastTheEnd;

// Positions count from 0 and the sequences from 1, so 36, 23 goes out as 24;37. The shortest way
// is the one with the fewest bytes: from 40, 4 to 1, 5 a new line and one step right take 5, the
// absolute move 6. Up 7 and right 1 take 4 + 3 = 7, as many as the absolute move to 2;32.
INSTANTIATE_TEST_SUITE_P(
    Moves, EncoderMoves,
    ::testing::Values(
        MoveCase{"AlreadyThere", 5, 5, 5, 5, ""},
        MoveCase{"UnknownCursorGoesAbsolute", unknown, unknown, 36, 23, "\x1b[24;37H"},
        MoveCase{"HomeNeedsNoNumbers", unknown, unknown, 0, 0, "\x1b[H"},
        MoveCase{"StartOfARowNeedsNoColumn", unknown, unknown, 0, 9, "\x1b[10H"},
        MoveCase{"OneRight", 3, 4, 4, 4, "\x1b[C"}, MoveCase{"SomeRight", 3, 4, 20, 4, "\x1b[17C"},
        MoveCase{"FewLeftAreBackspaces", 10, 4, 8, 4, "\b\b"},
        MoveCase{"ManyLeft", 40, 4, 10, 4, "\x1b[30D"},
        MoveCase{"NextLineStart", 40, 4, 0, 5, "\r\n"},
        MoveCase{"NextLineThenRight", 40, 4, 1, 5, "\r\n\x1b[C"},
        MoveCase{"SecondLineStart", 40, 14, 0, 16, "\r\n\r\n"},
        MoveCase{"Down", 30, 4, 30, 7, "\x1b[3B"}, MoveCase{"Up", 30, 8, 30, 1, "\x1b[7A"},
        // Where two ways are as short, the absolute one is taken.
        MoveCase{"UpAndRightAsShortAsAbsolute", 30, 8, 31, 1, "\x1b[2;32H"},
        MoveCase{"LineStartOnTheSameRow", 40, 4, 0, 4, "\r"},
        MoveCase{"FarAcrossIsAbsolute", 70, 2, 10, 20, "\x1b[21;11H"},
        // Past the end only a carriage return or an absolute move is sure.
        MoveCase{"PastTheEndToTheNextLine", pastTheEnd, 3, 0, 4, "\r\n"},
        MoveCase{"PastTheEndOnTheRow", pastTheEnd, 3, 78, 3, "\r\x1b[78C"},
        MoveCase{"PastTheEndStaysPut", pastTheEnd, 3, pastTheEnd, 3, ""},
        MoveCase{"ToPastTheEndIsTheLastColumn", 10, 3, pastTheEnd, 3, "\x1b[69C"},
        MoveCase{"UpFromTheLastRow", 0, 24, 0, 23, "\x1b[A"}),
    [](const auto& testCase) { return testCase.param.name; });

// A row is priced by the bytes of its moves before it is sent: the price of every move must be
// what moveTo sends for it, and what a counting encoder counts, from anywhere to anywhere.
TEST(TerminalEncoder, MovesArePricedAsTheyAreSent) {
    // The columns take in both edges, the unknown cursor and the one past the end, and 9 and 10,
    // where a number in a sequence grows from one digit to two.
    for (const int fromX : {unknown, 0, 1, 4, 9, 10, 40, 78, 79, pastTheEnd}) {
        for (const int fromY : {0, 1, 2, 12, 23, 24}) {
            for (int toY = 0; toY < TerminalEncoder::rows; ++toY) {
                for (int toX = 0; toX <= pastTheEnd; ++toX) {
                    Encoding e;
                    e.encoder.assumeCursor(fromX, fromY);
                    // Taken before the move, so that it starts from the same cursor as the encoder
                    // it is compared with.
                    TerminalEncoder counting = e.encoder.counting();
                    e.encoder.moveTo(toX, toY);
                    counting.moveTo(toX, toY);
                    // By now the encoder's own cursor is at the target, so the price has to come
                    // from the positions passed in.
                    const std::size_t priced = e.encoder.moveBytes(fromX, fromY, toX, toY);
                    ASSERT_EQ(priced, e.sent().size())
                        << "from " << fromX << "," << fromY << " to " << toX << "," << toY;
                    ASSERT_EQ(counting.size(), priced);
                    ASSERT_EQ(counting.cursorX(), e.encoder.cursorX());
                }
            }
        }
    }
}

TEST(TerminalEncoder, GlyphsMoveTheCursorOnAndTheLastColumnLeavesItPastTheEnd) {
    Encoding e;
    // From column 77 the three glyphs land in 77, 78 and 79, and the last leaves the cursor past
    // the end instead of in a column of the next row.
    e.encoder.assumeCursor(77, 2);
    for (char32_t glyph : {U'a', U'b', U'c'})
        e.encoder.put(glyph, plain);
    EXPECT_EQ(e.encoder.cursorX(), pastTheEnd);
    // A glyph past the end wraps on one terminal and not on another.
    e.encoder.put(U'd', plain);
    EXPECT_EQ(e.encoder.cursorX(), unknown);
    // With the cursor unknown, no relative move or carriage return can be relied on, even for a
    // target on the row it was last on, so the move goes out in absolute form.
    e.encoder.moveTo(5, 2);
    EXPECT_EQ(e.sent(), "abcd\x1b[3;6H");
}

TEST(TerminalEncoder, ClearingTheTerminalPutsThePenBackToItsOwnColoursAndTheCursorHome) {
    Encoding e;
    e.encoder.put(U'X', onWhite);
    EXPECT_FALSE(penIsDefault(e.encoder));
    e.encoder.clearTerminal();
    EXPECT_TRUE(penIsDefault(e.encoder));
    e.encoder.put(U'Y', plain);
    e.encoder.moveTo(1, 0);
    // What another program may have left set goes back to how a terminal starts: the scroll region,
    // origin, insert and wrapping modes, the character set, the colours.
    EXPECT_EQ(e.sent(),
              "\x1b[30;107mX\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b(B\x0f\x1b[0m\x1b[H\x1b[2JY");
}

TEST(TerminalEncoder, PenForTheEchoTakesTheForegroundThatBlanksLeftOut) {
    Encoding e;
    e.encoder.put(U'X', onWhite);
    e.encoder.put(U' ', redOnWhite);
    // The blank before left the pen black on white, which would show once typed text is echoed in
    // it. usePen therefore settles the foreground as well, and sends the 91 here; the second call
    // and the 'Y' find it in place and send no more.
    e.encoder.usePen(redOnWhite);
    e.encoder.usePen(redOnWhite);
    e.encoder.put(U'Y', redOnWhite);
    EXPECT_EQ(e.sent(), "\x1b[30;107mX \x1b[91mY");
}

TEST(TerminalEncoder, PenNotKnownIsSetInFullOnce) {
    Encoding e;
    // With nothing known, each part is sent when it is first needed: the blank brings the
    // background, 107, and the 'X' the foreground, with 22 before it since the old one may have
    // been bright.
    e.encoder.assumeUnknownPen();
    e.encoder.put(U' ', onWhite);
    e.encoder.put(U'X', onWhite);
    e.encoder.put(U'Y', plain);
    // The pen was just set to the terminal's own colours, but forgetting it makes the 'Z' send the
    // reset again.
    e.encoder.assumeUnknownPen();
    e.encoder.put(U'Z', plain);
    // assumePen only records what the terminal already has and sends nothing, so the 'W' goes out
    // bare.
    e.encoder.assumePen(redOnWhite);
    e.encoder.put(U'W', redOnWhite);
    EXPECT_EQ(e.sent(), "\x1b[107m \x1b[22;30mX\x1b[0mY\x1b[0mZW");
}

TEST(TerminalEncoder, ErasesAndShiftsInTheirShortestForms) {
    Encoding e;
    e.encoder.assumeCursor(10, 1);
    // The erased cells take the pen's background, so 107 must go out before the erase. The
    // foreground is not seen in them and is left unsent.
    e.encoder.eraseToEndOfLine(onWhite);
    e.encoder.insertCells(3);
    // A count of 1 is what the terminal assumes when no number is given, so it is left out here
    // and in deleteCells(1).
    e.encoder.insertCells(1);
    e.encoder.deleteCells(12);
    e.encoder.deleteCells(1);
    e.encoder.eraseToEndOfLine(plain);
    EXPECT_EQ(e.sent(), "\x1b[107m\x1b[K\x1b[3@\x1b[@\x1b[12P\x1b[P\x1b[0m\x1b[K");
    // None of them moves the cursor.
    EXPECT_EQ(e.encoder.cursorX(), 10);
}

TEST(TerminalEncoder, FullBufferDropsTheRestAndSaysSo) {
    std::array<char, 4> small{};
    TerminalEncoder encoder(small.data(), small.size());
    // An unknown cursor forces the absolute move, which is 8 bytes long. The buffer takes the
    // first 4 and the rest is dropped, while size() still counts all 8, so it tells how much room
    // was needed.
    encoder.assumeCursor(unknown, unknown);
    encoder.moveTo(10, 10);
    EXPECT_TRUE(encoder.overflowed());
    EXPECT_EQ(std::string(encoder.bytes()), "\x1b[11");
    EXPECT_EQ(encoder.size(), 8u);
}

} // namespace
