// Where the nearby-players list goes: a moved piece, the solver's search and its cache.

#include "hud/HudBanner.h"
#include "hud/HudLayout.h"
#include "hud/HudPkNear.h"
#include "tests/hud/geometry_fixture.h"

#include <cmath>

namespace kovrane {
namespace {

using PkNear = HudGeometry;

// The comparisons are strict, so rects that only share an edge do not meet and a candidate may lie
// flush against an obstacle. A rect without width or height meets nothing.
bool meets(const Rect& a, const Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// Every candidate in the search order, each tested in full, the first of the lowest cost kept.
Rect plainSearch() {
    const std::vector<Rect> o = hud::pkNearObstacles(8);
    const int32_t w = ScreenMetrics::width, h = ScreenMetrics::height;
    const int32_t sl = ScreenMetrics::safeLeft, sr = w - ScreenMetrics::safeRight;
    // The 0.001 keeps a quotient that is whole but for float error from being rounded up by one.
    // At scale 1.32, 8 / 1.32 = 6.06 gives 7.
    const int32_t top = static_cast<int32_t>(std::ceil(8 / ScreenMetrics::uiScale - 0.001f));
    const int32_t bottom = h - static_cast<int32_t>(std::ceil(14 / ScreenMetrics::uiScale - 0.001f));
    const Rect banner = hud::solveBanner();
    const Rect centre{w / 3, h / 3, w / 3, h / 3}, zone{banner.x, banner.y - 6, banner.w, 104};
    // The max keeps xmax from falling below xmin when the safe width is under 68, so the clamp
    // below has a valid range.
    const int32_t xmax = std::max(sl, sr - 68), xmin = sl;
    // Returned as it stands when no candidate is clear: the top right corner at the full six rows,
    // untested against the obstacles.
    Rect best{xmax, top, 68, 126};
    int64_t bestCost = -1;
    // Six rows down to three, with heights 126, 106, 86 and 66.
    for (int32_t n = 6; n >= 3; --n) {
        const int32_t l = 20 * n + 6;
        // Besides the top inset, a list can start right under an obstacle or end right above one.
        std::vector<int32_t> tops{top};
        for (const Rect& r : o) {
            tops.push_back(r.y + r.h);
            tops.push_back(r.y - l);
        }
        for (int32_t y : tops) {
            // The max admits the top inset itself even where the list is taller than the room down
            // to the bottom inset.
            if (y < top || y > std::max(top, bottom - l)) continue;
            std::vector<int32_t> lefts{xmax, xmin};
            // Only obstacles that share some height with the list can block it, so only their left
            // and right sides give further places.
            for (const Rect& r : o)
                if (r.y < y + l && y < r.y + r.h) {
                    lefts.push_back(r.x - 68);
                    lefts.push_back(r.x + r.w);
                }
            for (int32_t x : lefts) {
                // Clamping can push a candidate back onto an obstacle, so the overlap test has to
                // come after it.
                x = x > xmax ? xmax : (x < xmin ? xmin : x);
                const Rect c{x, y, 68, l};
                bool clear = true;
                for (const Rect& r : o) clear = clear && !meets(c, r);
                if (!clear) continue;
                // One row less costs 250, a unit to the left 2 and a unit down 1, so a row is
                // worth 125 units sideways or 250 down.
                int64_t cost = 2 * (125 * (6 - n) + (xmax - x)) + (y - top);
                // Reaching into the lowest third costs 600 at once and 20 more per unit. With h
                // 485 the limit is 323, so a list ending at 324 pays 620.
                if (y + l > 2 * h / 3) cost += (int64_t{y} + l - 2 * h / 3 + 30) * 20;
                if (meets(c, centre)) cost += 800;
                if (banner.w > 0 && meets(c, zone)) cost += 400;
                // A tie keeps the earlier candidate, so the order of rows, tops and lefts above is
                // part of the answer.
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    best = c;
                }
            }
        }
    }
    return best;
}

TEST_F(PkNear, MovedOrGonePieceIgnoresTheSolver) {
    // The size is 68 x 1.2 = 81.6, rounded to 82, and 126 x 1.2 = 151.2, rounded to 151.
    placement("pknear") = HudPlacement{true, 0, 0, 100, 50, 1.2f, false};
    EXPECT_EQ(hud::pkNearRect(), (Rect{137, 57, 82, 151})) << "68 x 126 at s 1.2, whatever it covers";
    gone("pknear");
    EXPECT_EQ(hud::pkNearRect(), hiddenRect);
    HudLayout::DefaultsScope defaults;
    EXPECT_EQ(hud::pkNearRect(), hud::solvePkNear()) << "while a default is computed the solver runs";
    EXPECT_EQ(hud::pkNearRect().w, 68);
}

TEST_F(PkNear, FreeTopRightCornerTakesSixRows) {
    gone("menu");
    gone("bag");
    gone("quickmenu");
    EXPECT_EQ(hud::pkNearRect(), (Rect{825 - 68, 7, 68, 126}));
}

TEST_F(PkNear, NothingFreeGivesTheTopRightFallback) {
    // The fallback equals the free corner's answer, though here it lies on the obstacle.
    moveTo("minimap", 0, 0, 20.0f);  // one obstacle over the whole screen
    EXPECT_EQ(hud::solvePkNear(), (Rect{825 - 68, 7, 68, 126}));
}

TEST_F(PkNear, SolverMatchesThePlainSearch) {
    struct Case {
        const char* name;
        void (*set)();
    };
    const Case cases[] = {
        {"touch 862x485", [] {}},
        {"touch 727x485 daily", [] {
             touch(727, 485);
             hud::dailyShown = true;
         }},
        {"portrait", [] {
             touch(485, 862);
             HudLayout::setProfile(1);
         }},
        {"unfolded chat, party of 6", [] {
             hud::chatFolded = false;
             hud::setPartySize(6);
         }},
        {"pc 1920x1080", [] { pc(1920, 1080); }},
        {"pc 1138x640", [] { pc(1138, 640); }},
        {"moved attack", [] { moveTo("attack", 200, 250); }},
    };
    // Every case starts from the reset touch screen, so a case's own setup only has to state what
    // differs.
    for (const Case& c : cases) {
        resetAll();
        touch(862, 485);
        c.set();
        const Rect solved = hud::solvePkNear();
        EXPECT_EQ(solved, plainSearch()) << c.name;
        // Checked apart from the plain search, because both return their fallback without an
        // overlap test and could agree on a covered rect.
        for (const Rect& o : hud::pkNearObstacles(8)) EXPECT_FALSE(meets(solved, o)) << c.name << " " << o;
    }
}

TEST_F(PkNear, CacheFollowsTheAvoidedRects) {
    const Rect first = hud::solvePkNear();
    EXPECT_EQ(hud::solvePkNear(), first);
    moveTo("minimap", 0, 0, 20.0f);
    EXPECT_NE(hud::solvePkNear(), first) << "a moved piece is a new key";
    placement("minimap") = HudPlacement{};
    // Back at the first placement the first answer must return, so a result kept from the moved
    // piece would show.
    EXPECT_EQ(hud::solvePkNear(), first);
    hud::setPartySize(8);  // more party rows to avoid
    EXPECT_EQ(hud::solvePkNear(), plainSearch());
}

}  // namespace
}  // namespace kovrane
