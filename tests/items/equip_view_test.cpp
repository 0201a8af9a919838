// Another player's equipment: the request guards, the visibility switch, the reply read whole and its refusals.

#include "net/Messages.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

struct EquipViewFixture {
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    EquipViewFixture() {
        link.install(*g);
        // Player 1 is the own player, so 8 and 9 in the tests are others. The feature is switched
        // on because view requests and switch taps are refused without it.
        g->ownId = 1;
        g->items.equipView.featureOn = true;
    }
};

// A reply for player `id`: one worn sword in slot 2, slot 12 dropped, one guardian, class byte 9, seven rune entries
// with entry 1 absent, grade 3, a card with one stat.
MessageWriter equipReplyOf(uint32_t id) {
    MessageWriter w(msg::EquipmentViewReply);
    // The leading 1 marks an accepted reply, against 0 for the visibility state and 2 for a
    // refusal. Text travels as a 2-byte length followed by its characters.
    w.u8(1).u32(id).u16(3).u8('K').u8('i').u8('m').u16(static_cast<uint16_t>(-5)).u8(9).u16(0).u32(77).u8(2);
    auto item = [&w](uint32_t itemId) {
        w.u32(itemId).u16(1).u16(50).u16(0).u8(2);
        for (int i = 0; i < 6; ++i) w.u8(0);
    };
    w.u8(2).u8(2);
    item(500);
    w.u8(12);
    item(501);
    w.u8(1).u8(38);
    item(900);
    w.u8(1).u8(2).u8(4).u8(5);
    // The view has room for six runes. The seventh must still be consumed, or the resonance grade
    // written after the loop would be read from the wrong byte.
    w.u8(7);
    for (int j = 0; j < 7; ++j) {
        // An absent rune is a single 0 with no fields behind it, so that byte decides whether the
        // rest of an entry is read.
        if (j == 1) {
            w.u8(0);
            continue;
        }
        w.u8(1).u8(1).u8(static_cast<uint8_t>(j)).u8(3).u8(0).u16(static_cast<uint16_t>(-j)).u8(1).u8(7).u16(9);
    }
    w.u8(3).u8(1).u16(42).u8(5).u16(2).u8('C').u8('d').u8(1).u8(4).u16(static_cast<uint16_t>(-8));
    return w;
}

// The guard runs from the last request sent, not from the last tap: 1.04 s after the first request
// it refuses, and at 1.06 s it lets through, although a refused tap came only 0.02 s before.
TEST(EquipView, ViewRequestsAreGuardedFor105Seconds) {
    EquipViewFixture f;
    f.g->now = 10;
    f.g->requestEquipView(9);
    ASSERT_EQ(f.link.sent.size(), 1u);
    const Packet& p = f.link.sent[0];
    // Behind the packet's first two bytes come 233, a 1 for a view request and the player id in 4
    // bytes, lowest first.
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 2, p.end()), (std::vector<uint8_t>{233, 1, 9, 0, 0, 0}));
    f.g->now = 11.04f;
    f.g->requestEquipView(9);
    EXPECT_EQ(f.link.sent.size(), 1u);
    EXPECT_EQ(f.g->noticeText, "잠시 뒤에 다시 눌러 주세요");
    f.g->now = 11.06f;
    f.g->requestEquipView(8);
    EXPECT_EQ(f.link.sent.size(), 2u);
    EXPECT_EQ(f.g->items.equipView.requestedId, 8);
}

// Each condition is tried alone: the own id, then player 9 in PK mode, then player 9 with PK mode
// off again but the feature off.
TEST(EquipView, NoRequestInPkModeForTheOwnIdOrBeforeTheFeatureIsOn) {
    EquipViewFixture f;
    f.g->now = 10;
    f.g->requestEquipView(1);
    f.g->control.pkMode = true;
    EXPECT_FALSE(f.g->equipViewAllowed());
    f.g->requestEquipView(9);
    f.g->control.pkMode = false;
    f.g->items.equipView.featureOn = false;
    f.g->requestEquipView(9);
    EXPECT_TRUE(f.link.sent.empty());
}

TEST(EquipView, TheSwitchIsGuardedFor04SecondsAndChangesOnlyWithTheAnswer) {
    EquipViewFixture f;
    f.g->items.equipView.featureOn = false;
    f.g->toggleEquipVisibility();
    EXPECT_EQ(f.g->noticeText, "아직 준비 중이에요");
    EXPECT_TRUE(f.link.sent.empty());
    f.g->items.equipView.featureOn = true;
    f.g->now = 5;
    f.g->toggleEquipVisibility();
    f.g->now = 5.39f;
    f.g->toggleEquipVisibility();
    ASSERT_EQ(f.link.sent.size(), 1u);
    // The last byte is the wanted state, 0 for hidden, the opposite of the current one. The tap at
    // 5.39 came 0.39 s after the first and added no packet.
    EXPECT_EQ(std::vector<uint8_t>(f.link.sent[0].begin() + 2, f.link.sent[0].end()), (std::vector<uint8_t>{233, 2, 0}));
    EXPECT_TRUE(f.g->items.equipView.visibleToOthers);
    // The answer within 3 s is announced.
    f.g->now = 7.9f;
    f.g->onPacket(MessageWriter(msg::EquipmentViewReply).u8(0).u8(0).bytes);
    EXPECT_FALSE(f.g->items.equipView.visibleToOthers);
    EXPECT_EQ(f.g->noticeText, "내 장비를 숨겼어요. 다른 사람은 볼 수 없어요");
    // A later state, 3 s after a tap, updates the switch silently.
    f.g->noticeText.clear();
    f.g->now = 20;
    f.g->toggleEquipVisibility();
    ASSERT_EQ(f.link.sent.size(), 2u);
    EXPECT_EQ(f.link.sent[1].back(), 1);
    f.g->now = 23.01f;
    f.g->onPacket(MessageWriter(msg::EquipmentViewReply).u8(0).u8(1).bytes);
    EXPECT_TRUE(f.g->items.equipView.visibleToOthers);
    EXPECT_EQ(f.g->noticeText, "");
}

TEST(EquipView, AnAcceptedReplyIsReadWhole) {
    EquipViewFixture f;
    f.g->items.equipView.requestedId = 9;
    // The reply fills the view anew, but the time of the last request and the feature flag must
    // survive it, since later requests are guarded by both.
    f.g->items.equipView.lastRequestTime = 4;
    f.g->social.playerMenuTarget = 9;
    f.g->onPacket(equipReplyOf(9).bytes);
    const EquipView& v = f.g->items.equipView;
    ASSERT_TRUE(v.open);
    EXPECT_EQ(f.g->social.playerMenuTarget, 0u);
    EXPECT_FLOAT_EQ(v.lastRequestTime, 4);
    EXPECT_TRUE(v.featureOn);
    EXPECT_EQ(v.name, "Kim");
    EXPECT_EQ(v.level, -5);
    EXPECT_EQ(v.classIndex, 3);
    EXPECT_EQ(v.lookId, 77);
    EXPECT_EQ(v.guardianFlags, 2);
    EXPECT_EQ(v.worn[2].itemId, 500);
    EXPECT_EQ(v.worn[2].state, 4);
    EXPECT_EQ(v.worn[2].state2, 5);
    EXPECT_EQ(v.ebody[4].itemId, 900);
    EXPECT_EQ(v.runePresent, (std::array<uint8_t, 6>{1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(v.runes[5].grade, 5);
    EXPECT_EQ(v.runes[5].level, 3);
    EXPECT_EQ(v.runes[5].mainValue, -5);
    ASSERT_EQ(v.runes[5].subOptions.size(), 1u);
    EXPECT_EQ(v.runes[5].subOptions[0], (std::pair<int32_t, int32_t>{7, 9}));
    EXPECT_EQ(v.resonanceGrade, 3);
    EXPECT_TRUE(v.hasCard);
    EXPECT_EQ(v.cardId, 42);
    EXPECT_EQ(v.cardGrade, 5);
    EXPECT_EQ(v.cardName, "Cd");
    EXPECT_EQ(v.cardStats, (std::vector<std::pair<int32_t, int32_t>>{{4, -8}}));
}

// With the bank open the reply still closes the player menu, while the other three cases leave the
// menu on player 9. In all four the name stays empty, so nothing of the reply shows up in the
// view.
TEST(EquipView, RepliesForAnotherPlayerCutShortOrWithAnotherWindowOpenChangeNothingShown) {
    struct Case {
        const char* name;
        uint32_t player;
        bool cut, bank, dead;
        bool menuClosed;
    };
    const Case cases[] = {
        {"another player", 7, false, false, false, false},
        {"cut short", 9, true, false, false, false},
        {"dead", 9, false, false, true, false},
        {"bank window open", 9, false, true, false, true},
    };
    for (const Case& c : cases) {
        EquipViewFixture f;
        f.g->items.equipView.requestedId = 9;
        f.g->social.playerMenuTarget = 9;
        f.g->items.bankWindow.open = c.bank;
        if (c.dead) {
            f.g->entities[1].id = 1;
            f.g->maxHp = 10;
            f.g->hp = 0;
        }
        std::vector<uint8_t> bytes = equipReplyOf(c.player).bytes;
        // Losing only the last byte, half of the card's stat value, is enough to reject the whole
        // reply.
        if (c.cut) bytes.pop_back();
        f.g->onPacket(bytes);
        EXPECT_FALSE(f.g->items.equipView.open) << c.name;
        EXPECT_EQ(f.g->items.equipView.name, "") << c.name;
        EXPECT_EQ(f.g->social.playerMenuTarget, c.menuClosed ? 0u : 9u) << c.name;
    }
}

// Reason 1 names the player when that player is in view, as with Bo, and otherwise uses a general
// text. Reason 5 gives no notice, and a refusal for player 8 is ignored because the request was
// for 9.
TEST(EquipView, RefusalsBecomeTheReasonsNotices) {
    struct Case {
        uint32_t id;
        uint8_t reason;
        bool inView;
        std::string notice;
    };
    const Case cases[] = {
        {9, 1, true, "Bo님은 장비를 숨겼어요"}, {9, 1, false, "장비를 숨겼어요"},
        {9, 2, false, "상대가 보이지 않아요"},   {9, 3, false, "잠시 뒤에 다시 눌러 주세요"},
        {9, 4, false, "PK 모드에서는 장비를 볼 수 없어요"}, {9, 5, false, ""},
        {8, 2, false, ""},
    };
    for (const Case& c : cases) {
        EquipViewFixture f;
        f.g->items.equipView.requestedId = 9;
        if (c.inView) f.g->entities[9].name = "Bo";
        f.g->onPacket(MessageWriter(msg::EquipmentViewReply).u8(2).u32(c.id).u8(c.reason).bytes);
        EXPECT_EQ(f.g->noticeText, c.notice) << int(c.reason) << " for " << c.id;
    }
}

TEST(EquipView, TheTickClosesOnAnotherWindowTheMoreMenuOrLeavingTheWorld) {
    for (int k = 0; k < 4; ++k) {
        EquipViewFixture f;
        f.g->items.equipView.open = true;
        f.g->items.equipView.selected = 3;
        // This first tick runs with nothing else open, so the close after the second tick must
        // come from the one change made in between. A fresh fixture for each round keeps the four
        // triggers apart.
        f.g->tickEquipView();
        ASSERT_TRUE(f.g->items.equipView.open) << "the view alone stays open";
        if (k == 0) f.g->items.bankWindow.open = true;
        if (k == 1) f.g->hud.moreMenuOpen = true;
        if (k == 2) f.g->items.bagExpansionOpen = true;
        if (k == 3) f.g->screen = 1;
        f.g->tickEquipView();
        EXPECT_FALSE(f.g->items.equipView.open) << k;
        EXPECT_EQ(f.g->items.equipView.selected, -1) << k;
    }
}

}  // namespace
}  // namespace kovrane::test
