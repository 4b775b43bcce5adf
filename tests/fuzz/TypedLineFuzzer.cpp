// Arbitrary bytes from the keyboard at the question: decoded whole and in pieces of arbitrary
// lengths they give the same keys, no key is an unprintable character put in as text, and the
// line they edit always shows within its room, the cursor inside it and no two-cell character cut
// in half. The first byte sets the pieces' lengths and the room.

#include "AnswerLine.h"
#include "CharacterWidth.h"
#include "InputDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<InputEvent> decodedWhole(std::string_view bytes) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed(bytes, events);
    decoder.flushPending(events);
    return events;
}

std::vector<InputEvent> decodedInPieces(std::string_view bytes, std::size_t piece) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        decoder.feed(bytes.substr(at, piece), events);
    decoder.flushPending(events);
    return events;
}

void checkView(const AnswerLine& line, int room) {
    const AnswerLine::View view = line.view(room);
    if (view.cursor < 0 || view.cursor >= room ||
        view.cells.size() > static_cast<std::size_t>(room))
        fail("the line shows outside its room");
    for (std::size_t i = 0; i < view.cells.size(); ++i) {
        const bool rightHalf = view.cells[i] == characterWidth::rightHalf;
        const bool wideBefore = i > 0 && view.cells[i - 1] != characterWidth::rightHalf &&
                                characterWidth::cellsOf(view.cells[i - 1]) == 2;
        if (rightHalf != wideBefore)
            fail("a two-cell character is cut in half");
    }
}

void edit(AnswerLine& line, const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::text:
        if (characterWidth::cellsOf(event.character) < 0)
            fail("an unprintable character came as text");
        line.insert(event.character);
        break;
    case InputEvent::Kind::erase:
        line.erase();
        break;
    case InputEvent::Kind::kill:
        line.kill();
        break;
    case InputEvent::Kind::wordErase:
        line.eraseWord();
        break;
    default:
        break;
    }
    if (line.text().size() > AnswerLine::capacity)
        fail("the line grew past its capacity");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 7 + 1;
    const int room = data[0] % 60 + 2;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<InputEvent> events = decodedWhole(bytes);
    if (decodedInPieces(bytes, piece) != events)
        fail("the keys depend on how the bytes were split");
    AnswerLine line;
    for (const InputEvent& event : events) {
        edit(line, event);
        checkView(line, room);
    }
    return 0;
}
