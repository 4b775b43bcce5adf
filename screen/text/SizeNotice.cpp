#include "SizeNotice.h"

#include "ConsoleShared.h"
#include "screen/TableSize.h"

#include <cstddef>

namespace {

constexpr int tableColumns = table::columns, tableRows = table::shownRows;
constexpr const char* times = "\xC3\x97"; // U+00D7 in UTF-8

std::vector<std::string> wrapped(const std::string& text, int width) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!lines.back().empty() && widthOf(lines.back()) + 1 + widthOf(word) > width)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

std::string size(int columns, int rows) {
    return std::to_string(columns) + " " + times + " " + std::to_string(rows);
}

int centred(int width, int within) {
    return width < within ? (within - width) / 2 : 0;
}

// The first characters of UTF-8 text, as many as the columns hold.
std::string cutTo(const std::string& text, int columns) {
    std::size_t end = 0;
    for (int taken = 0; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && taken++ == columns)
            break;
    }
    return text.substr(0, end);
}

} // namespace

std::vector<NoticeLine> sizeNotice(const std::string& program, int columns, int rows) {
    const std::string sentence = program + " needs a terminal of " + size(tableColumns, tableRows) +
                                 "; this one is " + size(columns, rows) + ".";
    std::vector<std::string> texts = wrapped(sentence, columns);
    // What a line or a row more would show goes over the last column or below the last row,
    // where a terminal prints it over what stands there: it is left out.
    if (rows >= 0 && texts.size() > static_cast<std::size_t>(rows))
        texts.resize(static_cast<std::size_t>(rows));
    const int top = centred(static_cast<int>(texts.size()), rows);
    std::vector<NoticeLine> lines;
    for (const std::string& whole : texts) {
        const std::string text = cutTo(whole, columns);
        lines.push_back(
            {centred(widthOf(text), columns), top + static_cast<int>(lines.size()), text});
    }
    return lines;
}

// Characters, not bytes: the bytes that continue a UTF-8 sequence take no column.
int widthOf(const std::string& text) {
    int width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}
