#pragma once

#include <chrono>
#include <optional>

// The one place the console sleeps: until the keyboard or the words have something to read, the
// output takes more, a signal handler left an event, or a deadline passes. select() rather than
// poll(): not every system polls a terminal.
class EventWait {
public:
    using Clock = std::chrono::steady_clock;

    // The descriptors watched; -1 for one that is not.
    struct Watched {
        int keyboard = -1, words = -1, output = -1, events = -1;
    };
    struct Ready {
        bool keyboard = false, words = false, output = false, event = false;
    };

    // Without a deadline the wait has no end of its own. An interrupted wait comes back as an
    // event.
    static Ready until(const Watched& watched, std::optional<Clock::time_point> deadline);
};
