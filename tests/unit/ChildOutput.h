#pragma once

// Runs work against the real terminal console in a child process, so that every test starts from
// a console that has just been made, and returns what reached the child's standard output.

#include <functional>
#include <string>
#include <vector>

struct ChildOutput {
    // The first write: what the console sends before anything is painted.
    std::string startUp;
    // Every later write, one string each: standard output is a sequenced-packet socket, which keeps
    // the bounds of each write.
    std::vector<std::string> writes;
    bool exitedCleanly = false;
};

// The console's pending output is sent once before the work and once after it.
ChildOutput runInChild(const std::function<void()>& work);
