#include "LocalWorldFixture.h"
#include "items/BagTools.h"
#include "net/Messages.h"

#include <SDL_image.h>

#include <filesystem>

// The bag tools played in the local world as tools/run-local.sh starts it (wide inventory, a sale the server
// accepts): Ctrl+E and mouse clicks through the program's own event handler with the real update and render in
// between; the sell panel is drawn over the bag and saved to the build's artefacts.
namespace kovrane {
namespace {

struct BagToolsPlay : test::LocalWorldFixture {
    std::unique_ptr<test::FakeGameProcess> fake;

    SDL_Point pixelOf(Point p) const {
        Point v = p;
        if (g.sidePanelsAllowed()) {
            const Rect target = g.sidePanelRect(1), source = g.equipPanelRect(1);
            v = {target.x + static_cast<int32_t>((p.x - source.x) * 0.8f) + 1,
                 target.y + static_cast<int32_t>((p.y - source.y) * 0.8f) + 1};
        }
        return {g.viewOffsetX + static_cast<int>(static_cast<float>(v.x) * g.uiScale) + 1,
                g.viewOffsetY + static_cast<int>(static_cast<float>(v.y) * g.uiScale) + 1};
    }
    void clickKind(int32_t kind) {
        const Rect r = g.bagToolRect(kind);
        const SDL_Point at = pixelOf(Point{r.x + r.w / 2, r.y + r.h / 2});
        g.handleEvent(test::mouseButton(true, at.x, at.y));
        g.handleEvent(test::mouseButton(false, at.x, at.y));
    }
};

TEST_F(BagToolsPlay, TheSellPanelShowsTheServersPreviewAndTheSaleEndsTheOperation) {
    fake = std::make_unique<test::FakeGameProcess>(
        std::vector<std::string>{"--hunt", "1", "--inventory", "wide", "--bag-tools", "accepted"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(worldFramesUntil([&] { return g.items.bagTools.toolsOn() && g.items.bag[12].itemId == 941; }, 10000));
    g.data.load();
    ASSERT_NE(g.data.findItem(941), nullptr) << "the generated item table names the junk";
    const int64_t money = g.items.money;

    SDL_Event key = test::keyDown(SDLK_e);
    key.key.keysym.mod = KMOD_LCTRL;
    g.handleEvent(key);
    ASSERT_TRUE(g.items.inventoryWindow.open);
    worldFrame();
    clickKind(bagtool::cleanUpButton);
    ASSERT_TRUE(g.items.bagTools.sellOpen);
    ASSERT_TRUE(worldFramesUntil([&] { return g.items.bagTools.sellTotal == 120; }, 10000));
    worldFrame();
    clickKind(bagtool::firstCategory + 1);
    ASSERT_TRUE(worldFramesUntil([&] { return g.items.bagTools.sellTotal == 620; }, 10000));
    ASSERT_TRUE(g.items.bagTools.sellOpen) << "the panel stays while the bar is drawn every frame";
    worldFrame();

    const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "bag_tools_sell_panel.png").string();
    ASSERT_TRUE(sdl.savePng(shot)) << shot;

    clickKind(bagtool::sellButton);
    ASSERT_TRUE(worldFramesUntil([&] { return g.items.money == money + 620; }, 10000));
    ASSERT_TRUE(worldFramesUntil([&] { return !fake->waitFor("event bag operation ended", 0, 0).empty(); }, 10000));
    EXPECT_FALSE(g.net.link.itemOpLock);
    EXPECT_TRUE(g.items.bag[11].isEmpty());
    auto requests = fake->waitFor("request 9 ", 4);
    requests.resize(std::min<size_t>(requests.size(), 4));
    EXPECT_EQ(requests, (std::vector<std::string>{"request 9 ffff010100", "request 9 ffff010300",
                                                  "request 9 ffff020300", "request 9 ffff050000"}))
        << "the wide link sends the value as a u16";

    // The sale is over: the panel with the sold pieces and their total goes, and a press where its sell button was,
    // once the sale guard has passed, sells nothing a second time.
    worldFrame();
    EXPECT_FALSE(g.items.bagTools.sellOpen);
    SDL_Delay(bagtool::pressGuardMs + 100);
    worldFrame();
    clickKind(bagtool::sellButton);
    for (int i = 0; i < 30; ++i) worldFrame();
    size_t sales = 0;
    for (const std::string& l : fake->lines()) sales += l.rfind("request 9 ffff02", 0) == 0;
    EXPECT_EQ(sales, 1u);
    EXPECT_TRUE(fake->waitFor("event bag sold 0", 1, 0).empty()) << "no second sale reached the server";
}

}  // namespace
}  // namespace kovrane
