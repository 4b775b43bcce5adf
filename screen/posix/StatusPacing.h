#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// Whether the terminal has drawn what it was sent. A program cannot see how much of its output a
// terminal has still to take, but a terminal reads its input in order: its answer to a status
// request sent after a picture comes once it has drawn that picture. Until then newer pictures
// are held, and once the answer is in only the newest goes. A terminal that lets the patience
// run out is asked no more; its late answer is still no input.
//
// The answer comes as input, so the terminal is only asked while it reads keys unechoed, and the
// answer is taken out wherever keys are read (KeyInput). Only where the words come from the
// keyboard is it asked: a game that reads its words elsewhere may not read the keyboard for long.
class StatusPacing {
public:
    static constexpr int patienceMs = 2000;
    static constexpr char request[] = "\x1b[5n";

    void useKeyboard(bool wordsFromKeyboard) { asking = wordsFromKeyboard; }
    // The terminal is known not to answer, or is about to be given back.
    void stopAsking() { asking = false; }
    bool asks() const { return asking; }
    void asked();
    bool owed() const { return owedAnswers > 0; }
    // While an answer is owed and the patience lasts.
    bool holdsFrames();
    // The milliseconds until the patience runs out; -1 where no answer is awaited.
    int dueWithinMs() const;
    void answered();
    // After a suspension the terminal was another's: what it answered meanwhile is gone.
    void forget();

    // The status answer ("ESC [ digits n") at the start of the bytes: its length, or 0.
    static std::size_t answerAt(const std::string& bytes, std::size_t at);
    // Every whole answer taken out of the bytes, each one noted as answered.
    void dropAnswersFrom(std::string& bytes);

private:
    using Clock = std::chrono::steady_clock;

    bool asking = false;
    int owedAnswers = 0;
    Clock::time_point deadline{};
};
