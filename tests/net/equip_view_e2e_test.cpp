#include "LocalWorldFixture.h"
#include "improve/GachaTexts.h"

#include <chrono>
#include <optional>
#include <thread>

// Another player's equipment end to end: the fake game server tells the visibility switch at the entry, answers the
// view of Rowan (who stands in view) with the whole record, refuses the player who hides her equipment and a monster,
// and answers the own switch. "/gear" brings the players' gear notices, one with a transformation look; "/identify"
// and "/refine result" the identify panel and the refine notice.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct EquipViewPlay : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 10000); }
    // Frames until a while has passed both in real time (the server's 1 s guard counts its snapshots) and in the
    // game's own time (the client's 1.05 s guard), which lags behind when frames are slow.
    void framesFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        const float until = g.now + static_cast<float>(ms) / 1000.0f;
        while (std::chrono::steady_clock::now() < end || g.now < until) {
            worldFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void enter() {
        fake.emplace();
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_TRUE(settle([&] { return g.items.equipView.featureOn && g.entities.count(1001); }));
    }
};

TEST_F(EquipViewPlay, RowansRecordArrivesWhole) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const EquipView& v = g.items.equipView;
    EXPECT_TRUE(v.visibleToOthers);
    ASSERT_TRUE(g.equipViewAllowed());
    g.requestEquipView(1001);
    ASSERT_TRUE(settle([&] { return v.open; }));
    EXPECT_EQ(fake->waitFor("request 233 ", 1), std::vector<std::string>{"request 233 01e9030000"});
    EXPECT_FALSE(fake->waitFor("event equipview view 1001 sent", 1).empty());
    EXPECT_EQ(v.playerId, 1001);
    EXPECT_EQ(v.name, "Rowan");
    EXPECT_EQ(v.level, 30);
    EXPECT_EQ(v.classIndex, 2);
    EXPECT_EQ(v.guildName, "서리 군단");
    EXPECT_EQ(v.lookId, static_cast<int32_t>(g.entities.at(1001).lookId));
    EXPECT_EQ(v.guardianFlags, 1);
    EXPECT_EQ(v.worn[4].itemId, 922);
    EXPECT_EQ(v.worn[4].state, 1);
    EXPECT_EQ(v.worn[1].itemId, 928);
    EXPECT_EQ(v.worn[7].itemId, 930);
    EXPECT_TRUE(v.worn[0].isEmpty());
    EXPECT_EQ(v.ebody[0].itemId, 940);
    EXPECT_EQ(v.ebody[0].state, 2);
    EXPECT_EQ(v.ebody[0].state2, 1);
    EXPECT_EQ(v.ebody[4].itemId, 945);
    EXPECT_EQ((std::vector<uint8_t>(v.runePresent.begin(), v.runePresent.end())),
              (std::vector<uint8_t>{1, 1, 0, 1, 1, 1}))
        << "five runes; the seventh entry is dropped";
    EXPECT_EQ(v.runes[5].grade, 6);
    EXPECT_EQ(v.runes[1].subOptions.size(), 2u);
    EXPECT_EQ(v.resonanceGrade, 4);
    ASSERT_TRUE(v.hasCard);
    EXPECT_EQ(v.cardId, 501);
    EXPECT_EQ(v.cardGrade, 5);
    EXPECT_EQ(v.cardName, "전설의 정령왕");
    EXPECT_EQ(v.cardStats, (std::vector<std::pair<int32_t, int32_t>>{{33, 100}, {102, 5}}));
    EXPECT_EQ(v.page, 0);
    EXPECT_EQ(v.selected, -1);
}

// Rowan's card is a legend of the six-grade catalogue. Its grade is named by the gacha's grade count, which the
// gacha's state brings: the view asks for it once when the gacha window has not, without opening that window.
TEST_F(EquipViewPlay, ACardIsNamedByTheServersGradesBeforeTheGachaWasOpened) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const EquipView& v = g.items.equipView;
    const GachaState& gacha = g.improve.gacha;
    ASSERT_FALSE(gacha.stateKnown);
    g.requestEquipView(1001);
    ASSERT_TRUE(settle([&] { return v.open && v.hasCard && gacha.stateKnown; }));
    EXPECT_EQ(fake->waitFor("request 152 ", 1), std::vector<std::string>{"request 152 01"});
    EXPECT_EQ(gacha.gradeCount, 6);
    EXPECT_FALSE(gacha.open) << "the state came for the view; the gacha window stays shut";
    EXPECT_EQ(gradeName(g.effectiveGrade(v.cardGrade), false), "전설");
    EXPECT_EQ(g.gradeColour(v.cardGrade), transformGradeColour(5));

    // Again after the guard: the state is known, nothing more is asked.
    framesFor(1200);
    g.items.equipView.open = false;
    g.requestEquipView(1001);
    ASSERT_TRUE(settle([&] { return v.open; }));
    EXPECT_EQ(fake->waitFor("request 233 ", 2).size(), 2u);
    framesFor(200);
    EXPECT_EQ(fake->waitFor("request 152 ", 2, 0).size(), 1u);
}

// The refusals as the player sees them, and the own switch as the server answers it.
TEST_F(EquipViewPlay, RefusalsAndTheOwnSwitch) {
    ASSERT_NO_FATAL_FAILURE(enter());
    EquipView& v = g.items.equipView;
    g.sendChatLine("/gear");
    ASSERT_TRUE(settle([&] { return g.entities.count(1002) && g.improve.gearMap.count(1002); }));

    // A second request right after the first is held back by the client; the server never sees it.
    g.requestEquipView(1002);
    g.requestEquipView(1001);
    EXPECT_EQ(g.noticeText, "잠시 뒤에 다시 눌러 주세요");
    g.noticeText.clear();
    ASSERT_TRUE(settle([&] { return !g.noticeText.empty(); }));
    EXPECT_EQ(g.noticeText, "Mira님은 장비를 숨겼어요");
    EXPECT_FALSE(fake->waitFor("event equipview view 1002 refused 1", 1).empty());

    // After the guard, a monster: out of sight.
    framesFor(1200);
    g.noticeText.clear();
    g.requestEquipView(2001);
    ASSERT_TRUE(settle([&] { return !g.noticeText.empty(); }));
    EXPECT_EQ(g.noticeText, "상대가 보이지 않아요");
    EXPECT_FALSE(fake->waitFor("event equipview view 2001 refused 2", 1).empty());
    EXPECT_FALSE(v.open);
    EXPECT_EQ(fake->waitFor("request 233 01", 3, 300).size(), 2u) << "the held-back request never went out";

    // The own switch: hidden, then visible again, each with the answer's notice.
    g.toggleEquipVisibility();
    ASSERT_TRUE(settle([&] { return !v.visibleToOthers; }));
    EXPECT_EQ(g.noticeText, "내 장비를 숨겼어요. 다른 사람은 볼 수 없어요");
    EXPECT_FALSE(fake->waitFor("event equipview visible 0", 1).empty());
    framesFor(500);
    g.toggleEquipVisibility();
    ASSERT_TRUE(settle([&] { return v.visibleToOthers; }));
    EXPECT_EQ(g.noticeText, "이제 다른 사람이 내 장비를 볼 수 있어요");
    EXPECT_FALSE(fake->waitFor("event equipview visible 1", 1).empty());
}

// "/gear": Rowan's gear record carries the transformation look at 80 %, which his figure in the world takes; Mira's
// has none.
TEST_F(EquipViewPlay, GearNoticesGiveRowanHisTransformation) {
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_EQ(g.entities.at(1001).transformLook, -1);
    g.sendChatLine("/gear");
    ASSERT_TRUE(settle([&] { return g.improve.gearMap.count(1001) && g.entities.count(1002); }));
    const EntityGear& rowan = g.improve.gearMap.at(1001);
    EXPECT_EQ(rowan.transformLook, 14);
    EXPECT_EQ(rowan.transformScale, 80);
    EXPECT_EQ(rowan.flags, 0x03);
    EXPECT_EQ(rowan.guardianLevel, 2);
    EXPECT_EQ(g.entities.at(1001).transformLook, 14);
    EXPECT_FLOAT_EQ(g.entities.at(1001).transformScale, 0.8f);
    EXPECT_TRUE(g.entities.at(1001).transformFromGear);
    ASSERT_TRUE(settle([&] { return g.improve.gearMap.count(1002) && g.improve.gearMap.count(g.ownId); }));
    EXPECT_EQ(g.improve.gearMap.at(1002).transformLook, -1);
    EXPECT_EQ(g.entities.at(1002).transformLook, -1);
    EXPECT_EQ(g.entities.at(1002).name, "Mira");
    EXPECT_EQ(fake->waitFor("event gear ", 3).size(), 3u);
}

// The identify and refine openers of the chat.
TEST_F(EquipViewPlay, IdentifyAndRefineOpeners) {
    ASSERT_NO_FATAL_FAILURE(enter());
    g.sendChatLine("/identify");
    ASSERT_TRUE(settle([&] { return g.items.identifyBar; }));
    EXPECT_EQ(g.items.identifyCost, 200);
    EXPECT_EQ(g.items.identifyExp, 30);
    EXPECT_TRUE(g.items.inventoryWindow.open);

    g.sendChatLine("/refine");
    ASSERT_TRUE(settle([&] { return g.items.stoneBar; }));
    EXPECT_FALSE(g.items.identifyBar) << "the refine panel takes the identify panel's place";

    g.data.load();
    g.noticeText.clear();
    g.sendChatLine("/refine result");
    ASSERT_TRUE(settle([&] { return !g.noticeText.empty(); }));
    EXPECT_EQ(g.noticeText.rfind("제련 결과: ", 0), 0u) << g.noticeText;
    EXPECT_NE(g.noticeText.find("(5) "), std::string::npos) << g.noticeText;
    EXPECT_NE(g.noticeText.find("(2) "), std::string::npos) << g.noticeText;
}

}  // namespace
}  // namespace kovrane
