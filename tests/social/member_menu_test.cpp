// The party member menu beside its HUD party row: its entries for the leader and the others, its place
// (never below 596), the PartyRequest bytes of its entries, and the taps it leaves to the party plate and to
// the combat buttons.

#include "hud/HudChatRects.h"
#include "hud/HudCluster.h"
#include "hud/HudPieceRects.h"
#include "social/PlayerMenu.h"
#include "tests/assets/picture_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "ui/Scopes.h"

namespace kovrane::test {
namespace {

PartyMember memberMenuPartyRow(const std::string& name, bool leader) {
    PartyMember m;
    m.name = name;
    m.leader = leader;
    return m;
}

std::vector<int32_t> memberMenuActions(const std::vector<MenuEntry>& entries) {
    std::vector<int32_t> out;
    for (const MenuEntry& e : entries) out.push_back(e.action);
    return out;
}

Rect memberMenuRowPixels(int32_t row) {
    UiScaleScope units;
    return unitsToPixels(hud::partyRowRect(row));
}

TEST(MemberMenuEntries, TheLeaderRemovesAndHandsOverEveryoneLeavesAndCloses) {
    EXPECT_EQ(memberMenuActions(memberMenuEntries(true)), (std::vector<int32_t>{5, 6, 4, 0}));
    EXPECT_EQ(memberMenuActions(memberMenuEntries(false)), (std::vector<int32_t>{4, 0}));
    const std::vector<MenuEntry> e = memberMenuEntries(true);
    EXPECT_STREQ(e[0].label(0), "버디에서 추방");
    EXPECT_STREQ(e[1].label(1), "移交队长");
    EXPECT_STREQ(e[2].label(0), "버디 나가기");
    EXPECT_STREQ(e[3].label(1), "关闭");

    const std::vector<PartyMember> party{memberMenuPartyRow("Ann", false), memberMenuPartyRow("Me", true), memberMenuPartyRow("Bo", false)};
    EXPECT_TRUE(ownLeadsParty(party, "Me"));
    EXPECT_FALSE(ownLeadsParty(party, "Ann"));
    EXPECT_FALSE(ownLeadsParty(party, "Nobody"));
    // Rows count the other members only; an index not among them is placed after them.
    EXPECT_EQ(memberMenuRow(party, "Me", 0), 0);
    EXPECT_EQ(memberMenuRow(party, "Me", 2), 1);
    EXPECT_EQ(memberMenuRow(party, "Me", 1), 2);
    EXPECT_EQ(memberMenuRow(party, "Me", 7), 2);
}

TEST(MemberMenuPlace, BesideItsRowAndNeverBelowTheLimit) {
    MetricsGuard guard;
    ScreenMetrics::width = 1136;
    ScreenMetrics::height = 640;
    for (float scale : {1.0f, 1.5f}) {
        ScreenMetrics::uiScale = scale;
        for (int32_t row = 0; row < 12; ++row) {
            const Rect r = memberMenuRowPixels(row);
            const Rect leader = memberMenuRect(row, 4), other = memberMenuRect(row, 2);
            EXPECT_EQ(leader.x, r.x + r.w + 8) << scale << " row " << row;
            EXPECT_EQ(leader.w, 220);
            EXPECT_EQ(leader.h, 240);
            EXPECT_EQ(other.h, 132);
            EXPECT_EQ(leader.y, std::min(r.y, 380)) << scale << " row " << row;
            EXPECT_EQ(other.y, std::min(r.y, 488)) << scale << " row " << row;
        }
    }
    EXPECT_EQ(memberMenuEntryRect(Rect{100, 200, 220, 240}, 3), (Rect{110, 374, 200, 46}));
}

struct MemberMenuGame : WindowFixture {
    PictureContent content;

    void SetUp() override {
        WindowFixture::SetUp();
        g->ownName = "Me";
        g->social.party = {memberMenuPartyRow("Me", true), memberMenuPartyRow("Ann", false), memberMenuPartyRow("Bo", false)};
    }
    Rect menuOf(int32_t index) const {
        return memberMenuRect(memberMenuRow(g->social.party, "Me", index), ownLeadsParty(g->social.party, "Me") ? 4 : 2);
    }
    bool tapAt(Rect r) { return g->onSocialClick(packClick(r.x + r.w / 2, r.y + r.h / 2)); }
};

TEST_F(MemberMenuGame, DrawnBesideTheRowAtEveryWidth) {
    for (int32_t width : {960, 1136, 1600}) {
        SCOPED_TRACE(width);
        HeadlessSdl sdl{width, 640};
        ScreenMetrics::width = width;
        g->social.memberMenuIndex = 2;  // Bo: the second row of the plate
        drawPanel(sdl);
        const Rect menu = menuOf(2);
        EXPECT_EQ(menu.x, memberMenuRowPixels(1).x + memberMenuRowPixels(1).w + 8);
        for (int32_t j = 0; j < 4; ++j) EXPECT_TRUE(boxAt(memberMenuEntryRect(menu, j))) << j;
        EXPECT_FALSE(boxAt(memberMenuEntryRect(menu, 4)));

        g->social.memberMenuIndex = 3;  // outside the list: nothing
        drawPanel(sdl);
        EXPECT_TRUE(g->ui.tapBoxes.empty());
    }
}

TEST_F(MemberMenuGame, EntriesSendTheirPartyRequests) {
    struct Case {
        bool leader;
        int32_t entry;
        std::vector<Packet> sent;
    };
    const Case cases[] = {
        {true, 0, {frameOf(40, {5, 3, 0, 'A', 'n', 'n'})}},
        {true, 1, {frameOf(40, {6, 3, 0, 'A', 'n', 'n'})}},
        {true, 2, {frameOf(40, {4})}},
        {true, 3, {}},
        {false, 0, {frameOf(40, {4})}},
        {false, 1, {}},
    };
    for (const Case& c : cases) {
        g->social.party[0].leader = c.leader;
        g->social.memberMenuIndex = 1;
        const size_t before = link.sent.size();
        EXPECT_TRUE(tapAt(memberMenuEntryRect(menuOf(1), c.entry))) << c.leader << c.entry;
        EXPECT_EQ(sentSince(before), c.sent) << c.leader << " entry " << c.entry;
        EXPECT_EQ(g->social.memberMenuIndex, -1);
    }
}

TEST_F(MemberMenuGame, PlateRowsKeepTheirTapsAndOtherTapsClose) {
    HeadlessSdl sdl{1136, 640};
    g->social.memberMenuIndex = 1;
    // The other member's row goes to the party plate, which moves the menu to that member.
    EXPECT_TRUE(tapAt(memberMenuRowPixels(1)));
    EXPECT_EQ(g->social.memberMenuIndex, 2);
    EXPECT_TRUE(tapAt(memberMenuRowPixels(1)));  // the same row again closes it
    EXPECT_EQ(g->social.memberMenuIndex, -1);

    // The panel's margin between the buttons is no entry: the menu closes.
    g->social.memberMenuIndex = 1;
    const Rect menu = menuOf(1);
    EXPECT_TRUE(g->onSocialClick(packClick(menu.x + 2, menu.y + 2)));
    EXPECT_EQ(g->social.memberMenuIndex, -1);
    EXPECT_TRUE(link.sent.empty());

    // A closing tap on the attack button attacks at once.
    Rect attack;
    {
        UiScaleScope units;
        attack = unitsToPixels(hud::attackRect());
    }
    g->social.memberMenuIndex = 1;
    g->control.mouseInUse = false;
    tapAt(attack);
    EXPECT_EQ(g->social.memberMenuIndex, -1);
    EXPECT_EQ(g->control.skillPress, 5) << "the attack button was pressed";
}

}  // namespace
}  // namespace kovrane::test
