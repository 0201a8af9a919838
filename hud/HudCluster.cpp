#include "hud/HudCluster.h"

#include "hud/HudLayout.h"
#include "hud/HudPcRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudSolverMath.h"
#include "hud/HudWidgets.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>

namespace kovrane::hud {

using namespace geom;

namespace {

// What a box or obstacle is, to tell the pairs that lie together by construction.
enum class Kind { attack, spare, skill, sys, sysLabel, lock, talk, talkLabel, quick, quickLabel, mail, stick, slot };

struct Box {
    Rect rect;
    Kind kind;
    bool round;     // a circle of diameter max(w, h) centred in rect
};

// Two round shapes meet when their circles overlap by more than a touch (the layout check's rule).
bool meet(const Box& a, const Box& b) {
    if (!(a.round && b.round)) return intersects(a.rect, b.rect);
    if (a.rect.w <= 0 || a.rect.h <= 0 || b.rect.w <= 0 || b.rect.h <= 0) return false;
    const float ra = std::max(a.rect.w, a.rect.h) * 0.5f, rb = std::max(b.rect.w, b.rect.h) * 0.5f;
    const float dx = (a.rect.x + a.rect.w * 0.5f) - (b.rect.x + b.rect.w * 0.5f);
    const float dy = (a.rect.y + a.rect.h * 0.5f) - (b.rect.y + b.rect.h * 0.5f);
    return (ra + rb) * (ra + rb) - 0.5f > dx * dx + dy * dy;
}

bool pairIs(const Box& a, const Box& b, Kind x, Kind y) {
    return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x);
}

// Pairs that lie together by construction, in the boxes and between boxes and obstacles alike:
// - the attack button with the two buttons riding its corners (spare weapon, lock), and those two
//   with each other (the lock's bottom edge overlaps the spare's top), also when met again among
//   the obstacles;
// - the riders with the quick-menu column and the system row: all hang on the safe right edge,
//   and the lock of the layout's own arrangement reaches up into the row's label line;
// - a label strip with its own button, and the talk button's label with the attack button;
// - the skill arc among itself (its step is less than a button at the first radius), with the
//   talk button and its label (on the attack button's top-left corner, inside the arc);
// - the system row among itself (its pitch is less than a tap box).
// What is left is a companion group meeting the attack button, another group or a piece outside
// the cluster, which is what the solver and the layout can change.
bool together(const Box& a, const Box& b) {
    const auto corner = [](const Box& x) {
        return x.kind == Kind::attack || x.kind == Kind::spare || x.kind == Kind::lock;
    };
    const auto rider = [](const Box& x) { return x.kind == Kind::spare || x.kind == Kind::lock; };
    const auto arc = [](const Box& x) {
        return x.kind == Kind::skill || x.kind == Kind::talk || x.kind == Kind::talkLabel;
    };
    const auto row = [](const Box& x) { return x.kind == Kind::sys || x.kind == Kind::sysLabel; };
    const auto column = [](const Box& x) { return x.kind == Kind::quick || x.kind == Kind::quickLabel; };
    if (corner(a) && corner(b)) return true;
    if ((rider(a) && (column(b) || row(b))) || (rider(b) && (column(a) || row(a)))) return true;
    if (pairIs(a, b, Kind::talkLabel, Kind::attack)) return true;
    if (arc(a) && arc(b)) return true;
    if (row(a) && row(b)) return true;
    return false;
}

struct ClusterEntry {
    bool valid = false;
    int64_t key = 0;
    int32_t height = 0;
    uint64_t hash = 0;
    Rect attack;
    HudCluster cluster;
};
ClusterEntry defaultsEntry, placedEntry;

struct UseEntry {
    bool valid = false;
    int64_t key = 0;
    int32_t height = 0;
    uint64_t hash = 0;
    bool answer = false;
};
UseEntry useEntry;

int64_t metricsKey() {
    return static_cast<int64_t>(ScreenMetrics::width) * 1000000000ll +
           static_cast<int64_t>(ScreenMetrics::safeLeft) * 1000000ll +
           static_cast<int64_t>(ScreenMetrics::safeRight) * 1000ll + nearest(ScreenMetrics::uiScale * 100.0f);
}

bool pieceShowsItsOwnRect(const char* id) {
    const HudPlacement& p = HudLayout::placement(HudLayout::profile(), HudLayout::pieceIndex(id));
    return p.moved && !p.gone;
}

// The touch default of the system row's part 0: one pitch left of system button 1.
Rect sysOrigin() {
    if (pcLayout) return pcSysRect(0);
    const HudCluster c = attackCluster(attackRect());
    const Rect s6 = c.slots[6], s7 = c.slots[7];
    return {2 * s6.x - s7.x, s6.y, s6.w, s6.h};
}


// The rects the cluster keeps clear of, each with what it is: the attack and spare-weapon buttons,
// the quick-menu column with its labels, the mail button, the stick and the quick slots.
std::vector<Box> clusterObstacles(Rect a) {
    std::vector<Box> out;
    auto add = [&out](Rect r, Kind kind, bool round) {
        if (shown(r)) out.push_back({r, kind, round});
    };
    add(growToTap(a), Kind::attack, true);
    add(growToTap(spareRect()), Kind::spare, true);
    for (int32_t j = 0; j < 4; ++j) {
        const Rect q = quickMenuSlotRect(j);
        add(growToTap(q), Kind::quick, false);
        if (shown(q)) add({q.x - 8, q.y + q.h, q.w + 8, 14}, Kind::quickLabel, false);
    }
    add(growToTap(mailButtonRect()), Kind::mail, false);
    add(growToTap(stickRect()), Kind::stick, true);
    for (int32_t j = 0; j < 6; ++j) add(growToTap(quickSlotRect(j)), Kind::slot, false);
    return out;
}

}  // namespace

Rect attackRect() {
    static const int32_t index = HudLayout::pieceIndex("attack");
    return HudLayout::place(index, defaultOf([] {
        return pcLayout ? pcAttackRect() : Rect{safeRightEdge() - 108, safeBottomEdge() - 152, 100, 100};
    }));
}

Rect spareRect() {
    const Rect a = attackRect();
    return {a.x + a.w - 30, a.y - 8, 34, 34};
}

Rect lockRect() {
    const Rect a = attackRect();
    if (pcLayout) return {a.x + a.w - 44, a.y - 58, 44, 44};
    return attackCluster(a).slots[11];
}

Rect skillSlotRect(int32_t i) {
    static const int32_t first = HudLayout::pieceIndex("skill0");
    const Rect def = defaultOf([i] {
        return pcLayout ? pcSkillRect(i) : attackCluster(attackRect()).slots[std::clamp(i, 0, 4)];
    });
    if (i < 0 || i > 4) return def;
    return HudLayout::place(first + i, def);
}

Rect skillButtonRect(int32_t i) {
    const int32_t n = std::clamp(i, 0, 4);
    static const char* const ids[5] = {"skill0", "skill1", "skill2", "skill3", "skill4"};
    if (!pieceShowsItsOwnRect(ids[n]) && useAttackCluster()) return attackCluster(attackRect()).slots[n];
    return skillSlotRect(n);
}

Rect sysDefaultRect(int32_t i) {
    return defaultOf([i] {
        if (pcLayout) return pcSysRect(i);
        const int32_t n = std::clamp(i, 0, 4);
        return n == 0 ? sysOrigin() : attackCluster(attackRect()).slots[n + 5];
    });
}

Rect sysSlotRect(int32_t i) {
    static const int32_t index = HudLayout::pieceIndex("sys");
    return HudLayout::placeInside(index, sysDefaultRect(i), defaultOf([] { return sysOrigin(); }));
}

Rect sysButtonRect(int32_t i) {
    const int32_t n = std::clamp(i, 0, 4);
    if (n >= 1 && n <= 3 && !pieceShowsItsOwnRect("sys") && useAttackCluster())
        return attackCluster(attackRect()).slots[n + 5];
    return sysSlotRect(n);
}

Rect talkSlotRect() {
    static const int32_t index = HudLayout::pieceIndex("talk");
    return HudLayout::place(index, defaultOf([] {
        return pcLayout ? pcTalkRect() : attackCluster(attackRect()).slots[10];
    }));
}

Rect talkButtonRect() {
    if (!pieceShowsItsOwnRect("talk") && useAttackCluster()) return attackCluster(attackRect()).slots[10];
    return talkSlotRect();
}

HudCluster arrangeCluster(Rect a, float sizeFactor, float radiusFactor) {
    HudCluster c;
    c.slots.fill(offscreenRect());
    const int32_t s = std::max(32, nearest(46 * sizeFactor));
    const int32_t m = std::max(26, nearest(34 * sizeFactor));
    const int32_t t = std::max(36, nearest(50 * sizeFactor));
    const int32_t l = std::max(32, nearest(44 * sizeFactor));
    c.skillSize = s;
    c.sysSize = m;
    c.talkSize = t;
    c.lockSize = l;

    // The skill arc: 108 degrees and on by 26.75, counter-clockwise from the right, y down.
    const int32_t cx = a.x + a.w / 2, cy = a.y + a.h / 2;
    const float radius = (static_cast<float>(std::max(a.w, a.h) / 2) + s * 0.5f + 12.0f) * radiusFactor;
    static const int32_t order[5] = {3, 1, 4, 0, 2};
    for (int32_t j = 0; j < 5; ++j) {
        const float angle = 1.8849556f + static_cast<float>(j) * 0.25f * 1.8675025f;
        const int32_t dx = nearest(std::cos(angle) * radius), dy = nearest(std::sin(angle) * radius);
        c.slots[order[j]] = {cx + dx - s / 2, cy - dy - s / 2, s, s};
    }

    // The system row, centred over the arc and kept off the screen's right edge.
    const int32_t gap = std::max(6, nearest(8 * sizeFactor));
    const int32_t rowWidth = 3 * m + 2 * gap;
    int32_t minX = 9999, maxRight = -9999, minY = 9999;
    for (int32_t j = 0; j < 5; ++j) {
        const Rect r = c.slots[j];
        minX = std::min(minX, r.x);
        maxRight = std::max(maxRight, r.x + r.w);
        minY = std::min(minY, r.y);
    }
    const int32_t rowTop = std::max(minY - m - 20, topInset() + 40);
    int32_t x0 = (minX + maxRight - rowWidth) / 2;
    if (x0 + rowWidth > safeRightEdge() - 4) x0 = safeRightEdge() - 4 - rowWidth;
    x0 = std::max(x0, safeLeftEdge());
    for (int32_t j = 0; j < 3; ++j) c.slots[6 + j] = {x0 + j * (m + gap), rowTop, m, m};

    c.slots[11] = {a.x + a.w - 2 * (l / 2), a.y - 6 - 2 * (l / 2), l, l};
    c.slots[10] = {a.x - t / 2 + 8, a.y - 2 * (t / 2) - 6, t, t};

    for (int32_t j = 0; j < 5; ++j) clampIntoSafeArea(c.slots[j], 0);
    for (int32_t j = 6; j < 9; ++j) clampIntoSafeArea(c.slots[j], 14);
    clampIntoSafeArea(c.slots[11], 0);
    clampIntoSafeArea(c.slots[10], 14);
    return c;
}

bool clusterCollides(const HudCluster& c, Rect a) {
    std::vector<Box> boxes;
    auto add = [&boxes](Rect r, Kind kind, bool round) {
        if (shown(r)) boxes.push_back({r, kind, round});
    };
    auto addLabelled = [&](Rect r, Kind kind, Kind label) {
        if (!shown(r)) return;
        add(growToTap(r), kind, true);
        add({r.x - 4, r.y + r.h, r.w + 8, 14}, label, false);
    };
    add(growToTap(a), Kind::attack, true);
    Rect spare{a.x + a.w - 30, a.y - 8, 34, 34};
    if (!pcLayout && tapSize() > 34) {
        const int32_t side = tapSize();
        spare = {spare.x - (side - 34) / 2, spare.y - (side - 34) / 2, side, side};
    }
    add(spare, Kind::spare, true);
    for (int32_t j = 0; j < 5; ++j) add(growToTap(c.slots[j]), Kind::skill, true);
    for (int32_t j = 6; j < 9; ++j) addLabelled(c.slots[j], Kind::sys, Kind::sysLabel);
    add(growToTap(c.slots[11]), Kind::lock, true);
    addLabelled(c.slots[10], Kind::talk, Kind::talkLabel);

    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box wide{grown(boxes[i].rect, 3), boxes[i].kind, boxes[i].round};
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (!together(boxes[i], boxes[j]) && meet(wide, boxes[j])) return true;
    }

    const std::vector<Box> obstacles = clusterObstacles(a);
    for (const Box& b : boxes) {
        const Box wide{grown(b.rect, 2), b.kind, b.round};
        for (const Box& o : obstacles)
            if (!together(b, o) && meet(wide, o)) return true;
    }
    return false;
}

HudCluster attackCluster(Rect a) {
    const bool defaults = HudLayout::defaultsDepth > 0;
    ClusterEntry& e = defaults ? defaultsEntry : placedEntry;
    const int64_t key = metricsKey();
    const uint64_t hash = defaults ? 0 : HudLayout::hash();
    if (e.valid && e.key == key && e.height == ScreenMetrics::height && e.hash == hash && e.attack == a)
        return e.cluster;
    e.valid = true;
    e.key = key;
    e.height = ScreenMetrics::height;
    e.hash = hash;
    e.attack = a;
    HudCluster c = arrangeCluster(a, 1.0f, 1.0f);
    if (clusterCollides(c, a)) {
        static const float sizes[] = {1.00f, 0.94f, 0.88f, 0.82f, 0.76f};
        static const float radii[] = {1.00f, 1.08f, 1.16f, 1.26f, 1.36f, 1.48f};
        bool found = false;
        for (float sa : sizes) {
            for (float rb : radii) {
                c = arrangeCluster(a, sa, rb);
                if (!clusterCollides(c, a)) {
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
    e.cluster = c;
    return c;
}

bool useAttackCluster() {
    if (pcLayout || HudLayout::defaultsDepth > 0) return false;
    const int64_t key = metricsKey();
    const uint64_t hash = HudLayout::hash();
    if (useEntry.valid && useEntry.key == key && useEntry.height == ScreenMetrics::height && useEntry.hash == hash)
        return useEntry.answer;
    useEntry.valid = true;
    useEntry.key = key;
    useEntry.height = ScreenMetrics::height;
    useEntry.hash = hash;
    const Rect a = attackRect();
    HudCluster c;
    c.slots.fill(offscreenRect());
    for (int32_t j = 0; j < 5; ++j) c.slots[j] = skillSlotRect(j);
    for (int32_t j = 1; j <= 3; ++j) c.slots[5 + j] = sysSlotRect(j);
    c.slots[10] = talkSlotRect();
    c.slots[11] = {a.x + a.w - 44, a.y - 58, 44, 44};
    c.skillSize = 46;
    c.sysSize = 34;
    c.talkSize = 50;
    c.lockSize = 44;
    useEntry.answer = clusterCollides(c, a);
    return useEntry.answer;
}

void resetClusterCaches() {
    defaultsEntry = ClusterEntry{};
    placedEntry = ClusterEntry{};
    useEntry = UseEntry{};
}

}  // namespace kovrane::hud
