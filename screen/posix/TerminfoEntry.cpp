#include "TerminfoEntry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The terminfo header defines macros with everyday names, so it comes after everything else.
#include <curses.h>
#include <term.h>

namespace {

// The keys that send sequences, by their terminfo names: the function keys, the cursor and
// editing keys, the keypad's.
constexpr const char* keyNames[] = {
    "kf1",   "kf2",   "kf3",   "kf4",   "kf5",   "kf6",  "kf7",   "kf8",   "kf9",  "kf10",
    "kf11",  "kf12",  "kf13",  "kf14",  "kf15",  "kf16", "kf17",  "kf18",  "kf19", "kf20",
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kich1", "kdch1", "knp",  "kpp",
    "kcbt",  "kb2",   "ka1",   "ka3",   "kc1",   "kc3",  "kent",  "kLFT",  "kRIT", "kHOM",
    "kEND",  "kDC",   "kIC",   "kNXT",  "kPRV",  "kf21", "kf22",  "kf23",  "kf24",
};

// What xterm sends, for a terminal whose type the database does not know.
const std::vector<std::string> xtermKeys = {
    "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~", "\x1b[18~",
    "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~", "\x1bOA",   "\x1bOB",
    "\x1bOD",   "\x1bOC",   "\x1bOH",   "\x1bOF",   "\x1b[2~",  "\x1b[3~",  "\x1b[6~",
    "\x1b[5~",  "\x1b[A",   "\x1b[B",   "\x1b[D",   "\x1b[C",   "\x1b[H",   "\x1b[F",
};

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Terminals that keep a stack of window titles (xterm's title push and pop) call themselves so;
// tmux often runs under the names of GNU screen, which keeps none, and tells itself by TMUX.
// Inside GNU screen (STY) a TMUX inherited from outside says nothing of the terminal in front.
bool keepsTitleStack(const std::string& type) {
    if (isSet("STY"))
        return false;
    for (const char* name :
         {"xterm", "vte", "gnome", "kitty", "iterm", "tmux", "foot", "wezterm", "contour"})
        if (type.rfind(name, 0) == 0)
            return true;
    return type.rfind("screen", 0) == 0 && isSet("TMUX");
}

const char* stringOf(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

bool hasString(const char* name) {
    return stringOf(name) != nullptr;
}

bool isMultiByte(const char* sequence) {
    return sequence != nullptr && std::strlen(sequence) > 1;
}

} // namespace

TerminfoEntry TerminfoEntry::of(const char* type, bool colourRefused) {
    TerminfoEntry entry;
    entry.terminal.colourRefused = colourRefused;
    const std::string name = type == nullptr ? "" : type;
    entry.terminal.titleStack = keepsTitleStack(name);
    int error = 0;
    // Written to nothing: the library's own complaints about an unknown type are not shown.
    if (name.empty() || setupterm(name.c_str(), -1, &error) != 0 || error != 1) {
        entry.keys = xtermKeys;
        entry.erasing = {"\x1b[3~"};
        return entry;
    }
    TerminalDescription& terminal = entry.terminal;
    terminal.backColourErase = tigetflag("bce") > 0;
    const int colours = tigetnum("colors");
    terminal.colours = colours > 0 ? colours : 0;
    terminal.insertCharacters = hasString("ich");
    terminal.insertCharacter = hasString("ich1");
    terminal.deleteCharacters = hasString("dch");
    terminal.deleteCharacter = hasString("dch1");
    for (const char* key : keyNames)
        if (const char* sequence = stringOf(key); isMultiByte(sequence))
            entry.keys.emplace_back(sequence);
    for (const char* key : {"kdch1", "kbs"})
        if (const char* sequence = stringOf(key); isMultiByte(sequence))
            entry.erasing.emplace_back(sequence);
    entry.entryColumns = std::max(tigetnum("cols"), 0);
    entry.entryRows = std::max(tigetnum("lines"), 0);
    del_curterm(cur_term);
    return entry;
}

TerminfoEntry TerminfoEntry::ofThisTerminal() {
    const char* noColour = std::getenv("NO_COLOR");
    return of(std::getenv("TERM"), noColour != nullptr && *noColour != '\0');
}
