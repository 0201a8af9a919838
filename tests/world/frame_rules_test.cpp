// Rules of the world frame as tables: the look-ahead filter, the ring's size,
// label order and placement, floor item colours, money names and bubble rectangles.
#include "items/ItemGrade.h"
#include "world/FrameRules.h"
#include "world/NameLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kovrane {
namespace {

TEST(LookAheadFilter, BlendsOnlyShortSteadyFrames) {
    struct Case {
        const char* what;
        uint32_t dtMs;
        float dx;
        float wantVx;
    } cases[] = {
        {"0.1 s and 0.3 units: a quarter of the way to 3 units/s", 100, 0.3f, 1.0f + 0.25f * (3.0f - 1.0f)},
        {"a pause of 0.6 s leaves it", 600, 0.3f, 1.0f},
        {"exactly 0.5 s leaves it", 500, 0.3f, 1.0f},
        {"a jump of 5 units leaves it", 100, 5.0f, 1.0f},
        {"the same tick leaves it", 0, 0.3f, 1.0f},
        {"0.4 s: k is capped at 1", 400, 0.8f, 2.0f},
    };
    for (const Case& c : cases) {
        LookAhead f;
        f.vx = 1;
        f.lastX = 10;
        f.lastY = -4;
        f.lastTicks = 5000;
        stepLookAhead(f, 10 + c.dx, -4, 5000 + c.dtMs);
        EXPECT_NEAR(f.vx, c.wantVx, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(f.vy, 0) << c.what;
        EXPECT_FLOAT_EQ(f.lastX, 10 + c.dx) << c.what << ": the position is kept for the next frame";
        EXPECT_EQ(f.lastTicks, 5000 + c.dtMs) << c.what;
    }
    // The first frame only stores.
    LookAhead first;
    stepLookAhead(first, 3, 3, 100);
    EXPECT_FLOAT_EQ(first.vx, 0);
    EXPECT_EQ(first.lastTicks, 100u);
}

TEST(TargetRing, WidthFollowsTheFigureWithinBounds) {
    EXPECT_FLOAT_EQ(targetRingWidth(200), 152);
    EXPECT_FLOAT_EQ(targetRingWidth(40), 64);
    EXPECT_FLOAT_EQ(targetRingWidth(100), 95);
}

TEST(AppearanceTint, TopFourBits) {
    const std::map<uint32_t, int32_t> cases = {
        {0x00000000u, 0}, {0x5FFFFFFFu, 0}, {0x60000000u, 1}, {0xB0000000u, 6}, {0xC0000000u, 0}, {0xF0000000u, 0}};
    for (auto [code, tint] : cases) EXPECT_EQ(appearanceTint(code), tint) << std::hex << code;
}

NameLabel label(int32_t priority, int32_t y, float distance, int32_t id) {
    NameLabel l;
    l.priority = priority;
    l.y = y;
    l.distance = distance;
    l.entityId = id;
    return l;
}

TEST(NameLabelOrder, PriorityThenScreenOrDistance) {
    std::vector<NameLabel> labels = {label(4, 0, 9, 1), label(2, 100, 0, 2), label(0, 50, 0, 3), label(4, 0, 2, 4),
                                     label(2, 300, 0, 5), label(3, 0, 5, 6), label(5, 0, 1, 7), label(4, 0, 2, 8)};
    sortLabels(labels);
    std::vector<int32_t> order;
    for (const NameLabel& l : labels) order.push_back(l.entityId);
    // Own first; players lower on the screen first; monsters nearer first, equal ones as they came.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 5, 2, 6, 4, 8, 1, 7}));
}

TEST(NameLabelPlacement, CrowdedLowLabelsAreDroppedTheOwnNever) {
    const Rect first{100, 100, 60, 20};
    // A monster label on top of a placed one moves above it and fits.
    std::vector<Rect> placed = {first};
    Rect box = first;
    EXPECT_TRUE(placeLabelBox(box, 4, false, placed));
    EXPECT_EQ(box.y, 100 - 20 - 2);
    // In a tall stack (the upper labels placed first, so each pass climbs one) a monster
    // label gets three moves and is then dropped; three levels up it fits.
    placed.clear();
    for (int i = 2; i >= 0; --i) placed.push_back({100, 100 - 22 * i, 60, 20});
    box = first;
    EXPECT_TRUE(placeLabelBox(box, 3, false, placed));
    EXPECT_EQ(box.y, 100 - 22 * 3);
    placed.clear();
    for (int i = 5; i >= 0; --i) placed.push_back({100, 100 - 22 * i, 60, 20});
    box = first;
    EXPECT_FALSE(placeLabelBox(box, 3, false, placed));
    box = first;
    EXPECT_FALSE(placeLabelBox(box, 5, true, {{100, 166, 60, 20}, {100, 144, 60, 20}, {100, 122, 60, 20}, first}));
    // The own label is placed however crowded, after its eight passes.
    placed.clear();
    for (int i = 19; i >= 0; --i) placed.push_back({100, 100 - 22 * i, 60, 20});
    box = first;
    EXPECT_TRUE(placeLabelBox(box, 0, false, placed));
    box = first;
    EXPECT_TRUE(placeLabelBox(box, 2, false, placed));
    // A floor item label moves below what it meets.
    box = {110, 110, 40, 16};
    EXPECT_TRUE(placeLabelBox(box, 5, true, {first}));
    EXPECT_EQ(box.y, 122);
    // Touching edges do not meet.
    box = {160, 100, 10, 10};
    EXPECT_TRUE(placeLabelBox(box, 4, false, {first}));
    EXPECT_EQ(box.y, 100);
}

// The placement as it was before the screen cells: every placed box looked at on every pass.
bool placeLabelBoxByScan(Rect& box, int32_t priority, bool below, const std::vector<Rect>& placed, uint64_t& looks) {
    const int32_t passes = priority < 3 ? labelPassesHigh : labelPassesLow;
    for (int32_t pass = 0; pass < passes; ++pass) {
        bool hit = false;
        looks += placed.size();
        for (const Rect& r : placed) {
            if (!rectsMeet(box, r)) continue;
            hit = true;
            box.y = below ? r.y + r.h + 2 : r.y - box.h - 2;
        }
        if (!hit) return true;
    }
    if (priority < 3) return true;
    looks += placed.size();
    for (const Rect& r : placed)
        if (rectsMeet(box, r)) return false;
    return true;
}

struct LabelInput {
    Rect box;
    int32_t priority;
    bool below;
};

// A made-up scene of 2,000 labels: "spread" over the screen as the crowd mode makes, or "pile" on
// one spot, so that the players' labels climb far above the screen. Some boxes lie far off the
// screen on every side (also beyond the cells' grid), some have no or a negative width or height,
// and some are copies of the box before them.
std::vector<LabelInput> labelScene(bool pile, uint32_t seed) {
    auto draw = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % n);
    };
    std::vector<LabelInput> inputs;
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t kind = draw(20);
        LabelInput in{{480 - 450 + draw(900), 320 - 260 + draw(520), 24 + draw(60), 14 + draw(30)}, 2, false};
        if (pile) in.box = {480 - 40 + draw(80), 320 - 20 + draw(40), 24 + draw(60), 14 + draw(30)};
        const int32_t far = (draw(2) ? 1 : -1) * (3000 + draw(2000000));
        if (kind == 0) in.box.x += far;
        if (kind == 1) in.box.y += far;
        if (kind == 2) in.box.w = 0;
        if (kind == 3) in.box.h = 0;
        if (kind == 4) in.box.w = -in.box.w;
        if (kind == 5) in.box.h = -in.box.h;
        if (kind == 6 && !inputs.empty()) in.box = inputs.back().box;
        in.priority = kind < 10 ? 2 : kind < 14 ? 3 : kind < 18 ? 4 : 5;
        in.below = in.priority == 5;
        inputs.push_back(in);
    }
    inputs[0].priority = 0;
    inputs[1].priority = 1;
    return inputs;
}

// The cells place every box of a scene exactly where the scan did, drop the same ones, and look
// at far fewer boxes; without cells the same function scans, with the same answers.
TEST(NameLabelPlacement, ScreenCellsPlaceACrowdExactlyAsTheScanDid) {
    for (const bool pile : {false, true}) {
        SCOPED_TRACE(pile ? "pile" : "spread");
        const std::vector<LabelInput> inputs = labelScene(pile, pile ? 7 : 46);
        std::vector<Rect> byScan, byCells;
        std::vector<bool> keptByScan, keptByCells;
        LabelCells cells;
        cells.reset(960, 640);
        uint64_t scanLooks = 0;
        int32_t highest = 0;
        for (const LabelInput& in : inputs) {
            Rect a = in.box, b = in.box;
            const bool keepA = placeLabelBoxByScan(a, in.priority, in.below, byScan, scanLooks);
            const bool keepB = placeLabelBox(b, in.priority, in.below, byCells, &cells);
            keptByScan.push_back(keepA);
            keptByCells.push_back(keepB);
            ASSERT_EQ(keepA, keepB) << "label " << keptByScan.size() - 1;
            ASSERT_EQ(a, b) << "label " << keptByScan.size() - 1;
            if (keepA) byScan.push_back(a);
            if (keepB) {
                cells.add(b, static_cast<int32_t>(byCells.size()));
                byCells.push_back(b);
            }
            if (keepA && in.box.y > -3000) highest = std::min(highest, a.y);
        }
        ASSERT_EQ(byScan, byCells);
        // The scene is crowded: labels were moved and dropped.
        EXPECT_GT(std::count(keptByScan.begin(), keptByScan.end(), false), 100);
        // The pile climbs screens high, and the cells still look at a small part of the placed boxes.
        if (pile) {
            EXPECT_LT(highest, -10 * 640);
        }
        EXPECT_LT(cells.looks * 4, scanLooks) << "the cells look at a small part of the placed boxes";
        std::vector<Rect> plain;
        for (const LabelInput& in : inputs) {
            Rect box = in.box;
            if (placeLabelBox(box, in.priority, in.below, plain)) plain.push_back(box);
        }
        EXPECT_EQ(plain, byScan);
    }
}

// Straight questions to the cells over a scene's boxes as they stand (many meeting one another):
// the first box at or after any start, also a start on a box that meets and one past the end.
TEST(NameLabelPlacement, ScreenCellsAnswerTheFirstMeetingBoxAsAScan) {
    const std::vector<LabelInput> inputs = labelScene(true, 11);
    std::vector<Rect> placed;
    LabelCells cells;
    cells.reset(960, 640);
    for (const LabelInput& in : inputs) {
        cells.add(in.box, static_cast<int32_t>(placed.size()));
        placed.push_back(in.box);
    }
    auto scan = [&](const Rect& r, size_t from) {
        for (size_t i = from; i < placed.size(); ++i)
            if (rectsMeet(r, placed[i])) return static_cast<int32_t>(i);
        return -1;
    };
    int32_t found = 0;
    for (size_t q = 0; q < placed.size(); q += 7) {
        const Rect& r = inputs[(q * 13) % inputs.size()].box;
        for (const size_t from : {size_t{0}, q, q + 1, placed.size() - 1, placed.size()}) {
            const int32_t want = scan(r, from);
            ASSERT_EQ(cells.firstMeeting(placed, r, from), want) << "box " << q << " from " << from;
            found += want >= 0;
        }
        const int32_t at = scan(r, q);
        if (at >= 0) {
            EXPECT_EQ(cells.firstMeeting(placed, r, static_cast<size_t>(at)), at);
        }
    }
    EXPECT_GT(found, 500);
}

TEST(FloorItemColour, ByGradeOrByItem) {
    std::map<int32_t, int32_t> wear = {{10, 23}, {11, 153}, {12, 7}};
    auto wearOf = [&](int32_t id) { return wear.count(id) ? wear[id] : 0; };
    auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | b << 16 | 0xFF000000u; };
    struct Case {
        const char* text;
        bool target;
        uint32_t want;
    } cases[] = {
        {"12:3", false, rgb(235, 235, 0)}, {"12:3", true, rgb(255, 255, 0)}, {"12:1", true, rgb(255, 90, 255)},
        {"12:10", true, rgb(255, 90, 255)}, {"12:2", true, rgb(120, 120, 255)}, {"12:4", true, rgb(255, 255, 180)},
        {"12:5", false, rgb(0, 200, 0)},    {"12:9", true, rgb(0, 255, 246)},   {"12:7", true, rgb(255, 255, 255)},
        {"10", true, rgb(255, 255, 0)},     {"983", true, rgb(255, 255, 0)},    {"1170:", true, rgb(255, 255, 0)},
        {"11", true, rgb(120, 120, 255)},   {"848:0", true, rgb(120, 120, 255)}, {"12", false, rgb(235, 235, 235)},
        {"", false, rgb(235, 235, 235)},    {"x:", true, rgb(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(floorItemColour(c.text, c.target, wearOf), c.want) << c.text;
}

// The floor labels take the item grade colours, but for their own grade 5 and for 14 and 15, which stay white.
TEST(FloorItemColour, ItemGradeColoursSaveGradesFiveFourteenAndFifteen) {
    auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | b << 16 | 0xFF000000u; };
    const std::map<int32_t, uint32_t> own = {{5, rgb(0, 220, 0)}, {14, rgb(255, 255, 255)}, {15, rgb(255, 255, 255)}};
    for (int32_t grade = -1; grade <= 17; ++grade) {
        if (grade == 0) continue;  // by the item, above
        const uint32_t want = own.count(grade) ? own.at(grade) : itemGradeColor(grade);
        EXPECT_EQ(floorItemColour("12:" + std::to_string(grade), true, nullptr), want) << grade;
    }
    EXPECT_EQ(floorItemColour("12:8", true, nullptr), rgb(255, 90, 255));
    EXPECT_EQ(floorItemColour("12:11", false, nullptr), rgb(100, 100, 235));
    EXPECT_EQ(floorItemColour("12:14", false, nullptr), rgb(235, 235, 235));
}

TEST(MoneyName, ShortNamesNeitherThrowNorOverread) {
    EXPECT_EQ(moneyAmountText("$$1500"), "1500");
    EXPECT_EQ(moneyAmountText("$"), "");
    EXPECT_EQ(moneyAmountText(""), "");
    EXPECT_EQ(moneyAmountText("ab"), "");
    EXPECT_EQ(moneyPicture("$$1500"), "items/money1.png");
    EXPECT_EQ(moneyPicture("$$999"), "items/money0.png");
    EXPECT_EQ(moneyPicture("$$10000"), "items/money2.png");
    EXPECT_EQ(moneyPicture("$$99999999999999999"), "items/money2.png");
    EXPECT_EQ(moneyPicture("$"), "items/money0.png");
}

TEST(ChatBubbleRect, HeightByLinesWidthByTheWidestLine) {
    // One line: height 26 / 0.5810397 = 44.75; s = 0.13685.
    Rect one = chatBubbleRect(30, 1, 500);
    EXPECT_EQ(one.h, 45);
    EXPECT_EQ(one.w, 72);                 // 526 s, no extra
    EXPECT_EQ(one.x, 500 - 49);           // tail 355 s left of the anchor
    EXPECT_EQ(chatBubbleRect(30, 0, 500), one) << "no line counts as one";
    Rect two = chatBubbleRect(30, 2, 500);
    EXPECT_EQ(two.h, 76);
    // A wide line widens the middle: extra = 170 + 10 - 380 s.
    const float s = (44.0f / 0.5810397f) / 327.0f;
    Rect wide = chatBubbleRect(170, 2, 500);
    EXPECT_EQ(wide.w, static_cast<int32_t>(std::lround(180 - 380 * s + 526 * s)));
    EXPECT_EQ(wide.x, static_cast<int32_t>(std::lround(500 - (180 - 380 * s + 355 * s))));
}

}  // namespace
}  // namespace kovrane
