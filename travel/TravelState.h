#pragma once
// Saved places and the rankings window state that the server's messages fill.

#include <cstdint>
#include <string>

namespace kovrane {

struct SavedPlace {
    int32_t index = 0;
    int32_t map = 0;
    std::string name;
};

struct RankingsState {
    bool available = false;  // from EventNotice 221
    bool open = false;
};

}  // namespace kovrane
