#pragma once

#include <string>

// A file in the temporary directory, named from the given start, removed when done with.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& start);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& name() const { return path; }
    std::string contents() const;

private:
    std::string path;
};
