#pragma once

#include <memory>
#include <string_view>

struct VTerm;
struct VTermScreen;

// A terminal emulator (libvterm) with no program behind it: bytes go in, the cells and the
// cursor they leave can be read back. For checking what a run of bytes makes a terminal show.
class VirtualTerminal {
public:
    // A cell as a person sees it: the glyph (a blank for a cell never written or erased) and the
    // colours as console colour numbers, 0 to 15, or -1 for the terminal's own.
    struct Cell {
        char32_t glyph = U' ';
        int foreground = -1, background = -1;
    };

    VirtualTerminal(int columns, int rows);
    ~VirtualTerminal();

    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void feed(std::string_view bytes);
    Cell cell(int x, int y) const;
    int cursorX() const;
    int cursorY() const;
    // The colours that text written now would take.
    Cell pen() const;

private:
    struct Deleter {
        void operator()(VTerm* vt) const;
    };
    std::unique_ptr<VTerm, Deleter> vterm;
    VTermScreen* screen = nullptr; // owned by vterm
};
