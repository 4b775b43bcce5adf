#include "WordReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Standard input that arrives in the given pieces (lines from a terminal, blocks from a pipe), then
// ends; counts how often it is asked.
struct PiecesOfInput {
    std::vector<std::string> pieces;
    std::size_t next = 0;
    int asked = 0;

    WordReader::Source source() {
        return [this](std::string& bytes) {
            ++asked;
            if (next == pieces.size())
                return false;
            bytes += pieces[next++];
            return true;
        };
    }
};

// Letters that name nothing, the given number of them.
std::string longWord(std::size_t length) {
    return std::string(length, 'w');
}

struct WordsCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> words;
};

class WordReaderTest : public testing::TestWithParam<WordsCase> {};

TEST_P(WordReaderTest, ReadsTheWordsThenEmptyAtTheEnd) {
    PiecesOfInput input{GetParam().pieces};
    WordReader reader;
    const WordReader::Source source = input.source();
    for (const std::string& expected : GetParam().words)
        EXPECT_EQ(reader.next(source), expected);
    EXPECT_EQ(reader.next(source), "");
    const int askedAtTheEnd = input.asked;
    EXPECT_EQ(reader.next(source), "");
    EXPECT_EQ(input.asked, askedAtTheEnd) << "input that has ended is not read again";
}

INSTANTIATE_TEST_SUITE_P(
    Input, WordReaderTest,
    testing::Values(WordsCase{"TwoWordsOnALine", {"7 K\n"}, {"7", "K"}},
                    WordsCase{"BlankLinesAndWhiteSpaceOnly", {"\n", " \t\r\n", "  10\n"}, {"10"}},
                    WordsCase{"WordSplitAcrossPieces", {"qu", "een\n"}, {"queen"}},
                    WordsCase{"WordCutOffByTheEnd", {"7"}, {"7"}},
                    WordsCase{"BytesThatAreNotText",
                              {std::string("\0\x1b[A\xff", 5) + " \n"},
                              {std::string("\0\x1b[A\xff", 5)}},
                    WordsCase{"NothingAtAll", {}, {}},
                    // Only the first bytes of a long word are kept, and the rest of it is skipped
                    // however many pieces it runs over.
                    WordsCase{"WordAsLongAsKept", {longWord(32) + " 7\n"}, {longWord(32), "7"}},
                    WordsCase{"LongerWordIsCut", {longWord(33) + " 7\n"}, {longWord(32), "7"}},
                    WordsCase{"LongWordOverPieces",
                              {"  " + longWord(20), longWord(20), longWord(4000), "\n", "K\n"},
                              {longWord(32), "K"}},
                    WordsCase{"LongWordCutOffByTheEnd", {longWord(100)}, {longWord(32)}}),
    [](const testing::TestParamInfo<WordsCase>& testCase) { return testCase.param.name; });

// Where a line is an answer of its own, one with no word on it gives the blank-line mark; the end
// of a line that held words gives nothing.
TEST(WordReader, BlankLinesAreAnswersWhereAsked) {
    const std::string blank(WordReader::blankLine);
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> answers;
    } cases[] = {
        {"EmptyLine", {"\n"}, {blank}},
        {"WhiteSpaceOnly", {" \t\r\n"}, {blank}},
        {"EndOfAWordsLine", {"7 K\n", "\n"}, {"7", "K", blank}},
        {"BlankLinesInOnePiece", {"\n\n 10\n\n"}, {blank, blank, "10", blank}},
        {"LineEndInALaterPiece", {"  Q", " \t", "\n", "\n"}, {"Q", blank}},
        {"LastLineUnended", {"\n  "}, {blank}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PiecesOfInput input{c.pieces};
        WordReader reader;
        const WordReader::Source source = input.source();
        for (const std::string& expected : c.answers)
            EXPECT_EQ(reader.next(source, true), expected);
        EXPECT_EQ(reader.next(source, true), "");
    }
}

TEST(WordReader, LeavesTheRestOfALineForTheNextRead) {
    PiecesOfInput input{{"A 2\n", "3\n"}};
    WordReader reader;
    const WordReader::Source source = input.source();
    EXPECT_EQ(reader.next(source), "A");
    EXPECT_EQ(input.asked, 1);
    EXPECT_EQ(reader.next(source), "2");
    EXPECT_EQ(input.asked, 1) << "the second word was already there";
}

} // namespace
