// Another player's equipment window on the software renderer: where its cells, tabs and rune panel lie, the texts
// it builds, the ring drawn on a borrowed rune state that is put back whole, the selection frame and tip, and the
// clicks.

#include "items/EquipViewWindow.h"
#include "items/InventoryClicks.h"
#include "tests/support/DrawnGame.h"
#include "tests/assets/picture_fixture.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

#include <stdexcept>

namespace kovrane::test {
namespace {

constexpr uint32_t evArgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}
constexpr uint32_t evGold = evArgb(255, 190, 40);

RuneRecord evRune(int32_t kind, int32_t grade) {
    RuneRecord r;
    r.kind = kind;
    r.grade = grade;
    r.level = 3;
    r.mainValue = 40;
    r.subOptions = {{2, 9}, {5, -3}};
    return r;
}

// An own rune state with every part filled, so a field the view forgets to put back shows.
RuneState evOwnRunes() {
    RuneState s;
    s.loaded = s.enabled = true;
    s.slots.resize(6);
    for (size_t i = 0; i < 6; ++i) {
        s.slots[i].type = static_cast<int32_t>(i % 3 == 0 ? 2 : 0);
        s.slots[i].state = static_cast<int32_t>(i % 3);
        s.slots[i].levelNeeded = 10 * static_cast<int32_t>(i);
        s.slots[i].hasRune = i == 1;
    }
    s.slots[1].rune = evRune(4, 2);
    s.bag = {evRune(1, 1), evRune(2, 5)};
    s.selection = 1;
    s.picks = {0, 1};
    s.confirmMode = 2;
    s.resonanceGrade = 4;
    s.resonanceBonuses = {{1, 20}};
    s.effectNow[3] = 7;
    s.lastResult.returned = {evRune(3, 3)};
    return s;
}

EquipView evViewed() {
    EquipView v;
    v.open = true;
    v.playerId = 9;
    v.name = "Kim";
    v.guildName = "Dawn";
    v.level = 35;
    v.classIndex = 2;
    v.lookId = 77;
    v.worn[4] = ItemRecord{70, 1};
    v.ebody[0] = ItemRecord{71, 1};
    v.ebody[2] = ItemRecord{72, 0};  // no count: an empty part
    v.ebody[4] = ItemRecord{73, 1};
    v.runePresent = {1, 0, 1, 1, 1, 1};
    for (size_t i = 0; i < 6; ++i)
        if (v.runePresent[i]) v.runes[i] = evRune(static_cast<int32_t>(i + 1), 4);
    v.resonanceGrade = 3;
    return v;
}

TEST(EquipViewLayout, CellsLieWhereTheInventoryPutsThem) {
    struct Case {
        int32_t slot;
        Rect rect;
    };
    for (const Case& c : {Case{0, {376, 84, 58, 58}}, Case{2, {71, 84, 58, 58}}, Case{4, {71, 340, 58, 58}},
                          Case{9, {376, 276, 58, 58}}, Case{34, {71, 84, 58, 58}}, Case{35, {376, 84, 58, 58}},
                          Case{37, {376, 212, 58, 58}}, Case{38, {223, 404, 58, 58}}, Case{10, {}}, Case{33, {}},
                          Case{39, {}}, Case{-1, {}}})
        EXPECT_EQ(equipViewCellRect(c.slot), c.rect) << c.slot;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(equipViewCellRect(i), equipSlotRect(i));
    EXPECT_EQ(equipPageTabRect(0), (Rect{71, 560, 104, 52}));
    EXPECT_EQ(equipPageTabRect(1), (Rect{179, 560, 147, 52}));
    EXPECT_EQ(equipPageTabRect(2), (Rect{330, 560, 104, 52}));
    EXPECT_EQ(equipPageTabRect(3), Rect{});
    EXPECT_EQ(equipViewCloseRect(Rect{33, 4, 439, 632}), (Rect{332, 18, 118, 50}));
}

// The ring's slots from their design rectangles, mapped onto a ring at (33, 4) and rounded.
TEST(EquipViewLayout, RingSlotsFromTheDesignTable) {
    auto g = worldGame();
    struct Case {
        int32_t slot;
        Rect rect;
    };
    for (const Case& c : {Case{0, {70, 100, 86, 84}}, Case{4, {364, 220, 77, 80}}, Case{5, {343, 333, 86, 86}}}) {
        Rect r;
        ASSERT_TRUE(g->runeSlotRect(c.slot, Point{33, 4}, r)) << c.slot;
        EXPECT_EQ(r, c.rect) << c.slot;
    }
    Rect none;
    EXPECT_FALSE(g->runeSlotRect(6, Point{33, 4}, none));
}

TEST(EquipViewLayout, TheRunePanelStaysBesideTheWindowAndInsideTheView) {
    const Rect window{33, 4, 439, 632};
    struct Case {
        int32_t viewWidth, slotY;
        Rect expected;
    };
    // Slots 84 high: their centre less 85 is slotY - 43. The panel's y stays within 74..446.
    for (const Case& c : {
             Case{1136, 243, {482, 200, 300, 170}},  // beside the window, centred on the slot
             Case{838, 243, {482, 200, 300, 170}},   // its right edge just meets W - safe right - 8
             Case{837, 243, {481, 200, 300, 170}},   // one unit less: pulled in to W - safe right - 308
             Case{300, 243, {56, 200, 300, 170}},    // never left of safe left + 8
             Case{1136, 116, {482, 74, 300, 170}},   // centred at 73: held at y + 70
             Case{1136, 118, {482, 75, 300, 170}},   // centred at 75: as it is
             Case{1136, 488, {482, 445, 300, 170}},  // centred at 445: as it is
             Case{1136, 489, {482, 446, 300, 170}},
             Case{1136, 490, {482, 446, 300, 170}},  // 447: held at y + h - 190
         })
        EXPECT_EQ(equipViewDetailRect(window, Rect{0, c.slotY, 86, 84}, c.viewWidth, 48, 48), c.expected)
            << c.viewWidth << " " << c.slotY;
}

TEST(EquipViewTexts, LevelClassGuardianAndRuneLines) {
    EquipView v;
    v.level = 35;
    v.classIndex = 2;
    EXPECT_EQ(equipViewLevelText(v, 0), "Lv 35 · 도검");
    EXPECT_EQ(equipViewLevelText(v, 1), "Lv 35 · 剑师");
    EXPECT_STREQ(equipViewClassName(9, 0), "총기");
    EXPECT_STREQ(equipViewClassName(0, 1), "拳师");

    struct Guardian {
        int32_t flags;
        bool guardian;
        int32_t language;
        const char* line;
    };
    for (const Guardian& c : {Guardian{0, false, 0, ""}, Guardian{1, false, 0, "가디언프로텍터 사용 중"},
                              Guardian{0, true, 0, "가디언 에너지 없음"}, Guardian{2, true, 0, ""},
                              Guardian{1, true, 0, "가디언프로텍터 사용 중   가디언 에너지 없음"},
                              Guardian{1, true, 1, "守护天使生效中   守护没有能源"}, Guardian{3, true, 1, "守护天使生效中"}}) {
        EquipView g;
        g.guardianFlags = c.flags;
        if (c.guardian) g.ebody[4] = ItemRecord{73, 1};
        EXPECT_EQ(equipViewGuardianLine(g, c.language), c.line) << c.flags << " " << c.guardian;
    }

    struct Runes {
        int32_t present, grade, language;
        const char* line;
        bool gold;
    };
    for (const Runes& c : {Runes{5, 2, 0, "룬 5/6", true}, Runes{5, 3, 0, "룬 5/6 · 공명 희귀", true},
                           Runes{6, 6, 1, "符文 6/6 · 共鸣 神话", true}, Runes{6, 7, 0, "룬 6/6", true},
                           Runes{0, 0, 1, "符文 0/6", false}}) {
        EquipView r;
        for (int32_t i = 0; i < c.present; ++i) r.runePresent[static_cast<size_t>(i)] = 1;
        r.resonanceGrade = c.grade;
        bool gold = !c.gold;
        EXPECT_EQ(equipViewRuneLine(r, c.language, gold), c.line) << c.present << " " << c.grade;
        EXPECT_EQ(gold, c.gold);
    }
}

TEST(EquipViewRing, TheBorrowedStateHoldsTheViewedRunes) {
    EquipView v = evViewed();
    v.selected = 203;
    RuneState own;  // not loaded: the default slot types
    RuneState s = viewedRuneState(v, own);
    EXPECT_TRUE(s.loaded);
    EXPECT_TRUE(s.enabled);
    ASSERT_EQ(s.slots.size(), 6u);
    const int32_t defaults[6] = {1, 0, 2, 1, 0, 2};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.slots[i].type, defaults[i]) << i;
        EXPECT_EQ(s.slots[i].state, 2) << i;
        EXPECT_EQ(s.slots[i].hasRune, v.runePresent[i] != 0) << i;
        EXPECT_EQ(s.slots[i].rune, v.runePresent[i] ? v.runes[i] : RuneRecord{}) << i;
    }
    EXPECT_EQ(s.selection, 103);
    EXPECT_TRUE(s.bag.empty());

    // The own ring's slot types when it is loaded with six slots; five slots or not loaded: the defaults.
    own = evOwnRunes();
    s = viewedRuneState(v, own);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s.slots[i].type, own.slots[i].type) << i;
    own.slots.pop_back();
    EXPECT_EQ(viewedRuneState(v, own).slots[0].type, 1);
    own = evOwnRunes();
    own.loaded = false;
    EXPECT_EQ(viewedRuneState(v, own).slots[0].type, 1);

    // A worn or E-BODY selection is no ring selection.
    for (int32_t sel : {-1, 4, 34, 199}) {
        v.selected = sel;
        EXPECT_EQ(viewedRuneState(v, own).selection, -1) << sel;
    }
}

TEST(EquipViewRing, TheOwnRuneAndRingStateComeBackWholeAlsoAfterAThrow) {
    auto g = worldGame();
    g->improve.runes = evOwnRunes();
    g->improve.ringLit = {1, 2, 3, 0, 1, 2};
    g->improve.ringSelected = 4;
    const RuneState ownRunes = g->improve.runes;
    const std::array<int32_t, 6> ownLit = g->improve.ringLit;
    EquipView v = evViewed();
    v.selected = 202;
    ASSERT_NE(viewedRuneState(v, ownRunes), ownRunes);
    {
        ViewedRingScope scope(*g, v);
        EXPECT_EQ(g->improve.runes, viewedRuneState(v, ownRunes));
        EXPECT_EQ(g->improve.ringLit, (std::array<int32_t, 6>{}));
        EXPECT_EQ(g->improve.ringSelected, -1);
        EXPECT_TRUE(g->improve.ringForeign);
        EXPECT_EQ(g->improve.ringForeignLook, 77);
        EXPECT_EQ(g->improve.ringForeignParts, (std::array<int32_t, 4>{71, -1, -1, -1}));
        // What the ring draw writes is thrown away with the borrowed state.
        g->improve.ringLit = {3, 3, 3, 3, 3, 3};
        g->improve.ringSelected = 2;
        g->improve.runes.slots.clear();
    }
    EXPECT_EQ(g->improve.runes, ownRunes);
    EXPECT_EQ(g->improve.ringLit, ownLit);
    EXPECT_EQ(g->improve.ringSelected, 4);
    EXPECT_FALSE(g->improve.ringForeign);

    try {
        ViewedRingScope scope(*g, v);
        g->improve.runes.bag.clear();
        throw std::runtime_error("ring draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g->improve.runes, ownRunes);
    EXPECT_EQ(g->improve.ringLit, ownLit);
    EXPECT_EQ(g->improve.ringSelected, 4);
    EXPECT_FALSE(g->improve.ringForeign);

    g->items.charClass = 1;
    try {
        ViewedClassScope viewed(*g, 3);
        EXPECT_EQ(g->items.charClass, 3);
        throw std::runtime_error("detail draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g->items.charClass, 1);
}

struct EquipViewWindow : WindowFixture {
    PictureContent content;
    HeadlessSdl sdl{1136, 640};
    const Rect R{33, 4, 439, 632};

    void SetUp() override {
        WindowFixture::SetUp();
        test::drawWindowsOn(*g, sdl.renderer);
        g->ownId = 1;
        for (int32_t id : {70, 71, 72, 73}) {
            ItemInfo& info = g->data.items[id];
            info.sid = id;
            info.wear = id == 70 ? 1 : id == 73 ? 130 : 122;
            info.name = info.nameZh = "item" + std::to_string(id);
        }
        g->items.equipView = evViewed();
        g->items.equipView.featureOn = true;
    }
    EquipView& view() { return g->items.equipView; }
    void frame() {
        test::startWindowFrame(*g, sdl.renderer);
        UiScaleScope units;
        g->drawEquipView();
    }
    bool boxAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (!b.blocker && b.rect == r) return true;
        return false;
    }
    int count(Rect r, uint32_t colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += sdl.pixel(x, y) == colour;
        return n;
    }
    int lit(Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += (sdl.pixel(x, y) & 0xFFFFFFu) != 0;
        return n;
    }
    // Pixels whose colour leans the way of a text colour: most of red and green over blue, and the like.
    int orange(Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = sdl.pixel(x, y);
                const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
                n += red > 150 && red > green + 40 && green > blue + 60;
            }
        return n;
    }
};

TEST_F(EquipViewWindow, PageZeroShowsTheWornCellsWithTheSelectionFrame) {
    frame();
    for (int32_t slot = 0; slot <= 9; ++slot) EXPECT_TRUE(boxAt(equipViewCellRect(slot))) << slot;
    EXPECT_FALSE(boxAt(equipViewCellRect(38)));
    EXPECT_FALSE(boxAt(equipPageTabRect(0))) << "no tabs without E-BODY";
    const Rect weapon = equipViewCellRect(4);
    EXPECT_EQ(count(weapon, evGold), 0);
    EXPECT_FALSE(g->ui.itemTip.shown);

    view().selected = 4;
    frame();
    // Three gold outlines: the cell's edge and the two rings inside it.
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sdl.pixel(weapon.x + k, weapon.y + weapon.h / 2), evGold) << k;
        EXPECT_EQ(sdl.pixel(weapon.x + weapon.w - 1 - k, weapon.y + weapon.h / 2), evGold) << k;
        EXPECT_EQ(sdl.pixel(weapon.x + weapon.w / 2, weapon.y + k), evGold) << k;
    }
    ASSERT_TRUE(g->ui.itemTip.shown);
    EXPECT_EQ(g->ui.itemTip.itemId, 70);
    EXPECT_EQ(g->ui.itemTip.rect, weapon);
    EXPECT_FALSE(g->ui.itemTip.isWornWeapon) << "another player's weapon is not the own worn weapon";
}

TEST_F(EquipViewWindow, PageOneShowsTheEBodyCellsAndTheTabs) {
    g->items.eBodyEnabled = true;
    view().page = 1;
    view().selected = 38;
    frame();
    for (int32_t slot = 34; slot <= 38; ++slot) EXPECT_TRUE(boxAt(equipViewCellRect(slot))) << slot;
    EXPECT_FALSE(boxAt(equipViewCellRect(4)));
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(boxAt(equipPageTabRect(i))) << i;
    ASSERT_TRUE(g->ui.itemTip.shown);
    EXPECT_EQ(g->ui.itemTip.itemId, 73);
    // Without E-BODY the view falls back to page 0.
    g->items.eBodyEnabled = false;
    frame();
    EXPECT_EQ(view().page, 0);
    EXPECT_FALSE(g->ui.itemTip.shown) << "slot 38 is no page-0 cell";
}

TEST_F(EquipViewWindow, TheGuildLineIsOrangeAndOnlyThereWithAGuild) {
    // Below the gold level text of the line above.
    const Rect guildLine{R.x + 38, R.y + 412 + 28 + 1, R.w - 76, 17};
    frame();
    EXPECT_GT(orange(guildLine), 20);
    view().guildName.clear();
    frame();
    EXPECT_EQ(orange(guildLine), 0);
}

// The card's name takes the colour of its effective grade: with three grades, grade 2 stands for grade 4.
TEST_F(EquipViewWindow, TheCardLineTakesTheEffectiveGradesColour) {
    const Rect cardLine{R.x + 38, R.y + 412 + 28 + 24 - 2, R.w - 76, 22};
    auto tinted = [&](int rLo, int gHi, int bLo) {
        int n = 0;
        for (int y = cardLine.y; y < cardLine.y + cardLine.h; ++y)
            for (int x = cardLine.x; x < cardLine.x + cardLine.w; ++x) {
                const uint32_t c = sdl.pixel(x, y);
                const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
                n += red >= rLo && green <= gHi && blue >= bLo && red > green + 40;
            }
        return n;
    };
    const auto purple = [&] { return tinted(150, 150, 200); };  // grade 5: (200, 120, 255)
    const auto red = [&] { return tinted(200, 120, 0) - purple(); };  // grade 4: (255, 96, 84)
    frame();
    EXPECT_EQ(purple(), 0) << "no card: a grey line";
    EXPECT_EQ(red(), 0);
    view().hasCard = true;
    view().cardName = "Dragon";
    view().cardStats = {{0, 12}, {3, 5}};
    view().cardGrade = 5;
    g->improve.gacha.gradeCount = 6;
    frame();
    EXPECT_GT(purple(), 20);
    view().cardGrade = 2;
    g->improve.gacha.gradeCount = 3;
    frame();
    EXPECT_EQ(purple(), 0);
    EXPECT_GT(red(), 20);
}

TEST_F(EquipViewWindow, PageTwoDrawsTheRuneDetailBesideTheWindowAndPutsTheOwnRingBack) {
    g->items.eBodyEnabled = true;
    g->improve.runes = evOwnRunes();
    g->improve.ringLit = {1, 2, 3, 0, 1, 2};
    g->improve.ringSelected = 5;
    g->items.charClass = 0;
    const RuneState ownRunes = g->improve.runes;
    view().page = 2;
    Rect slot;
    ASSERT_TRUE(g->runeSlotRect(2, Point{R.x, R.y}, slot));
    const Rect detail = equipViewDetailRect(R, slot, 1136, ScreenMetrics::safeLeft, ScreenMetrics::safeRight);
    frame();
    EXPECT_EQ(lit(detail), 0) << "no panel without a selected rune";
    view().selected = 202;
    frame();
    EXPECT_GT(lit(detail), detail.w * detail.h / 2) << "the detail panel";
    EXPECT_EQ(g->improve.runes, ownRunes);
    EXPECT_EQ(g->improve.ringLit, (std::array<int32_t, 6>{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(g->improve.ringSelected, 5);
    EXPECT_FALSE(g->improve.ringForeign);
    EXPECT_EQ(g->items.charClass, 0);
    // A slot without a rune shows no panel.
    view().selected = 201;
    frame();
    EXPECT_EQ(lit(detail), 0);
}

TEST_F(EquipViewWindow, ClicksSelectToggleSwitchPagesAndClose) {
    g->items.eBodyEnabled = true;
    Rect ring0, ring1;
    ASSERT_TRUE(g->runeSlotRect(0, Point{R.x, R.y}, ring0));
    ASSERT_TRUE(g->runeSlotRect(1, Point{R.x, R.y}, ring1));
    const Rect weapon = equipViewCellRect(4), head = equipViewCellRect(0), guardian = equipViewCellRect(38);
    struct Step {
        int32_t x, y;
        bool open;
        int32_t page, selected;
    };
    const Step steps[] = {
        {weapon.x, weapon.y, true, 0, 4},              // a filled cell selects
        {weapon.x + 57, weapon.y + 57, true, 0, -1},   // again: cleared
        {weapon.x, weapon.y, true, 0, 4},
        {head.x + 5, head.y + 5, true, 0, -1},         // an empty cell clears
        {weapon.x, weapon.y, true, 0, 4},
        {100, 580, true, 0, 4},                        // the current page's tab: nothing
        {200, 580, true, 1, -1},                       // another tab: that page, nothing selected
        {guardian.x + 1, guardian.y + 1, true, 1, 38},
        {weapon.x, weapon.y, true, 1, -1},             // page 0's cell is no cell of page 1
        {400, 580, true, 2, -1},
        {ring0.x + ring0.w / 2, ring0.y + ring0.h / 2, true, 2, 200},
        {ring0.x, ring0.y, true, 2, -1},
        {ring0.x, ring0.y, true, 2, 200},
        {ring1.x + 2, ring1.y + 2, true, 2, -1},       // a slot without a rune clears
        {ring0.x, ring0.y, true, 2, 200},
        {800, 300, true, 2, -1},                       // outside with a selection: only cleared
        {800, 300, false, 2, -1},                      // outside again: closed
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_TRUE(g->onEquipViewClick(packClick(s.x, s.y))) << i;
        EXPECT_EQ(view().open, s.open) << i;
        EXPECT_EQ(view().page, s.page) << i;
        EXPECT_EQ(view().selected, s.selected) << i;
    }
}

TEST_F(EquipViewWindow, TheCloseButtonAndTheWindowRowRouteClicks) {
    struct Case {
        int32_t x, y;
        bool closes;
    };
    for (const Case& c : {Case{332, 18, true}, Case{449, 67, true}, Case{331, 18, false}, Case{450, 18, false},
                          Case{332, 17, false}, Case{332, 68, false}}) {
        view().open = true;
        view().selected = 4;
        EXPECT_TRUE(click(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(view().open, !c.closes) << c.x << "," << c.y;
        EXPECT_EQ(view().selected, -1);
    }
    // Without E-BODY a click on a tab's place is a click in the window beside every cell.
    view().open = true;
    view().selected = 4;
    click(200, 580);
    EXPECT_EQ(view().page, 0);
    EXPECT_EQ(view().selected, -1);
    EXPECT_TRUE(view().open);
}

}  // namespace
}  // namespace kovrane::test
