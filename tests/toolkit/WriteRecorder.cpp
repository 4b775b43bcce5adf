// Loaded into a program with LD_PRELOAD: every write to standard output is passed on unchanged
// and also appended to the file that ASKCARDS_WRITE_LOG names, as a line "write <size>" followed
// by the bytes and a line end, so that a test can see how the output was cut up.
//
// Built without sanitizers: it runs before a sanitizer runtime of the program is set up.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using WritevFunction = ssize_t (*)(int, const iovec*, int);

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

int logFile() {
    static const int fd = [] {
        const char* path = std::getenv("ASKCARDS_WRITE_LOG");
        return path == nullptr ? -1 : ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }();
    return fd;
}

void append(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = realWrite()(logFile(), p, size);
        if (n <= 0)
            return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void appendHeader(size_t size) {
    char header[40];
    const int length = std::snprintf(header, sizeof header, "write %zu\n", size);
    append(header, static_cast<size_t>(length));
}

} // namespace

// Each call is recorded before it is passed on, so that whatever the terminal shows of it is
// already in the record. A call that writes fewer bytes than asked is followed by another for the
// rest, which is recorded as a call of its own.
extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    if (fd == STDOUT_FILENO && size > 0 && logFile() >= 0) {
        appendHeader(size);
        append(bytes, size);
        append("\n", 1);
    }
    return realWrite()(fd, bytes, size);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count) {
    size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += parts[i].iov_len;
    if (fd == STDOUT_FILENO && size > 0 && logFile() >= 0) {
        appendHeader(size);
        for (int i = 0; i < count; ++i)
            append(parts[i].iov_base, parts[i].iov_len);
        append("\n", 1);
    }
    return realWritev()(fd, parts, count);
}
