#pragma once
// temporary until the buff chip list lands: the chip record and the overflow list the frame draws.

#include <string>
#include <vector>

namespace kovrane {

struct BuffChip {
    std::string tooltip;
};

namespace hud {
extern std::vector<BuffChip> buffOverflow;
}  // namespace hud

}  // namespace kovrane
