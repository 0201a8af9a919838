// The test world's kit, as the content generator writes it: whole, loaded by
// the window set-up, and drawn by the widgets and helpers in the kit look.

#include "net/ServerList.h"
#include "support/GeneratedWorld.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Widgets.h"

#include <filesystem>

namespace kovrane::test {
namespace {

struct GeneratedKit : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        game->assets.forgetMissing();
    }
};

TEST_F(GeneratedKit, TheChosenKitIsWholeAndEveryAskedForPieceIsThere) {
    game->ui.kit.load(game->assets, sdl.renderer);
    game->loadWindowAssets();
    EXPECT_EQ(kitName, "kitA2026");
    EXPECT_TRUE(sdlLog.empty()) << sdlLog.front();
    EXPECT_EQ(game->ui.kit.assets, &game->assets);
    const char* const own[] = {
        "win_panel", "win_panel_frame", "win_title", "win_btn_gold", "hud_more_item", "hud_more_panel", "win_tab_on",
        "win_tab_off", "win_radio_on", "win_radio_off", "hud_menu_btn", "hud_menu_btn_on", "win_check_on",
        "win_check_off", "win_toggle_on", "win_toggle_off", "win_arrow", "win_arrow_off", "hud_chat_bar", "win_input",
        "win_input_focus", "win_progress_track", "win_progress_fill", "hud_bar_hp", "hud_bar_hp_fill", "hud_bar_pp",
        "hud_bar_pp_fill", "hud_bar_sp", "hud_bar_sp_fill", "hud_exp_line", "hud_exp_line_fill", "glow_select",
        "win_slider_track", "win_slider_fill", "win_slider_knob", "win_scroll_track", "win_scroll_thumb",
        "hud_skill_ring", "fx_shadow", "fx_shadow_round", "fx_sweep", "fx_vignette", "win_row", "win_row_sel",
        "win_page_pill", "hud_potion_slot", "win_slot_sel", "win_dura_track", "win_dura_low", "win_dura_worn",
        "win_dura_good", "btn_close"};
    for (const char* name : own) {
        EXPECT_TRUE(kitHasPiece(game->ui.kit, name)) << name;
        EXPECT_NE(game->ui.kit.texture(name), nullptr) << name;
    }
    const KitPiece* tip = game->ui.kit.find("glow_bar_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->fromBase) << "bar tips are drawn only from base pieces";
    for (const char* mobile : {"panel", "field", "title", "btn_normal", "tab_on", "radio_on", "gauge_track",
                               "gauge_fill", "arrow_right", "item_slot"})
        EXPECT_NE(game->mobileImage(mobile), nullptr) << mobile;
    std::vector<std::string> lines = content.log();
    int kitLines = 0;
    for (const std::string& l : lines) kitLines += l.rfind("kit2026: ", 0) == 0;
    EXPECT_EQ(kitLines, 2);
}

TEST_F(GeneratedKit, WidgetsDrawTheKitLookAndRegisterTheirBoxes) {
    game->ui.kit.load(game->assets, sdl.renderer);
    ASSERT_TRUE(game->hasWinPanel());
    // The generated pictures are frames: hud_more_item's edge is steel, win_tab_on's gold.
    game->button(Rect{10, 10, 120, 40}, "OK", false);
    EXPECT_EQ(px(10, 10), argb(0x3A, 0x46, 0x56));
    game->tabButton(Rect{140, 10, 80, 30}, "Tab", true);
    EXPECT_EQ(px(140, 10), argb(0xE0, 0xA0, 0x30));
    game->drawProgressBar(Rect{10, 60, 200, 20}, 1.0f, packTextColor(255, 190, 40));
    EXPECT_EQ(px(109, 70), argb(0xFF, 0xC0, 0x40)) << "the gold fill";
    game->drawStatBar(Rect{10, 90, 200, 20}, 1.0f, 0);
    EXPECT_EQ(px(109, 100), argb(0xD0, 0x28, 0x3A)) << "the HP fill";
    EXPECT_EQ(boxes().size(), 2u);
}

// For review, beside the other screenshots in the build tree's artefacts folder.
void saveShot(const HeadlessSdl& sdl, const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    sdl.savePng((folder / name).string());
}

// The pre-game screens at their full size with the generated kit: every button,
// field and tab is drawn whole (its middle filled, not the backdrop showing through),
// and the close button and the arrows carry their marks.
struct GeneratedKitScreens : KitFixture {
    GeneratedKitScreens() : KitFixture(960, 640) {}
    static constexpr int32_t m = -88;  // the layout margin at 960 wide
    void SetUp() override {
        KitFixture::SetUp();
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
        game->assets.forgetMissing();
        game->ui.kit.load(game->assets, sdl.renderer);
        game->loadWindowAssets();
        ASSERT_TRUE(game->hasWinPanel());
        buildServerList("127.0.0.1", 7000, {});
    }
    void draw(int32_t screen) {
        game->screen = screen;
        clear();
        game->ui.tapBoxes.clear();
        game->drawLoginScene();
    }
    // Pixels across the middle row of a widget, away from its centred label.
    void expectFilled(Rect r, uint32_t fill, const char* what) {
        const int32_t y = r.y + r.h / 2;
        for (int32_t x : {r.x + r.w / 8, r.x + r.w / 6, r.x + r.w - r.w / 6}) EXPECT_EQ(px(x, y), fill) << what << " at " << x;
        for (int32_t dy : {-r.h / 4, r.h / 4}) EXPECT_EQ(px(r.x + r.w / 8, y + dy), fill) << what << " at dy " << dy;
    }
};

TEST_F(GeneratedKitScreens, LoginScreenWidgetsAreFilled) {
    draw(0);
    saveShot(sdl, "generated_kit_login.png");
    expectFilled(Rect{m + 432, 430, 262, 68}, argb(0xF0, 0xC0, 0x60), "login button (win_btn_gold)");
    expectFilled(Rect{m + 455, 356, 226, 50}, argb(0x2A, 0x34, 0x42), "language button (hud_more_item)");
    expectFilled(Rect{m + 412, 210, 318, 60}, argb(0x14, 0x1A, 0x22), "account field (win_input)");
    expectFilled(Rect{m + 412, 282, 318, 60}, argb(0x14, 0x1A, 0x22), "password field (win_input)");
    // The close button: red with a light cross through its centre.
    const Rect close{m + 808, 108, 54, 54};
    EXPECT_EQ(px(close.x + 27, close.y + 27), argb(255, 255, 255)) << "the cross";
    EXPECT_EQ(px(close.x + 27, close.y + 14), argb(0xD0, 0x28, 0x3A)) << "red between the arms";
}

TEST_F(GeneratedKitScreens, CharacterScreensWidgetsAreFilled) {
    game->net.characters.resize(2);
    game->net.characters[0].name = "alpha";
    game->net.characters[1].name = "beta";
    game->net.selectedCharacter = 0;
    draw(1);
    saveShot(sdl, "generated_kit_characters.png");
    expectFilled(Rect{0, 120, 214, 54}, argb(0x3A, 0x46, 0x56), "start tab (win_tab_on)");
    for (int32_t y : {224, 328, 431}) expectFilled(Rect{0, y, 214, 54}, argb(0x14, 0x1A, 0x22), "side tab (win_tab_off)");
    // The arrows: pale with a dark triangle; the left one is the right one mirrored.
    const int32_t c = (960 - 137) / 2;
    const Rect next{c + 114, 486, 56, 64}, previous{c - 170, 486, 56, 64};
    EXPECT_EQ(px(next.x + 24, next.y + 32), argb(0x14, 0x1A, 0x22)) << "triangle of the next arrow";
    EXPECT_EQ(px(next.x + 40, next.y + 32), argb(0xBE, 0xE6, 0xFF)) << "pale past its tip";
    EXPECT_EQ(px(previous.x + 31, previous.y + 32), argb(0x14, 0x1A, 0x22)) << "triangle of the previous arrow";
    EXPECT_EQ(px(previous.x + 15, previous.y + 32), argb(0xBE, 0xE6, 0xFF)) << "pale past its tip";

    draw(2);
    saveShot(sdl, "generated_kit_creation.png");
    expectFilled(Rect{133, 425, 169, 55}, argb(0x2A, 0x34, 0x42), "reroll button");
    expectFilled(Rect{960 - 300, 483, 166, 46}, argb(0xF0, 0xC0, 0x60), "create button");
    // The character panel on the right covers the field's right end.
    expectFilled(Rect{m + 460, 357, 537 - (m + 460), 39}, argb(0x14, 0x1A, 0x22), "name field");
    expectFilled(Rect{22, 522, 93, 39}, argb(0x3A, 0x46, 0x56), "chosen class tab");
    expectFilled(Rect{222, 522, 93, 39}, argb(0x14, 0x1A, 0x22), "another class tab");
}

}  // namespace
}  // namespace kovrane::test
