#include "world/NameLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

void sortLabels(std::vector<NameLabel>& labels) {
    std::stable_sort(labels.begin(), labels.end(), [](const NameLabel& a, const NameLabel& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.priority < 3) return a.y > b.y;
        return a.distance < b.distance;
    });
}

bool placeLabelBox(Rect& box, int32_t priority, bool below, const std::vector<Rect>& placed) {
    const int32_t passes = priority < 3 ? labelPassesHigh : labelPassesLow;
    for (int32_t pass = 0; pass < passes; ++pass) {
        bool hit = false;
        for (const Rect& r : placed) {
            if (!rectsMeet(box, r)) continue;
            hit = true;
            box.y = below ? r.y + r.h + 2 : r.y - box.h - 2;
        }
        if (!hit) return true;
    }
    if (priority < 3) return true;  // the own, the target and other players are never dropped
    return std::none_of(placed.begin(), placed.end(), [&](const Rect& r) { return rectsMeet(box, r); });
}

int32_t leadingNumber(const std::string& text) {
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(v);
}

uint32_t floorItemColour(const std::string& text, bool isTarget, const std::function<int32_t(int32_t)>& wearOf) {
    const int32_t id = leadingNumber(text);
    int32_t grade = 0;
    if (const size_t colon = text.find(':'); colon != std::string::npos) grade = leadingNumber(text.substr(colon + 1));
    int32_t r = 255, g = 255, b = 255;
    auto set = [&](int32_t nr, int32_t ng, int32_t nb) { r = nr, g = ng, b = nb; };
    switch (grade) {
    case 1: case 8: case 10: set(255, 90, 255); break;
    case 2: case 11: set(120, 120, 255); break;
    case 3: case 12: set(255, 255, 0); break;
    case 4: set(255, 255, 180); break;
    case 5: set(0, 220, 0); break;
    case 9: set(0, 255, 246); break;
    case 0: {
        const int32_t wear = wearOf ? wearOf(id) : 0;
        if (wear == 23 || wear == 24 || id == 983 || id == 1004 || (id >= 1157 && id <= 1181))
            set(255, 255, 0);
        else if ((wear >= 152 && wear <= 154) || wear == 156 || id == 847 || id == 848)
            set(120, 120, 255);
        break;
    }
    default: break;
    }
    if (!isTarget) {
        r = std::max(r - 20, 0);
        g = std::max(g - 20, 0);
        b = std::max(b - 20, 0);
    }
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | 0xFF000000u;
}

std::string moneyAmountText(const std::string& label) { return label.size() >= 2 ? label.substr(2) : std::string(); }

std::string moneyPicture(const std::string& label) {
    const int32_t amount = leadingNumber(moneyAmountText(label));
    const int32_t n = amount < 1000 ? 0 : amount < 10000 ? 1 : 2;
    return "items/money" + std::to_string(n) + ".png";
}

Rect chatBubbleRect(int32_t widest, int32_t lineCount, int32_t anchorX) {
    const int32_t n = std::max(lineCount, 1);
    const float height = static_cast<float>(n * 18 + 8) / 0.5810397f;
    const float s = height / bubbleDesignH;
    const float extra = std::max(0.0f, static_cast<float>(widest) + 10 - 380 * s);
    Rect r;
    r.x = static_cast<int32_t>(std::lround(static_cast<float>(anchorX) - (extra + 355 * s)));
    r.y = 0;
    r.w = static_cast<int32_t>(std::lround(extra + bubbleDesignW * s));
    r.h = static_cast<int32_t>(std::lround(height));
    return r;
}

}  // namespace kovrane
