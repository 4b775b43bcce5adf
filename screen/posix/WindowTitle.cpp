/*
 * Builds one sequence that saves the terminal's title and sets a new one, handed out with the next
 * picture and again after a pop.
 */
#include "WindowTitle.h"

#include "CharacterSet.h"
#include "TerminalHandback.h"

namespace {

constexpr const char* pushTitle = "\x1b[22;0t";

} // namespace

void WindowTitle::set(const std::string& title, bool ascii) {
    if (!hasStack)
        return;
    sequence = std::string(pushTitle) + "\x1b]2;";
    // A control character would end the sequence early.
    for (char c : ascii ? asciiText(title) : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            sequence += c;
    sequence += '\a';
    isOwed = true;
}

// Has to run before forChanges, which clears isOwed and would leave nothing to mark.
void WindowTitle::markOwedShown() {
    if (isOwed)
        TerminalHandback::ofThisProcess().titleShown();
}

std::string WindowTitle::forChanges() {
    if (!isOwed)
        return {};
    // Only the flag goes; the sequence stays for forWholePicture to repeat.
    isOwed = false;
    return sequence;
}

std::string WindowTitle::forWholePicture() {
    const bool popped = TerminalHandback::ofThisProcess().takeTitleLeft();
    if (!popped && !isOwed)
        return {};
    TerminalHandback::ofThisProcess().titleShown();
    isOwed = false;
    return sequence;
}
