// The character status window: its layout in both forms, the level-100 row below five skills, the clicks and
// the requests they send byte for byte, the text helpers, and what the drawer shows (pixels and texts).

#include "items/StatusWindow.h"
#include "tests/items/skill_entry.h"
#include "net/Messages.h"
#include "support/Harness.h"
#include "tests/ui/frame_support.h"
#include "tests/ui/kit_fixture.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kovrane::test {
namespace {

// Skill ids follow the row number, except that the fifth takes 5, since id 4 has a table entry
// with an empty name. Levels are 1 + i, so no skill here is unlearnt and five skills stay far
// below the level cap of 30. Points of every kind are left at their defaults; a test that needs
// them sets them itself.
StatusSheet sheetWith(int32_t skills, bool level100, int32_t supers) {
    StatusSheet sheet;
    for (int32_t i = 0; i < skills; ++i) sheet.skills.push_back(learntSkill(i == 4 ? 5 : i, 1 + i));
    sheet.level100Open = level100;
    sheet.superCount = supers;
    for (int32_t k = 0; k < supers && k < 3; ++k) sheet.superAbilities[static_cast<size_t>(k)] = SuperAbility{k + 1, 1, 10, 20};
    sheet.statCap = 100;
    sheet.skillLevelCap = 30;
    return sheet;
}

// Edges are half open: a row ending at y 358 and one starting there only touch, and that does not
// count as an overlap.
bool overlaps(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// ---- Layout ----

TEST(StatusLayoutWindowed, SectionsColumnsAndRowHeights) {
    // A screen of 1196 units with 48-unit safe margins: the full 1100-wide window.
    const StatusLayout l = statusWindowLayout(sheetWith(3, false, 0), 1, 10, 1196, 48, 48);
    // 1196 - 48 - 48 = 1100 wide. Two columns share it: 22 of margin on each side and a gap of 20
    // leave 1036, so each column is 518 wide, at x 70 and 608.
    EXPECT_EQ(l.panel, (Rect{48, 8, 1100, 618}));
    EXPECT_EQ(l.closeButton, (Rect{1008, 22, 118, 50}));
    EXPECT_EQ(l.infoRowHeight, 40);
    EXPECT_EQ(l.barRowHeight, 38);
    EXPECT_EQ(l.basicTitle, (Rect{70, 74, 518, 26}));
    EXPECT_EQ(l.basicBody, (Rect{70, 100, 518, 292}));
    EXPECT_EQ(l.combatTitle, (Rect{70, 402, 518, 26}));
    EXPECT_EQ(l.combatBody, (Rect{70, 428, 518, 180}));
    EXPECT_EQ(l.attributesTitle, (Rect{608, 74, 518, 26}));
    EXPECT_EQ(l.attributesBody, (Rect{608, 100, 518, 136}));
    // The columns are 98 apart and each holds a 54-wide button, so the last one runs from x 1036
    // to 1090, inside the body that ends at 1126.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(l.statButtons[static_cast<size_t>(i)], (Rect{644 + 98 * i, 170, 54, 54}));
    EXPECT_EQ(l.skillsTitle, (Rect{608, 246, 518, 26}));
    // 626 is the panel's bottom edge, 8 + 618. Space is kept for four rows even with three skills,
    // which gives the body below its height of 4 * 78 + 16 = 328.
    EXPECT_EQ(l.skillRowHeight, 78) << "(626 - 246 - 54) / 4 = 81, clamped";
    EXPECT_EQ(l.skillsBody, (Rect{608, 272, 518, 328}));
    EXPECT_EQ(l.skillRows[1], (Rect{616, 358, 502, 78}));
    // The button is centred in its row: 358 + (78 - 54) / 2 = 370. Its right edge stays 8 short of
    // the row's, 616 + 502 - 8 = 1110.
    EXPECT_EQ(l.skillButtons[1], (Rect{1056, 370, 54, 54}));

    // A narrow screen: the window fills the safe area; no points, the short attributes body.
    const StatusLayout n = statusWindowLayout(sheetWith(3, false, 0), 0, 10, 960, 40, 20);
    // The margins differ here (40 left, 20 right), so the panel has to start at the left one and
    // not be centred: 960 - 40 - 20 = 900.
    EXPECT_EQ(n.panel, (Rect{40, 8, 900, 618}));
    EXPECT_EQ(n.attributesBody.h, 74);
    EXPECT_FALSE(n.hasAbilityPoints);
}

// The height follows from the points and the rows. Without ability points the attributes body
// loses 62 (136 to 74) and so does the panel. The skills body keeps at least four rows of 54, so
// three skills still give 742 + 216 + 30 = 988, while five skills with the level-100 and super
// rows make seven.
TEST(StatusLayoutPanel, OneColumnAtTheOrigin) {
    struct Case {
        int32_t points, skills;
        bool level100;
        int32_t supers;
        int32_t attributesH, rowCount, panelH;
    } cases[] = {
        {1, 3, false, 0, 136, 3, 742 + 4 * 54 + 16 + 14},
        {0, 3, false, 0, 74, 3, 680 + 4 * 54 + 16 + 14},
        {1, 5, true, 2, 136, 7, 742 + 7 * 54 + 16 + 14},
        {1, 7, false, 0, 136, 5, 742 + 5 * 54 + 16 + 14},  // at most five skills shown
    };
    for (const Case& c : cases) {
        const StatusLayout l = statusPanelLayout(sheetWith(c.skills, c.level100, c.supers), c.points, 10);
        EXPECT_EQ(l.basicBody, (Rect{22, 92, 476, 250}));
        EXPECT_EQ(l.combatTitle.y, 352);
        EXPECT_EQ(l.combatBody, (Rect{22, 378, 476, 156}));
        EXPECT_EQ(l.attributesTitle.y, 544);
        EXPECT_EQ(l.attributesBody, (Rect{22, 570, 476, c.attributesH}));
        // The boxes are filled in even without points, when the body ends at 570 + 74 = 644 and
        // this box reaches down to 694. Code that uses them has to check the points first.
        EXPECT_EQ(l.statButtons[3], (Rect{53 + 89 * 3, 640, 54, 54}));
        EXPECT_EQ(l.rowCount, c.rowCount);
        EXPECT_EQ(l.panel, (Rect{0, 0, 520, c.panelH})) << c.skills;
        EXPECT_EQ(l.closeButton, (Rect{380, 14, 118, 50}));
        EXPECT_EQ(l.skillRowHeight, 54);
    }
}

TEST(StatusLayoutRows, TheSuperRowNeedsItsLevel) {
    // The minimum level is inclusive: 79 hides the row and 80 shows it.
    StatusSheet sheet = sheetWith(2, false, 2);
    sheet.superMinLevel = 80;
    EXPECT_FALSE(statusPanelLayout(sheet, 0, 79).superRowShown);
    const StatusLayout l = statusPanelLayout(sheet, 0, 80);
    ASSERT_TRUE(l.superRowShown);
    EXPECT_EQ(l.superRow, statusSkillRow(l, 2)) << "right after the two skills";
    // The row is 460 wide and divides into three cells of 153, with one unit left over. Cells and
    // buttons are laid out for all three places, although this sheet has only two super-abilities.
    EXPECT_EQ(l.superCells[1], (Rect{30 + 153, l.superRow.y, 153, 54}));
    EXPECT_EQ(l.superButtons[2], (Rect{30 + 306 + 153 - 56, l.superRow.y, 54, 54}));
}

// The level-100 row comes after the shown skills; with five skills it must not lie on the fifth, whose row
// takes the click first.
TEST(StatusLayoutRows, TheLevel100RowFollowsTheSkills) {
    // The indices count rows from the top of the skills body, and -1 means no super row. Five
    // skills take rows 0 to 4, so the choice moves to row 5 and the super-abilities to row 6.
    struct Case {
        int32_t skills, supers, level100Index, superIndex;
    } cases[] = {{4, 0, 4, -1}, {4, 1, 4, 5}, {5, 0, 5, -1}, {5, 1, 5, 6}, {2, 1, 2, 3}};
    for (bool side : {false, true})
        for (const Case& c : cases) {
            const StatusSheet sheet = sheetWith(c.skills, true, c.supers);
            const StatusLayout l = side ? statusPanelLayout(sheet, 1, 10) : statusWindowLayout(sheet, 1, 10, 1196, 48, 48);
            EXPECT_EQ(l.level100Row, statusSkillRow(l, c.level100Index)) << c.skills << " side " << side;
            for (int32_t j = 0; j < l.skillRowsShown; ++j)
                for (const Rect& slot : l.level100Slots)
                    EXPECT_FALSE(overlaps(slot, l.skillRows[static_cast<size_t>(j)])) << c.skills << " skill row " << j;
            if (c.superIndex >= 0) {
                EXPECT_EQ(l.superRow, statusSkillRow(l, c.superIndex)) << c.skills;
                EXPECT_FALSE(overlaps(l.superRow, l.level100Row));
            }
        }
}

// ---- Texts ----

TEST(StatusTexts, DescriptionsLevelsAndNames) {
    // The values start 7, 12, 3: %s takes the first, %i the second and %r the third, wherever they
    // stand in the pattern, and %% prints one percent sign.
    const SkillEntry s = learntSkill(0, 3);
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"기본 방어 +%i%%  (확률 %s%%)", "기본 방어 +12%  (확률 7%)"},
        {"SP %r", "SP 3"},
        {"%x 100%", "%x 100%"},  // an unknown conversion and a lone percent at the end stay as they are
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(skillDescriptionText(c.pattern, s), c.text);
    EXPECT_EQ(skillDescriptionText(statusSkillInfo(1)->descZh, s), "伤害 +12%  成功率 7%  体力 3");

    // The 20 is only printed after the slash and does not limit the level. 38 + 5 = 43 is cut to
    // 40, while the brackets still show the whole bonus.
    EXPECT_EQ(skillLevelText(learntSkill(20, 38, 5), 20), "Lv 40 (+5) / 20") << "the sum is capped at 40";
    EXPECT_EQ(skillLevelText(learntSkill(3, 0, 5), 30), "Lv 0 / 30") << "no bonus on an unlearnt skill";
    EXPECT_EQ(skillLevelText(learntSkill(3, 7), 30), "Lv 7 / 30");

    // Id 4 has an entry with an empty name, whereas 24 has no entry at all, so a caller must check
    // the pointer before reading an id it has not validated.
    EXPECT_EQ(statusSkillInfo(4)->nameKo, std::string());
    EXPECT_EQ(statusSkillInfo(23)->icon, 46);
    EXPECT_EQ(statusSkillInfo(24), nullptr);
    EXPECT_EQ(statusSkillIconPath(5), "ui_res/nRes/skill/f005.png");
    EXPECT_EQ(citizenGradeName(-9, 0), "카오니스");
    EXPECT_EQ(citizenGradeName(0, 1), "平民");
    EXPECT_EQ(citizenGradeName(7, 1), "圣人");
    EXPECT_EQ(statusClassName(6, 0), "도검") << "the class is taken & 3";
    EXPECT_EQ(statusStatName(3, 1), "智慧");
    // Only a positive number gets a sign added; zero stays bare and a negative one brings its own.
    EXPECT_EQ(signedText(5), "+5");
    EXPECT_EQ(signedText(0), "0");
    EXPECT_EQ(signedText(-2), "-2");
    EXPECT_EQ(pairText(3, 10), "3 / 10");
}

TEST(StatusTexts, SuperAbilityEffectsAndNotices) {
    EXPECT_EQ(superAbilityEffectText(4, 12, 0), "보조 지속 +12초");
    EXPECT_EQ(superAbilityEffectText(7, 3, 1), "魔法抗性 +3");
    // A kind without an entry gives an empty text, both below the first kind (0) and above the
    // last (8).
    EXPECT_EQ(superAbilityEffectText(0, 3, 0), "");
    EXPECT_EQ(superAbilityName(8, 0), "");
    // The fields are kind, level, present value and next value. Level 0 reads as not yet learnt
    // and shows only the next value; level 3 with a next value of 0 reads as full. Kind 1 also
    // gets the remark that hit, evasion and resistance count only in part between players.
    struct Case {
        SuperAbility e;
        int32_t language;
        const char* text;
    } cases[] = {
        {{2, 0, 0, 50}, 0, "생명의 빛 Lv 0: 아직 안 배움 → 다음 생명 +50"},
        {{2, 3, 150, 0}, 1, "生命之光 Lv 3: 生命 +150 (已满)"},
        {{1, 1, 2, 4}, 0, "치명의 눈 Lv 1: PK 명중 +2 → 다음 PK 명중 +4 · 플레이어끼리 싸울 때는 명중·회피·저항이 일부만 적용돼요"},
    };
    for (const Case& c : cases) EXPECT_EQ(superAbilityNotice(c.e, c.language), c.text);
}

// Each request is 2, 0, the message id and one argument byte. Super-abilities share the skill
// message, with arguments from 200 up, so 202 still fits the byte.
TEST(StatusRequests, ByteExact) {
    EXPECT_EQ(raiseStatRequest(4), (Packet{2, 0, msg::RaiseStatRequest, 4}));
    EXPECT_EQ(raiseSkillRequest(17), (Packet{2, 0, msg::RaiseSkillRequest, 17}));
    EXPECT_EQ(raiseSkillRequest(202), (Packet{2, 0, msg::RaiseSkillRequest, 202}));
    EXPECT_EQ(chooseSkillRequest(23), (Packet{2, 0, msg::ChooseSkillRequest, 23}));
    // The packets above use the same constants as the code, so a changed id would pass there;
    // these lines pin the numbers.
    EXPECT_EQ(msg::RaiseStatRequest, 13);
    EXPECT_EQ(msg::RaiseSkillRequest, 21);
    EXPECT_EQ(msg::ChooseSkillRequest, 22);
}

// ---- Clicks ----

struct StatusClicks : ::testing::Test {
    MetricsGuard metrics;
    ScriptedLink link;
    // Members are destroyed in reverse order, so the game goes before the link installed in it.
    // Keep it declared after the link.
    std::unique_ptr<Game> g = worldGame();
    void SetUp() override {
        link.install(*g);
        ScreenMetrics::width = 1196;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        g->items.classicStatusWindow.open = true;
        g->items.level = 10;
        g->items.statusSheet = sheetWith(3, false, 0);
    }
    // Worked out afresh from the game on each call, because points, skills and the form move the
    // boxes. Ask again after changing any of them instead of keeping a Rect.
    StatusLayout layout() const { return statusLayout(*g, g->items.statusAsSidePanel); }
    // Presses the middle of the box. The result says whether the window took the click, not
    // whether anything was sent, so the tests look at link.sent as well.
    bool click(Rect r) { return g->onStatusClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); }
};

TEST_F(StatusClicks, StatButtonsOnlyWithPointsAndBelowTheCap) {
    g->items.abilityPoints = 0;
    EXPECT_TRUE(click(layout().statButtons[2]));
    EXPECT_TRUE(link.sent.empty()) << "no points: no buttons";
    g->items.abilityPoints = 1;
    // Equal to the statCap of 100 from sheetWith, so reaching the cap is enough to lose the button
    // even with a point left.
    g->items.stats[1] = 100;  // at the cap
    EXPECT_TRUE(click(layout().statButtons[1]));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(click(layout().statButtons[2]));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 13, 2}));
}

TEST_F(StatusClicks, SkillButtonsAndRowSelection) {
    StatusSheet& sheet = g->items.statusSheet;
    // Level 5 is below the cap and there are points to spend, so only the id can rule out the
    // button here.
    sheet.skills[1] = learntSkill(20, 5);  // a level-100 skill: never a "+"
    sheet.skills[2] = learntSkill(12, 30); // at the level cap
    sheet.skillPoints = 2;
    EXPECT_TRUE(click(layout().skillButtons[0]));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 21, 0}));
    // Where no button is active, the click falls through to the row beneath it. Row 1 is selected
    // first, then row 2 replaces it.
    for (int32_t j : {1, 2}) {
        EXPECT_TRUE(click(layout().skillButtons[static_cast<size_t>(j)]));
        EXPECT_EQ(g->items.statusSheet.selectedSkillRow, j) << "the click selects the row instead";
    }
    EXPECT_TRUE(click(layout().skillRows[2]));
    EXPECT_EQ(g->items.statusSheet.selectedSkillRow, -1) << "a second click on the row clears it";
    sheet.skillPoints = 0;
    EXPECT_TRUE(click(layout().skillButtons[0]));
    EXPECT_EQ(link.sent.size(), 1u) << "no points: the row is selected";
    EXPECT_EQ(g->items.statusSheet.selectedSkillRow, 0);
}

TEST_F(StatusClicks, Level100SlotsPickThenSendOnTheSecondPress) {
    // Five skills: the choice lies below the fifth skill and its slots take the click.
    for (int32_t skills : {4, 5}) {
        // Both rounds share one game and link, so the sent packets are cleared and the sheet
        // replaced; otherwise the first round's pick would turn the next press into a send.
        link.sent.clear();
        g->items.statusSheet = sheetWith(skills, true, 0);
        StatusSheet& sheet = g->items.statusSheet;
        EXPECT_TRUE(click(layout().level100Slots[1]));
        // Slot n stands for skill 20 + n, so slot 1 picks 21 and slot 3 picks 23. The request goes
        // out only when the pressed slot is already the pick.
        EXPECT_EQ(sheet.level100Pick, 21) << skills;
        EXPECT_TRUE(click(layout().level100Slots[3]));
        EXPECT_EQ(sheet.level100Pick, 23) << "another slot only moves the pick";
        EXPECT_TRUE(link.sent.empty());
        EXPECT_TRUE(click(layout().level100Slots[3]));
        ASSERT_EQ(link.sent.size(), 1u) << skills;
        EXPECT_EQ(link.sent[0], (Packet{2, 0, 22, 23}));
        EXPECT_EQ(sheet.level100Pick, 23) << "the pick stays";
        EXPECT_EQ(g->items.statusSheet.selectedSkillRow, -1) << "no skill row took the clicks";
    }
}

TEST_F(StatusClicks, SuperAbilityCells) {
    StatusSheet& sheet = g->items.statusSheet;
    sheet = sheetWith(2, false, 3);
    // superCount stays 3, so the third cell is still laid out but has nothing in it.
    sheet.superAbilities[2].kind = 0;
    sheet.superPoints = 1;
    EXPECT_TRUE(click(layout().superButtons[1]));
    ASSERT_EQ(link.sent.size(), 1u);
    // The second cell sends 201 with the skill message, paid from superPoints and not from
    // skillPoints.
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 21, 201}));
    sheet.superPoints = 0;
    EXPECT_TRUE(click(layout().superButtons[0]));
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(g->noticeText, superAbilityNotice(sheet.superAbilities[0], 0)) << "no points: the cell's notice";
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    // Emptied first, so that the check below would catch a notice written by the empty cell.
    g->noticeText.clear();
    EXPECT_TRUE(click(layout().superCells[2]));
    EXPECT_EQ(g->noticeText, "") << "kind 0 does nothing";
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(StatusClicks, CloseAndEverythingElseIsTaken) {
    g->items.statusSheet.selectedSkillRow = 1;
    // (5, 5) lies outside the panel, which starts at (48, 8). The open window still takes the
    // click and stays open.
    EXPECT_TRUE(g->onStatusClick(packClick(5, 5)));
    EXPECT_TRUE(g->items.classicStatusWindow.open);
    EXPECT_TRUE(click(layout().closeButton));
    EXPECT_FALSE(g->items.classicStatusWindow.open);
    EXPECT_EQ(g->items.statusSheet.selectedSkillRow, -1);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(StatusClicks, TheSidePanelFormTakesPanelUnits) {
    g->items.statusAsSidePanel = true;
    g->items.abilityPoints = 3;
    // Taken straight from the panel layout, so the test fails if clicks are matched against the
    // windowed one. Button 4 starts at x 53 + 89 * 4 = 409, counted from the panel's own origin.
    const Rect button = statusPanelLayout(g->items.statusSheet, 3, 10).statButtons[4];
    EXPECT_TRUE(click(button));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (Packet{2, 0, 13, 4}));
    EXPECT_EQ(g->statusWindowRect(), statusPanelLayout(g->items.statusSheet, 3, 10).panel);
}

}  // namespace
}  // namespace kovrane::test
