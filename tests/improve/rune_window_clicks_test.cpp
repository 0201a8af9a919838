// Taps on bag runes in the rune window's tabs, and putting a rune into a ring slot.

#include "net/Messages.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// Drives taps on bag runes and checks that the open tab decides what a tap means: tab 1 collects
// synthesis picks, tab 2 toggles one selection, and tab 0 with a ring slot selected sends the rune
// there or asks first. The bag's grades are 1, 1, 2, 6, 1, 1, so indices 0, 1, 4 and 5 can be
// combined. Each test sets the tab before its first tap.
struct RuneBagTapTest : WindowFixture {
    RuneState& runes() { return g->improve.runes; }
    void SetUp() override {
        WindowFixture::SetUp();
        g->now = 30;
        runes().loaded = true;
        for (int32_t grade : {1, 1, 2, 6, 1, 1}) {
            RuneRecord r;
            r.kind = 1;
            r.grade = grade;
            runes().bag.push_back(r);
        }
    }
};

TEST_F(RuneBagTapTest, SynthesisPicksFollowGradeAndCount) {
    runes().tab = 1;
    g->onRuneBagTap(0);
    // Index 3 also differs in grade from pick 0, yet the top-grade notice is the one shown, so
    // that check comes first.
    g->onRuneBagTap(3);
    EXPECT_EQ(g->noticeText, "최고 등급이에요");
    g->onRuneBagTap(2);
    EXPECT_EQ(g->noticeText, "같은 등급 3개가 필요해요");
    g->onRuneBagTap(1);
    g->onRuneBagTap(4);
    g->onRuneBagTap(5);
    EXPECT_EQ(runes().picks, (std::vector<int32_t>{0, 1, 4})) << "a fourth pick is ignored";
    g->onRuneBagTap(1);
    EXPECT_EQ(runes().picks, (std::vector<int32_t>{0, 4})) << "tapping a pick un-picks it";
}

TEST_F(RuneBagTapTest, TheSelectionTogglesAndNeverHoldsAnIndexThatReadsAsARingSlot) {
    runes().tab = 2;
    g->onRuneBagTap(2);
    EXPECT_EQ(runes().selection, 2);
    g->onRuneBagTap(2);
    EXPECT_EQ(runes().selection, -1);
    // With 101 runes index 100 exists in the bag, so the refusal below comes from the slot
    // numbering, not from a missing rune.
    runes().bag.resize(101);
    g->onRuneBagTap(99);
    EXPECT_EQ(runes().selection, 99);
    g->onRuneBagTap(100);
    EXPECT_EQ(runes().selection, 99) << "100 would name ring slot 0";
}

TEST_F(RuneBagTapTest, ARingSlotSelectionPutsTheRuneInOrAsksBeforeReplacing) {
    RuneSlot open;
    open.type = 0;
    open.state = 2;
    runes().slots = {open, open};
    runes().slots[1].hasRune = true;
    runes().tab = 0;
    runes().selection = 100;
    const size_t n = link.sent.size();
    g->onRuneBagTap(4);
    EXPECT_EQ(sentSince(n), (std::vector<Packet>{frameOf(msg::RuneRequest, {2, 4, 0})}));
    runes().selection = 101;
    g->now = 40;
    runes().pendingSub = 0;
    g->onRuneBagTap(2);
    EXPECT_EQ(link.sent.size(), n + 1) << "a filled slot asks first";
    EXPECT_EQ(runes().confirmMode, 2);
    EXPECT_EQ(runes().confirmBagIndex, 2);
    EXPECT_EQ(runes().confirmSlot, 1);
    EXPECT_EQ(runes().confirmFingerprint, runeFingerprint(runes().bag[2]));
}

}  // namespace
}  // namespace kovrane::test
