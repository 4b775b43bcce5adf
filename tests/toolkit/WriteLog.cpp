#include "tests/toolkit/WriteLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <utility>

WriteLog::WriteLog() {
    // mkstemp replaces the six X's in place, so it needs a writable string, and the file's real
    // name is known only after the call.
    std::string name = (std::filesystem::temp_directory_path() / "askcards-writes-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("WriteLog: cannot make " + name);
    ::close(fd);
    path = name;
}

WriteLog::~WriteLog() {
    std::remove(path.c_str());
}

std::vector<std::pair<std::string, std::string>>
WriteLog::environment(const std::string& recorder) const {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // A sanitizer runtime insists on being loaded first unless told otherwise.
    std::string asanOptions = "verify_asan_link_order=0";
    // Options already set are kept: "a=1" becomes "a=1:verify_asan_link_order=0".
    if (asan != nullptr && *asan != '\0')
        asanOptions = std::string(asan) + ":" + asanOptions;
    return {{"LD_PRELOAD", recorder}, {"ASKCARDS_WRITE_LOG", path}, {"ASAN_OPTIONS", asanOptions}};
}

void WriteLog::readOn() {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only whole entries are taken; one still being written is read next time.
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = rest.find('\n', at);
        if (lineEnd == std::string::npos)
            break;
        if (rest.compare(at, 6, "modes ") == 0) {
            ++modeSettings;
            at = lineEnd + 1;
            continue;
        }
        if (rest.compare(at, 6, "write ") != 0)
            break;
        const std::size_t size = std::stoul(rest.substr(at + 6, lineEnd - at - 6));
        if (rest.size() < lineEnd + 1 + size + 1)
            break;
        entries.push_back(rest.substr(lineEnd + 1, size));
        at = lineEnd + 1 + size + 1;
    }
    offset += at;
}

std::vector<std::string> WriteLog::writes() {
    readOn();
    return entries;
}

int WriteLog::modesSet() {
    readOn();
    return modeSettings;
}

std::vector<std::string> WriteLog::withoutWidthProbe(std::vector<std::string> writes) {
    // At a line's start a box character, the request for the cursor's position, and maybe the
    // line blanked again.
    const std::string request = "\x1b[6n", blanked = "\r\x1b[K";
    for (std::string& bytes : writes) {
        const std::size_t at = bytes.find(request);
        if (at == std::string::npos)
            continue;
        const std::size_t lineStart = bytes.rfind('\r', at);
        const std::size_t start = lineStart == std::string::npos ? 0 : lineStart;
        std::size_t end = at + request.size();
        if (bytes.compare(end, blanked.size(), blanked) == 0)
            end += blanked.size();
        bytes.erase(start, end - start);
    }
    std::erase_if(writes, [](const std::string& bytes) { return bytes.empty(); });
    return writes;
}

std::vector<std::string> WriteLog::pictures(std::vector<std::string> writes) {
    writes = withoutWidthProbe(std::move(writes));
    std::erase_if(writes,
                  [](const std::string& bytes) { return bytes.find('\x1b') == std::string::npos; });
    return writes;
}

int WriteLog::printedCharacters(const std::string& bytes) {
    int count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            // A control sequence runs to its final byte, an operating system command (the
            // window's title) to its bell; other escapes are two bytes long.
            if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
                i += 2;
                // Stops on the final byte, and the outer ++i steps past it: in "\x1b[31mK" i goes
                // from 0 to 4, and only the K is counted.
                while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
                    ++i;
            } else if (i + 1 < bytes.size() && bytes[i + 1] == ']') {
                // Without a bell find() gives npos, which ++i would wrap to 0, starting the count
                // over; min() ends the loop instead.
                i = std::min(bytes.find('\a', i), bytes.size());
            } else if (i + 1 < bytes.size() && bytes[i + 1] == '(') {
                i += 2; // the choice of a character set names it in a third byte
            } else {
                ++i;
            }
        } else if (byte >= 0x20 && (byte & 0xC0) != 0x80) {
            // UTF-8 continuation bytes do not get here, so the three bytes of "│" count once.
            ++count;
        }
    }
    return count;
}
