#pragma once

#include <cstddef>
#include <string_view>

// Sends the bytes to the descriptor across partial writes, interrupted calls and an output left
// non-blocking by another program, for as long as goOn says so (nullptr: to the end). A write
// that fails otherwise is passed to fail, which ends the program. How many bytes went.
std::size_t writeAllWhile(int fd, std::string_view bytes, bool (*goOn)(int mark), int mark,
                          void (*fail)(int error));
