// The test world's kit, as the content generator writes it: whole, loaded by
// the window set-up, and drawn by the widgets and helpers in the kit look.

#include "tests/ui/kit_fixture.h"
#include "ui/Widgets.h"

namespace kovrane::test {
namespace {

struct GeneratedKit : KitFixture {
    void SetUp() override {
        KitFixture::SetUp();
        ProgramRun run = runProgram({KOVRANE_CONTENTGEN, content.dir.path}, {}, content.dir.path, 120);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        game->assets.forgetMissing();
    }
};

TEST_F(GeneratedKit, TheChosenKitIsWholeAndEveryAskedForPieceIsThere) {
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

}  // namespace
}  // namespace kovrane::test
