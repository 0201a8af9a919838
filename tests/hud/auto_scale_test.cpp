// The automatic UI scale: the factor search on made-up check results, the base-scale fit and
// Game::autoUiScale on the real layout, and that both leave the UI scale as they found it.

#include "core/Game.h"
#include "hud/HudScale.h"
#include "tests/hud/geometry_fixture.h"

#include <cmath>
#include <map>

namespace kovrane {
namespace {

using Keys = std::set<std::string>;

// Check results by whole hundredths, recording the factors asked in order.
struct MadeUpChecks {
    explicit MadeUpChecks(std::function<Keys(int32_t)> results) : at(std::move(results)) {}
    std::function<Keys(int32_t)> at;
    std::vector<int32_t> asked;
    hud::FailingAt failing() {
        return [this](float f) {
            const int32_t n = static_cast<int32_t>(std::lround(f * 100.0f));
            asked.push_back(n);
            return at(n);
        };
    }
};

TEST(AutoScaleSearch, RangeAroundOneWhenOnePasses) {
    MadeUpChecks c{[](int32_t n) { return n >= 113 ? Keys{"a over b"} : Keys{}; }};
    const hud::FactorRange r = hud::searchUiFactorRange(c.failing());
    EXPECT_FLOAT_EQ(r.max, 1.12f) << "1.3 chosen by the player is used as 1.12";
    EXPECT_FLOAT_EQ(r.min, 0.80f) << "0.8 stays 0.8";
    const std::vector<int32_t> up{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
    ASSERT_GE(c.asked.size(), up.size());
    EXPECT_TRUE(std::equal(up.begin(), up.end(), c.asked.begin())) << "upwards first, stopping at the first failure";
    EXPECT_EQ(c.asked.back(), 80) << "down to 0.80 and not below";
    EXPECT_EQ(c.asked.size(), up.size() + 20);
}

TEST(AutoScaleSearch, BelowOneTheLargestPassingFactorIsTheTop) {
    // 1.00 and 0.99..0.94 fail, 0.93 passes and so on down to 0.85; 1.05 would pass but is never used.
    MadeUpChecks c{[](int32_t n) { return (n >= 94 && n != 105) || n <= 84 ? Keys{"x"} : Keys{}; }};
    hud::FactorRange r = hud::searchUiFactorRange(c.failing());
    EXPECT_FLOAT_EQ(r.max, 0.93f);
    EXPECT_FLOAT_EQ(r.min, 0.85f);

    MadeUpChecks low{[](int32_t n) { return n == 70 || n == 69 ? Keys{} : Keys{"x"}; }};
    r = hud::searchUiFactorRange(low.failing());
    EXPECT_FLOAT_EQ(r.max, 0.70f) << "below 0.80 the range is the factor alone";
    EXPECT_FLOAT_EQ(r.min, 0.70f);
}

TEST(AutoScaleSearch, NothingPassesBelowOneSoProblemsOfOneAreTolerated) {
    MadeUpChecks c{[](int32_t n) {
        if (n >= 106 || n <= 89) return Keys{"a over b", "c over d"};
        return Keys{"a over b"};
    }};
    const hud::FactorRange r = hud::searchUiFactorRange(c.failing());
    EXPECT_FLOAT_EQ(r.max, 1.05f);
    EXPECT_FLOAT_EQ(r.min, 0.90f);
    EXPECT_EQ(std::count(c.asked.begin(), c.asked.end(), 50), 1) << "0.50 was the last one tried below 1.00";

    // A factor whose problems are fewer than those at 1.00 passes too.
    MadeUpChecks fewer{[](int32_t n) { return n == 100 ? Keys{"a over b", "plate out of the safe area"} :
                                                         n <= 95 ? Keys{"new"} : Keys{"a over b"}; }};
    const hud::FactorRange f = hud::uiFactorRangeTolerant(1.0f, {"a over b", "plate out of the safe area"},
                                                          fewer.failing());
    EXPECT_FLOAT_EQ(f.max, 1.30f);
    EXPECT_FLOAT_EQ(f.min, 0.96f);
}

TEST(AutoScaleSearch, SetUiScaleClamps) {
    const float saved = ScreenMetrics::uiScale;
    setUiScale(5);
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 2.0f);
    setUiScale(0.1f);
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 0.5f);
    ScreenMetrics::uiScale = saved;
}

// Logical-view metrics as the frame render sets them before the HUD scale: 640 high.
struct AutoScale : HudGeometry {
    void SetUp() override {
        HudGeometry::SetUp();
        view(960, 48);
    }
    static void view(int32_t width, int32_t inset) {
        ScreenMetrics::width = width;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = inset;
        ScreenMetrics::uiScale = 0.77f;
    }
};

// With the default layout the top-left group ends at SL + 344 (plate at SL + 110, 186 wide, the pk button
// 8 beyond it, 40 wide) and the top-right group starts at SR - 240, so a 268-unit strip with 8 to spare
// fits when W - 2 x inset >= 860 in UI units (W = width / k rounded, inset = ceil(48 / k - 0.001)).
TEST_F(AutoScale, BaseScaleIsTheLargestThatLeavesRoomForTheNoticeStrip) {
    struct Case {
        int32_t width;
        float base;
    } cases[] = {
        {1336, 1.44f},  // 928 - 2 x 34 = 860
        {1335, 1.43f},  // 927 at 1.44; 934 at 1.43
        {1300, 1.39f},  // 929 - 2 x 35 = 859 at 1.40; 935 at 1.39
        {1233, 1.32f},  // 934 - 2 x 37 = 860
        {1232, 1.44f},  // 933 even at 1.32: the wanted scale stays
    };
    for (const Case& c : cases) {
        view(c.width, 48);
        hud::resetScaleCaches();
        EXPECT_FLOAT_EQ(hud::fitBaseScale(1.44f, 1.32f), c.base) << c.width;
        EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 0.77f) << "the UI scale is put back";
    }

    view(1200, 48);
    pcLayout = 1;
    hud::resetScaleCaches();
    EXPECT_FLOAT_EQ(hud::fitBaseScale(1.44f, 1.32f), 1.44f) << "the pc layout takes the wanted scale";
    pcLayout = 0;
    hud::resetScaleCaches();
    EXPECT_FLOAT_EQ(hud::fitBaseScale(1.32f, 1.32f), 1.32f) << "a wide or portrait window gets 1.32 whatever fits";
    EXPECT_FLOAT_EQ(hud::fitBaseScale(1.2f, 1.32f), 1.2f) << "wanted below floor";
}

TEST_F(AutoScale, RangeIsCachedUntilTheMetricsOrTheLayoutChange) {
    auto g = std::make_unique<Game>();
    hud::baseScale = 1.44f;
    g->autoUiScale();
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 0.77f) << "the UI scale is put back";
    EXPECT_GE(g->uiFactorMax, g->uiFactorMin);
    EXPECT_LE(g->uiFactorMax, 1.3f);

    g->uiFactorMin = g->uiFactorMax = 5;  // a search would overwrite these
    g->autoUiScale();
    EXPECT_FLOAT_EQ(g->uiFactorMax, 5) << "same key: no search";
    HudLayout::setProfile(1);  // a rotation: the layout hash changes
    g->autoUiScale();
    EXPECT_LE(g->uiFactorMax, 1.3f) << "searched again";

    g->uiFactorMin = g->uiFactorMax = 5;
    view(1100, 48);
    g->autoUiScale();
    EXPECT_LE(g->uiFactorMax, 1.3f) << "a new width";
    g->uiFactorMin = g->uiFactorMax = 5;
    hud::baseScale = 1.32f;
    g->autoUiScale();
    EXPECT_LE(g->uiFactorMax, 1.3f) << "a new base scale";
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 0.77f);
}

TEST_F(AutoScale, FailingBoxesAtLeavesTheScaleItTried) {
    hud::baseScale = 1.25f;
    const Keys keys = hud::failingBoxesAt(1.2f);
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 1.5f);
    for (const std::string& k : keys) EXPECT_EQ(k.find(" ("), std::string::npos) << k;
    hud::failingBoxesAt(2.0f);
    EXPECT_FLOAT_EQ(ScreenMetrics::uiScale, 2.0f) << "clamped";
}

}  // namespace
}  // namespace kovrane
