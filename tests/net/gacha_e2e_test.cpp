#include "LocalWorldFixture.h"
#include "improve/GachaReply.h"
#include "net/Messages.h"

#include <optional>

// The transformation gacha end to end: the program's Game sends GachaRequest over the real link to the fake game
// server and applies its GachaReply. Tickets fall by one per card on both sides, owned counts follow draws and
// syntheses, refusals come back as the window's notice, and wearing a transformation changes the own look through the
// server's gear notice.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct GachaPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    void ask(const std::vector<uint8_t>& payload) { ASSERT_TRUE(g.send(makePacket(msg::GachaRequest, payload))); }
    int32_t owned(int32_t id) const {
        const TransformKind* k = g.findTransformKind(id);
        return k ? k->owned : -1;
    }
    // The tickets the server counted in its last log line of that kind ("... tickets N ...").
    int32_t serverTickets(const std::string& prefix, size_t count) const {
        const auto lines = fake->waitFor(prefix, count);
        if (lines.size() < count) return -1;
        const std::string& line = lines[count - 1];
        const size_t at = line.find("tickets ");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
    }
    void enter() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_NO_FATAL_FAILURE(ask(gachaStatePayload()));
        ASSERT_TRUE(settle([&] { return g.improve.gacha.catalogue.size() == 12; }));
    }
};

TEST_F(GachaPlay, TheStateComesWholeWithSixGradesSetsAndTickets) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const GachaState& s = g.improve.gacha;
    EXPECT_EQ(s.tickets, 30);
    EXPECT_EQ(serverTickets("event gacha state", 1), 30);
    EXPECT_EQ(s.gradeCount, 6);
    EXPECT_EQ(s.synthesisCount, 4);
    EXPECT_EQ(s.multiDrawCount, 10);
    EXPECT_EQ(s.drawRate[1], 600000);
    EXPECT_EQ(s.drawRate[6], 2000);
    EXPECT_EQ(s.synthesisRate[6], 0);
    ASSERT_EQ(s.sets.size(), 2u);
    EXPECT_EQ(s.sets[1].members, (std::vector<int32_t>{501, 601}));
    ASSERT_EQ(s.countBonuses.size(), 2u);
    EXPECT_EQ(s.countBonuses[1].kinds, 6);
    EXPECT_TRUE(s.keepLookOffered);
    EXPECT_FALSE(s.keepLook);
    EXPECT_EQ(owned(101), 5);
    const TransformKind* armour = g.findTransformKind(602);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->bodyRow, 2);
    EXPECT_EQ(armour->bodyVariant, 1);
    ASSERT_EQ(g.findTransformKind(501)->stats.size(), 2u);
    EXPECT_EQ(g.transformStatText(g.findTransformKind(501)->stats), "HP+100  공격 속도+5%");
}

// Two draws of ten, a sure synthesis, a success and a failure of grade 2, and the refusals, with the tickets and the
// owned counts the same on both sides after each step.
TEST_F(GachaPlay, DrawsAndSynthesesAddUp) {
    ASSERT_NO_FATAL_FAILURE(enter());
    GachaState& s = g.improve.gacha;

    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(10)));
    ASSERT_TRUE(settle([&] { return s.revealCards.size() == 10 && s.tickets == 20; }));
    EXPECT_EQ(serverTickets("event gacha draw ", 1), 20);
    EXPECT_EQ(s.revealIsSynthesis, 0);
    std::vector<int32_t> grades, ids;
    for (const RevealCard& c : s.revealCards) {
        grades.push_back(c.grade);
        ids.push_back(c.id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{101, 102, 201, 101, 301, 501, 102, 202, 601, 101}));
    EXPECT_EQ(grades, (std::vector<int32_t>{1, 1, 2, 1, 3, 5, 1, 2, 6, 1}));
    EXPECT_FALSE(s.revealCards[0].isNew) << "five were owned before";
    EXPECT_TRUE(s.revealCards[5].isNew);
    EXPECT_TRUE(s.revealCards[8].isNew);
    EXPECT_EQ(owned(101), 8);
    EXPECT_EQ(owned(501), 1);
    EXPECT_EQ(owned(601), 1);

    // Grade 1 always synthesises: four slimes become the first grade-2 transformation.
    s.selection = {101, 101, 101, 101};
    ASSERT_NO_FATAL_FAILURE(ask(gachaSynthesisPayload(s.selection)));
    ASSERT_TRUE(settle([&] { return s.revealIsSynthesis == 1 && s.synthesisOutcome == 1 && owned(101) == 4; }));
    ASSERT_EQ(s.revealCards.size(), 1u);
    EXPECT_EQ(s.revealCards[0].id, 201);
    EXPECT_TRUE(s.selection.empty());
    EXPECT_EQ(owned(201), 6);
    EXPECT_FALSE(fake->waitFor("event gacha synthesis success 201 grade 1", 1).empty());

    // Grade 2 succeeds the first time it is tried ...
    ASSERT_NO_FATAL_FAILURE(ask(gachaSynthesisPayload({201, 201, 201, 201})));
    ASSERT_TRUE(settle([&] { return s.synthesisOutcome == 1 && owned(201) == 2; }));
    EXPECT_EQ(s.revealCards[0].id, 301);
    EXPECT_EQ(owned(301), 3);

    // ... and fails the second: the result is a transformation of the same grade.
    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(10)));
    ASSERT_TRUE(settle([&] { return s.tickets == 10 && s.revealCards.size() == 10; }));
    EXPECT_EQ(serverTickets("event gacha draw ", 2), 10);
    ASSERT_EQ(owned(201), 4);
    ASSERT_NO_FATAL_FAILURE(ask(gachaSynthesisPayload({201, 201, 201, 201})));
    ASSERT_TRUE(settle([&] { return s.synthesisOutcome == 0; }));
    EXPECT_EQ(s.revealCards[0].id, 201);
    ASSERT_TRUE(settle([&] { return owned(201) == 1; }));
    EXPECT_FALSE(fake->waitFor("event gacha synthesis failure 201 grade 2", 1).empty());

    // Refusals: three instead of four, the myth grade (never synthesised), more cards than tickets.
    const struct {
        std::vector<uint8_t> payload;
        const char* message;
    } refusals[] = {
        {gachaSynthesisPayload({101, 101, 101}), "합성: 같은 등급 4개"},
        {gachaSynthesisPayload({601, 601, 601, 601}), "이 등급은 합성 불가"},
        {gachaDrawPayload(10), "뽑기권 부족 (10)"},
    };
    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(10)));  // the last ten tickets
    ASSERT_TRUE(settle([&] { return s.tickets == 0; }));
    for (const auto& r : refusals) {
        s.message.clear();
        ASSERT_NO_FATAL_FAILURE(ask(r.payload));
        ASSERT_TRUE(settle([&] { return !s.message.empty(); })) << r.message;
        EXPECT_EQ(s.message, r.message);
        EXPECT_EQ(g.noticeText, r.message) << "the window is closed: the notice shows it too";
    }
    EXPECT_EQ(s.tickets, 0);
    EXPECT_EQ(fake->waitFor("event gacha refused ", 3).size(), 3u);
}

// Wearing a transformation gives the own character its look through the server's gear notice; keeping the own look
// takes it away again, and a transformation not owned is refused.
TEST_F(GachaPlay, WearingChangesTheOwnLook) {
    ASSERT_NO_FATAL_FAILURE(enter());
    GachaState& s = g.improve.gacha;
    const auto ownLook = [&] { return g.entities.at(g.ownId).transformLook; };
    ASSERT_EQ(ownLook(), -1);

    ASSERT_NO_FATAL_FAILURE(ask(gachaWearPayload(201)));
    ASSERT_TRUE(settle([&] { return s.currentTransform == 201 && ownLook() == 13; }));
    EXPECT_TRUE(g.entities.at(g.ownId).transformFromGear);
    EXPECT_EQ(g.improve.gearMap.at(g.ownId).transformLook, 13);
    EXPECT_EQ(s.selectedId, 201) << "the detail panel shows the worn transformation";
    EXPECT_FALSE(fake->waitFor("event gacha wear 201 look 13", 1).empty());

    ASSERT_NO_FATAL_FAILURE(ask(gachaKeepLookPayload(true)));
    ASSERT_TRUE(settle([&] { return s.keepLook && ownLook() == -1; }));
    EXPECT_EQ(s.currentTransform, 201);
    ASSERT_NO_FATAL_FAILURE(ask(gachaKeepLookPayload(false)));
    ASSERT_TRUE(settle([&] { return !s.keepLook && ownLook() == 13; }));

    ASSERT_NO_FATAL_FAILURE(ask(gachaWearPayload(0)));
    ASSERT_TRUE(settle([&] { return s.currentTransform == 0 && ownLook() == -1; }));

    ASSERT_NO_FATAL_FAILURE(ask(gachaWearPayload(501)));
    ASSERT_TRUE(settle([&] { return !s.message.empty(); }));
    EXPECT_EQ(s.message, "가진 변신 아님");
    EXPECT_EQ(s.currentTransform, 0);
}

// "/tickets N" sets the count and "/gacha closed" shuts the gacha: every request is refused with code 1; "/gacha sim"
// brings the simulation summary.
TEST_F(GachaPlay, ChatWordsSetTicketsAndCloseTheGacha) {
    ASSERT_NO_FATAL_FAILURE(enter());
    GachaState& s = g.improve.gacha;
    g.sendChatLine("/tickets 3");
    ASSERT_TRUE(settle([&] { return s.tickets == 3; }));
    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(1)));
    ASSERT_TRUE(settle([&] { return s.tickets == 2 && s.revealCards.size() == 1; }));
    g.sendChatLine("/gacha closed");
    ASSERT_FALSE(fake->waitFor("event gacha closed", 1).empty());
    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(1)));
    ASSERT_TRUE(settle([&] { return !s.message.empty(); }));
    EXPECT_EQ(s.message, "변신 뽑기 닫힘");
    EXPECT_EQ(s.tickets, 2);

    // The simulation summary is a notice of its own.
    g.noticeText.clear();
    g.sendChatLine("/gacha sim");
    ASSERT_TRUE(settle([&] { return !g.noticeText.empty(); }));
    EXPECT_EQ(g.noticeText, "sim 1000: 600 250 100 40 8 2");
}

// "/gacha three" sends the same catalogue in the three-grade form: rates in 1/10000, grades 1 and 2 always
// synthesised and grade 3 never, no body rows and no keep-look byte; the grades stand for the effective 1, 4 and 6.
TEST_F(GachaPlay, TheThreeGradeForm) {
    ASSERT_NO_FATAL_FAILURE(enter());
    GachaState& s = g.improve.gacha;
    ASSERT_TRUE(s.keepLookOffered);
    g.sendChatLine("/gacha three");
    ASSERT_TRUE(settle([&] { return s.gradeCount == 3; }));
    EXPECT_EQ(s.drawRate[1], 700000);
    EXPECT_EQ(s.drawRate[3], 50000);
    EXPECT_EQ(s.drawRate[4], 0);
    EXPECT_EQ(s.synthesisRate[2], 1000000);
    EXPECT_EQ(s.synthesisRate[3], 0);
    EXPECT_FALSE(s.keepLookOffered);
    ASSERT_EQ(s.catalogue.size(), 12u);
    EXPECT_EQ(g.findTransformKind(601)->grade, 3);
    EXPECT_EQ(g.effectiveGrade(g.findTransformKind(601)->grade), 6);
    EXPECT_EQ(g.effectiveGrade(g.findTransformKind(301)->grade), 4);

    // The slimes (grade 1) and the rocks (folded into grade 1 too) make a grade-2 transformation, surely.
    ASSERT_NO_FATAL_FAILURE(ask(gachaSynthesisPayload({101, 101, 201, 201})));
    ASSERT_TRUE(settle([&] { return s.synthesisOutcome == 1; }));
    EXPECT_EQ(g.findTransformKind(s.revealCards[0].id)->grade, 2);
    ASSERT_NO_FATAL_FAILURE(ask(gachaDrawPayload(10)));
    ASSERT_TRUE(settle([&] { return s.tickets == 20; }));
    s.message.clear();
    ASSERT_NO_FATAL_FAILURE(ask(gachaSynthesisPayload({501, 501, 501, 501})));
    ASSERT_TRUE(settle([&] { return !s.message.empty(); }));
    EXPECT_EQ(s.message, "이 등급은 합성 불가");
}

}  // namespace
}  // namespace kovrane
