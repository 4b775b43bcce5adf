/*
 * Each helper gives the picture a buffer of the largest size a change can take, then cuts the
 * string to the byte count the picture reports back.
 */
#include "tests/unit/PictureBytes.h"

std::string painting(const TerminalPicture& picture, TerminalPicture::Width width) {
    std::string bytes(TerminalPicture::largestChange, '\0');
    bytes.resize(picture.paintInto(width, bytes.data(), bytes.size()));
    return bytes;
}

std::string changesFrom(const TerminalPicture& from, const TerminalPicture& to,
                        TerminalPicture::Width width) {
    std::string bytes(TerminalPicture::largestChange, '\0');
    bytes.resize(to.changesInto(from, width, bytes.data(), bytes.size()));
    return bytes;
}
