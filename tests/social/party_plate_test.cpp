// The HUD party plate: which rows it shows, each row drawn headless (background, texts by size and
// colour, the HP bar's place and fill, the other-area text, the alone text), and its taps: the member
// menu, the target, the chat channel button, and the hit test that keeps such taps from the stick.

#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudPieceRects.h"
#include "hud/HudSolverMath.h"
#include "social/PartyPlate.h"
#include "tests/ui/kit_fixture.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cstdio>

namespace kovrane::test {
namespace {

PartyMember plateMember(uint32_t id, const char* name, int32_t level, uint32_t hp, uint32_t maxHp, uint32_t map,
                        bool leader = false) {
    PartyMember m;
    m.id = id;
    m.name = name;
    m.level = level;
    m.hp = hp;
    m.maxHp = maxHp;
    m.mapId = map;
    m.leader = leader;
    return m;
}

TEST(PartyPlateRows, EveryRowButTheOwnNameInListOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        const char* own;
        std::vector<int32_t> rows;
    } cases[] = {
        {"empty party", {}, "Me", {}},
        {"alone", {"Me"}, "Me", {}},
        {"own row in the middle", {"Ann", "Me", "Bo"}, "Me", {0, 2}},
        {"own name missing", {"Ann", "Bo"}, "Me", {0, 1}},
        {"byte for byte: case counts", {"me", "Me"}, "Me", {0}},
        {"a longer name is another", {"Me ", "Mee", "Me"}, "Me", {0, 1}},
        {"own name twice", {"Me", "Ann", "Me"}, "Me", {1}},
        {"no own name yet", {"", "Ann"}, "", {1}},
    };
    for (const Case& c : cases) {
        std::vector<PartyMember> party;
        for (const char* n : c.names) party.push_back(plateMember(1, n, 1, 1, 1, 0));
        EXPECT_EQ(otherPartyMembers(party, c.own), c.rows) << c.what;
    }
}

TEST(PartyPlateRows, OwnMapIsTheLastOwnRowsOrZero) {
    const std::vector<PartyMember> party = {plateMember(1, "Me", 1, 1, 1, 5), plateMember(2, "Ann", 1, 1, 1, 7),
                                            plateMember(3, "Me", 1, 1, 1, 9)};
    EXPECT_EQ(partyOwnMap(party, "Me"), 9u);
    EXPECT_EQ(partyOwnMap(party, "Ann"), 7u);
    EXPECT_EQ(partyOwnMap(party, "Nobody"), 0u);
    EXPECT_EQ(partyOwnMap({}, "Me"), 0u);
}

TEST(PartyPlateRows, SizesAndBarByRowHeight) {
    struct Case {
        Rect row;
        int32_t name, level;
        Rect bar;
    } cases[] = {
        {{37, 145, 124, 28}, 12, 11, {45, 163, 108, 8}},  // the default row
        {{0, 0, 100, 33}, 12, 11, {8, 23, 84, 13}},        // just under the large sizes
        {{0, 0, 100, 34}, 15, 13, {8, 24, 84, 11}},        // the large sizes from 34
        {{0, 0, 100, 20}, 12, 11, {8, 10, 84, 6}},         // never thinner than 6
    };
    for (const Case& c : cases) {
        const PartyRowLook look = partyRowLook(c.row);
        EXPECT_EQ(look.nameSize, c.name) << c.row.h;
        EXPECT_EQ(look.levelSize, c.level) << c.row.h;
        EXPECT_EQ(look.bar, c.bar) << c.row.h;
    }
}

// ---- Drawing ----

constexpr uint32_t kPlateTrack = argb(0, 0, 255), kPlateHpFill = argb(235, 60, 55);

struct PartyPlateDraw : KitFixture {
    PartyPlateDraw() : KitFixture(960, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 0;
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
        game->ownName = "Me";
        // The HP bar's gauge pictures: a blue track, a white fill the bar tints red.
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/gauge_track.png", 60, 10, kPlateTrack));
        ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/gauge_fill.png", 20, 10, kWhite));
    }
    void TearDown() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        KitFixture::TearDown();
    }
    void draw(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
        SDL_SetRenderDrawColor(sdl.renderer, r, g, b, 255);
        SDL_RenderClear(sdl.renderer);
        boxes().clear();
        game->assets.textTextures.clear();
        UiScaleScope units;
        game->drawHudParty();
    }
    int count(Rect area, uint32_t colour) const {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += px(x, y) == colour;
        return n;
    }
    // Whether a text was drawn at this size and packed colour (the text cache's key).
    bool drew(const std::string& text, int32_t size, uint32_t colour) const {
        char head[64];
        std::snprintf(head, sizeof head, "%d|%d|%02x%02x%02x%02x|", size, game->assets.textLanguage, colour & 0xFF,
                      (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24);
        return game->assets.textTextures.count(head + text) != 0;
    }
    // The bounds of the text pixels of one hue inside area (small text is mostly blended edges, so
    // the hue, not the exact colour); empty when none.
    template <typename Hue>
    Rect inkOf(Rect area, Hue hue) const {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (const uint32_t c = px(x, y); hue((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // Within 2 per channel of an opaque colour: blending rounds.
    bool nearColour(Point p, uint8_t r, uint8_t g, uint8_t b) const {
        const uint32_t c = px(p.x, p.y);
        const auto close = [](uint32_t have, uint8_t want) { return have + 2 >= want && have <= want + 2u; };
        return close((c >> 16) & 0xFF, r) && close((c >> 8) & 0xFF, g) && close(c & 0xFF, b);
    }
    bool drewAnything(const std::string& text) const {
        for (const auto& [key, entry] : game->assets.textTextures)
            if (key.size() >= text.size() && key.compare(key.size() - text.size(), text.size(), text) == 0) return true;
        return false;
    }
};

TEST_F(PartyPlateDraw, DefaultRowsTextsSizesAndBarPlace) {
    game->social.party = {plateMember(1, "Me", 30, 1, 1, 4), plateMember(2, "Ann", 40, 50, 100, 4, true),
                          plateMember(3, "Bo", 7, 10, 10, 4)};
    draw();
    const Rect r0 = hud::partyRowRect(0), r1 = hud::partyRowRect(1);
    ASSERT_EQ(r0.w, 124);
    ASSERT_EQ(r0.h, 28);

    EXPECT_TRUE(drew("Ann", 12, packTextColor(255, 190, 40))) << "the leader's name in gold at 12";
    EXPECT_TRUE(drew("Bo", 12, packTextColor(255, 255, 255)));
    EXPECT_TRUE(drew("Lv 40", 11, packTextColor(190, 230, 255)));
    EXPECT_TRUE(drew("Lv 7", 11, packTextColor(190, 230, 255)));
    EXPECT_FALSE(drewAnything("Me")) << "no row for the player";
    EXPECT_FALSE(drewAnything("Lv 30"));

    // Bar (x + 8, y + 18, w - 16, 8): the track's corners in, one unit beyond out.
    for (const Rect& r : {r0, r1}) {
        const Rect bar{r.x + 8, r.y + 18, r.w - 16, 8};
        EXPECT_EQ(px(bar.x, bar.y), kPlateTrack) << r.y;
        EXPECT_EQ(px(bar.x + bar.w - 1, bar.y + bar.h - 1), kPlateTrack) << r.y;
        EXPECT_NE(px(bar.x - 1, bar.y + 1), kPlateTrack) << r.y;
        EXPECT_NE(px(bar.x + 1, bar.y - 1), kPlateTrack) << r.y;
        EXPECT_NE(px(bar.x + bar.w, bar.y + 1), kPlateTrack) << r.y;
        EXPECT_NE(px(bar.x + 1, bar.y + bar.h), kPlateTrack) << r.y;
    }
    // Ann at half HP fills about half of Bo's full fill.
    const int half = count(Rect{r0.x + 8, r0.y + 18, r0.w - 16, 8}, kPlateHpFill);
    const int full = count(Rect{r1.x + 8, r1.y + 18, r1.w - 16, 8}, kPlateHpFill);
    EXPECT_GT(full, 0);
    EXPECT_NEAR(half * 2, full, 8);

    // One press box a row, acting on press.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].rect, r0);
    EXPECT_EQ(boxes()[1].rect, r1);
    EXPECT_EQ(boxes()[0].flags, ActOnPress);
}

TEST_F(PartyPlateDraw, TextsSitWhereTheRowPutsThem) {
    game->social.party = {plateMember(1, "Me", 30, 1, 1, 4), plateMember(2, "Ann", 40, 50, 100, 4, true),
                          plateMember(3, "Bo", 7, 10, 10, 9)};
    draw();
    if (game->assets.measureText("Ann", 12) == 0) GTEST_SKIP() << "no system font";
    const Rect r0 = hud::partyRowRect(0), r1 = hud::partyRowRect(1);
    // Above the bar: the gold name (red over blue) and the pale blue level (blue over red, not the bar's pure blue).
    const auto goldish = [](int r, int, int b) { return r > 60 && r > b + 40; };
    const auto bluish = [](int r, int, int b) { return r > 40 && b > r + 10; };
    const Rect above0{r0.x, r0.y, r0.w, 18};
    const Rect name = inkOf(above0, goldish), level = inkOf(above0, bluish), area = inkOf(Rect{r1.x, r1.y + r1.h - 10, r1.w, 14}, bluish);
    ASSERT_GT(name.w, 0);
    ASSERT_GT(level.w, 0);
    ASSERT_GT(area.w, 0);
    // Name from (x + 8, y + 2); the level ends 8 in from the right at y + 3; the area text centred on x + w / 2.
    EXPECT_GE(name.x, r0.x + 8);
    EXPECT_LE(name.x, r0.x + 10);
    EXPECT_GE(name.y, r0.y + 2);
    EXPECT_LE(name.y + name.h, r0.y + 18) << "above the bar";
    EXPECT_LE(level.x + level.w, r0.x + r0.w - 8);
    EXPECT_GE(level.x + level.w, r0.x + r0.w - 11);
    EXPECT_GE(level.y, r0.y + 3);
    EXPECT_NEAR(area.x + area.w / 2, r1.x + r1.w / 2, 2);

    game->social.party.resize(1);
    draw();
    const Rect alone = inkOf(Rect{r0.x, r0.y, 300, 40}, bluish);
    ASSERT_GT(alone.w, 0);
    EXPECT_GE(alone.x, r0.x + 4);
    EXPECT_LE(alone.x, r0.x + 6);
    EXPECT_GE(alone.y, r0.y + 14);
}

TEST_F(PartyPlateDraw, HpFillIsClampedAndNeverDividesByZero) {
    struct Case {
        uint32_t hp, maxHp;
        const char* what;
        bool empty, full;
    } cases[] = {
        {150, 100, "above the maximum", false, true},
        {100, 100, "at the maximum", false, true},
        {0, 100, "no HP", true, false},
        {50, 0, "maximum 0", true, false},
        {4000000000u, 1, "huge HP", false, true},
    };
    game->social.party = {plateMember(2, "Ann", 40, 100, 100, 0)};
    draw();
    const Rect r = hud::partyRowRect(0);
    const Rect bar{r.x + 8, r.y + 18, r.w - 16, 8};
    const int fullFill = count(bar, kPlateHpFill);
    ASSERT_GT(fullFill, 0);
    for (const Case& c : cases) {
        game->social.party[0].hp = c.hp;
        game->social.party[0].maxHp = c.maxHp;
        draw();
        const int fill = count(bar, kPlateHpFill);
        if (c.empty) {
            EXPECT_EQ(fill, 0) << c.what;
        }
        if (c.full) {
            EXPECT_EQ(fill, fullFill) << c.what;
        }
        EXPECT_EQ(px(bar.x, bar.y), kPlateTrack) << c.what << ": the bar is drawn";
    }
}

TEST_F(PartyPlateDraw, AMemberOnAnotherMapShowsTheAreaTextInsteadOfTheBar) {
    game->social.party = {plateMember(1, "Me", 30, 1, 1, 4), plateMember(2, "Ann", 40, 50, 100, 9),
                          plateMember(3, "Bo", 7, 10, 10, 4)};
    draw();
    const Rect r0 = hud::partyRowRect(0);
    EXPECT_TRUE(drew("다른 지역", 11, packTextColor(178, 188, 202)));
    EXPECT_EQ(count(Rect{r0.x + 8, r0.y + 18, r0.w - 16, 8}, kPlateTrack), 0) << "no bar for Ann";
    EXPECT_EQ(px(hud::partyRowRect(1).x + 8, hud::partyRowRect(1).y + 18), kPlateTrack) << "Bo is here";

    game->language = 1;
    draw();
    EXPECT_TRUE(drew("其他地区", 11, packTextColor(178, 188, 202)));

    // Without the own row the own map is 0: only members on map 0 get a bar.
    game->language = 0;
    game->social.party = {plateMember(2, "Ann", 40, 50, 100, 0), plateMember(3, "Bo", 7, 10, 10, 4)};
    draw();
    EXPECT_EQ(px(r0.x + 8, r0.y + 18), kPlateTrack);
    EXPECT_EQ(count(Rect{r0.x + 8, r0.y + 48, r0.w - 16, 8}, kPlateTrack), 0);
    EXPECT_TRUE(drew("다른 지역", 11, packTextColor(178, 188, 202)));
}

TEST_F(PartyPlateDraw, AloneTextOnlyWhenThePartyHoldsJustThePlayer) {
    game->social.party = {plateMember(1, "Me", 30, 1, 1, 4)};
    draw();
    EXPECT_TRUE(drew("버디: 혼자 남았어요", 14, packTextColor(178, 188, 202)));
    EXPECT_TRUE(boxes().empty()) << "no rows";
    game->language = 1;
    draw();
    EXPECT_TRUE(drew("队伍：只剩你一人", 14, packTextColor(178, 188, 202)));

    game->social.party.clear();
    draw(40, 40, 40);
    EXPECT_TRUE(game->assets.textTextures.empty()) << "an empty party draws no text";
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(count(Rect{0, 0, 960, 640}, argb(40, 40, 40)), 960 * 640) << "and nothing else";
}

TEST_F(PartyPlateDraw, BackgroundKitPieceTintedWarmWhenSelectedElseFieldOrDarkFill) {
    game->social.party = {plateMember(2, "Ann", 40, 100, 100, 0)};
    const Rect r = hud::partyRowRect(0);
    const Point probe{r.x + r.w - 4, r.y + 12};  // right of the texts, above the bar

    // No piece, no field picture: black at alpha 170 over the grey, gold at alpha 50 inside when selected.
    // White under black at 170: 85. Gold at 50 over that: 255 x 50 / 255 + 85 x 205 / 255 = 118, and so on.
    draw(255, 255, 255);
    EXPECT_TRUE(nearColour(probe, 85, 85, 85)) << std::hex << px(probe.x, probe.y);
    game->social.memberMenuIndex = 0;
    draw(255, 255, 255);
    EXPECT_TRUE(nearColour(probe, 118, 106, 76)) << std::hex << px(probe.x, probe.y);
    EXPECT_TRUE(nearColour({r.x + 2, r.y + 12}, 85, 85, 85)) << "the glow keeps 3 units in";
    EXPECT_TRUE(nearColour({r.x + 3, r.y + 12}, 118, 106, 76));

    // The field picture nine-sliced instead of the fill.
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/mobile/field.png", 96, 48, kGreen));
    game->social.memberMenuIndex = -1;
    draw();
    EXPECT_EQ(px(probe.x, probe.y), kGreen);

    // The kit's plate piece: white, warm when selected.
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_party_plate", kWhite));
    loadKit();
    draw();
    EXPECT_EQ(px(probe.x, probe.y), kWhite);
    game->social.memberMenuIndex = 0;
    draw();
    EXPECT_EQ(px(probe.x, probe.y), argb(255, 220, 160));
}

// ---- Taps ----

struct PartyPlateTaps : ::testing::Test {
    MetricsGuard metrics;
    std::unique_ptr<Game> g = std::make_unique<Game>();
    void SetUp() override {
        hud::resetLayoutState();
        hud::resetSolvers();
        pcLayout = 0;
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 0;
        ScreenMetrics::uiScale = 1.0f;
        hud::chatFolded = true;  // the strip: the chat is in use only by the input or a recent tab tap
        g->now = 100;
        g->hud.lastChatTabTap = -100;
        g->ownName = "Me";
        g->social.party = {plateMember(1, "Me", 30, 1, 1, 4), plateMember(21, "Ann", 40, 5, 10, 4),
                           plateMember(22, "Bo", 7, 5, 10, 4)};
        Entity ann;
        ann.id = 21;
        ann.kind = KindPlayer;
        g->entities[21] = ann;  // Bo is out of view
        g->control.targetId = 77;
        g->control.selectedPlayerMark = 77;
    }
    void TearDown() override {
        hud::chatFolded = false;
        hud::resetLayoutState();
        hud::resetSolvers();
    }
    static Point rowCentre(int32_t d) {
        const Rect r = hud::partyRowRect(d);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static Point chatButton() {
        const Rect r = hud::chatButtonRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(PartyPlateTaps, ARowOpensMovesAndClosesTheMemberMenu) {
    g->social.playerMenuTarget = 55;
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(0)));
    EXPECT_EQ(g->social.memberMenuIndex, 1) << "display row 0 is party row 1";
    EXPECT_EQ(g->social.playerMenuTarget, 0u) << "the player menu closes";
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(1)));
    EXPECT_EQ(g->social.memberMenuIndex, 2) << "moved to Bo";
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(1)));
    EXPECT_EQ(g->social.memberMenuIndex, -1) << "the open row's tap closes it";
    EXPECT_FALSE(g->onPartyPlateClick(rowCentre(4))) << "below the rows";
    EXPECT_EQ(g->social.memberMenuIndex, -1);
}

TEST_F(PartyPlateTaps, TheHudTapHandlerHandsRowTapsToThePlate) {
    EXPECT_TRUE(g->tapHud(rowCentre(1)));
    EXPECT_EQ(g->social.memberMenuIndex, 2);
    EXPECT_TRUE(g->tapHud(rowCentre(1)));
    EXPECT_EQ(g->social.memberMenuIndex, -1);
}

TEST_F(PartyPlateTaps, TheTargetFollowsOnlyAMemberInView) {
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(1)));  // Bo, out of view
    EXPECT_EQ(g->social.memberMenuIndex, 2);
    EXPECT_EQ(g->control.targetId, 77);
    EXPECT_EQ(g->control.selectedPlayerMark, 77);
    EXPECT_EQ(g->social.partySelectedId, 0);
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(0)));  // Ann, in view
    EXPECT_EQ(g->control.targetId, 21);
    EXPECT_EQ(g->control.selectedPlayerMark, 21);
    EXPECT_EQ(g->social.partySelectedId, 21);
    g->control.targetId = 77;
    ASSERT_TRUE(g->onPartyPlateClick(rowCentre(0)));  // closing the menu picks nothing
    EXPECT_EQ(g->social.memberMenuIndex, -1);
    EXPECT_EQ(g->control.targetId, 77);
}

TEST_F(PartyPlateTaps, RowsTakeTapsOnTheirGrownTouchRectOnly) {
    const Rect r = hud::partyRowRect(0);
    const int32_t grow = (minTapSize() - r.h) / 2;  // 28 high rows grow to the touch minimum
    ASSERT_GT(grow, 0);
    EXPECT_TRUE(g->onPartyPlateClick({r.x + 2, r.y - grow}));
    g->social.memberMenuIndex = -1;
    EXPECT_FALSE(g->onPartyPlateClick({r.x + 2, r.y - grow - 1}));
    EXPECT_TRUE(g->partyPlateHit({r.x + 2, r.y - grow}));
    EXPECT_FALSE(g->partyPlateHit({r.x + 2, r.y - grow - 1}));
}

TEST_F(PartyPlateTaps, AloneThereIsNoRowToTap) {
    g->social.party.resize(1);  // only the player
    const Rect r = hud::partyRowRect(0);
    EXPECT_FALSE(g->onPartyPlateClick({r.x + 4, r.y + 14}));
    EXPECT_FALSE(g->partyPlateHit({r.x + 4, r.y + 14}));
    EXPECT_EQ(g->social.memberMenuIndex, -1);
}

TEST_F(PartyPlateTaps, ChannelButtonStepsOnlyWhileTheChatIsInUseYetAlwaysCountsAsHud) {
    EXPECT_FALSE(g->onPartyPlateClick(chatButton())) << "chat idle, strip folded";
    EXPECT_EQ(g->social.chatChannel, 0);
    EXPECT_TRUE(g->partyPlateHit(chatButton()));
    EXPECT_FALSE(g->pointOnHud(chatButton())) << "never a stick press";

    // In a party and a guild: 3, 1, 2, 0. Alone and guildless: 3, 0, 3, 0.
    struct Case {
        bool party, guild;
        std::vector<int32_t> steps;
    } cases[] = {{true, true, {3, 1, 2, 0}}, {false, false, {3, 0, 3, 0}}};
    for (const Case& c : cases) {
        if (!c.party) g->social.party.clear();
        g->social.guildId = c.guild ? 4 : 0;
        g->social.chatChannel = 0;
        g->hud.lastChatTabTap = 97;  // in use for 4 s after a tab tap
        std::vector<int32_t> seen;
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(g->onPartyPlateClick(chatButton()));
            EXPECT_EQ(g->hud.lastChatTabTap, 100);
            seen.push_back(g->social.chatChannel);
        }
        EXPECT_EQ(seen, c.steps);
    }
    g->hud.lastChatTabTap = 96;
    EXPECT_FALSE(g->onPartyPlateClick(chatButton())) << "4 s after the tab tap";
}

TEST_F(PartyPlateTaps, APlateRowNeverStartsTheStick) {
    // The rows moved over the stick's zone: a press there is the plate's, not the stick's.
    const Rect stick = hud::stickRect();
    const Point c{stick.x + stick.w / 2, stick.y + stick.h / 2};
    ASSERT_TRUE(g->pointOnHud(c)) << "the stick's centre";
    HudPlacement& p = HudLayout::placement(HudLayout::profile(), static_cast<int32_t>(HudPiece::party));
    p.moved = true;
    p.x = static_cast<float>(c.x - 10) - HudLayout::anchorX(0, 124);
    p.y = static_cast<float>(c.y - 14) - HudLayout::anchorY(0, 28);
    const Rect row = hud::partyRowRect(0);
    ASSERT_TRUE(row.contains(c.x, c.y)) << "row 0 at (" << row.x << ", " << row.y << ")";
    EXPECT_FALSE(g->pointOnHud(c));
    g->social.party.resize(1);  // no rows: the stick's again
    EXPECT_TRUE(g->pointOnHud(c));
}

}  // namespace
}  // namespace kovrane::test
