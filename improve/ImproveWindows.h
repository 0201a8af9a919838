#pragma once
// State of the gacha window that the window manager and the back step read.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// One transformation of the gacha catalogue (the fields the HUD names it by).
struct TransformKind {
    int32_t id = 0;
    std::string nameKo, nameZh;
};

struct GachaState {
    uint8_t open = 0;
    int32_t currentTransform = 0;          // the transformation worn; 0 none
    std::vector<TransformKind> catalogue;  // every transformation, in server order
    std::vector<int32_t> results;  // the shown results; the back step empties them first
    bool secondPage = false;
};

}  // namespace kovrane
