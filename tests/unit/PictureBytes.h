#pragma once

#include "TerminalPicture.h"

#include <string>

// The bytes that paint a picture, or that change what a terminal shows from one picture to
// another, as a string to compare or feed to an emulated terminal.
std::string painting(const TerminalPicture& picture, TerminalPicture::Width width);
std::string changesFrom(const TerminalPicture& from, const TerminalPicture& to,
                        TerminalPicture::Width width);
