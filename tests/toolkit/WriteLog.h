#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The record that the write recorder (a library preloaded into a program) keeps of the program's
// writes to its terminal (or to standard output where that is no terminal): one entry per write
// call, with the bytes it wrote; and of how many times it set a terminal's modes.
class WriteLog {
public:
    // Makes a fresh, empty log file in the temporary directory; removes it when destroyed.
    WriteLog();
    ~WriteLog();

    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    // What the program's environment needs for its writes to be recorded here, given the path of
    // the recorder library.
    std::vector<std::pair<std::string, std::string>> environment(const std::string& recorder) const;

    // Every write recorded so far, in order.
    std::vector<std::string> writes();
    // How many times the modes of a terminal were set so far.
    int modesSet();

    // The writes without the program's question at start-up of how wide the terminal draws a
    // box character: a box character at a line's start, the request for the cursor's position,
    // and the line blanked again; a write of nothing else is left out.
    static std::vector<std::string> withoutWidthProbe(std::vector<std::string> writes);
    // The pictures among the writes: without the width probe, and without writes of text alone
    // (a typed character that needs nothing else sent).
    static std::vector<std::string> pictures(std::vector<std::string> writes);

    // The characters that bytes written to a terminal put into cells: everything but escape
    // sequences and line changes. A flush of the whole screen prints 80 x 24.
    static int printedCharacters(const std::string& bytes);

private:
    void readOn();

    std::string path;
    std::vector<std::string> entries;
    int modeSettings = 0;
    std::size_t offset = 0;
};
