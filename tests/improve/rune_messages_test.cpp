// RuneReply's three kinds (data with its optional tail, results, refusals) and RuneRequest with its 3 s and
// 0.3 s guards.

#include "net/Messages.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// A rune takes seven bytes on the wire, with its value in the fifth and sixth. The cast keeps the
// bit pattern of a negative value.
void runeWire(MessageWriter& w, uint8_t kind, uint8_t grade, int16_t value) {
    w.u8(kind).u8(grade).u8(0).u8(0).u16(static_cast<uint16_t>(value)).u8(0);
}

// Sub-type 1 up to the effects: no slots, `bagCount` runes (kind 1 grade 1 value = index).
MessageWriter runeDataHead(uint16_t bagCount, size_t written) {
    MessageWriter w(msg::RuneReply);
    w.u8(1).u8(1);  // data, enabled
    w.u8(1).u8(2).u8(30).u32(5000).u8(2).u8(1);  // one support slot, open, holding a rune
    // The rune follows directly on the slot's last byte, which says that the slot holds one.
    runeWire(w, 6, 3, 40);
    // The count and the number of runes really written are separate arguments, so a test can
    // announce more runes than the message holds.
    w.u16(bagCount);
    for (size_t i = 0; i < written; ++i) runeWire(w, 1, 1, static_cast<int16_t>(i));
    w.u8(60);
    // The reader has to consume the sixth row even though it keeps five. Otherwise the fields
    // after it would be read ten bytes too early, and the 44 fragments below would come out wrong.
    w.u8(6);  // six rows: the sixth is dropped
    for (uint32_t i = 0; i < 6; ++i) w.u8(static_cast<uint8_t>(i)).u8(10).u32(500000 + i).u32(1000 * (i + 1));
    w.u32(700).u32(3).u32(44);
    // An effect is seven bytes: its index, then the current value, the cap and the raw value.
    // Index 4 therefore gets now 5, cap 9 and raw 6. The arrays have nine entries, so index 9 must
    // not be stored.
    w.u8(2).u8(4).u16(5).u16(9).u16(6).u8(9).u16(1).u16(1).u16(1);  // index 9 is dropped
    return w;
}

void runeExtension(MessageWriter& w) {
    // Six numbers of four bytes make 24, one byte less than the extension needs to be read.
    w.u32(11).u32(2).u32(99).u32(3).u32(4).u32(1);  // essence, charms, skipped, rare, hero, blessing
}

struct RuneReplyTest : WindowFixture {
    RuneState& runes() { return g->improve.runes; }
};

TEST_F(RuneReplyTest, DataWithoutTheExtensionKeepsTheOldCountsButForgetsTheRemovalCosts) {
    // These values are set beforehand to tell two outcomes apart: essence and offers must survive
    // a reply that doesn't carry them, while the removal costs must go back to unknown.
    runes().essence = 17;
    runes().offers.resize(2);
    runes().removalCost = {0, 1, 2, 3, 4, 5};
    g->onPacket(runeDataHead(2, 2).bytes);
    EXPECT_TRUE(runes().loaded);
    EXPECT_TRUE(runes().enabled);
    ASSERT_EQ(runes().slots.size(), 1u);
    EXPECT_EQ(runes().slots[0].type, 2);
    EXPECT_EQ(runes().slots[0].openPrice, 5000);
    EXPECT_EQ(runes().slots[0].rune.mainValue, 40);
    ASSERT_EQ(runes().bag.size(), 2u);
    EXPECT_EQ(runes().bag[1].mainValue, 1);
    // Row i carries 500000 + i and 1000 x (i + 1), so a shifted row would show up here.
    EXPECT_EQ(runes().successRate[4], 500004);
    EXPECT_EQ(runes().synthCost[0], 1000);
    EXPECT_EQ(runes().fragments, 44);
    EXPECT_EQ(runes().effectNow[4], 5);
    EXPECT_EQ(runes().effectCap[4], 9);
    EXPECT_EQ(runes().essence, 17);
    EXPECT_EQ(runes().offers.size(), 2u);
    // -1 means the cost is not known. The request side looks at this too: without known costs it
    // sends no fingerprints.
    EXPECT_EQ(runes().removalCost[0], -1);
}

// Each data reply carries the ring's whole effect list: an effect it leaves out (its rune was taken out) is gone.
TEST_F(RuneReplyTest, TheEffectListIsRebuiltFromEachReply) {
    // Index 2 is not in the reply, so the 7 can only disappear if the arrays are cleared before
    // they are filled.
    runes().effectNow[2] = runes().effectCap[2] = runes().effectRaw[2] = 7;
    g->onPacket(runeDataHead(0, 0).bytes);
    EXPECT_EQ(runes().effectRaw, (std::array<int32_t, 9>{0, 0, 0, 0, 6, 0, 0, 0, 0}));
    EXPECT_EQ(runes().effectNow, (std::array<int32_t, 9>{0, 0, 0, 0, 5, 0, 0, 0, 0}));
    EXPECT_EQ(runes().effectCap, (std::array<int32_t, 9>{0, 0, 0, 0, 9, 0, 0, 0, 0}));

    MessageWriter empty = runeDataHead(0, 0);
    // Two effects of seven bytes and their count byte are cut off, 15 in all. A new count of zero
    // then takes their place.
    empty.bytes.resize(empty.bytes.size() - 2 * 7 - 1);  // the same reply up to its effect count
    empty.u8(0);
    g->onPacket(empty.bytes);
    EXPECT_EQ(runes().effectRaw, (std::array<int32_t, 9>{}));
    EXPECT_EQ(runes().effectNow, (std::array<int32_t, 9>{}));
    EXPECT_EQ(runes().effectCap, (std::array<int32_t, 9>{}));
}

// The groups are read in the order written here, with no tags between them, so a group added or
// resized in the reader has to change here as well.
TEST_F(RuneReplyTest, AFullExtensionFillsEveryGroupAndTheRemovalCosts) {
    MessageWriter w = runeDataHead(0, 0);
    runeExtension(w);
    w.u8(4);                                                   // resonance grade
    w.u8(1).u8(3).u16(25);                                     // one bonus
    // The six grades have no count byte in front, unlike the bonuses and the offers.
    for (uint8_t e : {1, 2, 3, 4, 5, 6}) w.u8(e);              // essence by grade
    w.u8(3);                                                   // charm return
    w.u8(1).u32(50).u32(6000).u32(1481).u16(2);                // one offer
    w.u32(984).u32(50000);                                     // blessing item and bonus
    w.u8(0).u8(0);
    // The cost table is six numbers of four bytes, indexed by grade position. The zero at the
    // front is a known cost, different from the -1 for unknown.
    for (uint32_t c : {0u, 10u, 20u, 30u, 40u, 50u}) w.u32(c);
    w.u8(2);
    g->onPacket(w.bytes);
    EXPECT_EQ(runes().essence, 11);
    EXPECT_EQ(runes().blessingCount, 1);
    EXPECT_EQ(runes().resonanceGrade, 4);
    EXPECT_EQ(runes().resonanceBonuses, (std::vector<std::pair<int32_t, int32_t>>{{3, 25}}));
    EXPECT_EQ(runes().essenceByGrade[5], 6);
    EXPECT_EQ(runes().charmReturn, 3);
    ASSERT_EQ(runes().offers.size(), 1u);
    EXPECT_EQ(runes().offers[0].itemId, 1481u);
    EXPECT_EQ(runes().blessingItem, 984);
    EXPECT_EQ(runes().removalCost[5], 50);
    EXPECT_EQ(runes().failReturn, 2);
    EXPECT_TRUE(runes().loaded);
}

TEST_F(RuneReplyTest, TheExtensionNeedsItsTwentyFiveBytes) {
    runes().essence = 17;
    MessageWriter w24 = runeDataHead(0, 0);
    runeExtension(w24);
    g->onPacket(w24.bytes);
    EXPECT_TRUE(runes().loaded) << "24 bytes: the extension is left unread, the reply still applies";
    // With 24 bytes nothing of the extension may be applied, not even the essence, although its
    // four bytes are there. It stays 17 instead of becoming 11.
    EXPECT_EQ(runes().essence, 17);
    MessageWriter w25 = runeDataHead(0, 0);
    runeExtension(w25);
    // The 25th byte is the resonance grade, which completes the smallest extension that is read.
    // The groups behind it may be missing.
    w25.u8(5);
    g->onPacket(w25.bytes);
    EXPECT_EQ(runes().essence, 11);
    EXPECT_EQ(runes().resonanceGrade, 5);
    EXPECT_TRUE(runes().offers.empty());
    EXPECT_EQ(runes().removalCost[0], -1) << "24 bytes short of the cost table";
}

TEST_F(RuneReplyTest, ABagCountWithItsTopBitSetIsAnEmptyBag) {
    // The count is taken as a signed 16-bit number: 32768 becomes -32768 and 65535 becomes -1, and
    // a negative count means no runes.
    for (uint16_t count : {uint16_t{32768}, uint16_t{65535}}) {
        // The bag is filled again in each round, so an untouched bag would fail the check.
        runes().bag.resize(5);
        g->onPacket(runeDataHead(count, 0).bytes);
        EXPECT_TRUE(runes().bag.empty()) << count;
        EXPECT_TRUE(runes().loaded) << count;
        // Without this reset, the next round and the check after the loop would see the flag left
        // by an earlier reply.
        runes().loaded = false;
    }
    g->onPacket(runeDataHead(32767, 0).bytes);
    EXPECT_FALSE(runes().loaded) << "32767 is a count: the short message stops";
}

TEST_F(RuneReplyTest, AShrunkBagDropsPicksAndABagSelectionPastTheEndButKeepsARingSlot) {
    // The new bag has two runes, so pick 3 is dropped while 0 and 1 keep their order. Selection 2
    // is just past the end and becomes -1, which means nothing selected.
    runes().picks = {3, 0, 1};
    runes().selection = 2;
    g->onPacket(runeDataHead(2, 2).bytes);
    EXPECT_EQ(runes().picks, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(runes().selection, -1);
    // 103 names a ring slot and not a bag index, so the size of the bag must not decide about it,
    // even when the bag is empty.
    runes().selection = 103;
    g->onPacket(runeDataHead(0, 0).bytes);
    EXPECT_EQ(runes().selection, 103);
}

TEST_F(RuneReplyTest, DataClearsOnlyASlotOpeningRequest) {
    g->now = 10;
    // The request is as old as the clock, so its 3 s limit plays no part in what follows.
    runes().pendingSince = 10;
    runes().pendingSub = 4;
    g->onPacket(runeDataHead(0, 0).bytes);
    EXPECT_EQ(runes().pendingSub, 4);
    // Opening a slot, sub-type 6, is answered by a data reply. Other requests wait for their own
    // result, as 4 does above, and would lose their guard if data ended them.
    runes().pendingSub = 6;
    g->onPacket(runeDataHead(0, 0).bytes);
    EXPECT_EQ(runes().pendingSub, 0);
}

TEST_F(RuneReplyTest, ResultsStoreTheRuneAndNotify) {
    g->now = 50;
    runes().pendingSub = 5;
    runes().pendingSince = 49;
    runes().picks = {0, 1, 2};
    MessageWriter w(msg::RuneReply);
    // The result of a synthesis, kind 5. The last byte counts the runes that follow, and the
    // notice takes its 2 from there.
    w.u8(2).u8(5).u8(0).u8(0).u8(0).u8(2);
    runeWire(w, 1, 2, 3);
    runeWire(w, 1, 2, 4);
    g->onPacket(w.bytes);
    EXPECT_EQ(runes().pendingSub, 0);
    EXPECT_TRUE(runes().picks.empty());
    EXPECT_EQ(runes().lastResult.kind, 5);
    EXPECT_FALSE(runes().lastResult.ok);
    EXPECT_EQ(runes().lastResult.returned.size(), 2u);
    // The result is stamped with the game's clock at the moment it arrives.
    EXPECT_EQ(runes().lastResult.time, 50.0f);
    EXPECT_EQ(g->noticeText, "합성 실패 - 2개 돌려받음");

    MessageWriter box(msg::RuneReply);
    // Kind 10, an opened box, carries one rune directly, without a count.
    box.u8(2).u8(10);
    runeWire(box, 2, 4, 9);
    // 0 is a real choice, so clearing it has to mean -1.
    runes().heroChoice = 0;
    g->onPacket(box.bytes);
    EXPECT_EQ(runes().lastResult.kind, 10);
    EXPECT_EQ(runes().heroChoice, -1);
    EXPECT_EQ(g->noticeText, "상자 개봉: 영웅 공격 룬");

    MessageWriter decompose(msg::RuneReply);
    decompose.u8(2).u8(7).u32(120);
    runes().selection = 4;
    // The language decides the notice text, so the next one comes out in Chinese.
    g->language = 1;
    g->onPacket(decompose.bytes);
    EXPECT_EQ(runes().lastResult.amount, 120);
    EXPECT_EQ(runes().selection, -1);
    EXPECT_EQ(g->noticeText, "分解: 精华 120");
}

// A refusal's meaning depends on the request it answers, so the handler must look at the pending
// sub-type before clearing it. Code 8 speaks of the item bag for requests 7 and 8, and of the rune
// bag with its size otherwise. Codes 1 and 2 stay silent when nothing was in flight.
TEST_F(RuneReplyTest, RefusalsByCodeAndRequestInFlight) {
    struct Case {
        int32_t pendingSub, code, value;
        const char* notice;  // "" none
    };
    const Case cases[] = {
        {0, 1, 0, ""},
        {4, 1, 0, "룬은 지금 쉬는 중"},
        {0, 2, 0, ""},
        {7, 8, 60, "가방에 빈 칸이 없어요 - 가방을 비워 주세요"},
        {8, 8, 60, "가방에 빈 칸이 없어요 - 가방을 비워 주세요"},
        {4, 8, 60, "룬 가방이 꽉 참 (60)"},
        {0, 8, 60, "룬 가방이 꽉 참 (60)"},
        {0, 10, 0, "같은 등급 3개가 필요해요"},
    };
    g->now = 20;
    for (const Case& c : cases) {
        g->noticeText.clear();
        runes().loaded = true;
        // A value the handler doesn't set itself, so the check below can tell an untouched mode
        // from a reset one.
        runes().confirmMode = 7;
        runes().pendingSub = c.pendingSub;
        runes().pendingSince = 19;
        MessageWriter w(msg::RuneReply);
        w.u8(3).u8(static_cast<uint8_t>(c.code)).u32(static_cast<uint32_t>(c.value));
        g->onPacket(w.bytes);
        EXPECT_EQ(g->noticeText, c.notice) << c.pendingSub << "/" << c.code;
        EXPECT_EQ(runes().pendingSub, 0);
        // Code 1 also unloads the rune data and closes the confirm dialog; the other codes in the
        // table leave both alone.
        EXPECT_EQ(runes().loaded, c.code != 1) << c.code;
        EXPECT_EQ(runes().confirmMode, c.code == 1 ? 0 : 7);
    }
}

struct RuneRequestTest : WindowFixture {
    RuneState& runes() { return g->improve.runes; }
};

TEST_F(RuneRequestTest, TheGuardsHoldThreeSecondsInFlightAndPointThreeBetweenSends) {
    g->now = 100;
    runes().selection = 4;
    // The first list is the message body, the second the bag indices it refers to. Here no removal
    // costs are known, so the indices add nothing to the frame.
    ASSERT_TRUE(g->sendRuneRequest({7, 4}, {4}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent.back(), frameOf(msg::RuneRequest, {7, 4})) << "no removal costs: no fingerprints";
    EXPECT_EQ(runes().pendingSub, 7);
    EXPECT_EQ(runes().selection, -1);
    const size_t n = link.sent.size();
    g->now = 102.99f;
    // 2.99 s after the first send the request still counts as in flight. The shorter guard has
    // long run out, so the 3 s one refuses this.
    EXPECT_FALSE(g->sendRuneRequest({4}, {}));
    g->now = 103.01f;
    EXPECT_TRUE(g->sendRuneRequest({4}, {})) << "a request older than 3 s no longer holds";
    // With nothing in flight, the 0.3 s between sends is the guard left to test: 103.25 is 0.24 s
    // after the last send, 103.32 is 0.31 s.
    runes().pendingSub = 0;
    g->now = 103.25f;
    EXPECT_FALSE(g->sendRuneRequest({9}, {}));
    g->now = 103.32f;
    EXPECT_TRUE(g->sendRuneRequest({9}, {}));
    EXPECT_EQ(link.sent.size(), n + 2);
}

TEST_F(RuneRequestTest, KnownRemovalCostsAddFingerprintsAndABadIndexSendsNothing) {
    g->now = 100;
    // A cost of zero is already a known cost and turns the fingerprints on.
    runes().removalCost[0] = 0;
    runes().bag.resize(2);
    runes().picks = {0, 1, 1};
    ASSERT_TRUE(g->sendRuneRequest({5, 0, 1, 1, 3}, {0, 1, 1}));
    ASSERT_EQ(link.sent.size(), 1u);
    // Three bytes of frame header, five of body and four for each listed index. Rune 1 is listed
    // twice and gets two fingerprints, so they stay in step with the list.
    EXPECT_EQ(link.sent.back().size(), 3u + 5u + 12u);
    EXPECT_TRUE(runes().picks.empty());
    // Four seconds on, neither time guard applies, so the refusal comes from index 300 in a bag of
    // two.
    g->now = 104;
    const size_t n = link.sent.size();
    EXPECT_FALSE(g->sendRuneRequest({7, 300}, {300}));
    EXPECT_EQ(link.sent.size(), n);
    // The indices have to be checked before the send time is stamped, or a refused request would
    // hold back the next good one.
    EXPECT_EQ(runes().lastSendTime, 100.0f) << "nothing went out, no send time stamped";
}

}  // namespace
}  // namespace kovrane::test

namespace kovrane::test {
namespace {

// Rune state belongs to one stay in the world. Without the reset, the old bag and costs would
// remain until the next data reply.
TEST_F(RuneReplyTest, EnteringTheWorldStartsTheRunesOver) {
    runes().loaded = true;
    runes().bag.resize(3);
    runes().removalCost[0] = 5;
    MessageWriter w(msg::EnterWorldNotice);
    w.u32(7).u32(1).u32(0).u32(0).u32(0).u32(0);
    g->onPacket(w.bytes);
    EXPECT_FALSE(runes().loaded);
    EXPECT_TRUE(runes().bag.empty());
    EXPECT_EQ(runes().removalCost[0], -1);
}

}  // namespace
}  // namespace kovrane::test
