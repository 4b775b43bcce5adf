// The opening table must reach a cleared terminal in one write of at most 3,300 bytes, and the
// same table painted again sends nothing.

#include "cards/CardPile.h"
#include "game/Game.h"
#include "screen/Attributes.h"
#include "screen/Console.h"
#include "screen/TableSize.h"
#include "tests/unit/CapturedWrites.h"

#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t repaintBudget = 3300;

// The most colour changes a deal can cost: seven red cards, two of them tens, in the person's
// hand, so that every face shown switches to red and back twice.
void redFacesForThePerson(Game& game) {
    game.screen().setBaseAttribute(attributes::blackOnBrightWhite);
    std::vector<std::unique_ptr<Card>> cards;
    while (game.deck().cardCount() > 0)
        cards.push_back(game.deck().drawTop());
    // From the ace up, so that both red tens are among the seven.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        std::unique_ptr<Card>& card = *it;
        const bool redFace = card->isRed() && card->rank() >= 10;
        if (redFace && game.player().hand().cardCount() < 7)
            game.player().hand().add(std::move(card));
        else if (!card->isRed() && game.computer().hand().cardCount() < 7)
            game.computer().hand().add(std::move(card));
        else
            game.deck().add(std::move(card));
    }
}

// The game's own start-up with a numbered deal.
std::function<void(Game&)> dealNumbered(std::uint32_t deal) {
    return [deal](Game& game) { game.startUp(deal); };
}

struct DealCase {
    std::string name;
    std::function<void(Game&)> deal;
};

void PrintTo(const DealCase& c, std::ostream* out) {
    *out << c.name;
}

class RepaintCost : public ::testing::TestWithParam<DealCase> {};

TEST_P(RepaintCost, OpeningTableIsOneWriteWithinBudget) {
    CapturedWrites output;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Console console(input, output.fd());
    console.sendPending();
    output.take(); // the clearing of the terminal, before anything is painted
    Game game(true, std::make_unique<Screen>(console));
    GetParam().deal(game);
    ASSERT_EQ(game.player().hand().cardCount(), 7);
    ASSERT_EQ(game.computer().hand().cardCount(), 7);
    ASSERT_EQ(game.deck().cardCount(), 38);
    for (int repaint = 0; repaint < 2; ++repaint) {
        game.screen().clear();
        game.drawTable();
        game.screen().flush();
        console.sendPending();
    }
    const std::vector<std::string> writes = output.take();
    ::close(input);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_LE(writes[0].size(), repaintBudget);
    EXPECT_NE(writes[0].find("Player's Hand:"), std::string::npos);
    EXPECT_NE(writes[0].find("Remaining Cards:"), std::string::npos);
    RecordProperty("bytes", static_cast<int>(writes[0].size()));
}

// Shuffled deals: the lowest and the highest number, the table pictured in the README, and the
// deal whose opening table is the largest of deals 0 to 19,999 (3,043 bytes, with the GNU C
// library's generator).
INSTANTIATE_TEST_SUITE_P(Deals, RepaintCost,
                         ::testing::Values(DealCase{"Shuffled0", dealNumbered(0)},
                                           DealCase{"Shuffled280", dealNumbered(280)},
                                           DealCase{"Shuffled1700000012", dealNumbered(1700000012)},
                                           DealCase{"Shuffled4294967295",
                                                    dealNumbered(4294967295u)},
                                           DealCase{"RedFacesForThePerson", redFacesForThePerson}),
                         [](const auto& testCase) { return testCase.param.name; });

// The rows 0 to 23 of the screen written to the console a cell at a time, as the console's
// one-character write takes them.
void writeCellByCell(const Screen& screen, Console& console) {
    console.setCursor(0, 0);
    for (int y = 0; y < table::shownRows; ++y) {
        for (int x = 0; x < table::columns; ++x) {
            const ScreenCell& cell = screen.cellAt(x, y);
            console.setAttribute(
                static_cast<std::uint16_t>(screen.baseAttribute() | cell.attribute));
            console.write(cell.character);
        }
    }
}

// What the console sends for the opening tables of a few deals, one after another on one
// terminal, each followed by a message over it, and at the end.
std::vector<std::string> framesOfDeals(bool cellByCell) {
    CapturedWrites output;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> frames;
    {
        Console console(input, output.fd());
        auto send = [&](Screen& screen) {
            if (cellByCell)
                writeCellByCell(screen, console);
            else
                screen.flush();
            console.sendPending();
            std::string frame;
            for (const std::string& write : output.take())
                frame += write;
            frames.push_back(frame);
        };
        for (std::uint32_t deal = 1; deal <= 6; ++deal) {
            Game game(true, std::make_unique<Screen>(console));
            game.startUp(deal);
            game.screen().clear();
            game.drawTable();
            send(game.screen());
            game.screen().putText(
                deal % 2 == 0 ? "Drew a 7 from the deck..." : "The deck is empty...", 0, 23, 15);
            send(game.screen());
        }
    }
    frames.push_back(output.take().empty() ? "" : "given back");
    ::close(input);
    return frames;
}

// The screen's flush hands the console whole rows at once; the bytes are those of the same cells
// written one by one.
TEST(RepaintCost, RowsHandedOverAtOnceSendTheBytesOfCellsWrittenOneByOne) {
    const std::vector<std::string> byRows = framesOfDeals(false);
    EXPECT_EQ(byRows, framesOfDeals(true));
    EXPECT_NE(byRows[1], "");
    EXPECT_LT(byRows[1].size(), byRows[0].size());
}

} // namespace
