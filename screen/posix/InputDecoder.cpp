#include "InputDecoder.h"

#include <algorithm>
#include <utility>

namespace {

using Kind = InputEvent::Kind;

constexpr unsigned char escape = 0x1b;
constexpr unsigned char bell = 0x07;
constexpr unsigned char del = 0x7f;
// A reply that never ends is given up on: a CSI after this many parameter bytes, a string after
// this many bytes.
constexpr std::size_t longestParameters = 32;
constexpr std::size_t longestString = 4096;
// Row and column numbers past any terminal's size are no report.
constexpr int largestPosition = 9999;

bool isFinal(unsigned char c) {
    return c >= 0x40 && c <= 0x7e;
}

bool isParameterOrIntermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x3f;
}

bool isPrintableAscii(unsigned char c) {
    return c >= 0x20 && c < del;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == del;
}

bool startsString(unsigned char c) {
    return c == 'P' || c == ']' || c == 'X' || c == '^' || c == '_';
}

// A number of the report, from at, up to the byte that ends it; false where there are no digits
// or too many.
bool positionAt(std::string_view bytes, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        value = value * 10 + (bytes[at] - '0');
        if (value > largestPosition)
            return false;
    }
    return at > start && value > 0;
}

// ESC [ row ; column R, whole.
bool readReport(std::string_view csi, int& row, int& column) {
    std::size_t at = 2;
    if (!positionAt(csi, at, row) || csi[at] != ';')
        return false;
    ++at;
    return positionAt(csi, at, column) && at == csi.size() - 1;
}

bool looksLikeReport(std::string_view sequence) {
    return sequence.size() > 2 && sequence[1] == '[' && sequence.back() == 'R';
}

void add(std::vector<InputEvent>& events, Kind kind, char32_t character) {
    InputEvent event;
    event.kind = kind;
    event.character = character;
    events.push_back(event);
}

} // namespace

InputDecoder::InputDecoder(Keys keys)
    : erase(keys.erase), kill(keys.kill), wordErase(keys.wordErase), endOfInput(keys.endOfInput) {
    const auto learn = [this](std::string& bytes, Kind kind) {
        const bool usable = bytes.size() >= 2 && bytes.size() < heldCapacity &&
                            static_cast<unsigned char>(bytes[0]) == escape;
        const bool seen = std::any_of(known.begin(), known.end(),
                                      [&](const KnownSequence& k) { return k.bytes == bytes; });
        if (usable && !seen)
            known.push_back({std::move(bytes), kind});
    };
    for (std::string& bytes : keys.eraseSequences)
        learn(bytes, Kind::erase);
    for (std::string& bytes : keys.sequences)
        learn(bytes, Kind::key);
}

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& events) {
    for (const char c : bytes)
        byte(static_cast<unsigned char>(c), events);
}

void InputDecoder::flushPending(std::vector<InputEvent>& events) {
    while (state != State::ground) {
        if (matchingKnown) {
            takeKnownMatch(events);
            continue;
        }
        if (state == State::escape)
            add(events, Kind::key, InputEvent::escapeKey);
        state = State::ground;
    }
}

void InputDecoder::byte(unsigned char c, std::vector<InputEvent>& events) {
    switch (state) {
    case State::ground:
        groundByte(c, events);
        return;
    case State::utf8:
        characterByte(c, events);
        return;
    case State::escape:
    case State::csi:
    case State::ss3:
        if (matchingKnown)
            knownSequenceByte(c, events);
        else if (state == State::escape)
            escapeByte(c, events);
        else if (state == State::csi)
            csiByte(c, events);
        else
            ss3Byte(c, events);
        return;
    case State::csiDropped:
        csiDroppedByte(c, events);
        return;
    case State::string:
        stringByte(c);
        return;
    case State::stringEscape:
        stringEscapeByte(c, events);
        return;
    }
}

void InputDecoder::groundByte(unsigned char c, std::vector<InputEvent>& events) {
    if (c == escape)
        startEscape();
    else if (isPrintableAscii(c))
        add(events, Kind::text, c);
    else if (isControl(c))
        controlByte(c, events);
    else if (c >= 0xc2 && c <= 0xf4)
        startCharacter(c);
    // Anything else (a continuation byte out of place, a lead byte no character has) is dropped.
}

// Enter comes first, so that no setting of the terminal's can leave a line that cannot end.
void InputDecoder::controlByte(unsigned char c, std::vector<InputEvent>& events) {
    if (c == '\r' || c == '\n')
        add(events, Kind::enter, '\r');
    else if (c != 0 && c == erase)
        add(events, Kind::erase, del);
    else if (c != 0 && c == kill)
        add(events, Kind::kill, c);
    else if (c != 0 && c == wordErase)
        add(events, Kind::wordErase, c);
    else if (c != 0 && c == endOfInput)
        add(events, Kind::endOfInput, c);
    else if (c == '\t')
        add(events, Kind::text, U' ');
    else if (c == 0x0c)
        add(events, Kind::redraw, c);
    else if (c == del || c == 0x08)
        add(events, Kind::erase, del);
    else
        add(events, Kind::key, c);
}

void InputDecoder::startCharacter(unsigned char lead) {
    state = State::utf8;
    lowest = 0x80;
    highest = 0xbf;
    if (lead < 0xe0) {
        continuationsLeft = 1;
        code = lead & 0x1fu;
        return;
    }
    if (lead < 0xf0) {
        continuationsLeft = 2;
        code = lead & 0x0fu;
        if (lead == 0xe0)
            lowest = 0xa0;
        else if (lead == 0xed)
            highest = 0x9f;
        return;
    }
    continuationsLeft = 3;
    code = lead & 0x07u;
    if (lead == 0xf0)
        lowest = 0x90;
    else if (lead == 0xf4)
        highest = 0x8f;
}

// A byte that cannot go on the character drops what came of it, and is read afresh.
void InputDecoder::characterByte(unsigned char c, std::vector<InputEvent>& events) {
    if (c < lowest || c > highest) {
        state = State::ground;
        groundByte(c, events);
        return;
    }
    code = (code << 6) | (c & 0x3fu);
    lowest = 0x80;
    highest = 0xbf;
    if (--continuationsLeft == 0) {
        state = State::ground;
        character(code, events);
    }
}

// The C1 controls that introduce sequences stand for their 7-bit forms; the others are dropped.
void InputDecoder::character(char32_t c, std::vector<InputEvent>& events) {
    if (c >= 0xa0) {
        add(events, Kind::text, c);
    } else if (c == 0x9b || c == 0x8f) {
        startEscape();
        byte(c == 0x9b ? '[' : 'O', events);
    }
}

void InputDecoder::startEscape() {
    state = State::escape;
    heldLength = 0;
    hold(escape);
    matchingKnown = !known.empty();
    knownMatchLength = 0;
    sequenceBytes = 0;
}

// While what is held begins one of the terminal's sequences it is held whatever its form (the
// Linux console's F1 is ESC [ [ A, which as a CSI would end at the second '['). Once it begins
// none, the longest of them it held is the key; failing that the bytes are read again by their
// form.
void InputDecoder::knownSequenceByte(unsigned char c, std::vector<InputEvent>& events) {
    hold(c);
    const std::string_view sequence = heldBytes();
    bool whole = false, longer = false;
    Kind kind = Kind::key;
    for (const KnownSequence& k : known) {
        if (k.bytes.size() < sequence.size() || k.bytes.compare(0, sequence.size(), sequence) != 0)
            continue;
        if (k.bytes.size() == sequence.size()) {
            whole = true;
            kind = k.kind;
        } else {
            longer = true;
        }
    }
    if (whole) {
        knownMatchLength = sequence.size();
        knownMatchKind = kind;
    }
    if (whole && !longer)
        endSequence(sequence.size(), kind, events);
    else if (!longer)
        takeKnownMatch(events);
}

// What is held goes on no further into a known sequence: the longest known one it holds is a key
// and what follows it is read again; without one, it is all read again by its form.
void InputDecoder::takeKnownMatch(std::vector<InputEvent>& events) {
    matchingKnown = false;
    if (knownMatchLength > 0) {
        const std::size_t length = knownMatchLength;
        endSequence(length, knownMatchKind, events);
        replayHeld(length, events);
        return;
    }
    state = State::escape;
    replayHeld(1, events);
}

void InputDecoder::replayHeld(std::size_t from, std::vector<InputEvent>& events) {
    std::array<char, heldCapacity> again{};
    const std::size_t length = heldLength - from;
    std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(from), length, again.begin());
    heldLength = from;
    for (std::size_t i = 0; i < length; ++i)
        byte(static_cast<unsigned char>(again[i]), events);
}

void InputDecoder::escapeByte(unsigned char c, std::vector<InputEvent>& events) {
    if (c == '[' || c == 'O') {
        hold(c);
        state = c == '[' ? State::csi : State::ss3;
    } else if (startsString(c)) {
        state = State::string;
        sequenceBytes = 0;
    } else if (isPrintableAscii(c)) {
        state = State::ground;
        add(events, Kind::key, InputEvent::escapeKey);
    } else {
        add(events, Kind::key, InputEvent::escapeKey);
        endsOtherwise(c, events);
    }
}

void InputDecoder::csiByte(unsigned char c, std::vector<InputEvent>& events) {
    if (isFinal(c)) {
        hold(c);
        endSequence(heldLength, Kind::key, events);
    } else if (isParameterOrIntermediate(c)) {
        if (++sequenceBytes > longestParameters)
            state = State::csiDropped;
        else
            hold(c);
    } else {
        endsOtherwise(c, events);
    }
}

void InputDecoder::ss3Byte(unsigned char c, std::vector<InputEvent>& events) {
    if (isPrintableAscii(c)) {
        state = State::ground;
        add(events, Kind::key, InputEvent::sequenceKey);
    } else {
        endsOtherwise(c, events);
    }
}

void InputDecoder::csiDroppedByte(unsigned char c, std::vector<InputEvent>& events) {
    if (isFinal(c))
        state = State::ground;
    else if (!isParameterOrIntermediate(c))
        endsOtherwise(c, events);
}

// A byte that cannot be in a sequence ends it unfinished: it is dropped, and the byte read for
// itself (an ESC starts the next sequence).
void InputDecoder::endsOtherwise(unsigned char c, std::vector<InputEvent>& events) {
    state = State::ground;
    groundByte(c, events);
}

void InputDecoder::stringByte(unsigned char c) {
    if (c == bell)
        state = State::ground;
    else if (c == escape)
        state = State::stringEscape;
    else if (++sequenceBytes >= longestString)
        state = State::ground;
}

// ESC \ ends a string; any other ESC ends it too, and starts a sequence of its own.
void InputDecoder::stringEscapeByte(unsigned char c, std::vector<InputEvent>& events) {
    if (c == '\\') {
        state = State::ground;
        return;
    }
    startEscape();
    byte(c, events);
}

// While a cursor report is owed, every CSI ending in R is taken for it, the key of the same bytes
// included: one that is not well formed is dropped.
void InputDecoder::endSequence(std::size_t length, Kind kind, std::vector<InputEvent>& events) {
    state = State::ground;
    matchingKnown = false;
    const std::string_view sequence = heldBytes().substr(0, length);
    if (!reportOwed || !looksLikeReport(sequence)) {
        add(events, kind, kind == Kind::erase ? del : InputEvent::sequenceKey);
        return;
    }
    InputEvent report;
    report.kind = Kind::cursorReport;
    if (readReport(sequence, report.row, report.column))
        events.push_back(report);
}
