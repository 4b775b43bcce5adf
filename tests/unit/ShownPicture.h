#pragma once

#include "TerminalPicture.h"
#include "tests/unit/VirtualTerminal.h"

#include <string>

// Whether an emulated terminal shows a picture as a person would see it: every cell of it, all
// blanks alike whatever their glyph, nothing beyond it on a wider terminal, the cursor where the
// picture leaves it, and the colours that typed text would be echoed in. The first difference,
// told for a failure message; empty when the terminal shows the picture.
std::string firstDifference(const VirtualTerminal& terminal, const TerminalPicture& picture,
                            int terminalColumns);
