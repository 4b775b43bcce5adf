// Loaded into a program with LD_PRELOAD: time() answers the second that ASKCARDS_FIXED_TIME
// names, so that a program seeding its shuffle from the clock deals the same table every run.
// The C library may read the clock through the vDSO, which no preload can reach, so it is the
// time function itself that is replaced.
//
// Built without sanitizers: the program's sanitizer runtime need not be ready when it loads.

#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

namespace {

using TimeFunction = std::time_t (*)(std::time_t*);

std::time_t clockTime(std::time_t* out) {
    static const TimeFunction real = reinterpret_cast<TimeFunction>(dlsym(RTLD_NEXT, "time"));
    return real(out);
}

} // namespace

extern "C" std::time_t time(std::time_t* out) {
    const char* fixed = std::getenv("ASKCARDS_FIXED_TIME");
    if (fixed == nullptr || *fixed == '\0')
        return clockTime(out);
    const auto seconds = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
    if (out != nullptr)
        *out = seconds;
    return seconds;
}
