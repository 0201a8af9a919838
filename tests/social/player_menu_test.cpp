// The player menu: its entries by party and guild facts, its place beside the character (the right edge, the
// top), drawn headless at three view widths; the requests its entries send, a held entry that stays under the
// finger, and a closing tap that lands on a combat button or on the own character.

#include "hud/HudCluster.h"
#include "social/PlayerMenu.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"
#include "Marks.h"

#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

// Keeps just the action codes, in menu order, so one vector comparison checks which entries exist
// and also their sequence.
std::vector<int32_t> playerMenuActions(const std::vector<MenuEntry>& entries) {
    std::vector<int32_t> out;
    for (const MenuEntry& e : entries) out.push_back(e.action);
    return out;
}

// Sets no more than the id, the name and the leader flag. Level, HP and map stay at their
// defaults, so these rows fit tests of the entry rules and not of drawing.
PartyMember playerMenuPartyRow(uint32_t id, const std::string& name, bool leader) {
    PartyMember m;
    m.id = id;
    m.name = name;
    m.leader = leader;
    return m;
}

// The target is always id 9 and the own name "Me". Going by the labels checked further down,
// action 1 is the party invite, 3 the trade, 2 the guild invite and 7 the equipment view. The
// expected order is fixed: a guild invite comes after the trade, and the equipment view comes
// last.
TEST(PlayerMenuEntries, FollowThePartyTheGuildAndTheEquipmentView) {
    struct Case {
        const char* what;
        std::vector<PartyMember> party;
        uint32_t guildId;
        int32_t rank;
        bool tagged;  // the target has a tag
        uint32_t targetGuild;
        bool equip;
        std::vector<int32_t> actions;
    };
    // Three parties that differ in who leads and in whether id 9 belongs. The invite needs no
    // party or the own row as leader, and a target outside the party, so only the first of these
    // keeps action 1.
    const std::vector<PartyMember> led{playerMenuPartyRow(1, "Me", true), playerMenuPartyRow(5, "Ann", false)};
    const std::vector<PartyMember> follower{playerMenuPartyRow(1, "Me", false), playerMenuPartyRow(5, "Ann", true)};
    const std::vector<PartyMember> withTarget{playerMenuPartyRow(1, "Me", true), playerMenuPartyRow(9, "Kim", false)};
    const Case cases[] = {
        {"alone, no guild", {}, 0, 0, false, 0, false, {1, 3}},
        {"the equipment view last", {}, 0, 0, false, 0, true, {1, 3, 7}},
        {"the party's leader", led, 0, 0, false, 0, false, {1, 3}},
        {"a follower invites nobody", follower, 0, 0, false, 0, false, {3}},
        {"the target is in the own party", withTarget, 0, 0, false, 0, false, {3}},
        {"vice leader, untagged target", {}, 7, 1, false, 0, true, {1, 3, 2, 7}},
        {"leader, target tagged without a guild", {}, 7, 2, true, 0, false, {1, 3, 2}},
        {"target has a guild", {}, 7, 2, true, 8, false, {1, 3}},
        {"a plain member", {}, 7, 0, false, 0, false, {1, 3}},
        {"no own guild", {}, 0, 2, false, 0, false, {1, 3}},
    };
    for (const Case& c : cases) {
        SocialState s;
        s.party = c.party;
        s.guildId = c.guildId;
        s.guildRank = c.rank;
        // An untagged target gets no entry in the map at all, while a tagged one may still carry
        // guild 0. Both count as guildless, so an own rank of 1 or 2 offers the guild invite in
        // either case.
        if (c.tagged) s.guildTags[9].guildId = c.targetGuild;
        EXPECT_EQ(playerMenuActions(playerMenuEntries(s, "Me", 9, c.equip)), c.actions) << c.what;
    }
    SocialState s;
    s.guildId = 7;
    s.guildRank = 1;
    // Rank 1 in guild 7, no party and an untagged target with the equipment view on is a state
    // that yields all four entries, so every label can be checked in one pass.
    const std::vector<MenuEntry> all = playerMenuEntries(s, "Me", 9, true);
    const char* korean[] = {"버디 초대", "거래", "길드 초대", "장비 보기"};
    const char* chinese[] = {"组队邀请", "交易", "军团邀请", "查看装备"};
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(all[i].label(0), korean[i]);
        EXPECT_STREQ(all[i].label(2), korean[i]) << "any language but 1 is Korean";
        EXPECT_STREQ(all[i].label(1), chinese[i]);
    }
}

TEST(PlayerMenuPlace, RightOfTheCharacterElseLeftAndAlwaysInside) {
    // View 1136 x 640, safe areas 48, menu 210 x 170, gap 32, lift 90: the right limit is 1136 - 210 - 48 - 8.
    struct Case {
        int32_t sx, sy;
        Point corner;
    };
    // The plain corner is (sx + gap, sy - lift): 500 + 32 = 532 and 300 - 90 = 210. At sx 839 the
    // right side would start at 871, over the limit of 870, so the menu flips to 839 - 32 - 210 =
    // 597. The vertical place is only clamped: 50 - 90 = -40 becomes 8.
    const Case cases[] = {
        {500, 300, {532, 210}},
        {838, 300, {870, 210}},  // 870 is just inside the right limit
        {839, 300, {597, 210}},  // one more goes to the left side
        {1100, 300, {858, 210}},
        {10, 300, {56, 210}},    // kept 8 inside the safe left edge
        {500, 50, {532, 8}},     // not above the top
        {500, 800, {532, 462}},  // nor below the bottom: 640 - 170 - 8
    };
    for (const Case& c : cases) {
        // The lift of 90 comes before the gap of 32 in this initialiser. Both are plain numbers,
        // so swapping them would compile and merely move the corner.
        PlayerMenuPlace p{c.sx, c.sy, 90, 32, 210, 170, 1136, 640, 48, 48};
        EXPECT_EQ(playerMenuCorner(p), c.corner) << c.sx << "," << c.sy;
    }
    // A view too small for the menu keeps it at the top-left limits.
    PlayerMenuPlace tiny{300, 100, 90, 32, 210, 170, 200, 150, 48, 48};
    // Here the upper limits fall below the lower ones: 200 - 210 - 48 - 8 = -66 across and 150 -
    // 170 - 8 = -28 down. The left and top limits must win, which gives 56 and 8 and keeps the
    // start of the menu visible.
    EXPECT_EQ(playerMenuCorner(tiny), (Point{56, 8}));
}

TEST(PlayerMenuPlace, SizesAndEntriesOfAMenuWithAndWithoutAGuild) {
    // The width is the title's width plus 48, but at least 210: 162 + 48 = 210 is the last title
    // that fits the minimum, and 163 gives 211.
    EXPECT_EQ(playerMenuWidth(100), 210);
    EXPECT_EQ(playerMenuWidth(162), 210);
    EXPECT_EQ(playerMenuWidth(163), 211);
    // The height is a 46 header, 60 for each entry and 4 at the bottom: 46 + 180 + 4 = 230. A
    // guild row makes the header 64.
    EXPECT_EQ(playerMenuHeight(false, 3), 230);
    EXPECT_EQ(playerMenuHeight(true, 3), 248);  // 18 higher with a guild row
    // Entries are inset 12 on both sides and 52 high at a step of 60, which leaves 8 between them.
    // Entry 2 starts at 50 + 46 + 2 x 60 = 216; with the guild header entry 0 starts at 50 + 64 =
    // 114.
    EXPECT_EQ(playerMenuEntryRect(Rect{100, 50, 210, 230}, false, 2), (Rect{112, 216, 186, 52}));
    EXPECT_EQ(playerMenuEntryRect(Rect{100, 50, 210, 248}, true, 0), (Rect{112, 114, 186, 52}));
}

// The setup of the characters is kept in prepare(), apart from SetUp(), because a test that
// replaces the game must run it again on the new one.
struct PlayerMenuGame : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        prepare();
    }
    // Kim, another player, and the own character; the equipment view allowed.
    void prepare() {
        ScreenMetrics::safeLeft = 48;
        g->ownId = 1;
        g->ownName = "Me";
        g->entities[1].id = 1;
        g->entities[1].name = "Me";
        Entity& kim = g->entities[9];
        kim.id = 9;
        kim.kind = KindPlayer;
        kim.name = "Kim";
        // For a player this value is what the menu's title shows as the level: "Lv 35".
        kim.extra = 35;
        g->items.equipView = EquipView{};
        g->items.equipView.featureOn = true;
    }
    // Puts the character where the view shows it at (sx, sy): the camera's map is affine.
    void placeAt(float sx, float sy) {
        // Samples the map at the origin and one step along each world axis, then inverts the 2 x 2
        // part by its determinant. The answer holds for the view as it is at the call, so set the
        // screen size first and place the character afterwards. Only the drawn position is
        // written, which is the one the menu follows.
        const ScreenPoint o = g->worldToScreen(0, 0), ex = g->worldToScreen(1, 0), ey = g->worldToScreen(0, 1);
        const float a = ex.x - o.x, b = ey.x - o.x, c = ex.y - o.y, d = ey.y - o.y, det = a * d - b * c;
        const float dx = sx - o.x, dy = sy - o.y;
        g->entities[9].drawnX = (d * dx - b * dy) / det;
        g->entities[9].drawnY = (-c * dx + a * dy) / det;
    }
    // Taps the centre of the rect in view pixels, through the same click handler for entries,
    // panel and outside taps.
    bool tap(Rect r) { return g->onSocialClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); }
};

TEST_F(PlayerMenuGame, OpensOnlyForAnotherPlayerInView) {
    g->entities[4].kind = KindMonster;
    g->social.memberMenuIndex = 0;
    // A monster, the own character and an id with no entity: each is refused, and a refused open
    // must leave the member menu as it was.
    for (int32_t id : {4, 1, 77}) {
        g->openPlayerMenu(id);
        EXPECT_EQ(g->social.playerMenuTarget, 0u) << id;
    }
    EXPECT_EQ(g->social.memberMenuIndex, 0);
    // Stale values from an earlier menu. Opening has to clear them, or a tap before the next draw
    // could hit buttons of the old menu.
    g->social.playerMenuRect = {1, 2, 3, 4};
    g->social.playerMenuButtonCount = 3;
    g->openPlayerMenu(9);
    EXPECT_EQ(g->social.playerMenuTarget, 9u);
    EXPECT_EQ(g->social.memberMenuIndex, -1) << "the member menu closes";
    EXPECT_EQ(g->social.playerMenuButtonCount, 0);
    EXPECT_EQ(g->social.playerMenuRect.w, 0);
}

TEST_F(PlayerMenuGame, DrawnLeftOfACharacterAtTheRightEdgeAtEveryWidth) {
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        HeadlessSdl sdl{width, 640};
        g = worldGame();  // a game per renderer: its text textures belong to it
        // The new game has no connection and no characters yet, so both are set up again before
        // anything is opened.
        link.install(*g);
        prepare();
        ScreenMetrics::width = width;
        g->openPlayerMenu(9);
        // 100 from the right edge leaves no room for 32 + 210, so the menu flips left. The height
        // of 20 is less than the lift, so the top is clamped to 8.
        placeAt(static_cast<float>(width - 100), 20);
        drawPanel(sdl);
        // 210 wide (a short title), three entries: 46 + 180 + 4 high; 34 / 1.05 rounds to a gap of 32.
        const Rect menu = g->social.playerMenuRect;
        EXPECT_EQ(menu, (Rect{width - 100 - 32 - 210, 8, 210, 230}));
        EXPECT_LE(menu.x + menu.w, width - 48 - 8);
        ASSERT_EQ(g->social.playerMenuButtonCount, 3);
        for (int32_t i = 0; i < 3; ++i) {
            const Rect entry{menu.x + 12, 8 + 46 + 60 * i, 186, 52};
            EXPECT_EQ(g->social.playerMenuButtons[static_cast<size_t>(i)], entry) << i;
            const TapBox* box = boxAt(entry);
            ASSERT_NE(box, nullptr) << i;
            EXPECT_EQ(box->inUnits, 0) << "registered in view pixels";
        }
        // The panel blocks the taps under it.
        bool blocked = false;
        // The blocker must cover exactly the panel's rect; a smaller one would let taps near the
        // edge through to what lies below.
        for (const TapBox& b : g->ui.tapBoxes) blocked = blocked || (b.blocker && b.rect == menu);
        EXPECT_TRUE(blocked);
        // The gold title "Kim  Lv 35" on its first line.
        bool gold = false;
        // Text edges are blended, so the scan looks for a single pixel of the pure colour (255,
        // 190, 40) and stops at the first.
        for (int32_t y = menu.y + 14; y < menu.y + 40 && !gold; ++y)
            for (int32_t x = menu.x + 40; x < menu.x + menu.w - 40 && !gold; ++x)
                gold = (sdl.pixel(x, y) & 0xFFFFFF) == 0xFFBE28u;
        EXPECT_TRUE(gold);
        // The picture is saved beside the test program for looking at by eye. Only the success of
        // the saving is checked, not the content.
        const std::filesystem::path shot =
            std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts" / ("player-menu-" + std::to_string(width) + ".png");
        std::filesystem::create_directories(shot.parent_path());
        EXPECT_TRUE(sdl.savePng(shot.string()));

        // In the middle of the view it stands on the character's right.
        placeAt(static_cast<float>(width / 2), 400);
        drawPanel(sdl);
        // Even at 960 the right side fits: 480 + 32 = 512 is below the limit of 960 - 210 - 48 - 8
        // = 694.
        EXPECT_EQ(g->social.playerMenuRect.x, width / 2 + 32);
    }
}

TEST_F(PlayerMenuGame, AGuildRowMakesTheMenuHigherAndDropsTheGuildInvite) {
    HeadlessSdl sdl{1136, 640};
    g->social.guildId = 7;
    g->social.guildRank = 2;
    g->openPlayerMenu(9);
    placeAt(300, 20);
    drawPanel(sdl);
    EXPECT_EQ(g->social.playerMenuButtonCount, 4);
    EXPECT_EQ(g->social.playerMenuRect.h, 46 + 240 + 4);

    // The target now belongs to guild 8, so the invite goes and the guild row comes. The row adds
    // 18 but the lost entry takes 60, so the height falls from 290 to 248.
    g->social.guildTags[9] = GuildTag{8, "Wolves", 0, false, 0};
    drawPanel(sdl);
    EXPECT_EQ(g->social.playerMenuButtonCount, 3);
    const Rect menu = g->social.playerMenuRect;
    EXPECT_EQ(menu.h, 64 + 180 + 4);
    EXPECT_TRUE(boxAt(Rect{menu.x + 12, menu.y + 64, menu.w - 24, 52}));
    // The orange guild name sits on the row between the title and the entries.
    bool orange = false;
    for (int32_t y = menu.y + 38; y < menu.y + 58 && !orange; ++y)
        for (int32_t x = menu.x + 20; x < menu.x + menu.w - 20 && !orange; ++x)
            orange = (sdl.pixel(x, y) & 0xFFFFFF) == 0xFFAA46u;
    EXPECT_TRUE(orange);
}

TEST_F(PlayerMenuGame, TheGuildsMarkStandsLeftOfItsName) {
    // The table gives ids 1, 2 and 3 to the first cells of a ten-cell sheet, 160 x 12 pixels in
    // all. Mark 3 is therefore the cell in column 2, whose colour is searched for below.
    std::ofstream(content.prepare(guildMarkTableFile)) << R"({"cell": [16, 12], "cols": 10, "rows": 1, "ids": [1, 2, 3]})";
    ASSERT_NO_FATAL_FAILURE(content.png(guildMarkSheetFile, 160, 12,
                                        [](int x, int y) { return contentgen::guildMarkCellColour(x / 16, y / 12); }));
    HeadlessSdl sdl{1136, 640};
    const uint32_t markBody = contentgen::guildMarkCellColour(2, 0) & 0xFFFFFF;  // mark 3
    g->openPlayerMenu(9);
    placeAt(300, 20);
    for (int32_t mark : {0, 3}) {
        g->social.guildTags[9] = GuildTag{8, "Wolves", 0, false, mark};
        drawPanel(sdl);
        const Rect menu = g->social.playerMenuRect;
        // Starting values outside any view: a left edge still at 100000 or a right edge still at
        // -1 means that the colour was not found.
        int32_t orangeLeft = 100000, markLeft = 100000, markRight = -1;
        for (int32_t y = menu.y + 34; y < menu.y + 60; ++y)
            for (int32_t x = menu.x; x < menu.x + menu.w; ++x) {
                const uint32_t p = sdl.pixel(x, y) & 0xFFFFFF;
                if (p == 0xFFAA46u) orangeLeft = std::min(orangeLeft, x);
                if (p == markBody) {
                    markLeft = std::min(markLeft, x);
                    markRight = std::max(markRight, x);
                }
            }
        ASSERT_LT(orangeLeft, 100000) << mark;
        if (mark == 0) {
            EXPECT_EQ(markRight, -1) << "no mark, no picture";
            continue;
        }
        EXPECT_EQ(markRight - markLeft + 1, 16) << "zoom 1: one pixel a sheet pixel";
        EXPECT_LT(markRight, orangeLeft) << "the mark stands left of the name";
        // f = 16 + 3: the name is centred 9 right of the middle and the mark starts f left of the name.
        const int32_t textW = g->assets.measureText("[Wolves]", 14);
        // Worked for a text 60 wide in a menu 210 wide: the name starts at 105 + 9 - 30 = 84 and
        // the mark at 84 - 19 = 65. The mark ends before 81, which leaves the gap of 3. The
        // brackets belong to the measured text.
        EXPECT_EQ(markLeft, menu.x + menu.w / 2 + 9 - 19 - textW / 2);
    }
}

TEST_F(PlayerMenuGame, EntriesSendTheirRequestsAndCloseTheMenu) {
    HeadlessSdl sdl{1136, 640};
    g->social.guildId = 7;
    // Rank 1 is needed for the guild invite; without it the equipment view would move up to entry
    // 2 and the table's indices would be wrong.
    g->social.guildRank = 1;
    g->now = 50;
    struct Case {
        int32_t entry;
        std::vector<Packet> sent;
    };
    // The bytes 9, 0, 0, 0 in each packet are Kim's id, low byte first.
    const Case cases[] = {
        {0, {frameOf(40, {1, 9, 0, 0, 0})}},   // party invite
        {1, {frameOf(42, {1, 9, 0, 0, 0})}},   // trade request
        {2, {frameOf(41, {2, 9, 0, 0, 0})}},   // guild invite
        {3, {frameOf(233, {1, 9, 0, 0, 0})}},  // the equipment view, as before
    };
    placeAt(400, 300);
    for (const Case& c : cases) {
        // Each tap closes the menu, so it is opened again for every case. The draw is needed too,
        // because opening resets the buttons and only drawing lays them out.
        g->openPlayerMenu(9);
        drawPanel(sdl);
        const size_t before = link.sent.size();
        EXPECT_TRUE(tap(g->social.playerMenuButtons[static_cast<size_t>(c.entry)])) << c.entry;
        EXPECT_EQ(sentSince(before), c.sent) << c.entry;
        EXPECT_EQ(g->social.playerMenuTarget, 0u) << c.entry;
    }

    // Inside the panel but on no entry: taken, the menu stays.
    g->openPlayerMenu(9);
    drawPanel(sdl);
    const Rect menu = g->social.playerMenuRect;
    // 4 in from the corner lies left of the entries, which start at 12, and above the first one,
    // which starts at 46.
    EXPECT_TRUE(g->onSocialClick(packClick(menu.x + 4, menu.y + 4)));
    EXPECT_EQ(g->social.playerMenuTarget, 9u);
    // Beside it: the menu closes and the tap is used up.
    const size_t before = link.sent.size();
    // The handler returns true although nothing was sent, so the tap does not go on to the world
    // behind the menu.
    EXPECT_TRUE(g->onSocialClick(packClick(menu.x - 5, menu.y + 4)));
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(link.sent.size(), before);
}

TEST_F(PlayerMenuGame, AnEntryThatIsGoneTakesNoTap) {
    HeadlessSdl sdl{1136, 640};
    g->openPlayerMenu(9);
    placeAt(400, 300);
    drawPanel(sdl);  // invite, trade, equipment view
    const Rect third = g->social.playerMenuButtons[2];
    // The drawn rect of the third button is still there, but the entry list no longer has a third
    // entry. The tap must be judged by the list as it is now, so no request goes out.
    g->items.equipView.featureOn = false;  // turned off after the frame
    EXPECT_TRUE(tap(third));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(g->social.playerMenuTarget, 9u) << "still inside the menu";
}

TEST_F(PlayerMenuGame, AHeldEntryStaysUnderTheFingerWhileTheCharacterMoves) {
    HeadlessSdl sdl{1136, 640};
    g->openPlayerMenu(9);
    placeAt(400, 300);
    drawPanel(sdl);
    const Rect held = g->social.playerMenuRect;
    PressState& press = g->ui.press;
    // A press holds the menu still only when four things agree: it is captured, the finger is
    // still over it, its box is in view pixels, and its rect is that of a menu entry.
    press.captured = 1;
    press.stillOver = 1;
    press.box.inUnits = 0;
    press.box.rect = g->social.playerMenuButtons[1];
    placeAt(460, 330);
    drawPanel(sdl);
    // Without the hold the menu would have moved with the character, from x 432 to 492, and the
    // finger would be over another place on it.
    EXPECT_EQ(g->social.playerMenuRect, held);

    struct Case {
        const char* what;
        uint8_t stillOver, inUnits;
        Rect rect;
    };
    // Each case breaks one of the conditions and leaves the others true. The rects are copied
    // while the menu still stands at its first place.
    const Case moving[] = {
        {"the finger slid off", 0, 0, g->social.playerMenuButtons[1]},
        {"a box in UI units", 1, 1, g->social.playerMenuButtons[1]},
        {"another box", 1, 0, Rect{0, 0, 10, 10}},
    };
    for (const Case& c : moving) {
        placeAt(400, 300);
        // Releasing the press for one draw brings the menu back to its first place, so that the
        // copied entry rects match again and only the named condition differs.
        press.captured = 0;
        drawPanel(sdl);
        press.captured = 1;
        press.stillOver = c.stillOver;
        press.box.inUnits = c.inUnits;
        press.box.rect = c.rect;
        placeAt(460, 330);
        drawPanel(sdl);
        EXPECT_EQ(g->social.playerMenuRect.x, 460 + 32) << c.what;
    }
}

TEST_F(PlayerMenuGame, ClosesWhenItsCharacterLeavesTheView) {
    HeadlessSdl sdl{1136, 640};
    g->openPlayerMenu(9);
    g->entities.erase(9);
    // It is the draw that notices the missing character and closes the menu. It must also register
    // no tap boxes, or an invisible menu would still take taps.
    drawPanel(sdl);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_TRUE(g->ui.tapBoxes.empty());
}

TEST_F(PlayerMenuGame, AClosingTapOnASkillButtonUsesTheSkill) {
    HeadlessSdl sdl{1136, 640};
    g->openPlayerMenu(9);
    placeAt(400, 300);
    drawPanel(sdl);
    Rect skill;
    {
        // Skill buttons are laid out in UI units while menu taps are in view pixels. The rect is
        // converted inside the scope, and the scope ends before the tap is made.
        UiScaleScope units;
        skill = unitsToPixels(hud::skillButtonRect(0));
    }
    g->control.mouseInUse = true;
    EXPECT_TRUE(tap(skill));
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(g->control.skillPress, -1) << "with the mouse in use the tap only closes";

    g->control.mouseInUse = false;
    g->openPlayerMenu(9);
    drawPanel(sdl);
    EXPECT_TRUE(tap(skill));
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(g->control.skillPress, 0) << "the same tap presses skill button 0";

    // While another window is open the tap only closes the menu.
    g->control.skillPress = -1;
    g->social.guildWindowOpen = true;
    g->openPlayerMenu(9);
    drawPanel(sdl);
    tap(skill);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(g->control.skillPress, -1);
}

TEST_F(PlayerMenuGame, AClosingTapOnTheOwnCharacterDropsThePlayerTarget) {
    HeadlessSdl sdl{1136, 640};
    g->entities[1].kind = KindPlayer;
    const ScreenPoint feet = g->worldToScreen(g->entities[1].drawnX, g->entities[1].drawnY);
    g->openPlayerMenu(9);
    // With a gap of 32 and a width of 210 the menu starts 332 right of the feet or, when flipped,
    // 300 - 242 = 58 right of them. Either way it does not cover the tap.
    placeAt(feet.x + 300, feet.y);
    drawPanel(sdl);
    g->control.targetId = 9;
    g->control.selectedPlayerMark = 9;
    // The feet are the character's lowest point on the view, so the tap goes 30 pixels higher,
    // onto the body. The hit test is asserted first, so a failure below is about the menu and not
    // the aim.
    const Point own{static_cast<int32_t>(feet.x), static_cast<int32_t>(feet.y) - 30};
    ASSERT_TRUE(g->ownCharacterHit(own));
    EXPECT_TRUE(g->onSocialClick(packClick(own.x, own.y)));
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_EQ(g->control.selectedPlayerMark, 0);
}

}  // namespace
}  // namespace kovrane::test
