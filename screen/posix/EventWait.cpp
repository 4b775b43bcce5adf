/*
 * Turns up to four descriptors and an optional deadline into one select() call. until() fills a
 * read and a write set through watch(), sleeps, then reads the same sets back through isSet(). No
 * state is kept between calls.
 */
#include "EventWait.h"

#include <algorithm>
#include <cerrno>
#include <sys/select.h>

namespace {

void watch(int fd, fd_set& set, int& highest) {
    // FD_SET is undefined outside 0 to FD_SETSIZE - 1, so an unwatched -1 stops here.
    if (fd < 0 || fd >= FD_SETSIZE)
        return;
    FD_SET(fd, &set);
    highest = std::max(highest, fd);
}

bool isSet(int fd, const fd_set& set) {
    return fd >= 0 && fd < FD_SETSIZE && FD_ISSET(fd, &set);
}

timeval timeLeft(EventWait::Clock::time_point deadline) {
    // A deadline already past counts as zero: select() refuses a negative timeout.
    const auto left = std::max(deadline - EventWait::Clock::now(), EventWait::Clock::duration{0});
    // Rounded up, so that the wait does not end just before its deadline.
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1;
    // With 1.5 s left, 1,500,001 microseconds become 1 s and 500,001.
    return {static_cast<time_t>(micro / 1'000'000), static_cast<suseconds_t>(micro % 1'000'000)};
}

} // namespace

EventWait::Ready EventWait::until(const Watched& watched,
                                  std::optional<Clock::time_point> deadline) {
    fd_set readable, writable;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    int highest = -1;
    watch(watched.keyboard, readable, highest);
    watch(watched.words, readable, highest);
    watch(watched.events, readable, highest);
    watch(watched.output, writable, highest);
    timeval left{};
    if (deadline)
        left = timeLeft(*deadline);
    // With nothing watched the first argument is 0, and only the timeout or a signal ends the
    // sleep.
    const int ready =
        ::select(highest + 1, &readable, &writable, nullptr, deadline ? &left : nullptr);
    if (ready < 0 && errno == EINTR)
        return Ready{false, false, false, true};
    // A descriptor that cannot be watched is read or written, to find out what is wrong with it.
    if (ready < 0)
        return Ready{watched.keyboard >= 0, watched.words >= 0, watched.output >= 0, false};
    // On a timeout select() has emptied both sets, so every field is false.
    return Ready{isSet(watched.keyboard, readable), isSet(watched.words, readable),
                 isSet(watched.output, writable), isSet(watched.events, readable)};
}
