#pragma once
#include <cstdint>

namespace kovrane {

// Items used on a target (the enhancement stones and their kin).
inline bool itemNeedsTarget(int32_t id) {
    return (id >= 845 && id <= 848) || id == 861 || id == 1012 || id == 1013 || id == 1144;
}

}  // namespace kovrane
