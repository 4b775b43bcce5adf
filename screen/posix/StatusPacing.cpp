/*
 * Counts the status requests still unanswered and holds new frames while there are any, up to a
 * deadline that each request moves on. TerminalHandback is told when an answer is owed and when
 * none is to be waited for, so both must change together.
 */
#include "StatusPacing.h"

#include "TerminalHandback.h"

void StatusPacing::asked() {
    ++owedAnswers;
    deadline = Clock::now() + std::chrono::milliseconds(patienceMs);
    TerminalHandback::ofThisProcess().awaitAnswer(true);
}

bool StatusPacing::holdsFrames() {
    if (owedAnswers == 0)
        return false;
    if (Clock::now() < deadline)
        return true;
    // Too slow to be told from none: the terminal is not asked again, nor waited for at the end.
    asking = false;
    TerminalHandback::ofThisProcess().awaitAnswer(false);
    return false;
}

int StatusPacing::dueWithinMs() const {
    if (owedAnswers == 0)
        return -1;
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // The cast cuts fractions off, so one is added: 0.4 ms left gives 1, not 0, and a wait of that
    // length does not end before the deadline.
    return static_cast<int>(left.count()) + 1;
}

void StatusPacing::answered() {
    if (owedAnswers > 0)
        --owedAnswers;
    if (owedAnswers == 0)
        TerminalHandback::ofThisProcess().awaitAnswer(false);
}

void StatusPacing::forget() {
    owedAnswers = 0;
    TerminalHandback::ofThisProcess().awaitAnswer(false);
}

std::size_t StatusPacing::answerAt(const std::string& bytes, std::size_t at) {
    if (bytes.compare(at, 2, "\x1b[") != 0)
        return 0;
    std::size_t i = at + 2;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
        ++i;
    // At least one digit is needed, and an answer cut off before its n gives 0, so dropAnswersFrom
    // leaves it in the bytes.
    if (i == at + 2 || i >= bytes.size() || bytes[i] != 'n')
        return 0;
    return i + 1 - at;
}

void StatusPacing::dropAnswersFrom(std::string& bytes) {
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at)) {
        const std::size_t length = answerAt(bytes, at);
        if (length == 0) {
            ++at;
            continue;
        }
        // The search goes on from the same place, where the bytes after the answer now stand.
        bytes.erase(at, length);
        answered();
    }
}
