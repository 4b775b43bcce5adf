#pragma once

#include "KeyBytes.h"

#include <string>
#include <termios.h>
#include <vector>

class InputWait;
class StatusPacing;
class TerminalSize;

// Single keys from the keyboard, unechoed: the keyboard itself (standard input when it is a
// terminal, else the controlling terminal), its key-read mode, the byte sequences of the
// terminal's keys, and the answers to the box width probe and to the status requests, which are
// no keys. The same mode serves the key waits and the line typed at the question; while a status
// answer is owed it stays between them, so that the answer is never echoed.
class KeyInput {
public:
    KeyInput(InputWait& waits, StatusPacing& status);

    void take(int inputFd, int outputFd, const std::vector<std::string>& keySequences);
    // The keyboard's descriptor; negative where there is none.
    int keyboard();
    // Whether the keyboard was opened here rather than handed in.
    bool openedItsOwn() const { return keyboardOpened && !keyboardHandedIn; }

    // Asks once whether the terminal draws box characters two cells wide, where that is wanted.
    bool findsBoxesWide(bool wanted);
    // What came since the probe, a late answer with it, was typed before the game showed
    // anything: it is dropped before the keyboard gets its mode back.
    void dropLateAnswer();
    // The probe's answer taken out of bytes read as a line, while one is owed; whether it was.
    bool dropAnswerFrom(std::string& bytes);
    void stopAwaitingAnswer() { answerOwed = false; }
    bool awaitsAnswer() const { return answerOwed; }

    // The key-read mode for a wait, set once the game is in front of the terminal; false where
    // the keyboard cannot be read. Left when the wait is over.
    bool takeKeyMode();
    void leaveKeyMode();
    // One key press while the table is shown, in the mode taken; negative where the keyboard
    // cannot be read.
    int read(const TerminalSize& size);
    // The bytes of one key press, for the typed line: a character, a control character or a
    // key's escape sequence; false at the end of input.
    bool readPress(std::string& press);
    // Whether more has been typed than was read.
    bool moreTyped();
    // What was typed and not read yet is dropped; the terminal's answers in it are taken.
    void dropTypedAhead();
    // Before the terminal is given back: an owed status answer is waited for, as long as the
    // patience lasts, and what came with it dropped.
    void awaitStatusAnswer();
    // After a continue: the mode is taken again if a key is being read.
    void retakeKeyMode();

private:
    void noteKeyReadMode();
    void setKeyMode();
    int readOneKey(int fd);
    bool firstByte(int fd, unsigned char& byte);
    int restOfKey(int fd, unsigned char first, std::string& sequence, bool splitKeys);
    bool isAnswer(const std::string& sequence);

    InputWait* waits;
    StatusPacing* status;
    int inputFd = -1, outputFd = -1;
    std::vector<std::string> sequences;
    bool keyboardOpened = false;
    bool keyboardHandedIn = true;
    termios keyReadMode{}; // unechoed, one key at a time
    bool inKeyRead = false;
    bool probed = false;
    // The terminal did not answer the width probe in time: an answer that comes late is no input.
    bool answerOwed = false;
    // What was read of the keyboard and not yet taken as keys.
    KeyBytes ahead;
};
