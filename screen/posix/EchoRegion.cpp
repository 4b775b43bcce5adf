#include "EchoRegion.h"

#include "ConsoleShared.h"
#include "TerminalHandback.h"
#include "TerminalPicture.h"
#include "screen/TableSize.h"

std::string EchoRegion::freeing() {
    return TerminalHandback::ofThisProcess().takeEchoConfined() ? "\x1b[r" : "";
}

std::string EchoRegion::confinement(int x, int y, bool fits, int bottom) {
    if (!inQuestion || !fits || y == TerminalPicture::nowhere || y > bottom || bottom < 1)
        return {};
    echoTop = y < bottom ? y : bottom - 1;
    TerminalHandback::ofThisProcess().echoConfined();
    const int column = x < table::columns ? x : table::columns - 1;
    return "\x1b[" + std::to_string(echoTop + 1) + ";" + std::to_string(bottom + 1) + "r\x1b[" +
           std::to_string(y + 1) + ";" + std::to_string(column + 1) + "H";
}

bool EchoRegion::confined() const {
    return TerminalHandback::ofThisProcess().isEchoConfined();
}
