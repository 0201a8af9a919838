#include "LocalWorldFixture.h"
#include "net/Messages.h"

#include <optional>

// Runes end to end: "/runes" makes the fake game server put the rune materials into the bag and send the rune data;
// the program's Game then puts a rune into the ring, takes one out, synthesises, opens a slot and identifies, each
// through its guarded RuneRequest with the runes' fingerprints. After every step the money, the rune bag and the ring
// are the same on both sides.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct RunePlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    // The guard lets a request go 0.3 s after the last one: frames run until it does.
    void request(const std::vector<int32_t>& bytes, const std::vector<int32_t>& fingerprintOf) {
        ASSERT_TRUE(settle([&] { return g.sendRuneRequest(bytes, fingerprintOf); }));
    }
    // The ring as the server logs it: the kind of each slot's rune, "-" for none.
    std::string clientRing() const {
        std::string t;
        for (const RuneSlot& s : g.improve.runes.slots) t += s.hasRune ? std::to_string(s.rune.kind) : "-";
        return t;
    }
    // The server's last line of that kind: "event rune WHAT money M bag B ring R".
    struct ServerRunes {
        int64_t money = -1;
        size_t bag = 0;
        std::string ring;
    };
    ServerRunes server(const std::string& what, size_t count) const {
        const auto lines = fake->waitFor("event rune " + what, count);
        ServerRunes s;
        if (lines.size() < count) return s;
        const std::string& l = lines[count - 1];
        s.money = std::stoll(l.substr(l.find(" money ") + 7));
        s.bag = std::stoul(l.substr(l.find(" bag ") + 5));
        s.ring = l.substr(l.find(" ring ") + 6);
        return s;
    }
    void expectAgreement(const std::string& what) const {
        const ServerRunes s = server(what, 1);
        EXPECT_EQ(s.money, g.items.money) << what;
        EXPECT_EQ(s.bag, g.improve.runes.bag.size()) << what;
        EXPECT_EQ(s.ring, clientRing()) << what;
    }
    // The ring's effect list as the ring draws it: "index:raw" of each effect the ring gives.
    std::string ringEffects() const {
        std::string t;
        const RuneState& r = g.improve.runes;
        for (size_t e = 0; e < r.effectRaw.size(); ++e)
            if (r.effectRaw[e] >= 1) t += (t.empty() ? "" : " ") + std::to_string(e) + ":" + std::to_string(r.effectRaw[e]);
        return t;
    }
    // The 0.3 s between two guarded requests, in frames.
    void framesFor300ms() {
        for (int i = 0; i < 20; ++i) worldFrame();
    }
    int32_t bagCount(int32_t id) const {
        int32_t n = 0;
        for (const ItemRecord& c : g.items.bag)
            if (c.itemId == id && c.count > 0) n += c.count;
        return n;
    }
};

TEST_F(RunePlay, PutTakeSynthesiseAndOpenWithTheMoneyAddingUp) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.items.money == 5000; }));
    RuneState& r = g.improve.runes;

    g.sendChatLine("/runes");
    ASSERT_TRUE(settle([&] { return r.loaded && r.bag.size() == 6 && bagCount(1477) == 150; }));
    EXPECT_TRUE(r.enabled);
    ASSERT_EQ(r.slots.size(), 6u);
    EXPECT_EQ(r.removalCost, (std::array<int32_t, 6>{100, 200, 400, 800, 1600, 3200}));
    EXPECT_EQ(r.failReturn, 1);
    EXPECT_EQ(r.unidentifiedCount, 2);
    EXPECT_EQ(r.fragments, 150);
    EXPECT_EQ(r.charmCount, 1);
    EXPECT_EQ(r.blessingItem, 983);
    EXPECT_EQ(r.offers.size(), 2u);
    EXPECT_EQ(r.slots[4].state, 1);
    EXPECT_EQ(r.slots[4].openPrice, 2000);
    EXPECT_EQ(r.slots[5].levelNeeded, 40);
    EXPECT_EQ(clientRing(), "3-----");
    EXPECT_EQ(ringEffects(), "4:15") << "the advanced defence rune (defence) gives defence, the list's index 4";
    expectAgreement("materials");

    // The hero defence rune replaces the advanced one in slot 0: the replaced rune's removal cost, 200 DN.
    ASSERT_NO_FATAL_FAILURE(request({2, 5, 0}, {5}));
    ASSERT_TRUE(settle([&] { return r.slots[0].rune.grade == 4 && g.items.money == 4800; }));
    EXPECT_EQ(r.slots[0].rune.kind, 5);
    ASSERT_EQ(r.bag.size(), 6u);
    EXPECT_EQ(r.bag.back().grade, 2) << "the replaced rune went back into the bag";
    EXPECT_EQ(r.pendingSub, 0);
    EXPECT_EQ(ringEffects(), "7:20") << "psionic resistance in place of the replaced rune's defence";
    expectAgreement("put ");

    // Taken out again for the hero grade's 800 DN.
    ASSERT_NO_FATAL_FAILURE(request({3, 0}, {}));
    ASSERT_TRUE(settle([&] { return !r.slots[0].hasRune && g.items.money == 4000; }));
    EXPECT_EQ(r.bag.size(), 7u);
    EXPECT_EQ(ringEffects(), "") << "an empty ring gives nothing";
    expectAgreement("take ");

    // Three rare attack runes: grade 3 costs 2000 DN and succeeds the first time, giving a hero attack rune.
    ASSERT_NO_FATAL_FAILURE(request({5, 0, 1, 2, 0}, {0, 1, 2}));
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 5 && g.items.money == 2000; }));
    EXPECT_TRUE(r.lastResult.ok);
    EXPECT_EQ(r.lastResult.rune.grade, 4);
    ASSERT_TRUE(settle([&] { return r.bag.size() == 5; }));
    EXPECT_EQ(r.bag.back().grade, 4);
    EXPECT_EQ(g.noticeText.rfind("합성 성공! ", 0), 0u) << g.noticeText;
    expectAgreement("synthesis success");

    // Slot 4 opened for its 2000 DN: the money is gone.
    ASSERT_NO_FATAL_FAILURE(request({6, 4}, {}));
    ASSERT_TRUE(settle([&] { return r.slots[4].state == 2 && g.items.money == 0; }));
    EXPECT_EQ(r.pendingSub, 0) << "the data reply ends an open request";
    expectAgreement("open ");

    // Identifying costs 300 DN: refused, and nothing moves.
    ASSERT_NO_FATAL_FAILURE(request({4}, {}));
    ASSERT_TRUE(settle([&] { return g.noticeText == "DN 부족: 300 DN"; })) << g.noticeText;
    EXPECT_EQ(r.pendingSub, 0);
    EXPECT_EQ(bagCount(1476), 2);
    EXPECT_FALSE(fake->waitFor("event rune 4 refused 5 300", 1).empty());
}

// The materials are bag items: boxes opened, a decompose and the exchange change the bag, the essence and the money
// on both sides; a request whose fingerprint names another rune is refused.
TEST_F(RunePlay, BoxesDecomposeAndAStaleFingerprint) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    RuneState& r = g.improve.runes;
    g.sendChatLine("/runes");
    ASSERT_TRUE(settle([&] { return r.loaded && bagCount(1479) == 1; }));
    const int32_t essence = r.essence;

    ASSERT_NO_FATAL_FAILURE(request({9}, {}));
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 9 && r.bag.size() == 7 && bagCount(1479) == 0; }));
    EXPECT_EQ(r.lastResult.rune.grade, 3);
    EXPECT_EQ(r.rareBoxCount, 0);
    expectAgreement("rare box");

    // The hero defence rune (grade 4) gives 8 essence.
    ASSERT_NO_FATAL_FAILURE(request({7, 5}, {5}));
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 7 && r.essence == essence + 8; }));
    EXPECT_EQ(r.lastResult.amount, 8);
    EXPECT_EQ(r.bag.size(), 6u);
    expectAgreement("decompose ");

    // A hero box of the support type, and the second exchange offer: 100 fragments for a protection charm.
    ASSERT_NO_FATAL_FAILURE(request({10, 2}, {}));
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 10 && bagCount(1480) == 0; }));
    EXPECT_EQ(r.lastResult.rune.grade, 4);
    EXPECT_EQ(r.lastResult.rune.kind, 6) << "a support rune";
    EXPECT_EQ(g.noticeText, "상자 개봉: 영웅 보조 룬");
    expectAgreement("hero box");
    ASSERT_NO_FATAL_FAILURE(request({8, 1}, {}));
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 8 && bagCount(1481) == 2 && bagCount(1477) == 50; }));
    EXPECT_EQ(r.lastResult.amount, 1);
    ASSERT_TRUE(settle([&] { return r.charmCount == 2 && r.fragments == 50; }));
    expectAgreement("exchange 1");
    // The first offer wants 50 fragments and 1000 DN: both there, both taken.
    const int64_t money = g.items.money;
    ASSERT_NO_FATAL_FAILURE(request({8, 0}, {}));
    ASSERT_TRUE(settle([&] { return bagCount(1477) == 0 && g.items.money == money - 1000; }));
    EXPECT_EQ(bagCount(1479), 1) << "the rare box bought back";
    ASSERT_NO_FATAL_FAILURE(request({8, 0}, {}));
    ASSERT_TRUE(settle([&] { return g.noticeText == "룬 조각이 부족해요 (50)"; })) << g.noticeText;

    // A decompose with the fingerprint of another rune: the server refuses and the bag stays.
    std::vector<uint8_t> stale{7, 0, 0, 0, 0, 0};
    ASSERT_TRUE(g.send(makePacket(msg::RuneRequest, stale)));
    ASSERT_FALSE(fake->waitFor("event rune 7 refused 3", 1).empty());
    ASSERT_TRUE(settle([&] { return g.noticeText == "지금은 할 수 없음"; })) << g.noticeText;
    EXPECT_EQ(r.bag.size(), 7u);
}

// After "/runes" the inventory carries E-BODY parts: the inventory's rune page asks for the data by itself, and a rare
// box used from the bag is opened through the rune page, after which the changed bag asks for the data again.
TEST_F(RunePlay, TheRunePageAsksForTheDataAndABoxOpensFromTheBag) {
    fake.emplace();
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    g.data.load();
    RuneState& r = g.improve.runes;
    g.sendChatLine("/runes");
    ASSERT_TRUE(settle([&] { return r.loaded && g.items.eBodyEnabled && bagCount(1479) == 1; }));
    EXPECT_EQ(g.items.bodySlots[0].itemId, 940);
    EXPECT_EQ(g.items.bodySlots[4].itemId, 945);
    EXPECT_TRUE(fake->waitFor("event rune data", 1, 300).empty());

    g.items.inventoryWindow.open = true;
    g.items.inventoryPage = 2;  // the rune tab
    ASSERT_TRUE(g.runePanelActive());
    ASSERT_TRUE(settle([&] { return !fake->waitFor("event rune data", 1, 0).empty(); }));
    EXPECT_FALSE(fake->waitFor("request 231 01", 1).empty());

    int32_t box = -1;
    for (int32_t c = 0; c < bagCells; ++c)
        if (g.items.bag[static_cast<size_t>(c)].itemId == 1479) box = c;
    ASSERT_GE(box, 0);
    ASSERT_TRUE(settle([&] { return !g.runeRequestPending(); }));
    framesFor300ms();
    ASSERT_TRUE(g.useItem(box));
    EXPECT_EQ(r.tab, 2) << "a box opens on the decompose tab";
    ASSERT_TRUE(settle([&] { return r.lastResult.kind == 9 && bagCount(1479) == 0; }));
    EXPECT_EQ(r.bag.size(), 7u);
    expectAgreement("rare box");
    // Game time moves 16 ms a frame and the page asks at most once a second, so a slow build needs many frames:
    // the wait is long in wall time.
    ASSERT_TRUE(worldFramesUntil([&] { return fake->waitFor("event rune data", 2, 0).size() == 2; }, 60000))
        << "the bag changed: the page asked again";
}

}  // namespace
}  // namespace kovrane
