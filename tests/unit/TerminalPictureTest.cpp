// A whole picture painted on a terminal of unknown contents, checked as a plain string.

#include "screen/TerminalPicture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string clearTerminal = "\x1b[0m\x1b[H\x1b[2J";

TEST(TerminalPicture, UntouchedPictureIsAClearedTerminal) {
    TerminalPicture picture;
    EXPECT_EQ(picture.render(), clearTerminal);
    picture.setEchoAttribute(240);
    EXPECT_EQ(picture.render(), clearTerminal + "\x1b[30;107m");
}

TEST(TerminalPicture, RowsWrittenToAreSentWholeAndTheCursorGoesBack) {
    TerminalPicture picture;
    picture.put(2, 1, U'A', 240);
    picture.put(79, 1, U'♥', 252);
    picture.put(0, 23, U'Q', 7);
    picture.put(80, 3, U'X', 240); // outside: dropped, row 3 stays unsent
    picture.put(0, 25, U'X', 240);
    picture.placeCursor(5, 23);
    picture.setEchoAttribute(240);
    const std::string row1 =
        "\x1b[2;1H  \x1b[30;107mA\x1b[0m" + std::string(76, ' ') + "\x1b[91;107m♥";
    const std::string row23 = "\x1b[24;1H\x1b[0mQ" + std::string(79, ' ');
    EXPECT_EQ(picture.render(), clearTerminal + row1 + row23 + "\x1b[24;6H\x1b[30;107m");
    EXPECT_EQ(picture.cell(79, 1), (TerminalPicture::Cell{U'♥', 252}));
    EXPECT_EQ(picture.cell(0, 3), TerminalPicture::Cell{});
}

TEST(TerminalPicture, CursorPastTheLastColumnIsShownOnIt) {
    TerminalPicture picture;
    picture.placeCursor(TerminalPicture::columns, 4);
    EXPECT_EQ(picture.render(), clearTerminal + "\x1b[5;80H");
    picture.placeCursor(TerminalPicture::nowhere, TerminalPicture::nowhere);
    EXPECT_EQ(picture.render(), clearTerminal);
}

} // namespace
