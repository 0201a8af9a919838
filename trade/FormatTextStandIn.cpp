#include "trade/TradeTextsStandIn.h"

#include <cstdarg>
#include <cstdio>

namespace kovrane {

// Temporary: the exchange texts bring the real one, which also cuts on a character boundary.
std::string formatText(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace kovrane
