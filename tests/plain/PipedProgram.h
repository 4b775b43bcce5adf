#pragma once

#include <string>
#include <utility>
#include <vector>

// A program run with its standard input, output and error all pipes: the input is written whole
// and closed, and the output and errors are read until the program closes them. The input is
// written before anything is read, so it is to stay within a pipe's capacity (64 KiB).
struct PipedRun {
    std::string out, errors;
    int status = -1; // as waitpid gives it
};

PipedRun runPiped(const std::vector<std::string>& argv, const std::string& input,
                  const std::vector<std::pair<std::string, std::string>>& environment = {});
