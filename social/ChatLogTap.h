#pragma once
#include <cstdint>

namespace kovrane {

// One tap box of the chat log's last frame. It names its line by the line's serial: the history's
// cap can free a line and reuse its storage between a draw and the next tap.
struct ChatLogTap {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint64_t serial = 0;
    uint8_t isReportLink = 0;  // the report link under a shown source text, not a row of the line
};

}  // namespace kovrane
