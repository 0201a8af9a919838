#pragma once
#include <cstdint>

namespace kovrane {

// The psionics window: a teacher's learn list or the own list, each with its selection.
struct PsionicWindowState {
    bool learnOpen = false;
    int32_t learnSelection = -1;
    bool ownOpen = false;
    int32_t ownSelection = -1;
};

}  // namespace kovrane
