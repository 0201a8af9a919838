// The attack button and its picker: the picker's entries and grid, binding by tap with psi_slots.txt saved, a tap
// that closes it and reaches nothing else, and the button's faces, spare-weapon button and sun glow in pixels.

#include "hud/AttackButton.h"
#include "hud/HudRects.h"
#include "hud/HudWidgets.h"
#include "hud/ItemTiles.h"
#include "tests/hud/hud_support.h"
#include "tests/support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kovrane::test {
namespace {

// The ids run up from 100, so list index i holds id 100 + i. In the picker, entry 0 is the clear
// entry, so entry k from 1 up shows id 99 + k.
std::vector<Psionic> knownPsionics(int32_t n) {
    std::vector<Psionic> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(Psionic{100 + i, 3, 1, 10, 1000, 3});
    return out;
}

// No game is needed here: the entries depend on the psionic list passed in, and the rects on an
// entry count and the global screen metrics.
struct AttackPickerGrid : HudGeometryTest {};

// The clear entry comes on top of the cap of 18, so 25 known psionics give 19 entries, the last
// being 100 + 17 = 117. An empty list still gives the clear entry.
TEST_F(AttackPickerGrid, ClearEntryAndAtMostEighteenPsionics) {
    EXPECT_EQ(hud::attackPickerEntries({}), (std::vector<int32_t>{-1}));
    const std::vector<int32_t> many = hud::attackPickerEntries(knownPsionics(25));
    ASSERT_EQ(many.size(), 19u);
    EXPECT_EQ(many.front(), -1);
    EXPECT_EQ(many[1], 100);
    EXPECT_EQ(many.back(), 117) << "the first 18 in list order";
}

// Cells are 84 wide and 100 high. One cell plus 12 on either side is 108 wide; six give 6 x 84 +
// 24 = 528. Height is 52 plus 100 a row, so 19 entries in four rows make 452.
TEST_F(AttackPickerGrid, SizeRowsAndPlaceAboveTheAttackButton) {
    phone();  // 862 x 485 units, insets 37, top inset 7
    const Rect attack = hud::attackRect();
    const Rect one = hud::attackPickerRect(1);
    EXPECT_EQ(one.w, 108);
    EXPECT_EQ(one.h, 152);
    EXPECT_EQ(one.x, 862 - 37 - 108 - 8) << "at the right edge of the safe area";
    EXPECT_EQ(one.y, std::max(7, attack.y - 152 - 8));
    const Rect full = hud::attackPickerRect(19);
    EXPECT_EQ(full.w, 528) << "six cells a row";
    EXPECT_EQ(full.h, 452) << "four rows";
    // Here the top inset wins: with the attack button at y 322, 322 - 452 - 8 is -138, so the
    // picker is held at 7. The single-row picker fits above the button at 162.
    EXPECT_EQ(full.y, std::max(7, attack.y - 452 - 8));
    // Entry 18 is row 3, column 0, counted from zero, hence 3 x 100 below the first row. Entry 7
    // in the next check is row 1, column 1.
    EXPECT_EQ(hud::attackPickerBox(full, 18), (Rect{full.x + 12, full.y + 300 + 44, 76, 96})) << "alone in row four";
    EXPECT_EQ(hud::attackPickerSlot(full, 7), (Rect{full.x + 84 + 20, full.y + 100 + 44, 60, 60}));
    // The right-aligned x would be 400 - 37 - 528 - 8 = -173, so the left limit of inset plus 8
    // takes over.
    ScreenMetrics::width = 400;  // narrower than the picker: kept off the left edge
    EXPECT_EQ(hud::attackPickerRect(19).x, 37 + 8);
}

// A game in the world with known psionics, a preferences folder and the phone's UI metrics.
struct AttackPicker : HudGeometryTest {
    // Members are built in this order and destroyed in reverse, so the folder and the metrics
    // guard exist before worldGame() runs and outlive the game.
    PrefsFolder prefs;
    MetricsGuard guard;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    void SetUp() override {
        HudGeometryTest::SetUp();
        phone();
        link.install(*g);
        g->ownName = "Ann";
        g->combat.psionics = knownPsionics(8);
        g->hp = g->maxHp = 100;
    }
    // Sized by the entry count, not the psionic count: 8 psionics make 9 entries and so two rows.
    // It is worked out on each call and follows changes to the list or the metrics.
    Rect picker() const { return hud::attackPickerRect(hud::attackPickerEntries(g->combat.psionics).size()); }
    Point inside(Rect r) const { return {r.x + r.w / 2, r.y + r.h / 2}; }
};

TEST_F(AttackPicker, ATapOnACellBindsItAndSavesThePsionicSlots) {
    EXPECT_FALSE(g->tapAttackPsiPicker(inside(picker()))) << "closed: not taken";
    g->hud.attackPickerOpen = true;
    EXPECT_TRUE(g->tapAttackPsiPicker(inside(hud::attackPickerBox(picker(), 7))));  // the seventh psionic
    EXPECT_EQ(g->combat.attackPsionicId, 106);
    EXPECT_EQ(g->attackButtonPsionic(), 106);
    EXPECT_FALSE(g->hud.attackPickerOpen);
    // The line holds the character's name and six numbers, the last being the attack psionic. It
    // is read straight after the tap, so the tap itself must have written it.
    EXPECT_EQ(prefs.read("psi_slots.txt"), "Ann -1 -1 -1 -1 -1 106\n");

    g->hud.attackPickerOpen = true;
    EXPECT_TRUE(g->tapAttackPsiPicker(inside(hud::attackPickerBox(picker(), 0))));
    EXPECT_EQ(g->combat.attackPsionicId, -1) << "the clear entry";
    EXPECT_EQ(prefs.read("psi_slots.txt"), "Ann -1 -1 -1 -1 -1 -1\n");
}

TEST_F(AttackPicker, ATapOffTheCellsBindsNothingAndClosesIt) {
    // A bound id tells the two wrong outcomes apart: a hit on the clear entry would leave -1, a
    // hit on the first psionic 100.
    g->combat.attackPsionicId = 103;
    const Rect r = picker();
    const Rect box = hud::attackPickerBox(r, 1);
    // The points are the picker's own margin, one unit above the first psionic's cell, and a spot
    // outside the picker altogether.
    for (Point p : {Point{r.x + 2, r.y + 2}, Point{box.x + 10, box.y - 1}, Point{r.x - 40, r.y + r.h + 30}}) {
        g->hud.attackPickerOpen = true;
        EXPECT_TRUE(g->tapAttackPsiPicker(p)) << p.x << "," << p.y;
        EXPECT_FALSE(g->hud.attackPickerOpen);
    }
    EXPECT_EQ(g->combat.attackPsionicId, 103);
    EXPECT_TRUE(prefs.names().empty()) << "nothing saved";
}

TEST_F(AttackPicker, WhileOpenTheHudTapReachesNoOtherElement) {
    const Rect pk = hud::pkRect();
    // These two checks keep the test meaningful: the PK button must be on screen and clear of the
    // picker, or the tap would prove nothing.
    ASSERT_FALSE(isHiddenPoint(pk));
    ASSERT_FALSE(picker().contains(pk.x + pk.w / 2, pk.y + pk.h / 2));
    g->hud.attackPickerOpen = true;
    EXPECT_TRUE(g->tapHud(inside(pk)));
    EXPECT_TRUE(link.sent.empty()) << "the PK button under the tap was not pressed";
    EXPECT_FALSE(g->hud.attackPickerOpen);
    // The same point is tapped again to show that the first silence came from the open picker and
    // not from a dead button.
    EXPECT_TRUE(g->tapHud(inside(pk)));
    EXPECT_EQ(link.opcodes(), std::vector<uint8_t>{msg::PkModeRequest}) << "with the picker closed the same tap presses it";
}

TEST_F(AttackPicker, AForgottenPsionicFallsBackButStaysStored) {
    g->combat.attackPsionicId = 105;
    // Only ids 100 to 102 remain known, so 105 is missing. The fallback is made when the button
    // asks, and the stored id is left alone.
    g->combat.psionics = knownPsionics(3);
    EXPECT_EQ(g->attackButtonPsionic(), -1);
    EXPECT_EQ(g->combat.attackPsionicId, 105);
}

// ---- Drawing, in pixels of the software renderer ----

struct AttackButtonLooks : KitFixture {
    static constexpr Rect button{100, 60, 100, 100};
    void SetUp() override {
        KitFixture::SetUp();
        // Both resets run before and after each test, so tile classes and layout state are not
        // carried from one test to the next.
        hud::resetTileClasses();
        hud::resetLayoutState();
        ScreenMetrics::width = 320;
        ScreenMetrics::height = 240;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        // At scale 1 a UI unit is one pixel, which lets the tests pass rect coordinates straight
        // to px().
        ScreenMetrics::uiScale = 1;
        game->hp = game->maxHp = 100;
    }
    void TearDown() override {
        hud::resetTileClasses();
        hud::resetLayoutState();
        KitFixture::TearDown();
    }
    // An item of the table with a solid (tile) picture of its own.
    void itemWith(int32_t id, int32_t pic, uint32_t colour) {
        // A fatal failure in a helper returns from the helper alone, so callers wrap these calls
        // in ASSERT_NO_FATAL_FAILURE as well.
        ASSERT_NO_FATAL_FAILURE(solid("items/pic" + std::to_string(pic) + ".png", 32, 32, colour));
        ItemInfo info;
        info.pic = pic;
        game->data.items[id] = info;
    }
    void wear(size_t slot, int32_t id) {
        game->items.worn[slot].itemId = id;
        game->items.worn[slot].count = 1;
        game->items.worn[slot].durability = 10;
    }
    void knowPsionic(int32_t id, uint32_t colour) {
        ASSERT_NO_FATAL_FAILURE(solid("psi_round/psi" + std::to_string(id) + ".png", 32, 32, colour));
        game->combat.psionics.push_back(Psionic{id, 3, 1, 10, 1000, 3});
        game->items.pp = 100;  // enough for any cost: no dark PP disc over the icon
    }
};

TEST_F(AttackButtonLooks, PsionicFillsTheButtonAndTheWeaponMovesToTheLowerLeft) {
    ASSERT_NO_FATAL_FAILURE(itemWith(50, 7, kRed));
    wear(4, 50);
    ASSERT_NO_FATAL_FAILURE(knowPsionic(12, kGreen));
    game->combat.attackPsionicId = 12;
    game->drawAttackButton(button);
    EXPECT_EQ(px(150, 110), kGreen) << "the psionic's icon in the middle";
    const Rect small{button.x - 2, button.y + button.h - 36, 38, 38};
    EXPECT_EQ(px(small.x + 19, small.y + 19), kRed) << "the weapon in the small button";

    // The canvas keeps the first drawing, so without this the old pixels could satisfy or spoil
    // the checks below.
    clear();
    game->combat.attackPsionicId = -1;
    game->drawAttackButton(button);
    EXPECT_EQ(px(150, 110), kRed) << "without a psionic the weapon fills the button";
    EXPECT_EQ(px(150 - 35, 110), kRed) << "72 units wide";
    EXPECT_EQ(px(150 - 38, 110), kBlack);
    // The small button's centre x, 117, now lies under the large picture, which spans 114 to 186.
    // This probe at x 106 is clear of it.
    EXPECT_EQ(px(small.x + 8, small.y + 30), kBlack) << "no small button";
}

TEST_F(AttackButtonLooks, PlainFaceWithoutPsionicOrWeapon) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_attack", kBlue));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_icon_attack", kYellow));
    loadKit();
    game->drawAttackButton(button);
    // 9/16 of 100 is about 56, so the icon reaches some 28 from the centre and the probe at 30
    // lands on the face.
    EXPECT_EQ(px(150, 110), kYellow) << "the attack icon in a square of 9/16";
    EXPECT_EQ(px(150 - 30, 110), kBlue) << "the face around it";
}

TEST_F(AttackButtonLooks, SpareWeaponButtonOnlyForAnItemOfTheTable) {
    ASSERT_NO_FATAL_FAILURE(itemWith(60, 8, kBlue));
    wear(5, 60);
    game->drawAttackButton(button);
    std::vector<Rect> drawn;
    for (const TapBox& b : boxes()) drawn.push_back(b.rect);
    EXPECT_EQ(drawn, (std::vector<Rect>{button, hud::spareRect()}));
    const Rect spare = hud::spareRect();
    EXPECT_EQ(px(spare.x + 16, spare.y + 16), kBlue) << "its picture in the small rect";

    // Boxes pile up from draw to draw, so the list is emptied before counting again.
    boxes().clear();
    game->items.worn[5].itemId = 61;  // not in the item table
    game->drawAttackButton(button);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rect, button);
    // Comparing with 5 requires both bits, 1 and 4; a plain non-zero test would pass with either.
    EXPECT_EQ(boxes()[0].flags & 5, 5) << "no press sound, round hit";
}

TEST_F(AttackButtonLooks, SunGlowPulsesAdditivelyAroundTheCentre) {
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/fx/sun_glow.png", 64, 64, argb(255, 255, 255)));
    const Rect r{100, 60, 40, 40};  // a glow 70 wide about (120, 80)
    game->now = 0;                  // alpha 0.72
    game->drawSunGlow(r);
    const uint32_t low = px(120, 80);
    // 0.72 x 255 is 183.6; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(static_cast<int>(low & 0xFF), 183, 2);
    EXPECT_EQ(px(120 - 36, 80), kBlack) << "outside 1.75 times the width";
    // The glow adds to what is there, so over the first draw even a weaker second one would reach
    // full white.
    clear();
    game->now = std::numbers::pi_v<float> / 8;  // sin(4 t) = 1: full alpha, turned by 22.5 degrees
    game->drawSunGlow(r);
    EXPECT_EQ(px(120, 80), argb(255, 255, 255));
    Picture* p = game->assets.texture("ui_new/fx/sun_glow.png");
    ASSERT_NE(p, nullptr);
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(p->texture, &mode);
    // SDL keeps the blend mode on the texture itself, so an additive mode left behind would carry
    // over to later draws of it.
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND) << "normal blending again after the draw";
}

TEST_F(AttackButtonLooks, PickerCellsRegisterTheirBoxesAndAWindowClosesIt) {
    for (int32_t id : {21, 22}) ASSERT_NO_FATAL_FAILURE(knowPsionic(id, kGreen));
    game->hud.attackPickerOpen = true;
    game->drawAttackPsiPicker();
    const Rect picker = hud::attackPickerRect(3);
    std::vector<Rect> cells;
    for (const TapBox& b : boxes())
        if (!b.blocker) cells.push_back(b.rect);
    EXPECT_EQ(cells, (std::vector<Rect>{hud::attackPickerBox(picker, 0), hud::attackPickerBox(picker, 1),
                                        hud::attackPickerBox(picker, 2)}));
    game->items.inventoryWindow.open = true;
    // Opening the window does not touch the flag by itself; the picker's own draw notices the
    // window and closes the picker.
    game->drawAttackPsiPicker();
    EXPECT_FALSE(game->hud.attackPickerOpen);
}

}  // namespace
}  // namespace kovrane::test
