/*
 * Checks the auto-hunt window at three levels that share one game's settings. Panel asks awRows
 * for a page's rows and runs their change callbacks directly, without any coordinates. PanelClicks
 * sends view coordinates through the window router, so it covers the hit rects and the page
 * arrows. PanelPicture draws the window, then reads the tap boxes and single pixels. The pixel
 * numbers in the last two come from the same row layout, so moving a row means changing both.
 */
#include "control/AutoHuntPanel.h"
#include "core/Prefs.h"
#include "tests/support/Harness.h"
#include "tests/ui/kit_fixture.h"
#include "tests/ui/window_support.h"

#include <algorithm>
#include <filesystem>

// The auto-hunt window: the rows of each page, their clamps and saves, the buff pages and their groups, the
// monster marks, the clicks on their hit rects and the drawn row heights.
namespace kovrane::test {
namespace {

// Preferences in a folder of their own, so the saves land where the test reads them.
const BuffChoices noBuffs;

// Rows are built afresh for each question, because a row's text and switch state are those of the
// moment it was built. The name \"하늘\" passed to awRows is the one under which the buff test later
// looks up the chosen buffs.
struct Panel : WindowFixture {
    PrefsFolder prefs;
    AutoHuntSettings& settings() { return g->control.autoHuntSettings; }
    std::vector<AwRow> rows(int32_t page, const std::string& target = "", bool teleport = false,
                            bool finisher = false, const BuffChoices& buffs = noBuffs, int language = 0) {
        // The page reaches awRows through the game, not as an argument, and stays set after the
        // call.
        g->control.autoHuntPanelPage = page;
        return awRows(*g, g->options, language, target, teleport, buffs, "하늘", finisher);
    }
    std::vector<std::string> labels(const std::vector<AwRow>& list) {
        std::vector<std::string> out;
        // A buff row carries its name in label and leaves labelKo empty; the other rows are known
        // by labelKo.
        for (const AwRow& r : list) out.push_back(!r.label.empty() ? r.label : r.labelKo);
        return out;
    }
    // The row whose Korean label is ko on the page.
    AwRow row(int32_t page, const char* ko, int language = 0, const std::string& target = "") {
        // Teleport and finisher are both passed as true so that the optional rows of page 1 can be
        // found too. A missing label fails the test but does not stop it.
        for (AwRow& r : rows(page, target, true, true, noBuffs, language))
            if (std::string(r.labelKo) == ko) return r;
        ADD_FAILURE() << "no row " << ko;
        return {};
    }
    // The UI centre of the 1136-wide view.
    static constexpr int32_t c = 568;
};

// The row height follows from the number of rows: five give 54, six 46 and seven 40. Page 1 shows
// all three, as teleport and the finisher each add a row. The switches list tells the tapped rows
// (true) from the stepped ones (false).
TEST_F(Panel, EachFixedPageHasItsRowsAndRowHeight) {
    struct Case {
        int32_t page;
        bool teleport, finisher;
        std::vector<std::string> labels;
        std::vector<bool> switches;
        int32_t height;
    } cases[] = {
        {0, false, false,
         {"HP 물약 먹기", "PP 물약 먹기", "SP 식량 먹기", "사냥 범위", "떨어진 내 물건 줍기", "단축칸 공격 사이오닉 쓰기"},
         {false, false, false, false, true, true}, 46},
        {1, false, false, {"고급 HP 물약 먹기", "사냥 시간", "다른 사람이 오면 멈추기", "사이오닉 PP", "범위 사이오닉 몬스터 수"},
         {false, false, true, false, false}, 54},
        {1, true, false,
         {"고급 HP 물약 먹기", "사냥 시간", "다른 사람이 오면 멈추기", "사이오닉 PP", "범위 사이오닉 몬스터 수", "텔레포트로 이동"},
         {false, false, true, false, false, true}, 46},
        {1, true, true,
         {"고급 HP 물약 먹기", "사냥 시간", "다른 사람이 오면 멈추기", "사이오닉 PP", "범위 사이오닉 몬스터 수", "텔레포트로 이동",
          "필살기 자동 쓰기"},
         {false, false, true, false, false, true, false}, 40},
        {2, false, false, {"장비 줍는 등급", "장비", "재료", "소모품", "DN"}, {false, true, true, true, true}, 54},
        {3, false, false,
         {"맞으면 반격", "남이 먼저 친 몬스터 두기", "직접 조작 뒤 다시 사냥", "안 만지면 절전 화면", "먼저 잡기", "잡지 않기"},
         {true, true, true, false, true, true}, 46},
    };
    for (const Case& k : cases) {
        const std::vector<AwRow> list = rows(k.page, "", k.teleport, k.finisher);
        EXPECT_EQ(labels(list), k.labels) << k.page;
        std::vector<bool> switches;
        for (const AwRow& r : list) {
            switches.push_back(r.isSwitch);
            // A row without a callback would be drawn but could not be changed.
            EXPECT_TRUE(static_cast<bool>(r.change)) << r.labelKo;
        }
        EXPECT_EQ(switches, k.switches) << k.page;
        EXPECT_EQ(autoHuntRowHeightFor(list.size()), k.height) << k.page;
    }
}

// Each case sets a value, checks its text in both languages, then steps once. The value after the
// step shows the step size and the clamp: the hunting range moves by 2, so 29 becomes 30 and not
// 31, and 4 stays 4. The percentages move by 10, and the ordinary HP potion stops at 10 and 90,
// while the high one can go from 10 down to 0.
TEST_F(Panel, SteppersClampEveryStepAndShowTheirValues) {
    struct Case {
        int32_t page;
        const char* label;
        std::function<void(Game&)> set;
        int delta;
        std::function<int32_t(Game&)> get;
        std::string shownBefore, shownBeforeZh;
        int32_t after;
    } cases[] = {
        {0, "HP 물약 먹기", [](Game& g) { g.options.autoHpPercent = 90; }, +1, [](Game& g) { return g.options.autoHpPercent; }, "90% 아래", "低于 90%", 90},
        {0, "HP 물약 먹기", [](Game& g) { g.options.autoHpPercent = 10; }, -1, [](Game& g) { return g.options.autoHpPercent; }, "10% 아래", "低于 10%", 10},
        {0, "PP 물약 먹기", [](Game& g) { g.options.autoPpPercent = 40; }, -1, [](Game& g) { return g.options.autoPpPercent; }, "40% 아래", "低于 40%", 30},
        {0, "사냥 범위", [](Game& g) { g.options.autoRange = 29; }, +1, [](Game& g) { return g.options.autoRange; }, "29칸", "29格", 30},
        {0, "사냥 범위", [](Game& g) { g.options.autoRange = 30; }, +1, [](Game& g) { return g.options.autoRange; }, "30칸", "30格", 30},
        {0, "사냥 범위", [](Game& g) { g.options.autoRange = 4; }, -1, [](Game& g) { return g.options.autoRange; }, "4칸", "4格", 4},
        {0, "SP 식량 먹기", [](Game& g) { g.control.autoHuntSettings.spFoodPercent = 0; }, +1, [](Game& g) { return g.control.autoHuntSettings.spFoodPercent; }, "끔", "关", 10},
        {1, "고급 HP 물약 먹기", [](Game& g) { g.control.autoHuntSettings.highHpPercent = 10; }, -1, [](Game& g) { return g.control.autoHuntSettings.highHpPercent; }, "10% 아래", "低于 10%", 0},
        {1, "사냥 시간", [](Game& g) { g.control.autoHuntSettings.timeIndex = 0; }, +1, [](Game& g) { return g.control.autoHuntSettings.timeIndex; }, "없음", "无", 1},
        {1, "사냥 시간", [](Game& g) { g.control.autoHuntSettings.timeIndex = 4; }, +1, [](Game& g) { return g.control.autoHuntSettings.timeIndex; }, "240분", "240分钟", 4},
        {1, "사이오닉 PP", [](Game& g) { g.control.autoHuntSettings.psiPpPercent = 0; }, +1, [](Game& g) { return g.control.autoHuntSettings.psiPpPercent; }, "없음", "无", 10},
        {1, "사이오닉 PP", [](Game& g) { g.control.autoHuntSettings.psiPpPercent = 50; }, +1, [](Game& g) { return g.control.autoHuntSettings.psiPpPercent; }, "50% 이상", "50% 以上", 60},
        {1, "범위 사이오닉 몬스터 수", [](Game& g) { g.control.autoHuntSettings.areaMonsterCount = 1; }, -1, [](Game& g) { return g.control.autoHuntSettings.areaMonsterCount; }, "1마리", "1只", 1},
        {1, "필살기 자동 쓰기", [](Game& g) { g.control.autoHuntSettings.finisherMode = 3; }, +1, [](Game& g) { return g.control.autoHuntSettings.finisherMode; }, "켬 · 100 남김", "开 · 留100", 4},
        {2, "장비 줍는 등급", [](Game& g) { g.control.autoHuntSettings.gearGrade = 2; }, +1, [](Game& g) { return g.control.autoHuntSettings.gearGrade; }, "금색", "金色", 2},
        {3, "안 만지면 절전 화면", [](Game& g) { g.control.autoHuntSettings.saverIndex = 0; }, -1, [](Game& g) { return g.control.autoHuntSettings.saverIndex; }, "끔", "关", 0},
        {3, "안 만지면 절전 화면", [](Game& g) { g.control.autoHuntSettings.saverIndex = 3; }, +1, [](Game& g) { return g.control.autoHuntSettings.saverIndex; }, "5분", "5分钟", 4},
    };
    for (const Case& k : cases) {
        // Every case sets its own starting value, so the cases do not depend on their order.
        k.set(*g);
        EXPECT_EQ(row(k.page, k.label).valueText, k.shownBefore) << k.label;
        EXPECT_EQ(row(k.page, k.label, 1).valueText, k.shownBeforeZh) << k.label;
        // The row is built again here, and delta is only a direction; the row's callback decides
        // how far a step goes.
        row(k.page, k.label).change(k.delta);
        EXPECT_EQ(k.get(*g), k.after) << k.label << " " << k.shownBefore;
    }
}

// Pages 0 to 3 are fixed and page 4 always exists. It gives its first row to the re-buffing
// switch, which leaves room for six buffs, and each later page takes seven. So 13 buffs fill pages
// 4 and 5, and the 14th opens page 6, making seven pages.
TEST_F(Panel, TheBuffListTakesSixThenSevenAPage) {
    struct Case {
        size_t n;
        int32_t pages;
    } counts[] = {{0, 5}, {6, 5}, {7, 6}, {13, 6}, {14, 7}, {20, 7}, {21, 8}};
    for (const Case& k : counts) EXPECT_EQ(autoHuntPageCount(k.n), k.pages) << k.n;

    BuffChoices buffs;
    for (int i = 0; i < 14; ++i) buffs.push_back({100 + i, "버프" + std::to_string(i)});
    const std::vector<std::string> page4 = {"버프 다시 걸기", "버프0", "버프1", "버프2", "버프3", "버프4", "버프5"};
    EXPECT_EQ(labels(rows(4, "", false, false, buffs)), page4);
    EXPECT_EQ(labels(rows(5, "", false, false, buffs)),
              (std::vector<std::string>{"버프6", "버프7", "버프8", "버프9", "버프10", "버프11", "버프12"}));
    EXPECT_EQ(labels(rows(6, "", false, false, buffs)), (std::vector<std::string>{"버프13"}));
    // Seven buffs are one more than page 4 holds, so the last one stands alone on page 5.
    const BuffChoices seven(buffs.begin(), buffs.begin() + 7);
    EXPECT_EQ(labels(rows(5, "", false, false, seven)), (std::vector<std::string>{"버프6"}));
    const std::vector<AwRow> five = rows(5, "", false, false, seven);
    EXPECT_TRUE(five[0].isSwitch);
    // Its id is 106 because it is the choice at index 6, counted over all pages and not within its
    // own.
    EXPECT_EQ(five[0].psionicId, 106);
    EXPECT_STREQ(five[0].labelKo, "");
}

TEST_F(Panel, ABuffOfAGroupReplacesItsGroupAndSwitchesReBuffingOn) {
    // 1 and 6 share group 1, 13 is of group 2, 50 of none.
    const BuffChoices buffs = {{1, "힘"}, {6, "빠름"}, {13, "방어"}, {50, "빛"}};
    // Row 0 of page 4 is the re-buffing switch, so buff number index sits one row lower. The rows
    // are built again for each tap, so each tap starts from the current choice.
    auto tap = [&](int32_t index) { rows(4, "", false, false, buffs)[static_cast<size_t>(index) + 1].change(0); };
    const std::vector<int32_t>& chosen = g->autoHuntBuffsFor("하늘");
    settings().rebuff = false;
    tap(0);
    EXPECT_EQ(g->autoHuntBuffsFor("하늘"), (std::vector<int32_t>{1}));
    EXPECT_TRUE(settings().rebuff) << "choosing a buff switches re-buffing on";
    // The chosen list keeps the order of the taps: 1, 50, 13. Tapping 6 takes 1 out, as both are
    // in group 1, and adds 6 at the end, which gives 50, 13, 6.
    tap(3);
    tap(2);
    tap(1);
    EXPECT_EQ(g->autoHuntBuffsFor("하늘"), (std::vector<int32_t>{50, 13, 6})) << "6 took the place of 1";
    const std::vector<AwRow> shown = rows(4, "", false, false, buffs);
    EXPECT_EQ((std::vector<bool>{shown[1].on, shown[2].on, shown[3].on, shown[4].on}),
              (std::vector<bool>{false, true, true, true}));
    // Switched off by hand so the next tap can show that taking a buff out does not switch it on
    // again.
    settings().rebuff = false;
    tap(2);
    EXPECT_EQ(g->autoHuntBuffsFor("하늘"), (std::vector<int32_t>{50, 6}));
    EXPECT_FALSE(settings().rebuff) << "unchoosing leaves re-buffing as it was";
    (void)chosen;
}

// The sets hold the whole \"Korean|Chinese\" name, and only the shown text is cut at the '|'. A
// name is in one set at most: marking it as preferred takes it out of the ignored ones, and a
// second tap leaves it in neither.
TEST_F(Panel, MonsterMarksMoveANameBetweenTheSetsAndShowItsNameByLanguage) {
    const std::string slime = "슬라임|史莱姆";
    settings().ignoredMonsters.insert(slime);
    EXPECT_FALSE(row(3, "먼저 잡기", 0, slime).on);
    EXPECT_TRUE(row(3, "잡지 않기", 0, slime).on);
    EXPECT_EQ(row(3, "먼저 잡기", 0, slime).valueText, "슬라임");
    EXPECT_EQ(row(3, "먼저 잡기", 1, slime).valueText, "史莱姆");
    EXPECT_EQ(row(3, "먼저 잡기", 1, "늑대").valueText, "늑대") << "a name without '|' is shown whole";

    row(3, "먼저 잡기", 0, slime).change(0);
    EXPECT_EQ(settings().preferredMonsters, std::set<std::string>{slime});
    EXPECT_TRUE(settings().ignoredMonsters.empty()) << "marked first, no longer ignored";
    row(3, "먼저 잡기", 0, slime).change(0);
    EXPECT_TRUE(settings().preferredMonsters.empty());
    EXPECT_TRUE(settings().ignoredMonsters.empty());

    // Without a target the row is still there, with an empty value, and its callback must not put
    // an empty name into the set.
    const AwRow none = row(3, "잡지 않기");
    EXPECT_TRUE(none.valueText.empty());
    none.change(0);
    EXPECT_TRUE(settings().ignoredMonsters.empty()) << "nothing selected: nothing marked";
}

// Clicks through the window router at the view's own scale (UI units = view pixels).
struct PanelClicks : Panel {
    void SetUp() override {
        Panel::SetUp();
        g->control.autoHuntPanelOpen = true;
    }
    int32_t& page() { return g->control.autoHuntPanelPage; }
};

// With no buff choices there are five pages, 0 to 4, and the arrows wrap at both ends.
TEST_F(PanelClicks, ArrowsWrapAndAPageLeftBehindFallsBackToTheLast) {
    page() = 0;
    EXPECT_TRUE(click(c + 140, 140));
    EXPECT_EQ(page(), 4) << "left on page 0 goes to the last page";
    EXPECT_TRUE(click(c + 240, 140));
    EXPECT_EQ(page(), 0) << "right on the last page goes to page 0";
    EXPECT_TRUE(click(c + 190, 140)) << "between the arrows: taken, nothing happens";
    EXPECT_EQ(page(), 0);
    page() = 7;  // the buff choices that made page 7 are gone
    // The click is far from the arrows, so the page changes only because it is beyond the last
    // one.
    EXPECT_TRUE(click(5, 5));
    EXPECT_EQ(page(), 4);
}

// The cases run in order on one game, and each expects the values left by those before it: HP goes
// 70, 60, 50, then the range 12, 14, then loot off and on. Row i starts at 182 + 46 * i. The minus
// of row 0 covers x from c + 2 to c + 57 and y from 182 to 229, both ends included.
TEST_F(PanelClicks, RowsAnswerOnTheirHitRectsOnly) {
    page() = 0;  // six rows of 46
    g->options.autoHpPercent = 70;
    g->options.autoRange = 12;
    struct Case {
        int32_t x, y;
        int32_t hp, range;
        // A switch row answers across c - 270 to c + 269. Row 4 starts at 182 + 184 = 366, and its
        // band runs from 364 to 409, which is 46 lines.
        bool loot;
    } cases[] = {
        {c + 2, 182, 60, 12, true},          // minus of row 0, its top-left corner
        {c + 57, 182 + 47, 50, 12, true},    // and its far corner
        {c + 58, 190, 50, 12, true},         // just right of the minus
        {c + 1, 190, 50, 12, true},          // just left of it
        {c + 192, 340, 50, 14, true},        // plus of row 3 (320..367), below row 2 (274..321)
        {c + 248, 340, 50, 14, true},        // just right of it
        {c - 270, 182 + 4 * 46 - 2, 50, 14, false},  // switch row 4 from 2 above its top
        {c + 269, 182 + 4 * 46 + 43, 50, 14, true},  // and at its last line and column
        {c + 270, 182 + 4 * 46 + 10, 50, 14, true},  // right of the row
    };
    for (const Case& k : cases) {
        // The window takes clicks that hit no control as well, so the result is true for each case
        // and only the values tell a hit from a miss.
        EXPECT_TRUE(click(k.x, k.y));
        EXPECT_EQ(g->options.autoHpPercent, k.hp) << k.x << "," << k.y;
        EXPECT_EQ(g->options.autoRange, k.range) << k.x << "," << k.y;
        EXPECT_EQ(g->options.autoLoot, k.loot) << k.x << "," << k.y;
    }
    EXPECT_TRUE(std::filesystem::exists(prefsPath("options.txt"))) << "the Options rows save options.txt";
}

// At seven rows the teleport row starts at 382 and its band runs from 384 to 423, which is 40
// lines. At a height of 46 the band starts 2 above the row's top, here 2 below it. Both agree with
// the areas drawn at 180 + 46 * i and 184 + 40 * i.
TEST_F(PanelClicks, FortyUnitRowsTakeSwitchTapsTwoBelowTheirTop) {
    page() = 1;
    g->combat.psionics = {Psionic{7, 0, 7}, Psionic{40, 0, 20}};  // teleport and a finishing move: 7 rows
    settings().teleport = true;
    const int32_t top = 182 + 5 * 40;  // the teleport row
    EXPECT_TRUE(click(c, top + 1));
    EXPECT_TRUE(settings().teleport) << "one above the row's band";
    EXPECT_TRUE(click(c, top + 2));
    EXPECT_FALSE(settings().teleport);
    EXPECT_TRUE(click(c, top + 41));
    EXPECT_TRUE(settings().teleport);
    EXPECT_TRUE(click(c, top + 42));
    EXPECT_TRUE(settings().teleport) << "the band ends 42 below the top";
}

// toggles[4] carries the request, 1 to start and 0 to stop. The running flag is set by hand here,
// since no hunt is started in this test. The intro flag is cleared together with the window.
TEST_F(PanelClicks, CloseAndStartCloseTheWindowButStopLeavesItOpen) {
    g->control.autoHuntPanelIntro = true;
    EXPECT_TRUE(click(c + 150, 70));
    EXPECT_FALSE(g->control.autoHuntPanelOpen);
    EXPECT_FALSE(g->control.autoHuntPanelIntro);

    g->control.autoHuntPanelOpen = g->control.autoHuntPanelIntro = true;
    EXPECT_TRUE(click(c - 160, 561));
    EXPECT_EQ(g->options.toggles[4], 1) << "asked to start";
    EXPECT_FALSE(g->control.autoHuntPanelOpen) << "the request went out: the window closes";
    EXPECT_FALSE(g->control.autoHuntPanelIntro);

    g->control.autoHuntPanelOpen = true;
    g->control.autoHunt.running = true;
    EXPECT_TRUE(click(c + 159, 506));
    EXPECT_EQ(g->options.toggles[4], 0) << "asked to stop";
    EXPECT_TRUE(g->control.autoHuntPanelOpen);
}

// The drawn window on the software renderer, without a kit: check boxes fall back to plain discs.
struct PanelPicture : KitFixture {
    PrefsFolder prefs;
    PanelPicture() : KitFixture(1136, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        // With a scale of 1 a UI unit is one pixel, so the expected boxes and pixels can be
        // written in the panel's own numbers.
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1.0f;
        game->screen = 3;
        game->control.autoHuntPanelOpen = true;
    }
    // The press areas of the rows (the tap boxes 540 wide).
    std::vector<Rect> rowAreas() {
        // Picks the switch rows by width: the expected lists below hold two areas for a page of
        // six rows, none of them for a stepper.
        std::vector<Rect> out;
        for (const TapBox& b : boxes())
            if (!b.blocker && b.rect.w == 540) out.push_back(b.rect);
        return out;
    }
};

TEST_F(PanelPicture, SwitchRowsStandAtTheirPageRowHeight) {
    // The panel's left edge is 568 - 290 = 278, so the areas begin at 298, which is c - 270 in the
    // click tests.
    const int32_t x0 = 1136 / 2 - 290;
    game->options.autoLoot = true;
    game->options.autoPsi = false;
    game->control.autoHuntPanelPage = 0;
    game->drawAutoHuntPanel();
    EXPECT_EQ(game->control.autoHuntRowHeight, 46);
    EXPECT_EQ(rowAreas(), (std::vector<Rect>{{x0 + 20, 180 + 4 * 46, 540, 46}, {x0 + 20, 180 + 5 * 46, 540, 46}}));
    // The sampled pixel is 24 below the top of a row of 46, and below, on page 1, 20 below the top
    // of a row of 40, so it falls near the middle of the row at both heights.
    EXPECT_EQ(px(x0 + 494 + 16, 4 * 46 + 188 + 16), argb(255, 170, 0)) << "the loot switch is on";
    EXPECT_EQ(px(x0 + 494 + 16, 5 * 46 + 188 + 16), argb(40, 40, 46)) << "the psionic switch is off";

    clear();
    // Without this the boxes of page 0 would still be in the list when rowAreas() reads page 1.
    boxes().clear();
    game->combat.psionics = {Psionic{7, 0, 7}, Psionic{40, 0, 21}};
    game->control.autoHuntSettings.stopNearPlayers = true;
    game->control.autoHuntPanelPage = 1;
    game->drawAutoHuntPanel();
    EXPECT_EQ(game->control.autoHuntRowHeight, 40);
    EXPECT_EQ(rowAreas(), (std::vector<Rect>{{x0 + 20, 184 + 2 * 40, 540, 40}, {x0 + 20, 184 + 5 * 40, 540, 40}}));
    EXPECT_EQ(px(x0 + 494 + 16, 2 * 40 + 188 + 16), argb(255, 170, 0)) << "stop near players, on";
}

}  // namespace
}  // namespace kovrane::test
