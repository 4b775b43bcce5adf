// The table in printable ASCII, end to end on a pseudo-terminal of 80 x 25: asked for with --ascii,
// or chosen by itself where the locale's character set is neither UTF-8 nor the C locale's; the C
// locale, LANG=C and no locale at all keep the glyphs, as a UTF-8 terminal shows them.

#include "tests/terminal/TerminalPrograms.h"
#include "tests/toolkit/GameScreen.h"
#include "tests/toolkit/PtyTerminal.h"
#include "tests/toolkit/WriteLog.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// A locale of the ISO-8859-1 character set, made for the tests in a folder of their own and found
// through LOCPATH, so that no locale need be installed on the machine. Empty where the system
// cannot make one.
class Latin1Locale {
public:
    Latin1Locale() {
        std::string folder =
            (std::filesystem::temp_directory_path() / "askcards-locale-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return;
        root = folder;
        const std::string command =
            "localedef -i en_US -f ISO-8859-1 '" + root + "/" + name + "' >/dev/null 2>&1";
        made = std::system(command.c_str()) == 0 &&
               std::filesystem::exists(root + "/" + name + "/LC_CTYPE");
    }
    ~Latin1Locale() {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;

    bool isMade() const { return made; }
    const std::string& folder() const { return root; }

    static constexpr const char* name = "en_US.ISO-8859-1";

private:
    std::string root;
    bool made = false;
};

Latin1Locale& latin1() {
    static Latin1Locale locale;
    return locale;
}

struct Start {
    std::vector<std::string> arguments;
    // Set for the program, after every locale variable of the test's own environment is unset.
    Settings locale;
};

// The program with no locale variable but those it starts with.
PtyTerminal::Options optionsOf(const Program& program, const Start& start, const WriteLog& log) {
    PtyTerminal::Options options;
    options.argv = {"/usr/bin/env", "-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE"};
    for (const auto& [name, value] : start.locale)
        options.argv.push_back(name + "=" + value);
    options.argv.push_back(program.path);
    options.argv.insert(options.argv.end(), start.arguments.begin(), start.arguments.end());
    options.environment = log.environment(ASKCARDS_WRITE_RECORDER);
    if (latin1().isMade())
        options.environment.emplace_back("LOCPATH", latin1().folder());
    return options;
}

struct Game {
    std::vector<std::vector<std::string>> screens; // at every stop for the person, and the last
    std::vector<std::string> typed;                // at each of them
    std::string written;                           // all the program wrote
};

// Plays the game to its end: at each stop the answer given, or else the rank held most often
// and a key at every message.
Game play(const Program& program, const Start& start,
          const std::vector<std::string>& answers = {}) {
    WriteLog log;
    PtyTerminal terminal(optionsOf(program, start, log));
    Game game;
    std::size_t mark = 0;
    for (std::size_t stops = 0; stops < 2000; ++stops) {
        const Stop stop = waitForStop(terminal, mark);
        game.screens.push_back(tablePicture(terminal));
        if (stop == Stop::End || stop == Stop::Timeout)
            break;
        std::string typed = stop == Stop::KeyWait ? "k" : heldRank(terminal) + "\n";
        if (stops < answers.size())
            typed = answers[stops];
        game.typed.push_back(typed);
        mark = terminal.bytesReceived();
        terminal.send(typed);
    }
    terminal.waitForExit();
    for (const std::string& bytes : log.writes())
        game.written += bytes;
    return game;
}

// The first row that differs, in place of two whole pictures.
void expectSamePicture(const std::vector<std::string>& shown,
                       const std::vector<std::string>& expected, const std::string& label) {
    ASSERT_EQ(shown.size(), expected.size()) << label;
    for (std::size_t y = 0; y < shown.size(); ++y)
        if (shown[y] != expected[y]) {
            ADD_FAILURE() << label << ", row " << y << ":\n  " << shown[y] << "\nexpected\n  "
                          << expected[y];
            return;
        }
}

bool isAscii(const std::string& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A whole game played on the glyphs, again in ASCII with the same answers: every screen the same,
// cell for cell and colour for colour (hearts and diamonds still red), but for the glyphs'
// stand-ins; not one byte outside ASCII is written, the window's title included.
TEST(AsciiTable, AWholeGameShowsEveryCellWhereTheGlyphsStand) {
    const Start glyphs{{"--deal", "42"}, {}};
    const Game drawn = play(askcards, glyphs);
    ASSERT_GT(drawn.screens.size(), 3u);
    ASSERT_NE(inAscii(drawn.screens.front()), drawn.screens.front()) << "no glyphs to stand in for";
    EXPECT_FALSE(isAscii(drawn.written));

    const Game ascii = play(askcards, {{"--deal", "42", "--ascii"}, {}}, drawn.typed);
    ASSERT_EQ(ascii.screens.size(), drawn.screens.size());
    for (std::size_t i = 0; i < drawn.screens.size(); ++i)
        expectSamePicture(ascii.screens[i], inAscii(drawn.screens[i]),
                          "screen " + std::to_string(i));
    EXPECT_TRUE(isAscii(ascii.written));
    EXPECT_NE(ascii.written.find("\x1b]2;askcards - deal 42\a"), std::string::npos);
}

struct LocaleCase {
    const char* name;
    Settings locale;
    bool ascii; // the table drawn in ASCII
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
}

class LocaleTable : public testing::TestWithParam<std::tuple<Program, LocaleCase>> {};

// The first table as the locale's character set calls for, in both programs.
TEST_P(LocaleTable, GlyphsWhereTheCharacterSetShowsThemElseAscii) {
    const auto& [program, c] = GetParam();
    for (const auto& [variable, value] : c.locale)
        if (value == Latin1Locale::name && !latin1().isMade())
            GTEST_SKIP() << "localedef cannot make the " << Latin1Locale::name << " locale here";
    // Ended at the first question, by the end of input.
    const std::vector<std::string> glyphs =
        play(program, {{"--deal", "42"}, {{"LC_ALL", "C.UTF-8"}}}, {"\x04"}).screens.front();
    ASSERT_NE(inAscii(glyphs), glyphs) << "no glyphs to stand in for";
    const Game game = play(program, {{"--deal", "42"}, c.locale}, {"\x04"});
    expectSamePicture(game.screens.front(), c.ascii ? inAscii(glyphs) : glyphs, c.name);
    EXPECT_EQ(isAscii(game.written), c.ascii);
}

const std::string latin1Name = Latin1Locale::name;

const LocaleCase localeCases[] = {
    {"Latin1", {{"LC_ALL", latin1Name}}, true},
    {"Latin1CharacterTypes", {{"LC_CTYPE", latin1Name}}, true},
    {"Latin1Language", {{"LANG", latin1Name}}, true},
    {"CAboveLatin1", {{"LC_ALL", "C"}, {"LC_CTYPE", latin1Name}}, false},
    {"Utf8", {{"LC_ALL", "C.UTF-8"}}, false},
    {"AllC", {{"LC_ALL", "C"}}, false},
    {"LanguageC", {{"LANG", "C"}}, false},
    {"Posix", {{"LC_ALL", "POSIX"}}, false},
    {"NoLocale", {}, false},
    // A locale the system lacks is not taken: the C locale stands.
    {"MissingLocale", {{"LC_ALL", "xx_XX.ISO-8859-1"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTable,
                         testing::Combine(testing::Values(askcards, noquit),
                                          testing::ValuesIn(localeCases)),
                         [](const auto& testCase) {
                             return std::string(std::get<0>(testCase.param).name) + "_" +
                                    std::get<1>(testCase.param).name;
                         });

} // namespace
