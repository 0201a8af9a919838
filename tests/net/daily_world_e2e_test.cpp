#include "LocalWorldFixture.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "travel/Daily.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"

#include <filesystem>

// The daily check-in in the local test world: the client's own frames on the generated content against the fake
// game server, the HUD button in the more menu tapped with a finger, the stamp claimed with the window's button
// through the window manager,
// and a new day that opens the window by itself; the last frame kept in the artefacts folder.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct DailyWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    // A finger's place (0..1 of the window) for a point in UI units.
    SDL_FPoint fingerAt(Point units) const {
        Rect r;
        {
            UiScaleScope scope;
            r = unitsToPixels(Rect{units.x, units.y, 1, 1});
        }
        const float x = static_cast<float>(g.viewOffsetX) + static_cast<float>(r.x) * g.uiScale;
        const float y = static_cast<float>(g.viewOffsetY) + static_cast<float>(r.y) * g.uiScale;
        return {x / static_cast<float>(g.windowW), y / static_cast<float>(g.windowH)};
    }
    void tapUnits(Point units, int64_t finger) {
        const SDL_FPoint at = fingerAt(units);
        g.handleEvent(test::finger(SDL_FINGERDOWN, finger, at.x, at.y));
        worldFrame();
        g.handleEvent(test::finger(SDL_FINGERUP, finger, at.x, at.y));
        worldFrame();
    }
    DailyFrame frameOfWindow() const {
        UiScaleScope scope;
        return dailyFrame(safeLeftEdge(), safeRightEdge());
    }
};

TEST_F(DailyWorld, TheButtonOpensTheWindowItsClaimReachesTheServerAndANewDayOpensItself) {
    fake.emplace(std::vector<std::string>{"--clock", "2026-12-17T18:18:00"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    const DailyState& d = g.travel.daily;
    ASSERT_TRUE(worldFramesUntil([&] { return d.loaded; }, 10000));
    EXPECT_FALSE(d.open) << "the first day opens from the button only";
    g.control.mouseInUse = false;

    // The touch HUD keeps the button in the more menu, with the red dot for today's stamp.
    g.hud.moreMenuOpen = true;
    worldFrame();
    ASSERT_TRUE(hud::dailyShown);
    Rect button;
    {
        UiScaleScope scope;
        button = hud::dailyButtonRect(true);
    }
    ASSERT_GT(button.x, -9000);
    ASSERT_TRUE(g.dailyBadge());
    tapUnits({button.x + button.w / 2, button.y + button.h / 2}, 5);
    ASSERT_TRUE(worldFramesUntil([&] { return d.open; }, 3000));
    EXPECT_EQ(d.tab, 0);
    EXPECT_EQ(fake->waitFor("request 229 ", 2), (std::vector<std::string>{"request 229 01", "request 229 01"}));

    for (int i = 0; i < 40; ++i) worldFrame();  // the window's opening runs its course
    // The claim button, through the window manager's click routing.
    const Rect claim = dailyClaimRect(frameOfWindow());
    {
        UiScaleScope units;  // clicks reach the windows in UI units
        EXPECT_TRUE(g.onWindowClick(packClick(claim.x + claim.w / 2, claim.y + claim.h / 2)));
    }
    EXPECT_EQ(fake->waitFor("event daily stamp ", 1), std::vector<std::string>{"event daily stamp 4"});
    ASSERT_TRUE(worldFramesUntil([&] { return d.stampsTaken == 4 && !d.stampReady; }, 5000));

    // The window closed, a new day opens it by itself on the check-in tab.
    g.closeDaily();
    g.hud.moreMenuOpen = false;
    g.sendChatLine("/daily next");
    ASSERT_TRUE(worldFramesUntil([&] { return d.dayKey == 20261218 && d.open; }, 5000));
    EXPECT_EQ(d.tab, 0);
    EXPECT_EQ(g.travel.dailyAutoOpenedKey, 20261218);
    for (int i = 0; i < 5; ++i) worldFrame();
    const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sdl.savePng((folder / "daily_local_world.png").string()));
}

}  // namespace
}  // namespace kovrane
