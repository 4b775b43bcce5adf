/*
 * Checks how the bytes of terminal input become events. A DecodeCase holds bytes and the events
 * they must give; decode feeds them to a new InputDecoder, notes whether something is still held,
 * and flushes that. The same tables run in one read, cut in two at each place, and byte by byte,
 * because a terminal's reads may cut its input anywhere. The tables are grouped by text, controls,
 * escape sequences, strings, known terminal keys and cursor reports. The tests at the end use a
 * decoder directly, where state carries over between calls.
 */
#include "InputDecoder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using Kind = InputEvent::Kind;
using Events = std::vector<InputEvent>;

// Global and not in the unnamed namespace below, because GoogleTest looks for it in the namespace
// of InputEvent.
static void PrintTo(const InputEvent& event, std::ostream* out) {
    // Indexed by the number of the kind, so the names must stay in the order of InputEvent::Kind,
    // and a new kind needs a name here.
    static constexpr const char* kinds[] = {"text",   "enter",     "erase",
                                            "kill",   "wordErase", "endOfInput",
                                            "redraw", "key",       "cursorReport"};
    *out << kinds[static_cast<int>(event.kind)] << '('
         << static_cast<unsigned long>(event.character);
    if (event.kind == Kind::cursorReport)
        *out << ' ' << event.row << ';' << event.column;
    *out << ')';
}

namespace {

InputEvent event(Kind kind, char32_t character) {
    InputEvent made;
    made.kind = kind;
    made.character = character;
    return made;
}

InputEvent text(char32_t c) {
    return event(Kind::text, c);
}
// Characters typed one after another.
Events typed(std::u32string_view characters) {
    Events made;
    for (const char32_t c : characters)
        made.push_back(text(c));
    return made;
}
// The code 13 is expected for a line feed as well as for a carriage return.
const InputEvent enter = event(Kind::enter, 13);
// The same event is expected from byte 127, from backspace and from a key sequence set to erase.
const InputEvent erase = event(Kind::erase, 127);
const InputEvent redraw = event(Kind::redraw, 0x0c);
const InputEvent escapeKey = event(Kind::key, 27);
// Equal to escapeKey; the second name marks rows where the character after ESC is swallowed, as in
// ESC q, which gives this event and no q.
const InputEvent altKey = event(Kind::key, 27);
// One event serves for any key sent as a sequence: a cursor key and a function key cannot be told
// apart by it.
const InputEvent sequenceKey = event(Kind::key, 224);
InputEvent control(char32_t code) {
    return event(Kind::key, code);
}
InputEvent report(int row, int column) {
    InputEvent made = event(Kind::cursorReport, 0);
    made.row = row;
    made.column = column;
    return made;
}

Events operator+(Events first, const Events& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// Keys as a terminfo entry gives them: xterm's cursor, function and editing keys, the Linux
// console's function keys (ESC [ [ A), rxvt's Shift-Delete and Shift-Insert (ESC [ 3 $ and
// ESC [ 2 $, which have no final byte as a CSI has), and a key whose bytes begin another's.
InputDecoder::Keys terminalKeys() {
    InputDecoder::Keys keys;
    // Some keys overlap: ESC [ 2 $ begins ESC [ 2 $ 5, so the decoder must wait for one more byte,
    // and ESC [ 1 ; 2 R has the shape of a cursor report.
    keys.sequences = {"\x1b[A",  "\x1b[B",  "\x1bOP",   "\x1b[[A",   "\x1b[[B", "\x1b[3~",
                      "\x1b[3$", "\x1b[2$", "\x1b[2$5", "\x1b[1;2R", "\x1bOR",  "\x7f"};
    // These two of the keys above give erase in place of a plain key.
    keys.eraseSequences = {"\x1b[3~", "\x1b[3$"};
    return keys;
}

struct DecodeCase {
    const char* name;
    // A std::string, since input may hold zero bytes; a row with one passes the length too, or the
    // text would end at the first zero.
    std::string bytes;
    Events events;
    // Whether the decoder is left holding bytes that may begin more; the events are those once
    // it has been told that nothing more came.
    bool pending = false;
    // Set before the bytes are fed; ESC [ 1 ; 2 R is then the report 1, 2 and otherwise a key.
    bool reportOwed = false;
    // With no keys given, sequences are read by their form, and the line editing characters are
    // the defaults: 0x15 kills, 0x17 erases a word and 0x04 ends the input.
    InputDecoder::Keys keys = {};
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

struct Decoded {
    Events events;
    bool pending = false;
};

// The bytes fed in the pieces given, then what is held taken as it stands.
Decoded decode(const DecodeCase& c, const std::vector<std::string_view>& pieces) {
    InputDecoder decoder(c.keys);
    decoder.oweCursorReport(c.reportOwed);
    Decoded decoded;
    for (const std::string_view piece : pieces)
        decoder.feed(piece, decoded.events);
    // Must be asked before flushPending, which leaves nothing held.
    decoded.pending = decoder.holdsPartial();
    // Counts the events so far, to show that a flush with nothing held adds none.
    const std::size_t beforeFlush = decoded.events.size();
    decoder.flushPending(decoded.events);
    EXPECT_FALSE(decoder.holdsPartial());
    if (!decoded.pending) {
        EXPECT_EQ(decoded.events.size(), beforeFlush) << "nothing was held, nothing to flush";
    }
    EXPECT_EQ(decoder.owesCursorReport(), c.reportOwed) << "the caller clears what is owed";
    return decoded;
}

// A case's bytes give its events however the terminal's reads cut them.
class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, InOneRead) {
    const Decoded decoded = decode(GetParam(), {GetParam().bytes});
    EXPECT_EQ(decoded.events, GetParam().events);
    EXPECT_EQ(decoded.pending, GetParam().pending);
}

TEST_P(Decoding, SplitAnywhereInTwoReads) {
    const std::string_view bytes = GetParam().bytes;
    // The cut runs up to and including the length: 4 bytes give 5 cuts, and the first and last
    // have an empty piece, so feeding nothing must change nothing.
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        const Decoded decoded = decode(GetParam(), {bytes.substr(0, at), bytes.substr(at)});
        ASSERT_EQ(decoded.events, GetParam().events) << "split after byte " << at;
        ASSERT_EQ(decoded.pending, GetParam().pending) << "split after byte " << at;
    }
}

TEST_P(Decoding, ByteByByte) {
    const std::string_view bytes = GetParam().bytes;
    std::vector<std::string_view> pieces;
    // Cuts in several places at once: a character of 3 bytes comes in 3 reads, which a single cut
    // cannot do.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        pieces.push_back(bytes.substr(at, 1));
    const Decoded decoded = decode(GetParam(), pieces);
    EXPECT_EQ(decoded.events, GetParam().events);
    EXPECT_EQ(decoded.pending, GetParam().pending);
}

std::string caseName(const testing::TestParamInfo<DecodeCase>& testCase) {
    // Names such as LoneEscape recur in another table; the table's prefix keeps the full test
    // names apart.
    return testCase.param.name;
}

// Some literals are split because a hex escape takes in the hex digits that follow: \x9b with a 1
// behind it would be one number too large for a byte. Bytes that form no valid UTF-8 vanish
// without an event, and the text around them shows that reading goes on. Some rows sit at the
// borders: ED 9F BF is U+D7FF and kept, ED A0 80 would be U+D800 and is dropped, and F4 90 80 80
// lies one past U+10FFFF. A character cut off at the end is held, then dropped by the flush.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderText, Decoding,
    testing::Values(
        DecodeCase{"AsciiLetters", "queen", typed(U"queen")},
        DecodeCase{"TabIsWhiteSpace", "queen\t2", typed(U"queen 2")},
        DecodeCase{"TwoByteCharacter", "\xc3\xa9", typed(U"é")},
        DecodeCase{"ThreeByteCharacters", "中♠♣♥♦", typed(U"中♠♣♥♦")},
        DecodeCase{"FourByteCharacter", "\xf0\x9f\x82\xa1", typed(U"\U0001F0A1")},
        DecodeCase{"FirstAndLastCodes", "\xc2\xa0\xf4\x8f\xbf\xbf", typed(U"\u00a0\U0010FFFF")},
        DecodeCase{"BytesNoCharacterStartsWith",
                   "\xff\xfe\xc0\xc1\xf5\xf8"
                   "a",
                   typed(U"a")},
        DecodeCase{"ContinuationBytesAlone",
                   "\x80\xbf"
                   "a\x8f",
                   typed(U"a")},
        DecodeCase{"OverlongForms",
                   "\xc0\xaf\xe0\x80\xaf\xe0\x9f\xbf\xf0\x8f\xbf\xbf"
                   "a",
                   typed(U"a")},
        DecodeCase{"Surrogates",
                   "\xed\xa0\x80\xed\xbf\xbf"
                   "a\xed\x9f\xbf",
                   typed(U"a\ud7ff")},
        DecodeCase{"PastTheLastCode",
                   "\xf4\x90\x80\x80"
                   "a",
                   typed(U"a")},
        // A character cut short is dropped whole; the byte that cut it is read for itself.
        DecodeCase{"CutShortByText",
                   "\xe4\xb8"
                   "a",
                   typed(U"a")},
        DecodeCase{"CutShortByACharacter", "\xf0\x9f\x82\xe4\xb8\xad", typed(U"中")},
        DecodeCase{"CutShortByEnter", "\xc3\r", {enter}},
        DecodeCase{"CutShortByTheEnd", "a\xe4\xb8", typed(U"a"), true},
        // C1 controls are no text; the ones that introduce a CSI or an SS3 act as ESC [ and
        // ESC O do.
        DecodeCase{"C1ControlsDropped",
                   "\xc2\x80\xc2\x85\xc2\x9f\xc2\x9c"
                   "a",
                   typed(U"a")},
        DecodeCase{"EightBitCsiKey",
                   "\xc2\x9b"
                   "1;5A"
                   "b",
                   Events{sequenceKey} + typed(U"b")},
        DecodeCase{"EightBitSs3Key", "\xc2\x8fP", {sequenceKey}},
        DecodeCase{"EightBitCsiCutShortByText",
                   "\xc2\x9b"
                   "12\r",
                   {enter}},
        DecodeCase{"EightBitCsiTooLong", "\xc2\x9b" + repeated(40, '1') + "Ab", typed(U"b")},
        DecodeCase{"EightBitCsiUnfinished",
                   "\xc2\x9b"
                   "12",
                   {},
                   true}),
    caseName);

// A braced Keys gives the erase, kill, word-erase and end-of-file characters, then two lists of
// sequences. A word-erase of 0 switches it off and does not bind the zero byte: 0x17 and 0 are
// then plain keys. Byte 127 still erases when erase is set to 0x08.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderControls, Decoding,
    testing::Values(
        DecodeCase{"CarriageReturnAndLineFeedEachEnter", "a\rb\n\r\n",
                   Events{text(U'a'), enter, text(U'b'), enter, enter, enter}},
        DecodeCase{"DeleteAndBackspaceErase", "\x7f\x08", {erase, erase}},
        DecodeCase{
            "LineEditingCharacters",
            "\x15\x17\x04",
            {event(Kind::kill, 0x15), event(Kind::wordErase, 0x17), event(Kind::endOfInput, 0x04)}},
        DecodeCase{"CtrlLRedraws", "\x0c", {redraw}},
        DecodeCase{"OtherControlsAreKeys",
                   std::string("\x00\x01\x1f\x03", 4),
                   {control(0), control(1), control(0x1f), control(3)}},
        // The terminal's own settings: erase on Ctrl-H, kill on Ctrl-X, word-erase switched off,
        // end of file on Ctrl-Z; Ctrl-U and Ctrl-W are then keys like any other.
        DecodeCase{"TerminalsOwnCharacters",
                   std::string("\x08\x18\x17\x1a\x15\x00\x7f", 7),
                   {erase, event(Kind::kill, 0x18), control(0x17), event(Kind::endOfInput, 0x1a),
                    control(0x15), control(0), erase},
                   false,
                   false,
                   {0x08, 0x18, 0, 0x1a, {}, {}}},
        // A printable erase character would leave a letter that cannot be typed; and no setting
        // takes Enter away.
        DecodeCase{"PrintableOrEnterSettingsIgnored",
                   "#@\r",
                   Events{text(U'#'), text(U'@'), enter},
                   false,
                   false,
                   {'#', '@', '\r', 0x04, {}, {}}}),
    caseName);

// A CSI that is cut short gives no event of its own, and the byte that cuts it is read afresh: ESC
// [ 1 2 and Enter give Enter. ESC swallows a q or a space after it, but ESC before Enter, erase or
// a two-byte character gives two events. Up to 32 parameter bytes are kept; with 33 the sequence
// is read to its final byte and gives nothing, and the b after it shows where it ended. A lone ESC
// is held, since more may follow, and becomes escapeKey at the flush.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderSequences, Decoding,
    testing::Values(
        DecodeCase{"CursorKeyBetweenLetters", "a\x1b[Bb",
                   Events{text(U'a'), sequenceKey, text(U'b')}},
        DecodeCase{"ModifiedKey", "\x1b[1;5C", {sequenceKey}},
        DecodeCase{"DeleteKeyUnknownIsAKey", "\x1b[3~", {sequenceKey}},
        DecodeCase{"Ss3Key",
                   "\x1bOP"
                   "a",
                   Events{sequenceKey} + typed(U"a")},
        DecodeCase{"PrivateParametersAndIntermediates", "\x1b[?1;2$y", {sequenceKey}},
        DecodeCase{"LoneEscape", "\x1b", {escapeKey}, true},
        DecodeCase{"EscapeEscape", "\x1b\x1b", {escapeKey, escapeKey}, true},
        DecodeCase{"EscapeThenKey", "\x1b\x1b[A", {escapeKey, sequenceKey}},
        DecodeCase{"AltLetterPutsNothingIn", "\x1bqa", Events{altKey} + typed(U"a")},
        DecodeCase{"AltSpace", "\x1b ", {altKey}},
        DecodeCase{"EscapeThenEnter", "\x1b\r", {escapeKey, enter}},
        DecodeCase{"EscapeThenErase", "\x1b\x7f", {escapeKey, erase}},
        DecodeCase{"EscapeThenCharacter", "\x1b\xc3\xa9", Events{escapeKey} + typed(U"é")},
        // Without the terminal's keys, ESC [ [ is a whole CSI.
        DecodeCase{"LinuxConsoleKeyUnknown", "\x1b[[A", Events{sequenceKey} + typed(U"A")},
        DecodeCase{"CursorReportShapeIsAKey", "\x1b[1;2R", {sequenceKey}},
        DecodeCase{"CsiUnfinished", "\x1b[12", {}, true},
        DecodeCase{"Ss3Unfinished", "\x1bO", {}, true},
        DecodeCase{"CsiCutShortByControl", "\x1b[12\ra", Events{enter} + typed(U"a")},
        DecodeCase{"CsiCutShortByOtherControl", "\x1b[1\x01", {control(1)}},
        DecodeCase{"CsiCutShortByErase", "\x1b[1\x7f", {erase}},
        DecodeCase{"CsiCutShortByCharacter", "\x1b[1\xc3\xa9", typed(U"é")},
        DecodeCase{"CsiRestartedByEscape", "\x1b[12\x1b[A", {sequenceKey}},
        DecodeCase{"Ss3CutShortByControl", "\x1bO\x0c", {redraw}},
        DecodeCase{"Ss3RestartedByEscape", "\x1bO\x1b[A", {sequenceKey}},
        DecodeCase{"ParametersAsLongAsKept", "\x1b[" + repeated(32, '1') + "Ab",
                   Events{sequenceKey} + typed(U"b")},
        DecodeCase{"ParametersTooLongDroppedToTheFinalByte", "\x1b[" + repeated(33, ';') + "Ab",
                   typed(U"b")},
        DecodeCase{"ParametersFarTooLong", "\x1b[" + repeated(1000, '9') + "~", {}},
        DecodeCase{"ParametersTooLongUnfinished", "\x1b[" + repeated(40, '9'), {}, true},
        DecodeCase{
            "ParametersTooLongCutShortByControl", "\x1b[" + repeated(40, '9') + "\r", {enter}},
        DecodeCase{"ParametersTooLongRestartedByEscape",
                   "\x1b[" + repeated(40, '9') + "\x1bOP",
                   {sequenceKey}}),
    caseName);

// Replies to requests the game never makes, and strings a terminal may send all the same.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderStrings, Decoding,
    testing::Values(
        DecodeCase{"OperatingSystemCommandToBell",
                   "\x1b]11;rgb:0000/0000/0000\x07"
                   "a",
                   typed(U"a")},
        DecodeCase{"OperatingSystemCommandToStringTerminator", "\x1b]0;queen\x1b\\a", typed(U"a")},
        DecodeCase{"DeviceControlString", "\x1bP1$r0m\x1b\\a", typed(U"a")},
        DecodeCase{"OtherStrings", "\x1bXsos\x07\x1b^pm\x07\x1b_apc\x1b\\a", typed(U"a")},
        DecodeCase{"ControlsAndCharactersInside", "\x1b]\r\x15\xc3\xa9\x7f\x07", {}},
        DecodeCase{"EndedByAnotherSequence", "\x1b]queen\x1b[A", {sequenceKey}},
        DecodeCase{"Unfinished", "\x1b]queen", {}, true},
        DecodeCase{"LongestKept",
                   "\x1b]" + repeated(4095, 'x') +
                       "\x07"
                       "a",
                   typed(U"a")},
        DecodeCase{"GivenUpAfterItsLongest", "\x1b]" + repeated(4096, 'x') + "ab", typed(U"ab")}),
    caseName);

// The longest known key wins: after ESC [ 2 $ the decoder waits, 5 completes the longer key, and 6
// gives the shorter key and then the text 6. ESC [ [ A shows what knowing a key changes: known, it
// is one event; unknown, ESC [ [ is the key and A is text. ESC [ 3 $ a must leave the a as text,
// although by form alone it would be the final byte.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderTerminalKeys, Decoding,
    testing::Values(
        DecodeCase{"LinuxConsoleFunctionKey",
                   "\x1b[[A"
                   "a",
                   Events{sequenceKey} + typed(U"a"), false, false, terminalKeys()},
        DecodeCase{"DeleteKeyErases", "a\x1b[3~", Events{text(U'a'), erase}, false, false,
                   terminalKeys()},
        DecodeCase{"KeyWithNoFinalByte", "\x1b[3$a", Events{erase} + typed(U"a"), false, false,
                   terminalKeys()},
        DecodeCase{
            "EightBitFormOfAKnownKey", "\xc2\x9b[B", {sequenceKey}, false, false, terminalKeys()},
        DecodeCase{"OtherSequencesByTheirForm",
                   "\x1b[1;5A\x1bOQ\x1b[5~",
                   {sequenceKey, sequenceKey, sequenceKey},
                   false,
                   false,
                   terminalKeys()},
        DecodeCase{"LongerKey", "\x1b[2$5", {sequenceKey}, false, false, terminalKeys()},
        DecodeCase{"ShorterKeyWhereTheLongerBreaksOff", "\x1b[2$6",
                   Events{sequenceKey} + typed(U"6"), false, false, terminalKeys()},
        DecodeCase{"ShorterKeyAtTheEnd", "\x1b[2$", {sequenceKey}, true, false, terminalKeys()},
        // What begins a known key and breaks off is read by its form.
        DecodeCase{"StartOfAKeyThenText", "\x1b[[x", Events{sequenceKey} + typed(U"x"), false,
                   false, terminalKeys()},
        DecodeCase{"StartOfAKeyThenEnter", "\x1b[\r", {enter}, false, false, terminalKeys()},
        DecodeCase{
            "StartOfAKeyThenEscape", "\x1b[\x1b[A", {sequenceKey}, false, false, terminalKeys()},
        DecodeCase{"StartOfAKeyAtTheEnd", "\x1b[[", {sequenceKey}, true, false, terminalKeys()},
        DecodeCase{"LoneEscape", "\x1b", {escapeKey}, true, false, terminalKeys()},
        DecodeCase{
            "EscapeThenKey", "\x1b\x1b[A", {escapeKey, sequenceKey}, false, false, terminalKeys()},
        DecodeCase{"AltLetter", "\x1bq", {altKey}, false, false, terminalKeys()},
        DecodeCase{
            "SingleByteSequenceTakenForItself", "\x7f", {erase}, false, false, terminalKeys()},
        DecodeCase{
            "CursorReportShapeKnownKey", "\x1b[1;2R", {sequenceKey}, false, false, terminalKeys()}),
    caseName);

// While the answer to a cursor position request is owed, what has its shape is the answer and
// nothing else; one that is not well formed is dropped.
INSTANTIATE_TEST_SUITE_P(
    InputDecoderCursorReports, Decoding,
    testing::Values(
        DecodeCase{"Report", "\x1b[24;80R", {report(24, 80)}, false, true},
        DecodeCase{"ReportBetweenLetters", "a\x1b[1;3Rb",
                   Events{text(U'a'), report(1, 3), text(U'b')}, false, true},
        DecodeCase{
            "TwoReports", "\x1b[1;3R\x1b[9999;1R", {report(1, 3), report(9999, 1)}, false, true},
        DecodeCase{"LeadingZeros", "\x1b[0001;0002R", {report(1, 2)}, false, true},
        DecodeCase{"ShapeOfAKnownKey", "\x1b[1;2R", {report(1, 2)}, false, true, terminalKeys()},
        DecodeCase{"StartsLikeAKnownKey", "\x1b[2;4R", {report(2, 4)}, false, true, terminalKeys()},
        DecodeCase{"EightBitReport",
                   "\xc2\x9b"
                   "5;7R",
                   {report(5, 7)},
                   false,
                   true},
        DecodeCase{"RowMissing", "\x1b[;3Ra", typed(U"a"), false, true},
        DecodeCase{"ColumnMissing", "\x1b[3;Ra", typed(U"a"), false, true},
        DecodeCase{"OneNumber", "\x1b[3Ra", typed(U"a"), false, true},
        DecodeCase{"NoNumbers", "\x1b[Ra", typed(U"a"), false, true},
        DecodeCase{"ThreeNumbers", "\x1b[1;2;3Ra", typed(U"a"), false, true},
        DecodeCase{"Zero", "\x1b[0;1Ra", typed(U"a"), false, true},
        DecodeCase{"HugeRow", "\x1b[10000;1Ra", typed(U"a"), false, true},
        DecodeCase{"HugeColumn", "\x1b[1;" + repeated(30, '9') + "Ra", typed(U"a"), false, true},
        DecodeCase{"PrivateMarker", "\x1b[?1;2Ra", typed(U"a"), false, true},
        DecodeCase{"TooLong", "\x1b[" + repeated(40, '1') + ";1Ra", typed(U"a"), false, true},
        DecodeCase{"CutShortByEnter", "\x1b[24;8\r", {enter}, false, true},
        DecodeCase{"Unfinished", "\x1b[24;8", {}, true, true},
        DecodeCase{"OtherKeysStayKeys",
                   "\x1b[A\x1bOR\x1b[1;2Q",
                   {sequenceKey, sequenceKey, sequenceKey},
                   false,
                   true,
                   terminalKeys()}),
    caseName);

// A reply that never ends: the bytes as a terminal's reads bring them, whole, and a byte at a time.
TEST(InputDecoder, DropsA64KilobyteCsiWithoutAnEvent) {
    // 65536 separators and a final R, 65539 bytes in all, far beyond the 32 parameter bytes that
    // are kept.
    const std::string huge = "\x1b[" + repeated(65536, ';') + "R";
    for (const std::size_t read : {huge.size(), std::size_t{4096}, std::size_t{1}}) {
        InputDecoder decoder;
        // With a report owed, the final R gives the huge sequence the ending of a report, and it
        // must still be dropped.
        decoder.oweCursorReport(true);
        Events events;
        for (std::size_t at = 0; at < huge.size(); at += read) {
            // substr stops at the end of the string: in reads of 4096 the last one is 3 bytes.
            decoder.feed(std::string_view(huge).substr(at, read), events);
            ASSERT_TRUE(events.empty()) << "reads of " << read << " bytes, at " << at;
        }
        // The R ended the sequence, so nothing waits and the q below is plain text.
        EXPECT_FALSE(decoder.holdsPartial()) << "reads of " << read << " bytes";
        decoder.feed("q", events);
        EXPECT_EQ(events, typed(U"q")) << "reads of " << read << " bytes";
    }
}

TEST(InputDecoder, ReportsOnlyWhileOwedAndLeavesTheOwingToTheCaller) {
    // These keys hold ESC [ 1 ; 2 R, so the same bytes are a key or a report depending on what is
    // owed.
    InputDecoder decoder(terminalKeys());
    Events events;
    decoder.feed("\x1b[1;2R", events);
    decoder.oweCursorReport(true);
    // Two reports in one read: both are taken, since the first does not end the owing.
    decoder.feed("\x1b[1;2R\x1b[3;4R", events);
    EXPECT_TRUE(decoder.owesCursorReport());
    // The caller ends the owing, and the same bytes are a key again, the last of the four events.
    decoder.oweCursorReport(false);
    decoder.feed("\x1b[1;2R", events);
    EXPECT_FALSE(decoder.owesCursorReport());
    EXPECT_EQ(events, (Events{sequenceKey, report(1, 2), report(3, 4), sequenceKey}));
}

// What is held while the owing changes is read as things stand when it ends.
TEST(InputDecoder, TakesAReportBegunBeforeItWasOwed) {
    InputDecoder decoder;
    Events events;
    decoder.feed("\x1b[5;", events);
    decoder.oweCursorReport(true);
    // The final R decides between key and report, and the owing is set by then: the 5 held from
    // the first read and the 6 from this one make report(5, 6).
    decoder.feed("6R", events);
    EXPECT_EQ(events, (Events{report(5, 6)}));
}

TEST(InputDecoder, AppendsToTheEventsGiven) {
    InputDecoder decoder;
    // An event already there must stay in front: feed and flushPending add at the end and do not
    // clear.
    Events events{redraw};
    decoder.feed("a\x1b", events);
    decoder.flushPending(events);
    EXPECT_EQ(events, (Events{redraw, text(U'a'), escapeKey}));
}

// After a flush the decoder starts afresh: what follows is not read as the rest of what was held.
TEST(InputDecoder, StartsAfreshAfterAFlush) {
    // One decoder serves the whole loop, so what a flush left behind could show in the next row.
    InputDecoder decoder(terminalKeys());
    Events events;
    for (const std::string_view held : {"\x1b", "\x1b[", "\x1b[[", "\xe4\xb8", "\x1b]0;",
                                        "\x1b["
                                        "1111111111111111111111111111111111111"}) {
        decoder.feed(held, events);
        // Without something held the flush would have nothing to do and the row would prove
        // nothing.
        ASSERT_TRUE(decoder.holdsPartial()) << held;
        decoder.flushPending(events);
        // Drops what the flush gave, such as escapeKey for a lone ESC, so that the events compared
        // come from A alone.
        events.clear();
        // A would finish several of the held starts, as in ESC [ A, and give a key; as text it
        // shows that they are gone.
        decoder.feed("A", events);
        EXPECT_EQ(events, typed(U"A")) << held;
        events.clear();
    }
}

} // namespace
