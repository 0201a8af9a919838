// Screenshots of the daily window on the generated content, 1136 and 960 wide, both tabs in Korean, Simplified and
// Traditional Chinese, kept in the build tree's "artefacts" folder for review. Each is checked where a rule is
// exact: the generated stamp on the claimed days, the boxes' pictures at their thresholds on the gauge, and titles
// that differ between the three languages.

#include "core/Entry.h"
#include "support/GeneratedWorld.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/frame_support.h"
#include "travel/Daily.h"
#include "ui/Kit.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

// The generator's colours (tools/contentgen/daily.cpp).
constexpr uint32_t kGenStamp = 0xFFD02828u, kGenBand = 0xFFE8B830u, kGenOpenInside = 0xFF2A1A0Eu;

bool dailyNear(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

struct DailyScreens : ::testing::TestWithParam<int> {
    PictureContent content;
    MetricsGuard metrics;
    ScopedJitter jitter{noJitterBytes()};
    HeadlessSdl sdl{GetParam(), 640};
    DrivenClock clock;
    std::unique_ptr<Game> g;
    std::string savedKit = kitName;
    bool savedFit = fitVariantsOn.load();

    void SetUp() override {
        fitVariantsOn = false;
        clock.advanceMs(100000);
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        kitName = chosenKitDefault;
        g = worldGame();
        drawWindowsOn(*g, sdl.renderer);
        g->ui.kit.load(g->assets, sdl.renderer);
        ScreenMetrics::width = GetParam();
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1;
        g->now = 100;
        DailyState& d = g->travel.daily;
        d.loaded = d.open = true;
        d.receivedAt = 90;
        d.secondsToReset = 3 * 3600 + 125;
        d.stampsTaken = 9;
        d.stampReady = true;
        d.round = 2;
        for (int32_t day = 0; day < 28; ++day) {
            std::vector<DailyReward> list{{3, 0, 500 * (day + 1)}};
            if (day % 7 == 6) list = {{2, 0, 1 + day / 7}};
            if (day == 9) list = {{1, 901, 2}, {3, 0, 1000}, {2, 0, 1}};
            d.dayRewards.push_back(list);
        }
        d.tasks = {{0, "몬스터 10마리 잡기", 4, 10, 40, false}, {1, "보스 사냥터에 가 보기", 0, 1, 20, false},
                   {2, "퀘스트 하나 하기", 0, 1, 20, false},   {0, "출석 도장 받기", 1, 1, 20, true}};
        d.points = 20;
        d.boxes = {{20, 2, {{3, 0, 3000}}}, {50, 0, {{2, 0, 2}}}, {100, 1, {{1, 902, 3}}}};
    }
    void TearDown() override {
        g.reset();
        fitVariantsOn = savedFit;
        kitName = savedKit;
    }
    void frame() {
        startWindowFrame(*g, sdl.renderer);
        g->drawDaily();
    }
    std::vector<uint32_t> pixelsIn(Rect r) const {
        std::vector<uint32_t> out;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) out.push_back(sdl.pixel(x, y));
        return out;
    }
    void save(const std::string& name) {
        const fs::path folder = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        fs::create_directories(folder);
        const fs::path file = folder / name;
        ASSERT_TRUE(sdl.savePng(file.string()));
        EXPECT_GT(fs::file_size(file), 1000u) << name;
    }
};

TEST_P(DailyScreens, BothTabsInThreeLanguages) {
    const DailyFrame f = dailyFrame(0, GetParam());
    const Rect titles{f.x0, 20, f.w, 120};  // the title and the tabs
    std::vector<std::vector<uint32_t>> seen;
    const char* names[] = {"ko", "zh", "zh_tw"};
    for (int32_t code = 0; code < 3; ++code) {
        g->setLanguage(code, false);
        g->travel.daily.tab = 0;
        frame();
        frame();  // the second frame draws with the pictures and texts the first asked for
        for (int32_t day = 0; day < 11; ++day) {
            const Rect cell = dailyDayCellRect(f, day);
            EXPECT_EQ(dailyNear(sdl.pixel(cell.x + cell.w - 22, cell.y + 21), kGenStamp), day < 9)
                << "the stamp on day " << day + 1 << " only when claimed";
        }
        seen.push_back(pixelsIn(titles));
        ASSERT_NO_FATAL_FAILURE(save("daily_checkin_" + std::to_string(GetParam()) + "_" + names[code] + ".png"));

        g->travel.daily.tab = 1;
        frame();
        frame();
        const Rect opened = dailyBoxRect(f, 20, 100), locked = dailyBoxRect(f, 50, 100);
        // The closed picture's gold band runs down its middle; the open one shows its dark inside there.
        EXPECT_TRUE(dailyNear(sdl.pixel(locked.x + 36, locked.y + 50), kGenBand)) << names[code];
        EXPECT_TRUE(dailyNear(sdl.pixel(opened.x + 36, opened.y + 40), kGenOpenInside)) << names[code];
        ASSERT_NO_FATAL_FAILURE(save("daily_tasks_" + std::to_string(GetParam()) + "_" + names[code] + ".png"));
    }
    EXPECT_NE(seen[0], seen[1]) << "Korean and Simplified titles";
    EXPECT_NE(seen[1], seen[2]) << "Simplified and Traditional titles";
}

INSTANTIATE_TEST_SUITE_P(Widths, DailyScreens, ::testing::Values(1136, 960));

}  // namespace
}  // namespace kovrane::test
