#pragma once

#include <string>
#include <termios.h>
#include <vector>

class InputWait;
class TerminalSize;

// Single keys from the keyboard, unechoed: the keyboard itself (standard input when it is a
// terminal, else the controlling terminal), its key-read mode, the byte sequences of the
// terminal's keys, and the answer to the box width probe, which is no key.
class KeyInput {
public:
    explicit KeyInput(InputWait& waits);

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

    // One key press while the table is shown; negative where the keyboard cannot be read.
    int read(const TerminalSize& size);
    // After a continue: the mode is taken again if a key is being read.
    void retakeKeyMode();

private:
    void noteKeyReadMode();
    void setKeyMode();
    int readOneKey(int fd);

    InputWait* waits;
    int inputFd = -1, outputFd = -1;
    std::vector<std::string> sequences;
    bool keyboardOpened = false;
    bool keyboardHandedIn = true;
    termios keyReadMode{}; // unechoed, one key at a time
    bool inKeyRead = false;
    bool probed = false;
    // The terminal did not answer the width probe in time: an answer that comes late is no input.
    bool answerOwed = false;
};
