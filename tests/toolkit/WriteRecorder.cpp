// Loaded into a program with LD_PRELOAD: every write to standard output, or to any descriptor
// open on the same terminal as standard output, is passed on unchanged and also appended to the
// file that ASKCARDS_WRITE_LOG names, as a line "write <size>" followed by the bytes and a line
// end, so that a test can see how the output was cut up. Every setting of a terminal's modes
// (tcsetattr, or the ioctl beneath it) is appended as a line "modes <descriptor>".
//
// Built without sanitizers: it runs before a sanitizer runtime of the program is set up.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using WritevFunction = ssize_t (*)(int, const iovec*, int);
using TcsetattrFunction = int (*)(int, int, const termios*);
using IoctlFunction = int (*)(int, unsigned long, void*);

template <typename Function> Function next(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

WriteFunction realWrite() {
    static const WriteFunction function = next<WriteFunction>("write");
    return function;
}

WritevFunction realWritev() {
    static const WritevFunction function = next<WritevFunction>("writev");
    return function;
}

TcsetattrFunction realTcsetattr() {
    static const TcsetattrFunction function = next<TcsetattrFunction>("tcsetattr");
    return function;
}

IoctlFunction realIoctl() {
    static const IoctlFunction function = next<IoctlFunction>("ioctl");
    return function;
}

int logFile() {
    static const int fd = [] {
        const char* path = std::getenv("ASKCARDS_WRITE_LOG");
        return path == nullptr ? -1 : ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }();
    return fd;
}

// One entry in one call, so that a signal handler's writes between two parts of it cannot
// interleave with it; only an entry of more parts than that call takes is appended in pieces.
void appendEntry(const char* header, const iovec* parts, int count) {
    constexpr int mostParts = 64;
    static char lineEnd[] = "\n";
    iovec entry[mostParts + 2];
    entry[0] = {const_cast<char*>(header), std::strlen(header)};
    int used = 1;
    for (int i = 0; i < count; ++i) {
        if (used == mostParts + 1) {
            realWritev()(logFile(), entry, used);
            used = 0;
        }
        entry[used++] = parts[i];
    }
    if (count > 0)
        entry[used++] = {lineEnd, 1};
    realWritev()(logFile(), entry, used);
}

// Whether the descriptor is standard output, or the terminal standard output is open on.
bool recorded(int fd) {
    if (fd == STDOUT_FILENO)
        return true;
    struct stat out {};
    struct stat written {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(out.st_mode) &&
           ::fstat(fd, &written) == 0 && S_ISCHR(written.st_mode) && written.st_rdev == out.st_rdev;
}

void recordWrite(int fd, const iovec* parts, int count, size_t size) {
    if (size == 0 || logFile() < 0 || !recorded(fd))
        return;
    char header[40];
    std::snprintf(header, sizeof header, "write %zu\n", size);
    appendEntry(header, parts, count);
}

void recordModes(int fd) {
    if (logFile() < 0)
        return;
    char header[40];
    std::snprintf(header, sizeof header, "modes %d\n", fd);
    appendEntry(header, nullptr, 0);
}

bool setsModes(unsigned long request) {
    return request == TCSETS || request == TCSETSW || request == TCSETSF || request == TCSETA ||
           request == TCSETAW || request == TCSETAF;
}

} // namespace

// Each call is recorded before it is passed on, so that whatever the terminal shows of it is
// already in the record. A call that writes fewer bytes than asked is followed by another for the
// rest, which is recorded as a call of its own.
extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    const iovec part{const_cast<void*>(bytes), size};
    recordWrite(fd, &part, 1, size);
    return realWrite()(fd, bytes, size);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count) {
    size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += parts[i].iov_len;
    recordWrite(fd, parts, count, size);
    return realWritev()(fd, parts, count);
}

// The C library's tcsetattr sets the modes by an ioctl of its own, which does not come through
// here: each setting is counted once.
extern "C" int tcsetattr(int fd, int when, const termios* modes) noexcept {
    recordModes(fd);
    return realTcsetattr()(fd, when, modes);
}

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (setsModes(request))
        recordModes(fd);
    return realIoctl()(fd, request, argument);
}
