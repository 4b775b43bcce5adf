#pragma once

// Whether a screen reader reads what is written to the output: on Linux, the console's own
// (Speakup), loaded into the kernel, which reads the virtual consoles alone. A screen reader of a
// desktop reads a terminal window's text without the program's knowing.
bool screenReaderOn(int outputFd);
