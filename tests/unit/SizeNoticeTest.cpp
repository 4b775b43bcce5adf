#include "SizeNotice.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Found by argument-dependent lookup, so it stands where NoticeLine does.
static void PrintTo(const NoticeLine& line, std::ostream* out) {
    *out << "(" << line.x << ", " << line.y << ") \"" << line.text << "\"";
}

namespace {

struct NoticeCase {
    const char* name;
    const char* program;
    int columns, rows;
    std::vector<NoticeLine> lines;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class SizeNoticeTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNoticeTest, NamesBothSizesCentredInLinesThatFit) {
    const NoticeCase& c = GetParam();
    EXPECT_EQ(sizeNotice(c.program, c.columns, c.rows), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeNoticeTest,
    testing::Values(
        NoticeCase{"Narrow",
                   "askcards",
                   60,
                   25,
                   {{1, 12, "askcards needs a terminal of 80 × 24; this one is 60 × 25."}}},
        NoticeCase{"Short",
                   "askcards",
                   80,
                   20,
                   {{11, 9, "askcards needs a terminal of 80 × 24; this one is 80 × 20."}}},
        NoticeCase{
            "BrokenAtBlanks",
            "askcards",
            40,
            10,
            {{1, 4, "askcards needs a terminal of 80 × 24;"}, {10, 5, "this one is 40 × 10."}}},
        // A word wider than the console stands on a line of its own, cut at the last column.
        NoticeCase{"WordWiderThanTheConsole",
                   "askcards-noquit",
                   12,
                   9,
                   {{0, 1, "askcards-noq"},
                    {2, 2, "needs a"},
                    {0, 3, "terminal of"},
                    {2, 4, "80 × 24;"},
                    {0, 5, "this one is"},
                    {2, 6, "12 × 9."}}},
        // Too few rows for every line: the first ones, from the top row, none below the last.
        NoticeCase{
            "FewerRowsThanLines", "askcards", 10, 2, {{1, 0, "askcards"}, {1, 1, "needs a"}}},
        NoticeCase{"OneCell", "askcards", 1, 1, {{0, 0, "a"}}},
        NoticeCase{"NoRoomAtAll", "askcards", 0, 0, {}}),
    [](const testing::TestParamInfo<NoticeCase>& testCase) {
        return std::string(testCase.param.name);
    });

} // namespace
