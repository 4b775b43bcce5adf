#include "PosixSignals.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace posixSignals {

namespace {

// Set by handlers and taken by the event loop; lock-free, so a handler may store them.
std::atomic<int> endingSignal{0};
std::atomic<int> suspendedFlag{0};
std::atomic<int> continuedFlag{0};
std::atomic<int> resizedFlag{0};
static_assert(std::atomic<int>::is_always_lock_free);

// One past the highest signal number; where the system does not say, a number past any it has
// (asking for a signal that does not exist changes nothing).
#if defined(NSIG)
constexpr int signalsEnd = NSIG;
#else
constexpr int signalsEnd = 128;
#endif

// A pipe whose read end becomes readable when a handler leaves an event.
int eventRead = -1, eventWrite = -1;

void wake() {
    const int savedErrno = errno;
    const char event = 'e';
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(eventWrite, &event, 1);
    errno = savedErrno;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// Delivers the signal again with its default action, at once: a handler runs with its own signal
// blocked, so that is lifted first.
void raiseByDefault(int signal) {
    setHandler(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

void onEndingSignal(int signal) {
    int none = 0;
    endingSignal.compare_exchange_strong(none, signal);
    wake();
}

void onSuspend(int) {
    suspendedFlag.store(1);
    wake();
}

void onContinue(int) {
    continuedFlag.store(1);
    wake();
}

void onResize(int) {
    resizedFlag.store(1);
    wake();
}

// The program is in no state to go on: the terminal is given back here and now.
void onCrash(int signal) {
    leaveTerminal(Output::NeverWait);
    raiseByDefault(signal);
}

bool isCrash(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGABRT:
    case SIGFPE:
    case SIGILL:
    case SIGSYS:
    case SIGTRAP:
    case SIGXCPU:
    case SIGXFSZ:
        return true;
    default:
        return false;
    }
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
    const int moved = ::fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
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

void install() {
    if (eventRead >= 0)
        return;
    openEventPipe();
    for (int signal = 1; signal < signalsEnd; ++signal)
        if (endsTheProgram(signal) && !ignoredAtStart(signal))
            setHandler(signal, isCrash(signal) ? onCrash : onEndingSignal);
    if (!ignoredAtStart(SIGTSTP))
        setHandler(SIGTSTP, onSuspend);
    setHandler(SIGCONT, onContinue);
    setHandler(SIGWINCH, onResize);
}

void leaveTerminal(Output output) {
    TerminalHandback::ofThisProcess().giveBack(output);
}

int eventDescriptor() {
    return eventRead;
}

Events takeEvents() {
    char drained[64];
    while (eventRead >= 0 && ::read(eventRead, drained, sizeof drained) > 0) {
    }
    Events events;
    events.ending = endingSignal.exchange(0);
    events.suspended = suspendedFlag.exchange(0) != 0;
    events.continued = continuedFlag.exchange(0) != 0;
    events.resized = resizedFlag.exchange(0) != 0;
    return events;
}

void stopHere() {
    raiseByDefault(SIGTSTP);
    setHandler(SIGTSTP, onSuspend);
}

void endBy(int signal) {
    raiseByDefault(signal);
    // A signal that the default action does not end the program with (one blocked by whoever
    // started it, say) still ends it.
    std::_Exit(128 + signal);
}

} // namespace posixSignals
