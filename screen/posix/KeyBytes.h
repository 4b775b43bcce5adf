#pragma once

#include <cstddef>
#include <string>

// The keyboard's bytes, read from the terminal as many as have come and handed to the key reader
// one at a time, so that a long paste costs a read a block rather than a read a byte. A byte that
// starts the next key can be put back, to be taken first.
class KeyBytes {
public:
    enum class Fill { read, interrupted, empty, ended };

    bool any() const { return at < ahead.size(); }
    // Whatever the descriptor has now, up to a block, after those read ahead.
    Fill fill(int fd);
    // A byte can be taken within the milliseconds (-1: no limit).
    bool readyWithin(int fd, int milliseconds);
    // The next byte, read now where none is ahead; false at the end of input or on an error.
    bool take(int fd, unsigned char& byte);
    void putBack(unsigned char byte);
    // All read ahead and all that the descriptor has now, taken.
    std::string takePending(int fd);
    void drop();

private:
    std::string ahead;
    std::size_t at = 0;
};
