#include "LinuxConsoleFont.h"

#if defined(__linux__)
#include <algorithm>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <vector>
#endif

#if defined(__linux__)

namespace {

constexpr unsigned short suits[] = {0x2660, 0x2663, 0x2665, 0x2666};

// The font's map from Unicode characters to its glyphs.
std::vector<unipair> unicodeMap(int fd) {
    unimapdesc asked{};
    // Asked once without room, the console says how many pairs it holds.
    ::ioctl(fd, GIO_UNIMAP, &asked);
    std::vector<unipair> pairs(std::max<unsigned short>(asked.entry_ct, 1));
    unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
    if (::ioctl(fd, GIO_UNIMAP, &map) != 0)
        return {};
    pairs.resize(map.entry_ct);
    return pairs;
}

} // namespace

bool isVirtualConsole(int fd) {
    char type = 0;
    return ::ioctl(fd, KDGKBTYPE, &type) == 0;
}

bool consoleFontLacksSuits(int fd) {
    if (!isVirtualConsole(fd))
        return false;
    const std::vector<unipair> map = unicodeMap(fd);
    // A map that cannot be read says nothing against the font.
    if (map.empty())
        return false;
    return std::any_of(std::begin(suits), std::end(suits), [&](unsigned short suit) {
        return std::none_of(map.begin(), map.end(),
                            [suit](const unipair& pair) { return pair.unicode == suit; });
    });
}

#else

bool isVirtualConsole(int) {
    return false;
}

bool consoleFontLacksSuits(int) {
    return false;
}

#endif
