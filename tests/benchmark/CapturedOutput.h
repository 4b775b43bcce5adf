#pragma once

#include <cstdint>
#include <vector>

// Standard output taken over for as long as this lives: it is a sequenced-packet socket, so each
// write made to it arrives as one message and can be counted.
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();

    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Takes every write received so far, adding up their bytes and their number.
    void drain(std::int64_t& bytes, std::int64_t& writes);

private:
    int reader = -1, writer = -1;
    int savedOutput = -1;
    std::vector<char> buffer;
};
