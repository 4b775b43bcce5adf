#include "tests/toolkit/PtyTerminal.h"

#include "Utf8.h"
#include "tests/toolkit/ProcessStat.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vterm.h>

#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#include <utmp.h>
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Changes of the terminal's modes make no output, so a wait looks at them this often.
constexpr PtyTerminal::Milliseconds pollSlice{2};

void appendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, encodeUtf8(c, bytes));
}

// The length of the bytes without a UTF-8 character cut off at their end.
std::size_t completeUtf8Prefix(const std::string& bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// A terminal ends a UTF-8 character that another byte broke off (output dropped in its midst, say)
// with a stand-in, and reads the byte afresh; the emulator would hold the broken start until the
// next character of several bytes and garble that one.
std::string mendBrokenUtf8(const std::string& bytes) {
    static constexpr std::string_view standIn = "\xef\xbf\xbd";
    std::string mended;
    mended.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t got = 1;
        while (got < length && i + got < bytes.size() &&
               (static_cast<unsigned char>(bytes[i + got]) & 0xC0) == 0x80)
            ++got;
        if (got < length && i + got < bytes.size())
            mended += standIn;
        else
            mended.append(bytes, i, got);
        i += got;
    }
    return mended;
}

void setFlags(int fd, int descriptorFlags, int statusFlags) {
    if (descriptorFlags != 0)
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | descriptorFlags);
    if (statusFlags != 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | statusFlags);
}

// The environment as NAME=value entries: the test's own, with the given ones set over it.
std::vector<std::string>
childEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::pair<std::string, std::string>> settings{{"TERM", "xterm-256color"}};
    settings.insert(settings.end(), extra.begin(), extra.end());
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced =
            std::any_of(settings.begin(), settings.end(),
                        [&](const auto& setting) { return setting.first == name; });
        if (!replaced)
            entries.push_back(text);
    }
    for (const auto& [name, value] : settings) {
        const std::string prefix = name + "=";
        std::erase_if(entries, [&prefix](const std::string& e) { return e.starts_with(prefix); });
        entries.push_back(prefix + value);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(char* const* argv, char* const* envp, int pipeRead, int pipeWrite) {
    if (pipeRead >= 0) {
        ::dup2(pipeRead, STDIN_FILENO);
        ::close(pipeRead);
        ::close(pipeWrite);
    }
    // The program starts as from a shell, whatever the test process did with its signals.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// The emulator calls back only for the rows that leave the top of the screen, each counted.
int countScrolledRow(int, const VTermScreenCell*, void* count) {
    ++*static_cast<int*>(count);
    return 1;
}

const VTermScreenCallbacks scrollCallbacks = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.sb_pushline = &countScrolledRow;
    return callbacks;
}();

} // namespace

void PtyTerminal::VTermDeleter::operator()(VTerm* vt) const {
    vterm_free(vt);
}

PtyTerminal::PtyTerminal(Options options)
    : columns_(options.columns), rows_(options.rows), holdReports(options.holdCursorReports) {
    if (options.argv.empty())
        throw std::invalid_argument("PtyTerminal: no program given");

    vterm.reset(vterm_new(rows_, columns_));
    vterm_set_utf8(vterm.get(), 1);
    vterm_output_set_callback(vterm.get(), &PtyTerminal::forwardReply, this);
    screen = vterm_obtain_screen(vterm.get());
    // A program that switched to the alternate screen would take its picture away at exit.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_callbacks(screen, &scrollCallbacks, &scrolled);
    // Without a reset first, the emulator crashes on its first input.
    vterm_screen_reset(screen, 1);

    // Everything the child needs is made before the fork.
    std::vector<std::string> argvTexts = options.argv;
    std::vector<char*> argv = pointersTo(argvTexts);
    std::vector<std::string> envTexts = childEnvironment(options.environment);
    std::vector<char*> envp = pointersTo(envTexts);

    int pipeEnds[2] = {-1, -1};
    if (options.inputFromPipe) {
        if (::pipe(pipeEnds) != 0)
            throw std::runtime_error("PtyTerminal: pipe failed");
        setFlags(pipeEnds[0], FD_CLOEXEC, 0);
        setFlags(pipeEnds[1], FD_CLOEXEC, O_NONBLOCK);
        // A program that stops reading must fail the test, not kill it.
        std::signal(SIGPIPE, SIG_IGN);
    }

    winsize size{};
    if (!options.sizeUntold) {
        size.ws_col = static_cast<unsigned short>(columns_);
        size.ws_row = static_cast<unsigned short>(rows_);
    }
    // The modes are taken before the program runs: once it runs, it may have set its own.
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) == 0) {
        ::tcgetattr(slave, &initialModes_);
        child = ::fork();
    }
    if (child < 0) {
        const int error = errno;
        for (int fd : {pipeEnds[0], pipeEnds[1], slave, master})
            if (fd >= 0)
                ::close(fd);
        throw std::runtime_error(std::string("PtyTerminal: no terminal for the program: ") +
                                 std::strerror(error));
    }
    if (child == 0) {
        ::close(master);
        if (::login_tty(slave) != 0)
            ::_exit(127);
        becomeProgram(argv.data(), envp.data(), pipeEnds[0], pipeEnds[1]);
    }
    ::close(slave);

    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);
        inputPipe = pipeEnds[1];
    }
    setFlags(master, FD_CLOEXEC, O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
    if (child > 0 && !status) {
        ::kill(child, SIGKILL);
        int ignored = 0;
        while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
    }
    if (inputPipe >= 0)
        ::close(inputPipe);
    if (master >= 0)
        ::close(master);
}

void PtyTerminal::forwardReply(const char* bytes, std::size_t size, void* user) {
    // Answers to the program's queries are a few bytes; a terminal too full to take them has
    // bigger troubles than a lost answer.
    auto* self = static_cast<PtyTerminal*>(user);
    const std::string_view reply(bytes, size);
    if (self->holdReports && reply.starts_with("\x1b[") && reply.ends_with("R"))
        return;
    while (size > 0) {
        const ssize_t n = ::write(self->master, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

PtyTerminal::Cell PtyTerminal::cell(int x, int y) const {
    Cell result;
    VTermScreenCell raw{};
    if (x < 0 || x >= columns_ || y < 0 || y >= rows_ ||
        !vterm_screen_get_cell(screen, VTermPos{y, x}, &raw))
        return result;
    if (raw.chars[0] != 0 && raw.chars[0] != static_cast<std::uint32_t>(-1)) {
        result.character = static_cast<char32_t>(raw.chars[0]);
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
            appendUtf8(result.text, static_cast<char32_t>(raw.chars[i]));
    }
    auto convert = [this](VTermColor colour, bool isDefault) {
        Colour out;
        out.isDefault = isDefault;
        if (VTERM_COLOR_IS_INDEXED(&colour))
            out.index = colour.indexed.idx;
        vterm_screen_convert_color_to_rgb(screen, &colour);
        out.red = colour.rgb.red;
        out.green = colour.rgb.green;
        out.blue = colour.rgb.blue;
        return out;
    };
    result.foreground = convert(raw.fg, VTERM_COLOR_IS_DEFAULT_FG(&raw.fg));
    result.background = convert(raw.bg, VTERM_COLOR_IS_DEFAULT_BG(&raw.bg));
    result.bold = raw.attrs.bold != 0;
    result.underline = raw.attrs.underline != 0;
    result.reverse = raw.attrs.reverse != 0;
    return result;
}

std::string PtyTerminal::text(int x, int y, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const Cell c = cell(x + i, y);
        out += c.character == 0 ? std::string(" ") : c.text;
    }
    return out;
}

std::string PtyTerminal::rowText(int y) const {
    return text(0, y, columns_);
}

std::string PtyTerminal::screenText() const {
    std::string out;
    for (int y = 0; y < rows_; ++y) {
        std::string row = rowText(y);
        row.erase(row.find_last_not_of(' ') + 1);
        out += (y < 10 ? " " : "") + std::to_string(y) + "|" + row + "\n";
    }
    return out;
}

PtyTerminal::Position PtyTerminal::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm.get()), &pos);
    return Position{pos.col, pos.row};
}

namespace {

// The colour that text written now would take, foreground or background, by its index alone.
PtyTerminal::Colour penColour(VTerm* vt, VTermAttr attribute) {
    VTermValue value{};
    vterm_state_get_penattr(vterm_obtain_state(vt), attribute, &value);
    PtyTerminal::Colour out;
    out.isDefault = attribute == VTERM_ATTR_FOREGROUND ? VTERM_COLOR_IS_DEFAULT_FG(&value.color)
                                                       : VTERM_COLOR_IS_DEFAULT_BG(&value.color);
    if (VTERM_COLOR_IS_INDEXED(&value.color))
        out.index = value.color.indexed.idx;
    return out;
}

} // namespace

PtyTerminal::Colour PtyTerminal::penForeground() const {
    return penColour(vterm.get(), VTERM_ATTR_FOREGROUND);
}

PtyTerminal::Colour PtyTerminal::penBackground() const {
    return penColour(vterm.get(), VTERM_ATTR_BACKGROUND);
}

termios PtyTerminal::modes() const {
    termios now{};
    if (::tcgetattr(master, &now) != 0)
        throw std::runtime_error("PtyTerminal: tcgetattr on the terminal failed");
    return now;
}

void PtyTerminal::writeAllTo(int fd, std::string_view bytes) {
    const auto deadline = Clock::now() + defaultTimeout;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
            // The program may be stuck writing to a full terminal; taking its output frees it.
            pump(pollSlice);
        } else {
            throw std::runtime_error(std::string("PtyTerminal: write failed: ") +
                                     std::strerror(errno));
        }
    }
}

void PtyTerminal::send(std::string_view bytes) {
    writeAllTo(master, bytes);
}

void PtyTerminal::writeInput(std::string_view bytes) {
    if (inputPipe < 0)
        throw std::logic_error("PtyTerminal: standard input is not a pipe");
    writeAllTo(inputPipe, bytes);
}

std::size_t PtyTerminal::inputPending() const {
    int pending = 0;
    if (inputPipe < 0 || ::ioctl(inputPipe, FIONREAD, &pending) != 0)
        return 0;
    return static_cast<std::size_t>(pending);
}

std::size_t PtyTerminal::outputWaiting() const {
    int waiting = 0;
    if (::ioctl(master, FIONREAD, &waiting) != 0)
        return 0;
    return static_cast<std::size_t>(waiting);
}

std::size_t PtyTerminal::typedPending() const {
    // The terminal's other side is opened only for the asking: held open, it would keep the end
    // of the program's output from showing.
    const int other = ::ioctl(master, TIOCGPTPEER, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (other < 0)
        return 0;
    int pending = 0;
    const bool told = ::ioctl(other, TIOCINQ, &pending) == 0;
    ::close(other);
    return told ? static_cast<std::size_t>(pending) : 0;
}

void PtyTerminal::closeInput() {
    if (inputPipe >= 0)
        ::close(inputPipe);
    inputPipe = -1;
}

void PtyTerminal::sendSignal(int signal) {
    if (child > 0 && !status)
        ::kill(child, signal);
}

void PtyTerminal::resize(int columns, int rows) {
    // What the program wrote for the old size is taken in at that size.
    while (pump()) {
    }
    resizeUnread(columns, rows);
}

void PtyTerminal::resizeUnread(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vterm.get(), rows_, columns_);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    if (::ioctl(master, TIOCSWINSZ, &size) != 0)
        throw std::runtime_error(std::string("PtyTerminal: resize failed: ") +
                                 std::strerror(errno));
}

void PtyTerminal::feedEmulator(std::string_view bytes) {
    // The start of a character that the program's output broke off came before these bytes: the
    // emulator takes it first, as a terminal would have.
    std::string whole = std::move(unfinished);
    unfinished.clear();
    whole.append(bytes);
    const std::string mended = mendBrokenUtf8(whole);
    vterm_input_write(vterm.get(), mended.data(), mended.size());
}

void PtyTerminal::reap() {
    if (child <= 0 || status)
        return;
    int waitStatus = 0;
    if (::waitpid(child, &waitStatus, WNOHANG) == child)
        status = waitStatus;
}

bool PtyTerminal::pump(Milliseconds wait) {
    if (ended) {
        reap();
        return false;
    }
    pollfd in{master, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(wait.count())) <= 0) {
        reap();
        return false;
    }
    bool any = false;
    for (;;) {
        char buffer[8192];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            takeIn(buffer, static_cast<std::size_t>(n));
            any = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EIO once every holder of the other side has closed it, after the last output.
            if (!(n < 0 && errno == EAGAIN))
                ended = true;
            break;
        }
    }
    reap();
    return any;
}

void PtyTerminal::takeIn(const char* bytes, std::size_t size) {
    received += size;
    // The emulator garbles a UTF-8 character split between two inputs, so a character that the
    // read cut off waits for the rest of its bytes.
    std::string whole = std::move(unfinished);
    whole.append(bytes, size);
    const std::size_t complete = completeUtf8Prefix(whole);
    unfinished = whole.substr(complete);
    const std::string mended = mendBrokenUtf8(whole.substr(0, complete));
    vterm_input_write(vterm.get(), mended.data(), mended.size());
}

std::size_t PtyTerminal::pumpAtMost(std::size_t limit) {
    char buffer[8192];
    std::size_t taken = 0;
    while (!ended && taken < limit) {
        const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, limit - taken));
        if (n > 0) {
            takeIn(buffer, static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            if (!(n < 0 && errno == EAGAIN))
                ended = true;
            break;
        }
    }
    reap();
    return taken;
}

bool PtyTerminal::waitUntil(const std::function<bool()>& condition, Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        while (pump()) {
        }
        if (condition())
            return true;
        const auto now = Clock::now();
        if (ended || now >= deadline)
            return false;
        pump(std::min(pollSlice, std::chrono::duration_cast<Milliseconds>(deadline - now)));
    }
}

bool PtyTerminal::waitForText(int x, int y, std::string_view wanted, Milliseconds timeout) {
    // One cell for each character, whatever its length in UTF-8.
    const auto length = static_cast<int>(std::count_if(wanted.begin(), wanted.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    return waitUntil([&] { return text(x, y, length) == wanted; }, timeout);
}

bool PtyTerminal::waitForEchoOff(Milliseconds timeout) {
    return waitUntil([this] { return echoIsOff(); }, timeout);
}

pid_t PtyTerminal::inFront() const {
    // Under a shell the program in front may be another than the one started.
    const std::optional<ProcessStat> stat = readProcessStat(child);
    return stat && stat->terminalForeground > 0 ? stat->terminalForeground : child;
}

namespace {

// Whether the process's descriptor is the file the other descriptor is open on. A terminal is
// the same terminal by whatever name it was opened (its number, /dev/tty).
bool sameFile(pid_t pid, int descriptor, int other) {
    struct stat theirs {};
    struct stat ours {};
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
    if (other < 0 || ::stat(path.c_str(), &theirs) != 0 || ::fstat(other, &ours) != 0)
        return false;
    if (S_ISCHR(theirs.st_mode) && S_ISCHR(ours.st_mode))
        return theirs.st_rdev == ours.st_rdev;
    return theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino;
}

} // namespace

// Input is left for the process when what it waits to read holds bytes: it is about to wake. Input
// on a descriptor it does not wait for (words in the pipe during a key wait) is not its to take
// yet.
bool PtyTerminal::inputLeftFor(pid_t pid) const {
    const int other = ::ioctl(master, TIOCGPTPEER, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    bool left = false;
    for (const int descriptor : descriptorsWaitedOn(pid)) {
        if (sameFile(pid, descriptor, other))
            left = left || typedPending() != 0;
        else if (sameFile(pid, descriptor, inputPipe))
            left = left || inputPending() != 0;
    }
    if (other >= 0)
        ::close(other);
    return left;
}

long PtyTerminal::bytesTaken() const {
    return bytesReadBy(inFront());
}

bool PtyTerminal::waitForInputTaken(long mark, Milliseconds timeout) {
    return waitUntil([&] { return bytesTaken() > mark && waitsInARead(); }, timeout);
}

bool PtyTerminal::waitsInARead() {
    while (pump()) {
    }
    if (ended)
        return false;
    const pid_t front = inFront();
    const long readBefore = bytesReadBy(front);
    if (!blockedWaitingForInput(front) || inputLeftFor(front))
        return false;
    // Asleep at both looks, with nothing read and nothing written in between: it slept all along.
    if (pump())
        return false;
    return blockedWaitingForInput(front) && bytesReadBy(front) == readBefore;
}

bool PtyTerminal::waitForRead(Milliseconds timeout) {
    return waitUntil([this] { return waitsInARead(); }, timeout);
}

std::optional<int> PtyTerminal::waitForExit(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        while (pump()) {
        }
        reap();
        if (status && ended)
            return status;
        const auto now = Clock::now();
        if (now >= deadline)
            return status;
        if (ended)
            std::this_thread::sleep_for(Milliseconds{1});
        else
            pump(std::min(pollSlice, std::chrono::duration_cast<Milliseconds>(deadline - now)));
    }
}
