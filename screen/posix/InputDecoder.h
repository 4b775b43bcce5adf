#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One thing the keyboard, or the terminal answering a request, sent.
struct InputEvent {
    enum class Kind {
        text,         // one printable character, `character`; TAB comes as text U' ' (white space)
        enter,        // CR or LF
        erase,        // the erase character, DEL (0x7f), BS (0x08), or the terminal's Delete key
        kill,         // the kill character (Ctrl-U by default)
        wordErase,    // the word-erase character (Ctrl-W by default)
        endOfInput,   // the end-of-file character (Ctrl-D by default)
        redraw,       // Ctrl-L (0x0c)
        key,          // any other key: another C0 control (character = its code), Escape alone
                      // (27), Alt+character (ESC then a printable byte: character = 27), a
                      // cursor/function key sequence, known from terminfo or well formed as
                      // CSI/SS3 (character = 224)
        cursorReport, // ESC [ row ; column R, only while a cursor report is owed: `row`, `column`
    };
    static constexpr char32_t escapeKey = 27;
    static constexpr char32_t sequenceKey = 224;

    Kind kind = Kind::key;
    char32_t character = 0; // text: the code point; enter 13; erase 127; kill/wordErase/endOfInput:
                            // their byte
    int row = 0, column = 0; // cursorReport, 1-based as the terminal sends them
    bool operator==(const InputEvent&) const = default;
};

// The bytes read from a terminal turned into events: UTF-8 text, the line-editing characters,
// the keys' escape sequences and the terminal's cursor reports. Every byte sequence gives a
// defined result: printable text, a key, or nothing at all; nothing unprintable is ever text.
// It keeps no more than one sequence's bytes, so that bytes can be fed as they are read.
class InputDecoder {
public:
    struct Keys {
        // From termios c_cc; 0 is a character switched off. Only control characters count: a
        // printable one stays text.
        unsigned char erase = 0x7f, kill = 0x15, wordErase = 0x17, endOfInput = 0x04;
        // The terminal's key sequences (terminfo k* strings). Only those starting with ESC are
        // sequences to tell apart; a single byte is taken for what it is.
        std::vector<std::string> sequences;
        std::vector<std::string> eraseSequences; // those that erase (kdch1, kbs when multi-byte)
    };

    InputDecoder() = default;
    explicit InputDecoder(Keys keys);

    // While owed, ESC [ digits ; digits R is the terminal's answer to a cursor position request
    // and nothing else; when not owed, it is a key (xterm's Shift-F3 is ESC [ 1 ; 2 R).
    void oweCursorReport(bool owed) { reportOwed = owed; }
    bool owesCursorReport() const { return reportOwed; }

    // Bytes as read; events are appended in order. Bytes may be split anywhere between calls.
    void feed(std::string_view bytes, std::vector<InputEvent>& events);
    // Bytes are held that may begin a longer sequence (a lone ESC, an unfinished CSI or string,
    // part of a UTF-8 character): the caller waits a short while for more, then calls
    // flushPending.
    bool holdsPartial() const { return state != State::ground; }
    // What is held is taken as it stands: a lone ESC is the Escape key; an unfinished sequence
    // or UTF-8 character is dropped.
    void flushPending(std::vector<InputEvent>& events);

private:
    enum class State { ground, utf8, escape, csi, ss3, csiDropped, string, stringEscape };
    struct KnownSequence {
        std::string bytes;
        InputEvent::Kind kind;
    };
    // Enough for the longest CSI kept (ESC, '[', 32 parameter bytes, the final byte) and for the
    // terminal's key sequences, which are a few bytes each; longer ones are left out.
    static constexpr std::size_t heldCapacity = 64;

    void byte(unsigned char c, std::vector<InputEvent>& events);
    void groundByte(unsigned char c, std::vector<InputEvent>& events);
    void controlByte(unsigned char c, std::vector<InputEvent>& events);
    void startCharacter(unsigned char lead);
    void characterByte(unsigned char c, std::vector<InputEvent>& events);
    void character(char32_t c, std::vector<InputEvent>& events);
    void startEscape();
    void knownSequenceByte(unsigned char c, std::vector<InputEvent>& events);
    void takeKnownMatch(std::vector<InputEvent>& events);
    void escapeByte(unsigned char c, std::vector<InputEvent>& events);
    void csiByte(unsigned char c, std::vector<InputEvent>& events);
    void ss3Byte(unsigned char c, std::vector<InputEvent>& events);
    void csiDroppedByte(unsigned char c, std::vector<InputEvent>& events);
    void stringByte(unsigned char c);
    void stringEscapeByte(unsigned char c, std::vector<InputEvent>& events);
    void endsOtherwise(unsigned char c, std::vector<InputEvent>& events);
    void endSequence(std::size_t length, InputEvent::Kind kind, std::vector<InputEvent>& events);
    void replayHeld(std::size_t from, std::vector<InputEvent>& events);
    void hold(unsigned char c) { held[heldLength++] = static_cast<char>(c); }
    std::string_view heldBytes() const { return {held.data(), heldLength}; }

    unsigned char erase = 0x7f, kill = 0x15, wordErase = 0x17, endOfInput = 0x04;
    std::vector<KnownSequence> known;
    bool reportOwed = false;

    State state = State::ground;
    // The bytes of the escape sequence under way, from its ESC (an 8-bit CSI or SS3 kept in its
    // 7-bit form).
    std::array<char, heldCapacity> held{};
    std::size_t heldLength = 0;
    // Whether what is held is still the start of one of the terminal's key sequences, and how
    // much of it is one already.
    bool matchingKnown = false;
    std::size_t knownMatchLength = 0;
    InputEvent::Kind knownMatchKind = InputEvent::Kind::key;
    // A CSI's parameter and intermediate bytes, a string's bytes.
    std::size_t sequenceBytes = 0;
    // The UTF-8 character under way: its code so far, the bytes still to come, and the range the
    // next one must be in (which excludes overlong forms, surrogates and codes past U+10FFFF).
    char32_t code = 0;
    int continuationsLeft = 0;
    unsigned char lowest = 0x80, highest = 0xBF;
};
