#pragma once
// temporary until the ticker and centre notices land: their queued text.

#include <string>

namespace kovrane {

struct TimedText {
    std::string text;
    float start = 0;
    float shown = -1;
};

}  // namespace kovrane
