/*
 * Feeds bytes to libvterm and translates what it holds into plain glyphs and colour numbers.
 * Written bytes change the emulator's state at once; cells are then read from its screen layer,
 * while cursor and pen come from the state layer beneath. Both layers belong to the one VTerm,
 * which is freed with the object.
 */
#include "tests/unit/VirtualTerminal.h"

#include <vterm.h>

void VirtualTerminal::Deleter::operator()(VTerm* vt) const {
    vterm_free(vt);
}

// libvterm takes rows before columns, the reverse of this constructor.
VirtualTerminal::VirtualTerminal(int columns, int rows) : vterm(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm.get(), 1);
    screen = vterm_obtain_screen(vterm.get());
    // The screen has to be reset before it is first used.
    vterm_screen_reset(screen, 1);
}

VirtualTerminal::~VirtualTerminal() = default;

void VirtualTerminal::feed(std::string_view bytes) {
    vterm_input_write(vterm.get(), bytes.data(), bytes.size());
}

namespace {

// libvterm reads a low colour number as given; the terminal's own colours it marks apart.
int colourNumber(const VTermColor& colour, bool isDefault) {
    // Direct RGB colours also give -1, as they have no number.
    if (isDefault || !VTERM_COLOR_IS_INDEXED(&colour))
        return -1;
    return colour.indexed.idx;
}

} // namespace

VirtualTerminal::Cell VirtualTerminal::cell(int x, int y) const {
    VTermScreenCell raw{};
    Cell cell;
    // A position outside the screen gives a default blank cell.
    if (!vterm_screen_get_cell(screen, VTermPos{y, x}, &raw))
        return cell;
    // An erased cell holds 0 and keeps the default blank.
    if (raw.chars[0] != 0)
        cell.glyph = static_cast<char32_t>(raw.chars[0]);
    cell.foreground = colourNumber(raw.fg, VTERM_COLOR_IS_DEFAULT_FG(&raw.fg));
    cell.background = colourNumber(raw.bg, VTERM_COLOR_IS_DEFAULT_BG(&raw.bg));
    return cell;
}

int VirtualTerminal::cursorX() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm.get()), &pos);
    return pos.col;
}

int VirtualTerminal::cursorY() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm.get()), &pos);
    return pos.row;
}

VirtualTerminal::Cell VirtualTerminal::pen() const {
    VTermState* state = vterm_obtain_state(vterm.get());
    VTermValue foreground{}, background{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    Cell pen;
    pen.foreground = colourNumber(foreground.color, VTERM_COLOR_IS_DEFAULT_FG(&foreground.color));
    pen.background = colourNumber(background.color, VTERM_COLOR_IS_DEFAULT_BG(&background.color));
    return pen;
}
