#include "ScreenReader.h"

#ifdef __linux__
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

bool screenReaderOn([[maybe_unused]] int outputFd) {
#ifdef __linux__
    // Only a virtual console has a keyboard type to tell; a terminal window or a serial line has
    // none.
    char keyboardType = 0;
    return ::access("/sys/accessibility/speakup", F_OK) == 0 &&
           ::ioctl(outputFd, KDGKBTYPE, &keyboardType) == 0;
#else
    return false;
#endif
}
