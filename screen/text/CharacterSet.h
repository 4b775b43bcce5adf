#pragma once

#include <string>
#include <string_view>

// Whether a console's character set can show the table's box and suit characters, or only
// printable ASCII.

// For the character set of the locale (the name nl_langinfo(CODESET) gives), given the name of
// the C locale's own: UTF-8 shows the glyphs; the C locale's (taken when no locale is set, or
// LANG=C) says nothing of the terminal, which is then taken to show UTF-8, as nearly all do; any
// other set (ISO-8859-1, say) shows only ASCII.
bool codesetShowsGlyphs(std::string_view codeset, std::string_view plainCodeset);

// The Windows console output code pages whose fonts draw the box characters two cells wide: the
// East Asian ones (932 Japanese, 936 simplified Chinese, 949 Korean, 950 traditional Chinese).
bool isWideGlyphCodePage(unsigned codePage);

// UTF-8 text in printable ASCII, for a console that shows nothing else: the multiplication sign
// becomes 'x', the dashes '-', and every other character outside ASCII '?'.
std::string asciiText(std::string_view utf8);
