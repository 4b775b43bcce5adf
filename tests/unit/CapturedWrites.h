#pragma once

#include <string>
#include <vector>

// A place for a console to write to that keeps each write apart: a sequenced-packet socket, whose
// one end is handed to the console and whose other end this reads.
class CapturedWrites {
public:
    CapturedWrites();
    ~CapturedWrites();

    CapturedWrites(const CapturedWrites&) = delete;
    CapturedWrites& operator=(const CapturedWrites&) = delete;

    // The end to write to.
    int fd() const { return writer; }

    // Every write received since the last call, one string each, in order.
    std::vector<std::string> take();

private:
    int reader = -1, writer = -1;
    std::vector<char> buffer;
};
