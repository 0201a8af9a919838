// What the status window draws: the texts it asks of the text cache (values, greyed and described skills,
// the loading line), its exact pixels (the picked level-100 slot's frame, the dark icon of an unlearnt skill),
// and headless screenshots of both forms in both languages, kept in the build tree's "artefacts" folder.

#include "items/StatusWindow.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"
#include "tests/items/skill_entry.h"
#include "tests/ui/kit_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

// A styled text was asked of the text cache in that colour (drawn, or tried without a font). The key is
// "S" kind|size|outline|language|rrggbb|... ten fields, then the text.
bool styledKey(const std::string& key, std::string& colour, std::string& text) {
    if (key.empty() || key[0] != 'S') return false;
    size_t at = 0;
    for (int field = 0; field < 10; ++field) {
        const size_t bar = key.find('|', at);
        if (bar == std::string::npos) return false;
        if (field == 4) colour = key.substr(at, bar - at);
        at = bar + 1;
    }
    text = key.substr(at);
    return true;
}
bool shownIn(const Assets& assets, const std::string& text, uint32_t colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    for (const auto& [key, entry] : assets.textTextures) {
        std::string c, t;
        if (styledKey(key, c, t) && t == text && c == hex) return true;
    }
    return false;
}
bool shown(const Assets& assets, const std::string& text) {
    for (const auto& [key, entry] : assets.textTextures) {
        std::string c, t;
        if (styledKey(key, c, t) && t == text) return true;
    }
    return false;
}

constexpr uint32_t kGoldText = packTextColor(255, 190, 40), kPaleGrey = packTextColor(182, 190, 204),
                   kBlue = packTextColor(120, 120, 255), kWhite = packTextColor(255, 255, 255),
                   kRed = packTextColor(255, 120, 110);
constexpr uint32_t kIcon = argb(200, 100, 50);

// Five skills (the first unlearnt, the last a level-100 skill at 38 with 5 bonus levels), the level-100
// choice with a pick, two super-abilities.
StatusSheet fullSheet() {
    StatusSheet s;
    s.skills = {learntSkill(0, 0), learntSkill(1, 4, 2), learntSkill(2, 9), learntSkill(10, 1),
                learntSkill(20, 38, 5)};
    s.skillPoints = 2;
    s.skillLevelCap = 30;
    s.statCap = 60;
    s.level100Open = true;
    s.level100Pick = 22;
    s.superCount = 2;
    s.superAbilities[0] = SuperAbility{2, 0, 0, 50};
    s.superAbilities[1] = SuperAbility{3, 2, 20, 30};
    s.superPoints = 1;
    s.superMinLevel = 1;
    s.pkCount = -1;
    s.citizenGrade = 1;
    s.citizenPoints = 35;
    s.combatExp = 120;
    s.bonuses[0] = 5;
    return s;
}

// The content generator's folder, only read: its fonts draw the texts.
fs::path generatedContent() { return generatedWorld(); }

struct StatusDraw : KitFixture {
    StatusDraw() : KitFixture(1196, 1200) {}  // the side panel of this sheet is 1150 high
    void SetUp() override {
        KitFixture::SetUp();
        // Only read: links to the shared fonts, not 96 MB of copies.
        fs::copy(generatedContent() / "fonts", fs::path(content.dir.path) / "fonts",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        ScreenMetrics::width = 1196;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1.0f;
        // Every skill icon one flat colour, so a darkened one is exact.
        for (int32_t id = 0; id <= 23; ++id)
            ASSERT_NO_FATAL_FAILURE(
                png(statusSkillIconPath(statusSkillInfo(id)->icon), 32, 32, [](int, int) { return kIcon; }));
        Game& g = *game;
        g.screen = 3;
        g.items.classicStatusWindow.open = true;
        g.items.level = 101;
        g.items.abilityPoints = 2;
        g.items.stats[0] = 60;  // at the cap: gold, no "+"
        g.items.stats[1] = 18;
        g.items.stamina = 10;
        g.items.maxStamina = 100;
        g.ownName = "하늘";
        g.items.statusSheet = fullSheet();
    }
    StatusLayout layout() const { return statusLayout(*game, game->items.statusAsSidePanel); }
    void draw() {
        clear();
        game->ui.tapBoxes.clear();
        game->drawStatusWindow();
    }
    Rect iconBox(int32_t row) const {
        const StatusLayout l = layout();
        const Rect r = l.skillRows[static_cast<size_t>(row)];
        const int32_t s = std::min(l.skillRowHeight - 8, 54);
        return Rect{r.x + 6, r.y + (l.skillRowHeight - s) / 2, s, s};
    }
};

TEST_F(StatusDraw, TextsOfTheValuesAndSkills) {
    for (bool side : {false, true}) {
        game->items.statusAsSidePanel = side;
        game->assets.textTextures.clear();
        draw();
        const Assets& a = game->assets;
        EXPECT_TRUE(shownIn(a, "-", kWhite)) << "pkCount -1";
        EXPECT_TRUE(shownIn(a, "아이언 스킨", kPaleGrey)) << "an unlearnt skill is greyed";
        EXPECT_FALSE(shown(a, skillDescriptionText(statusSkillInfo(0)->descKo, learntSkill(0, 0))))
            << "and has no description";
        EXPECT_TRUE(shown(a, skillDescriptionText(statusSkillInfo(2)->descKo, learntSkill(2, 9))));
        EXPECT_TRUE(shownIn(a, "Lv 40 (+5) / 20", kBlue)) << "the level-100 skill: capped at 40, its cap 20";
        EXPECT_TRUE(shownIn(a, "맹공", kGoldText));
        EXPECT_TRUE(shownIn(a, "Lv 6 (+2) / 30", kBlue));
        EXPECT_TRUE(shownIn(a, "사이오닉 저항", kGoldText)) << "the picked level-100 skill (22)";
        EXPECT_TRUE(shown(a, "정말 고를까요?"));
        EXPECT_TRUE(shownIn(a, "0 ~ 0  (+5)", kGoldText)) << "a bonus turns the value gold";
        EXPECT_TRUE(shownIn(a, "(+) 변신·도감", kGoldText));
        EXPECT_TRUE(shownIn(a, "남은 점수 2", kGoldText));
        EXPECT_TRUE(shownIn(a, "초능 점수 1", kGoldText));
        EXPECT_TRUE(shownIn(a, "생명의 빛 Lv 0", kPaleGrey));
        EXPECT_TRUE(shown(a, "생명 +50")) << "an unlearnt super-ability shows its next value";
        EXPECT_TRUE(shownIn(a, "60", kGoldText)) << "a stat at the cap";
        EXPECT_TRUE(shown(a, "10 / 100"));
        EXPECT_FALSE(shown(a, "기술 정보를 받는 중…"));
    }
}

TEST_F(StatusDraw, LoadingLineAndNoButtonsWithoutPoints) {
    StatusSheet& s = game->items.statusSheet;
    s = StatusSheet{};
    s.pkCount = 4;
    s.statCap = 60;
    game->items.abilityPoints = 0;
    game->language = 1;
    draw();
    const Assets& a = game->assets;
    EXPECT_TRUE(shown(a, "正在读取技能…"));
    EXPECT_TRUE(shownIn(a, "4", kRed)) << "player kills in red";
    EXPECT_FALSE(shownIn(a, "+", kGoldText)) << "no points: no \"+\" anywhere";
    EXPECT_TRUE(shownIn(a, "剩余属性点 0", packTextColor(178, 188, 202)));
    game->items.abilityPoints = 1;
    draw();
    EXPECT_TRUE(shownIn(a, "+", kGoldText));
}

TEST_F(StatusDraw, ThePickedSlotsFrameAndTheDarkIconOfAnUnlearntSkill) {
    for (bool side : {false, true}) {
        game->items.statusAsSidePanel = side;
        draw();
        const StatusLayout l = layout();
        const Rect slot = l.level100Slots[2];  // skill 22, the pick
        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(px(slot.x - i, slot.y + slot.h / 2), argb(255, 190, 40)) << "ring " << i << " side " << side;
            EXPECT_EQ(px(slot.x + slot.w / 2, slot.y - i), argb(255, 190, 40)) << "ring " << i;
        }
        EXPECT_NE(px(l.level100Slots[1].x - 1, l.level100Slots[1].y + 27), argb(255, 190, 40)) << "not picked";
        EXPECT_EQ(px(slot.x + 7 + 20, slot.y + 7 + 20), kIcon) << "its icon";
        const Rect dark = iconBox(0), lit = iconBox(2);
        const uint32_t d = px(dark.x + dark.w / 2, dark.y + dark.h / 2);
        // 140 of black over (200, 100, 50): each channel times 115 / 255.
        EXPECT_NEAR(static_cast<int>(d >> 16 & 0xFF), 90, 1);
        EXPECT_NEAR(static_cast<int>(d >> 8 & 0xFF), 45, 1);
        EXPECT_NEAR(static_cast<int>(d & 0xFF), 23, 1);
        EXPECT_EQ(px(lit.x + lit.w / 2, lit.y + lit.h / 2), kIcon) << "a learnt skill's icon is plain";
    }
}

// The screenshots, with the content generator's fonts and kit.
struct StatusScreens : StatusDraw, ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(StatusScreens, BothFormsInBothLanguages) {
    const auto [side, language] = GetParam();
    ASSERT_TRUE(copyGeneratedWorld(content.dir.path));  // the skill icons already there stay
    game->ui.kit.load(game->assets, sdl.renderer);
    game->language = language;
    game->assets.setTextLanguage(language);
    game->items.statusAsSidePanel = side;
    draw();
    draw();
    const StatusLayout l = layout();
    const fs::path folder = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
    fs::create_directories(folder);
    const std::string name = std::string("status_") + (side ? "panel_" : "window_") + (language == 1 ? "zh" : "ko") + ".png";
    EXPECT_TRUE(sdl.savePng((folder / name).string()));

    // Gold text: the glyphs' edges are blended with the dark panel, so near gold and redder than green.
    auto goldText = [&](Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t c = px(x, y);
                const int red = c >> 16 & 0xFF, green = c >> 8 & 0xFF, blue = c & 0xFF;
                n += red >= 200 && green >= 140 && green <= 215 && blue <= 90;
            }
        return n;
    };
    // The "+" of stat 1 (below the cap) is drawn in gold; stat 0 at the cap has none.
    EXPECT_GT(goldText(l.statButtons[1]), 10) << name;
    EXPECT_EQ(goldText(l.statButtons[0]), 0) << name;
    // The picked level-100 slot's frame, and the skill name drawn beside the slots.
    EXPECT_EQ(px(l.level100Slots[2].x - 2, l.level100Slots[2].y + 20), argb(255, 190, 40)) << name;
    const Rect text{l.level100Slots[3].x + 66, l.level100Row.y, 120, l.level100Row.h};
    EXPECT_GT(goldText(text), 10) << "the picked skill's name in gold " << name;
    // The section titles are drawn inside their bars.
    EXPECT_GT(goldText(l.basicTitle), 10) << name;
    EXPECT_GT(goldText(l.skillsTitle), 10) << name;
}

INSTANTIATE_TEST_SUITE_P(Forms, StatusScreens,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Panel" : "Window") +
                                    (std::get<1>(info.param) == 1 ? "Zh" : "Ko");
                         });

}  // namespace
}  // namespace kovrane::test
