#include "world/NameLabels.h"

#include "assets/Text.h"
#include "items/ItemGrade.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

void sortLabels(std::vector<NameLabel>& labels) {
    // The records hold strings and vectors: sort small keys, then move each record once.
    struct Key {
        int32_t priority, y;
        float distance;
        uint32_t index;
    };
    std::vector<Key> keys;
    keys.reserve(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        keys.push_back({labels[i].priority, labels[i].y, labels[i].distance, static_cast<uint32_t>(i)});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.priority < 3) return a.y > b.y;
        return a.distance < b.distance;
    });
    std::vector<NameLabel> sorted;
    sorted.reserve(labels.size());
    for (const Key& k : keys) sorted.push_back(std::move(labels[k.index]));
    labels = std::move(sorted);
}

namespace {

constexpr int32_t cellW = 64, cellH = 32;
// Rows for many screens above and below: labels pushed clear of a crowd climb far over the
// screen, and there they need cells of their own rather than one crowded border row.
constexpr int32_t tallCells = 1 << 16;

int32_t floorDiv(int64_t v, int32_t d) {
    return static_cast<int32_t>(v >= 0 ? v / d : -((-v + d - 1) / d));
}

}  // namespace

void LabelCells::reset(int32_t screenW, int32_t screenH) {
    screenW = std::clamp(screenW, 1, 1 << 14);
    screenH = std::clamp(screenH, 1, 1 << 14);
    const int32_t cols = floorDiv(3 * screenW - 1, cellW) + 1;
    const int32_t rows = std::max(floorDiv(3 * screenH - 1, cellH) + 1, tallCells / cols);
    originX_ = -screenW;
    originY_ = screenH / 2 - rows / 2 * cellH;
    if (cols != cols_ || rows != rows_) {
        cols_ = cols;
        rows_ = rows;
        cells_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), {});
    } else {
        for (int32_t c : used_) cells_[static_cast<size_t>(c)].clear();
    }
    used_.clear();
    looks = 0;
}

// The cells of the closed span from the lower to the higher edge on each axis: two boxes that meet
// always share a cell (also boxes of no or negative size), and clamping keeps that.
LabelCells::Span LabelCells::spanOf(const Rect& r) const {
    const int64_t x0 = std::min<int64_t>(r.x, int64_t{r.x} + r.w), x1 = std::max<int64_t>(r.x, int64_t{r.x} + r.w);
    const int64_t y0 = std::min<int64_t>(r.y, int64_t{r.y} + r.h), y1 = std::max<int64_t>(r.y, int64_t{r.y} + r.h);
    auto col = [&](int64_t x) { return std::clamp(floorDiv(x - originX_, cellW), 0, cols_ - 1); };
    auto row = [&](int64_t y) { return std::clamp(floorDiv(y - originY_, cellH), 0, rows_ - 1); };
    return {col(x0), col(x1), row(y0), row(y1)};
}

void LabelCells::add(const Rect& box, int32_t index) {
    if (cells_.empty()) return;
    const Span s = spanOf(box);
    for (int32_t c = s.c0; c <= s.c1; ++c)
        for (int32_t r = s.r0; r <= s.r1; ++r) {
            std::vector<int32_t>& cell = cells_[static_cast<size_t>(c * rows_ + r)];
            if (cell.empty()) used_.push_back(c * rows_ + r);
            cell.push_back(index);
        }
}

int32_t LabelCells::firstMeeting(const std::vector<Rect>& placed, const Rect& r, size_t from) const {
    if (cells_.empty()) return -1;
    const int32_t first = static_cast<int32_t>(std::min<size_t>(from, INT32_MAX));
    int32_t best = INT32_MAX;
    const Span s = spanOf(r);
    for (int32_t c = s.c0; c <= s.c1; ++c)
        for (int32_t row = s.r0; row <= s.r1; ++row) {
            const std::vector<int32_t>& cell = cells_[static_cast<size_t>(c * rows_ + row)];
            for (auto it = std::lower_bound(cell.begin(), cell.end(), first); it != cell.end() && *it < best; ++it) {
                ++looks;
                if (rectsMeet(r, placed[static_cast<size_t>(*it)])) {
                    best = *it;
                    break;
                }
            }
        }
    return best == INT32_MAX ? -1 : best;
}

bool placeLabelBox(Rect& box, int32_t priority, bool below, const std::vector<Rect>& placed, const LabelCells* cells) {
    // The first placed box at or after `from` that meets the box as it is now.
    auto next = [&](size_t from) -> int32_t {
        if (cells) return cells->firstMeeting(placed, box, from);
        for (size_t i = from; i < placed.size(); ++i)
            if (rectsMeet(box, placed[i])) return static_cast<int32_t>(i);
        return -1;
    };
    const int32_t passes = priority < 3 ? labelPassesHigh : labelPassesLow;
    for (int32_t pass = 0; pass < passes; ++pass) {
        // One pass goes down the list once; every box met moves this one, and the rest of the
        // list is looked at with the box where it is now.
        bool hit = false;
        for (int32_t i = next(0); i >= 0; i = next(static_cast<size_t>(i) + 1)) {
            hit = true;
            const Rect& r = placed[static_cast<size_t>(i)];
            box.y = below ? r.y + r.h + 2 : r.y - box.h - 2;
        }
        if (!hit) return true;
    }
    if (priority < 3) return true;  // the own, the target and other players are never dropped
    return next(0) < 0;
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
    // The item grade colours, except that on the floor grade 5 is a plain green and 14 and 15 stay white: the
    // auto-hunt reads an item's grade back from this colour and counts white as ungraded.
    const uint32_t graded = itemGradeColor(grade);
    int32_t r = graded & 0xFF, g = graded >> 8 & 0xFF, b = graded >> 16 & 0xFF;
    auto set = [&](int32_t nr, int32_t ng, int32_t nb) { r = nr, g = ng, b = nb; };
    switch (grade) {
    case 5: set(0, 220, 0); break;
    case 14: case 15: set(255, 255, 255); break;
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
    return packTextColor(r, g, b);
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
