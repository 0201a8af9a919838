#pragma once
#include <string>

namespace kovrane {

// One of the nine classic feature windows drawn from a single picture.
struct ClassicWindow {
    std::string picture;
    int x = 0, y = 0, w = 0, h = 0;
    bool open = false;
    float scale = 1.0f;
};

}  // namespace kovrane
