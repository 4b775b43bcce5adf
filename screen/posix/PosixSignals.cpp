#include "PosixSignals.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace posixSignals {

namespace {

// Set by handlers and taken by the waits; lock-free, so a handler may exchange them.
std::atomic<int> continuedFlag{0};
std::atomic<int> resizedFlag{0};
std::atomic<int> continueCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

// A pipe whose read end becomes readable when a handler leaves an event.
int eventRead = -1, eventWrite = -1;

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
    events.continued = continuedFlag.exchange(0) != 0;
    events.resized = resizedFlag.exchange(0) != 0;
    return events;
}

int continues() {
    return continueCount.load();
}

} // namespace posixSignals
