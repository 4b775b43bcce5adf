#pragma once

#include <cstddef>

// The UTF-8 bytes of a character into out, which holds at least four: how many.
std::size_t encodeUtf8(char32_t character, char* out);
