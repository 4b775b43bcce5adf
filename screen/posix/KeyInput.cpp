#include "KeyInput.h"

#include "BlockedSignals.h"
#include "ConsoleShared.h"
#include "GlyphWidthProbe.h"
#include "InputWait.h"
#include "JobControl.h"
#include "KeyBytes.h"
#include "StatusPacing.h"
#include "TerminalHandback.h"
#include "TerminalSize.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

using consoleshared::specialKey;
using consoleshared::unknown;

// The bytes of one key arrive together; a lone Escape is told from the start of a sequence by
// the silence after it.
constexpr int sequenceGapMs = 30;
constexpr std::size_t longestSequence = 32;

bool readyWithin(int fd, int milliseconds) {
    return InputWait::readyWithin(fd, milliseconds);
}

// The bytes read ahead of the keyboard, with its descriptor.
struct Keyboard {
    KeyBytes& bytes;
    int fd;
    bool readyWithin(int milliseconds) const { return bytes.readyWithin(fd, milliseconds); }
    bool take(unsigned char& byte) const { return bytes.take(fd, byte); }
};

// The bytes read are appended to the sequence.
void skipSequence(Keyboard in, unsigned char introducer, std::string& sequence) {
    unsigned char byte = 0;
    if (introducer == 'O') {
        if (in.readyWithin(sequenceGapMs) && in.take(byte))
            sequence += static_cast<char>(byte);
        return;
    }
    // A control sequence runs up to its final byte, 0x40 to 0x7E.
    for (std::size_t i = 0; i < longestSequence && in.readyWithin(sequenceGapMs); ++i) {
        if (!in.take(byte))
            return;
        sequence += static_cast<char>(byte);
        if (byte >= 0x40 && byte <= 0x7E)
            return;
    }
}

bool continuesAKey(const std::vector<std::string>& keys, const std::string& start) {
    for (const std::string& key : keys)
        if (key.size() > start.size() && key.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

bool isAKey(const std::vector<std::string>& keys, const std::string& sequence) {
    for (const std::string& key : keys)
        if (key == sequence)
            return true;
    return false;
}

bool isFinalByte(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// What is left of a sequence that is none of the terminal's keys is read past by its form.
void finishSequence(Keyboard in, std::string& sequence) {
    if (sequence.size() == 2 && (sequence[1] == '[' || sequence[1] == 'O')) {
        skipSequence(in, static_cast<unsigned char>(sequence[1]), sequence);
        return;
    }
    if (sequence[1] != '[')
        return;
    for (std::size_t i = 2; i < sequence.size(); ++i)
        if (isFinalByte(sequence[i]))
            return;
    skipSequence(in, '[', sequence);
}

// A key of the terminal's description is read to its last byte, whatever its form (the Linux
// console's F1 is ESC [ [ A).
// In a typed line, a control character after a lone Escape (the Enter, say) is a key of its own,
// put back.
int escapeKey(Keyboard in, const std::vector<std::string>& keys, std::string& sequence,
              bool splitKeys) {
    sequence.assign(1, static_cast<char>(0x1B));
    unsigned char byte = 0;
    const auto endsAtEscape = [&] {
        if (!splitKeys || sequence.size() != 1 || byte >= 0x20)
            return false;
        in.bytes.putBack(byte);
        return true;
    };
    while (continuesAKey(keys, sequence) && in.readyWithin(sequenceGapMs) && in.take(byte)) {
        if (endsAtEscape())
            return 0x1B;
        sequence += static_cast<char>(byte);
        if (isAKey(keys, sequence))
            return specialKey;
    }
    if (sequence.size() == 1) {
        if (!in.readyWithin(sequenceGapMs) || !in.take(byte) || endsAtEscape())
            return 0x1B;
        sequence += static_cast<char>(byte);
    }
    finishSequence(in, sequence);
    return specialKey;
}

// How many bytes follow a UTF-8 character's first.
int continuationsAfter(unsigned char first) {
    if (first >= 0xC2 && first <= 0xDF)
        return 1;
    if (first >= 0xE0 && first <= 0xEF)
        return 2;
    return first >= 0xF0 && first <= 0xF4 ? 3 : 0;
}

// The rest of the bytes of the key press that began with the first: an escape sequence or a
// UTF-8 character is one key. The bytes of an escape sequence, or of a character of more than
// one byte, are left in sequence.
// Where keys are split, a byte that cannot go on the character is the start of the next key, put
// back; elsewhere it is taken with the character, as one key.
int keyStartingWith(Keyboard in, unsigned char first, const std::vector<std::string>& keys,
                    std::string& sequence, bool splitKeys) {
    sequence.clear();
    if (first == 0x1B)
        return escapeKey(in, keys, sequence, splitKeys);
    // A key read at a wait takes what a lead byte promises, valid or not.
    int continuation = splitKeys       ? continuationsAfter(first)
                       : first >= 0xF0 ? 3
                       : first >= 0xE0 ? 2
                       : first >= 0xC0 ? 1
                                       : 0;
    if (continuation > 0)
        sequence += static_cast<char>(first);
    for (unsigned char byte = 0; continuation > 0 && in.readyWithin(sequenceGapMs);
         --continuation) {
        if (!in.take(byte))
            break;
        if (splitKeys && (byte & 0xC0) != 0x80) {
            in.bytes.putBack(byte);
            break;
        }
        sequence += static_cast<char>(byte);
    }
    return first;
}

} // namespace

KeyInput::KeyInput(InputWait& inputWaits, StatusPacing& pacing)
    : waits(&inputWaits), status(&pacing) {}

void KeyInput::take(int input, int output, const std::vector<std::string>& keySequences) {
    inputFd = input;
    outputFd = output;
    sequences = keySequences;
}

int KeyInput::keyboard() {
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    if (!keyboardOpened) {
        keyboardOpened = true;
        keyboardHandedIn = ::isatty(inputFd) != 0;
        int fd = keyboardHandedIn ? inputFd : ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        if (fd >= 0 && ::tcgetattr(fd, &mode) == 0)
            handback.useKeyboard(fd);
        else if (!keyboardHandedIn && fd >= 0)
            ::close(fd);
    }
    return handback.keyboard();
}

void KeyInput::noteKeyReadMode() {
    keyReadMode = TerminalHandback::ofThisProcess().keyboardMode();
    keyReadMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keyReadMode.c_cc[VMIN] = 1;
    keyReadMode.c_cc[VTIME] = 0;
}

void KeyInput::setKeyMode() {
    TerminalHandback::ofThisProcess().setKeyMode(keyReadMode);
}

void KeyInput::retakeKeyMode() {
    if (inKeyRead)
        setKeyMode();
}

// Only on a terminal that the game starts in front of: behind the shell the probe's write and
// read would stop it.
bool KeyInput::findsBoxesWide(bool wanted) {
    if (probed)
        return false;
    probed = true;
    if (!wanted || !::isatty(outputFd) || !inForeground(outputFd))
        return false;
    const int fd = keyboard();
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    if (fd < 0 || !inForeground(fd) || !handback.noteKeyboardMode())
        return false;
    noteKeyReadMode();
    setKeyMode();
    const GlyphWidthProbe::Width width = GlyphWidthProbe::ask(fd, outputFd);
    answerOwed = width == GlyphWidthProbe::Width::unanswered;
    // A terminal that tells no cursor position tells no status either.
    if (answerOwed)
        status->stopAsking();
    // An answer slower than the wait comes unechoed as long as the mode stays: up to the first
    // read.
    if (!answerOwed)
        handback.giveKeyModeBack();
    return width == GlyphWidthProbe::Width::wide;
}

void KeyInput::dropLateAnswer() {
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    if (!answerOwed || !handback.inKeyMode())
        return;
    std::string pending = ahead.takePending(handback.keyboard());
    status->dropAnswersFrom(pending);
    if (GlyphWidthProbe::dropReport(pending))
        answerOwed = false;
    if (!status->owed())
        handback.giveKeyModeBack();
}

// In the key-read mode all that was typed can be read, and the terminal's answers told from it;
// in the terminal's own line editing, the line editing drops it.
void KeyInput::dropTypedAhead() {
    ahead.drop();
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    if (handback.keyboard() < 0)
        return;
    if (!handback.inKeyMode()) {
        ::tcflush(handback.keyboard(), TCIFLUSH);
        return;
    }
    std::string pending = ahead.takePending(handback.keyboard());
    status->dropAnswersFrom(pending);
}

void KeyInput::awaitStatusAnswer() {
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    std::string pending = ahead.takePending(-1);
    status->dropAnswersFrom(pending);
    for (int left = status->dueWithinMs(); status->owed() && left > 0 && handback.inKeyMode();
         left = status->dueWithinMs()) {
        if (!readyWithin(handback.keyboard(), left) ||
            ahead.fill(handback.keyboard()) == KeyBytes::Fill::ended)
            break;
        pending += ahead.takePending(-1);
        status->dropAnswersFrom(pending);
    }
    // Past the patience the answer is not waited for again.
    status->holdsFrames();
}

bool KeyInput::isAnswer(const std::string& sequence) {
    if (!sequence.empty() && StatusPacing::answerAt(sequence, 0) == sequence.size()) {
        status->answered();
        return true;
    }
    int column = 0;
    const bool report = answerOwed && GlyphWidthProbe::reportAt(sequence, 0, column) > 0;
    answerOwed = false;
    return report;
}

bool KeyInput::dropAnswerFrom(std::string& bytes) {
    if (!answerOwed || !GlyphWidthProbe::dropReport(bytes))
        return false;
    answerOwed = false;
    return true;
}

// The answer to the width probe, come during the first key wait, is no key; nor is the answer to
// a status request.
int KeyInput::readOneKey(int fd) {
    for (;;) {
        unsigned char first = 0;
        if (!firstByte(fd, first))
            return unknown;
        std::string sequence;
        const int key = restOfKey(fd, first, sequence, false);
        if (!isAnswer(sequence))
            return key;
    }
}

// Bytes read ahead are taken before the terminal is waited for; what the signal handlers left to
// do is done before every key all the same.
bool KeyInput::firstByte(int fd, unsigned char& byte) {
    for (;;) {
        if (ahead.any()) {
            waits->attendNow();
            return ahead.take(fd, byte);
        }
        waits->until(fd);
        if (ahead.fill(fd) == KeyBytes::Fill::ended)
            return false;
    }
}

// A handler that waits for an owed answer reads the keyboard too: while one is owed, it is held
// back until the key is read whole, so that it never takes the rest of a key, or of the answer,
// from under it.
int KeyInput::restOfKey(int fd, unsigned char first, std::string& sequence, bool splitKeys) {
    std::optional<BlockedSignals> held;
    if (status->owed())
        held.emplace();
    return keyStartingWith({ahead, fd}, first, sequences, sequence, splitKeys);
}

bool KeyInput::readPress(std::string& press) {
    const int fd = keyboard();
    for (;;) {
        unsigned char first = 0;
        if (fd < 0 || !firstByte(fd, first))
            return false;
        std::string sequence;
        restOfKey(fd, first, sequence, true);
        if (isAnswer(sequence))
            continue;
        if (sequence.empty())
            press.assign(1, static_cast<char>(first));
        else
            press.swap(sequence);
        return true;
    }
}

bool KeyInput::moreTyped() {
    const int fd = keyboard();
    return ahead.any() || (fd >= 0 && readyWithin(fd, 0));
}

bool KeyInput::takeKeyMode() {
    const int fd = keyboard();
    TerminalHandback& handback = TerminalHandback::ofThisProcess();
    // Taken afresh each time: the mode may have changed while the program was suspended. The
    // unechoed mode kept for an owed status answer is no mode of the person's.
    if (fd < 0 || (!handback.inKeyMode() && !handback.noteKeyboardMode()))
        return false;
    noteKeyReadMode();
    inKeyRead = true;
    // Behind the shell the mode is left alone; the wait takes it once the game is in front.
    if (inForeground(fd))
        setKeyMode();
    return true;
}

// An answer still to come is read unechoed at the next wait, not echoed by the terminal.
void KeyInput::leaveKeyMode() {
    inKeyRead = false;
    if (!status->owed())
        TerminalHandback::ofThisProcess().giveKeyModeBack();
}

// A key pressed while the notice stands in the table's place answers nothing the person has
// seen: the wait goes on until a key is pressed with the table shown.
int KeyInput::read(const TerminalSize& size) {
    const int fd = keyboard();
    int key = readOneKey(fd);
    while (key != unknown && !size.fits())
        key = readOneKey(fd);
    leaveKeyMode();
    return key;
}
