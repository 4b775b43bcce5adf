#include "ScreenReader.h"

#include "LinuxConsoleFont.h"

#include <unistd.h>

// Speakup reads the virtual consoles alone.
bool screenReaderOn(int outputFd) {
    return ::access("/sys/accessibility/speakup", F_OK) == 0 && isVirtualConsole(outputFd);
}
