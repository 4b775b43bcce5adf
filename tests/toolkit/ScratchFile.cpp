/*
 * Creates an empty, uniquely named file, keeps only its name, and reopens it by that name for each
 * read.
 */
#include "tests/toolkit/ScratchFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

ScratchFile::ScratchFile(const std::string& start) {
    path = (std::filesystem::temp_directory_path() / (start + "-XXXXXX")).string();
    // mkstemp replaces the X's inside path itself, so path then holds the real name.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("cannot make " + path);
    ::close(fd);
}

ScratchFile::~ScratchFile() {
    std::remove(path.c_str());
}

std::string ScratchFile::contents() const {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
