#pragma once
// Name labels over the world as plain data: the label record, its order, the
// overlap placement of its box, the floor item colour rule and the chat bubble's
// rectangle. The drawing is Game::drawNameLabels (world/NameLabels.cpp).

#include "ui/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

struct ChatBubble;

struct LabelRow {
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;
};

// One labelled entity of one frame.
struct NameLabel {
    std::string text;
    int32_t x = 0, y = 0;  // anchor: horizontal centre and the name's top before placement
    int32_t size = 15;
    uint32_t colour = 0xFFFFFFFFu;  // red in the lowest byte
    int32_t hp = 0, maxHp = 0;
    bool showBar = false;
    std::vector<LabelRow> rows;  // above the name (the guild row)
    bool below = false;          // floor items move down past a placed label
    int32_t priority = 2;        // 0 own, 1 target, 2 others, 3 monster with bar, 4 without, 5 floor item
    float distance = 0;          // world units from the own character
    bool lock = false;
    int32_t mark = 0;
    float pkBar = -1;
    ChatBubble* bubble = nullptr;
    int32_t entityId = 0;
};

// Priority first; below 3 the lower label on the screen first, from 3 on the nearer one. Stable.
void sortLabels(std::vector<NameLabel>& labels);

inline bool rectsMeet(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Passes a label's box gets before it is placed anyway (priorities below 3) or dropped.
inline constexpr int32_t labelPassesHigh = 8, labelPassesLow = 3;

// An index of placed label boxes by screen cells, so a box is checked only against those near it.
// The grid reaches many screens above and below, where labels pushed clear of a crowd climb;
// boxes beyond it fall into its border cells. The answers are the same as a scan of the list.
class LabelCells {
public:
    // An empty grid over a screen of that size (one screen more on the left and right).
    void reset(int32_t screenW, int32_t screenH);
    // The box placed[index]; boxes are added in the list's order.
    void add(const Rect& box, int32_t index);
    // The first of placed[from..] that meets r, -1 for none.
    int32_t firstMeeting(const std::vector<Rect>& placed, const Rect& r, size_t from) const;
    // Boxes looked at by firstMeeting since the last reset (the frame's placement work).
    mutable uint64_t looks = 0;

private:
    struct Span {
        int32_t c0, c1, r0, r1;
    };
    Span spanOf(const Rect& r) const;
    int32_t originX_ = 0, originY_ = 0, cols_ = 0, rows_ = 0;
    std::vector<std::vector<int32_t>> cells_;  // ascending indices into the placed list
    std::vector<int32_t> used_;                // the cells that are not empty
};

// Moves the box clear of the placed rectangles: up to 2 pixels above each one it meets
// (floor items down to 2 pixels under it). False when a label of priority 3 or more still
// meets one after its passes: it is dropped. The caller adds a placed box to the list (and
// to the cells when it gives them).
bool placeLabelBox(Rect& box, int32_t priority, bool below, const std::vector<Rect>& placed,
                   const LabelCells* cells = nullptr);

// A floor item's label colour from its label text ("id" or "id:grade"); wearOf answers an
// item's "wear" value (0 when unknown). Items that are not the target are dimmed by 20.
uint32_t floorItemColour(const std::string& text, bool isTarget, const std::function<int32_t(int32_t)>& wearOf);
// The leading number of a label text (0 when there is none).
int32_t leadingNumber(const std::string& text);
// Money: the label text from its third byte on; empty when the text is shorter.
std::string moneyAmountText(const std::string& label);
// "items/money0.png" below 1000, 1 below 10000, else 2.
std::string moneyPicture(const std::string& label);

// The bubble picture's design: 526 x 327, text area 380 wide, tail 355 from the left.
inline constexpr float bubbleDesignW = 526, bubbleDesignH = 327;
inline constexpr int32_t bubbleLife = 6;  // seconds a line stays over its speaker
// The rectangle (x, 0, w, h) of a bubble whose widest line is that wide, over an anchor.
Rect chatBubbleRect(int32_t widest, int32_t lineCount, int32_t anchorX);

}  // namespace kovrane
