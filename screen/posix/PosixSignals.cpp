#include "PosixSignals.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace posixSignals {

namespace {

Terminal shared;

// Set by handlers and taken by the waits; lock-free, so a handler may exchange them.
std::atomic<int> continuedFlag{0};
std::atomic<int> resizedFlag{0};
std::atomic<int> continueCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

// A pipe whose read end becomes readable when a handler leaves an event.
int eventRead = -1, eventWrite = -1;

// A handler that must give the terminal back gives a slow terminal this long to take the few
// bytes, and then drops them.
constexpr long graceNs = 20'000'000;
constexpr long retryNs = 2'000'000;

long nanosecondsSince(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1'000'000'000L + (now.tv_nsec - start.tv_nsec);
}

void writeWaiting(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

// The descriptor is made non-blocking for these writes only: its other users share the flag.
void writeWithoutWaiting(int fd, const char* bytes, std::size_t size) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return;
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && nanosecondsSince(start) < graceNs) {
            const timespec retry{0, retryNs};
            ::nanosleep(&retry, nullptr);
        } else {
            break;
        }
    }
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, flags);
}

void postEvent(std::atomic<int>& flag) {
    flag.store(1);
    const char event = 'e';
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(eventWrite, &event, 1);
}

void setHandler(int signal, void (*handler)(int), int flags, bool blockOthers) {
    struct sigaction action {};
    action.sa_handler = handler;
    if (blockOthers)
        sigfillset(&action.sa_mask);
    else
        sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal, &action, nullptr);
}

// Delivers the signal again with its default action, at once: a handler runs with its own signal
// blocked, so that is lifted first.
void raiseByDefault(int signal) {
    setHandler(signal, SIG_DFL, 0, false);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

// The program ends as the signal asks, so its exit status is the signal's.
void onEndingSignal(int signal) {
    leaveTerminal(Output::NeverWait);
    raiseByDefault(signal);
}

volatile std::sig_atomic_t stopped = 0;

void onContinue(int) {
    stopped = 0;
    continueCount.fetch_add(1);
    postEvent(continuedFlag);
}

void onSuspend(int signal) {
    leaveTerminal(Output::NeverWait);
    stopped = 1;
    raiseByDefault(signal); // stops here until continued; the continue's handler runs first
    // A process group with no shell to continue it (the game started straight by a terminal
    // window, say) is not stopped at all: the terminal is then to be taken back all the same.
    if (stopped)
        onContinue(SIGCONT);
    setHandler(signal, onSuspend, SA_RESTART, false);
}

void onResize(int) {
    postEvent(resizedFlag);
}

// Signals whose default action is not to end the program, or that cannot be caught.
bool endsTheProgram(int signal) {
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
#if defined(SIGINFO)
    case SIGINFO:
#endif
#if defined(SIGIO) && !defined(__linux__)
    case SIGIO:
#endif
        return false;
    default:
        return true;
    }
}

bool ignoredAtStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Descriptors 0 to 2 are kept clear of the pipe, so that a closed standard stream stays closed.
int aboveStandardStreams(int fd) {
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void openEventPipe() {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    for (int& end : ends) {
        end = aboveStandardStreams(end);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    eventRead = ends[0];
    eventWrite = ends[1];
}

} // namespace

Terminal& terminal() {
    return shared;
}

void install() {
    if (eventRead >= 0)
        return;
    openEventPipe();
    for (int signal = 1; signal < NSIG; ++signal)
        if (endsTheProgram(signal) && !ignoredAtStart(signal))
            setHandler(signal, onEndingSignal, 0, true);
    if (!ignoredAtStart(SIGTSTP))
        setHandler(SIGTSTP, onSuspend, SA_RESTART, false);
    // Without a restart, a write under way when the program is continued comes back at once, so
    // that the rest of an interrupted picture is dropped rather than sent after the new one.
    setHandler(SIGCONT, onContinue, 0, false);
    setHandler(SIGWINCH, onResize, SA_RESTART, false);
}

void leaveTerminal(Output output) {
    const int savedErrno = errno;
    if (shared.keyModeSet) {
        ::tcsetattr(shared.keyboardFd, TCSANOW, &shared.keyboardMode);
        shared.keyModeSet = 0;
    }
    char out[40];
    std::size_t length = 0;
    auto append = [&](const char* text) {
        while (*text != '\0')
            out[length++] = *text++;
    };
    // Output cut off mid-picture may have left an escape sequence open, which a cancel ends, and
    // leaves the colours and the line unknown.
    if (shared.midFrame)
        append("\x18");
    // The whole screen scrolls again; setting the region moves the cursor, so it is kept.
    if (shared.echoConfined)
        append("\x1b"
               "7\x1b[r\x1b"
               "8");
    shared.echoConfined = 0;
    if (shared.coloursChanged || shared.midFrame)
        append("\x1b[0m");
    if (shared.midLine || shared.midFrame)
        append("\r\n");
    // xterm's title stack: the title the game pushed over is popped back.
    if (shared.titleShown)
        append("\x1b[23;0t");
    shared.titleLeft = shared.titleShown;
    shared.titleShown = 0;
    if (length > 0) {
        if (output == Output::Wait)
            writeWaiting(shared.outputFd, out, length);
        else
            writeWithoutWaiting(shared.outputFd, out, length);
    }
    shared.coloursChanged = 0;
    shared.midLine = 0;
    shared.midFrame = 0;
    errno = savedErrno;
}

int eventDescriptor() {
    return eventRead;
}

Events takeEvents() {
    char drained[64];
    while (eventRead >= 0 && ::read(eventRead, drained, sizeof drained) > 0) {
    }
    Events events;
    events.continued = continuedFlag.exchange(0) != 0;
    events.resized = resizedFlag.exchange(0) != 0;
    return events;
}

int continues() {
    return continueCount.load();
}

} // namespace posixSignals
