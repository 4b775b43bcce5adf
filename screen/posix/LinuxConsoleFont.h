#pragma once

// The Linux console draws only what its font holds; the usual Latin fonts hold the diamond but
// not the other suits, and show their stand-in for every one of them.
//
// Whether the terminal on the descriptor is a Linux virtual console: only a virtual console has a
// keyboard type to tell, a terminal window or a serial line has none. False on other systems.
bool isVirtualConsole(int fd);

// Whether the terminal on the descriptor is a Linux virtual console whose font lacks any of the
// four suits; false for every other terminal.
bool consoleFontLacksSuits(int fd);
