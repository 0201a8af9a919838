// Quest state and quest travel: the three request frames byte for byte, QuestReply's sub-types and
// QuestFlagsNotice applied whole (a message cut at any point changes nothing), the refusal texts, the
// availability and target rules, the shared 0.8 s travel guard and auto-hunt's resumption on the frame clock.

#include "assets/GameData.h"
#include "net/Messages.h"
#include "support/GeneratedWorld.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "travel/Quests.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// Flattens the guide's state into one string, so a test can prove with a single comparison that a
// message left it alone. A field not listed here can change without those tests noticing, so a new
// field of QuestGuideState has to be added. Floats print with the stream's default six significant
// digits, enough for a time such as 50.0625.
std::string dump(const QuestGuideState& q) {
    std::ostringstream s;
    s << q.requested << '|' << int(q.state) << '|' << q.step << '|' << q.steps << '|' << q.level << '|' << q.kills
      << '|' << q.killsNeeded << '|' << q.expReward << '|' << q.dnReward << '|' << q.weaponReward << '|'
      << q.monsterName << '|' << q.lastTravelAt << '|' << q.resumePending << '|' << q.travelDoneAt << '|'
      << q.travelMap << '|' << q.refusalText << '|' << q.refusalAt << '|';
    for (const auto& [k, v] : q.targets) s << k << ':' << v << ',';
    return s.str();
}

// State 1: step 2 of 5, level 12, "Slime", 3 of 10 kills, 1500 EXP, 200 DN, a weapon.
MessageWriter huntQuest(int16_t kills = 3, int16_t needed = 10) {
    // Byte 0 is the opcode, byte 1 the sub-type and byte 2 the quest state.
    // GoalReachedOnlyForAHuntWithKillsNeeded overwrites byte 2, so these three must stay in front.
    MessageWriter w(msg::QuestReply);
    // 0x7777 here and 0x6666 below fill two fields that no test reads back. Their odd values make
    // a reader that is off by one field fail on the level, the name or the rewards.
    w.u8(1).u8(1).u16(2).u16(5).u16(12).u16(0x7777).str("Slime").u16(static_cast<uint16_t>(kills));
    w.u16(static_cast<uint16_t>(needed)).u16(0x6666).u32(1500).u32(200).u8(1);
    return w;
}

// Holds one game joined to a scripted link, with the clock at 50. Messages go in through feed,
// which calls onPacket directly and so runs no frame; what the game sends is collected in
// link.sent.
struct QuestState : ::testing::Test {
    DrivenClock clock;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    QuestGuideState& q() { return g->travel.questGuide; }
    void SetUp() override {
        link.install(*g);
        g->now = 50;
    }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
    void quests(std::initializer_list<QuestInfo> rows) { g->data.quests = rows; }
};

TEST(QuestRequests, TheThreeFormsByteForByte) {
    // A sent frame starts with a little-endian length that counts the bytes after itself: 2 covers
    // the opcode 211 and the form number, 4 also covers the index and the last argument. Received
    // messages in these tests have no such prefix.
    EXPECT_EQ(questCurrentRequest(), (Packet{0x02, 0x00, 211, 1}));
    EXPECT_EQ(questTravelRequest(), (Packet{0x02, 0x00, 211, 2}));
    EXPECT_EQ(questListedTravelRequest(7, 1), (Packet{0x04, 0x00, 211, 3, 7, 1}));
    // 300 is 0x12C, so the single index byte holds 0x2C, which is 44.
    EXPECT_EQ(questListedTravelRequest(300, 0), (Packet{0x04, 0x00, 211, 3, 44, 0})) << "the index's low 8 bits";
}

TEST_F(QuestState, CurrentQuestByState) {
    feed(huntQuest().bytes);
    EXPECT_EQ(q().state, 1);
    EXPECT_EQ(q().step, 2);
    EXPECT_EQ(q().steps, 5);
    EXPECT_EQ(q().level, 12);
    EXPECT_EQ(q().monsterName, "Slime");
    EXPECT_EQ(q().kills, 3);
    EXPECT_EQ(q().killsNeeded, 10);
    EXPECT_EQ(q().expReward, 1500);
    EXPECT_EQ(q().dnReward, 200);
    EXPECT_TRUE(q().weaponReward);
    EXPECT_TRUE(g->hasQuest());
    EXPECT_FALSE(g->questGoalReached());

    // State 2 brings step and steps only: the hunt's other fields stay, but there is no current quest.
    feed(MessageWriter(msg::QuestReply).u8(1).u8(2).u16(4).u16(6).bytes);
    EXPECT_EQ(q().state, 2);
    EXPECT_EQ(q().step, 4);
    EXPECT_EQ(q().steps, 6);
    EXPECT_EQ(q().monsterName, "Slime");
    EXPECT_EQ(q().kills, 3);
    EXPECT_EQ(q().expReward, 1500);
    EXPECT_FALSE(g->hasQuest());

    // State 3 waits for a level; i16 fields are sign-extended.
    MessageWriter wait(msg::QuestReply);
    // Same field order as huntQuest. 0xFFFF in the 16-bit step must come back as -1, and
    // 0xFFFFFFFF in the 32-bit EXP reward as -1 too.
    wait.u8(1).u8(3).u16(0xFFFF).u16(9).u16(30).u16(0).str("").u16(0).u16(0).u16(0).u32(0xFFFFFFFFu).u32(0).u8(0);
    feed(wait.bytes);
    EXPECT_EQ(q().state, 3);
    EXPECT_EQ(q().step, -1);
    EXPECT_EQ(q().level, 30);
    EXPECT_EQ(q().expReward, -1);
    EXPECT_FALSE(q().weaponReward);
    EXPECT_TRUE(g->hasQuest());

    // Any other state carries nothing more; unknown sub-types are ignored.
    feed(MessageWriter(msg::QuestReply).u8(1).u8(0).bytes);
    EXPECT_EQ(q().state, 0);
    EXPECT_EQ(q().level, 30);
    EXPECT_FALSE(g->hasQuest());
    const std::string before = dump(q());
    feed(MessageWriter(msg::QuestReply).u8(9).u8(1).u8(1).bytes);
    EXPECT_EQ(dump(q()), before);
}

TEST_F(QuestState, GoalReachedOnlyForAHuntWithKillsNeeded) {
    const struct {
        uint8_t state;
        int16_t kills, needed;
        bool reached;
    } cases[] = {{1, 10, 10, true}, {1, 11, 10, true}, {1, 9, 10, false}, {1, 0, 0, false}, {3, 10, 10, false}};
    for (const auto& c : cases) {
        MessageWriter w = huntQuest(c.kills, c.needed);
        // Swaps the state in the finished message. States 1 and 3 share one layout, so the rest
        // still parses.
        w.bytes[2] = c.state;
        feed(w.bytes);
        EXPECT_EQ(g->questGoalReached(), c.reached) << int(c.state) << " " << c.kills << "/" << c.needed;
    }
}

// Every sub-type cut at every point before its end leaves the whole state as it was.
TEST_F(QuestState, EveryCutPointChangesNothing) {
    // One message for each of the five sub-types, with sub-type 1 in two of its states, plus the
    // flags notice. The values differ from the state seeded below, otherwise the check on the
    // whole message could not see a change.
    const std::vector<std::vector<uint8_t>> messages = {
        huntQuest().bytes,
        MessageWriter(msg::QuestReply).u8(1).u8(2).u16(4).u16(6).bytes,
        MessageWriter(msg::QuestReply).u8(2).u16(1).u32(2).u32(500).u16(7).bytes,
        MessageWriter(msg::QuestReply).u8(3).u8(4).u32(9).bytes,
        MessageWriter(msg::QuestReply).u8(4).u8(1).u16(12).bytes,
        MessageWriter(msg::QuestReply).u8(5).u8(2).u8(0).u8(1).u8(3).u8(2).bytes,
        MessageWriter(msg::QuestFlagsNotice).u16(2).u32(5).u32(70000).bytes,
    };
    for (const std::vector<uint8_t>& full : messages) {
        // Starts at 1 so that the opcode is always there, and stops one byte short of the whole
        // message.
        for (size_t cut = 1; cut < full.size(); ++cut) {
            SCOPED_TRACE("opcode " + std::to_string(full[0]) + " sub " + std::to_string(full.size() > 1 ? full[1] : 0) +
                         " cut " + std::to_string(cut));
            // A new game for each cut keeps one failure from colouring the next. The swap leaves
            // the old game in fresh until the end of the pass, and the link has to be installed
            // again because it was tied to that old game.
            auto fresh = worldGame();
            g.swap(fresh);
            link.install(*g);
            g->now = 50;
            // Seeds a hunt, a target, a done flag, an open window and a notice, so that a partial
            // write to any of them shows up against a value that is not the default.
            feed(MessageWriter(msg::QuestReply).u8(1).u8(1).u16(1).u16(3).u16(8).u16(0).str("Bat").u16(1).u16(4)
                     .u16(0).u32(10).u32(20).u8(0).bytes);
            feed(MessageWriter(msg::QuestReply).u8(5).u8(1).u8(9).u8(1).bytes);
            g->travel.doneQuestFlags = {3};
            g->travel.questWindow.open = true;
            g->noticeText = "before";
            const std::string before = dump(q());
            feed(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
            EXPECT_EQ(dump(q()), before);
            EXPECT_EQ(g->travel.doneQuestFlags, std::set<int32_t>{3});
            EXPECT_TRUE(g->travel.questWindow.open);
            EXPECT_EQ(g->noticeText, "before");
        }
        // Whole, the same message does change something.
        const std::string before = dump(q());
        const std::set<int32_t> flags = g->travel.doneQuestFlags;
        // Uses the game left by the last cut, which must still hold the seeded state. Moving the
        // clock on makes a stored time differ from one taken at 50.
        g->now += 1;
        feed(full);
        // Three places are checked because no single one covers all messages: sub-type 2 alters
        // only the notice text, and the flags notice only doneQuestFlags.
        EXPECT_TRUE(dump(q()) != before || g->travel.doneQuestFlags != flags || g->noticeText != "before")
            << "opcode " << int(full[0]);
    }
}

TEST_F(QuestState, CompletionNotice) {
    g->data.items[7].name = "Short Sword";
    g->data.items[7].nameZh = "短剑";
    const struct {
        int32_t language;
        uint32_t money;
        int16_t item;
        const char* text;
    } cases[] = {{1, 500, 7, "任务完成 · +500 DN · 短剑"}, {0, 500, -1, "퀘스트 완료 · +500 DN"},
                 {0, 0, 7, "퀘스트 완료 · Short Sword"},   {1, 0, -1, "任务完成"}};
    for (const auto& c : cases) {
        g->language = c.language;
        // The hunt is fed first so that there is a current quest for the completion message to
        // leave untouched.
        feed(huntQuest().bytes);
        const std::string before = dump(q());
        feed(MessageWriter(msg::QuestReply).u8(2).u16(1).u32(2).u32(c.money).u16(static_cast<uint16_t>(c.item)).bytes);
        EXPECT_EQ(g->noticeText, c.text);
        EXPECT_FLOAT_EQ(g->noticeSeconds, 3.5f);
        EXPECT_EQ(dump(q()), before) << "the state is not changed";
    }
}

TEST(QuestRefusal, TextsByCodeAndLanguage) {
    const struct {
        int32_t code, value;
        const char *chinese, *korean;
    } cases[] = {
        {1, 0, "暂无任务", "퀘스트 없음"},
        {2, 0, "死亡状态无法传送", "사망 중 이동 불가"},
        {3, 0, "交易中无法传送", "거래 중 이동 불가"},
        {4, 0, "战斗中 · 1秒后可传送", "전투 중 · 1초 뒤 이동"},
        {4, 1, "战斗中 · 1秒后可传送", "전투 중 · 1초 뒤 이동"},
        {4, 7, "战斗中 · 7秒后可传送", "전투 중 · 7초 뒤 이동"},
        {5, 0, "此处无法传送", "여기서는 이동 불가"},
        {6, 0, "暂时无法前往", "지금은 갈 수 없음"},
        {7, 0, "请稍后再试", "잠시 뒤 다시"},
        {8, 0, "红名状态无法传送", "빨간 이름 중 이동 불가"},
        {9, 0, "任务已全部完成", "퀘스트 모두 완료"},
        {10, 0, "背包已满 · 武器待领取", "인벤토리 가득 · 무기 대기"},
        {11, 0, "条件不符", "조건 안 맞음"},
        {11, 35, "35级起", "Lv.35부터"},
        {12, 7, "需要 Stone", "Stone 필요"},
        {0, 0, "无法传送", "이동 불가"},
        {13, 0, "无法传送", "이동 불가"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(questRefusalText(c.code, c.value, 1, "Stone"), c.chinese) << c.code << " " << c.value;
        EXPECT_EQ(questRefusalText(c.code, c.value, 0, "Stone"), c.korean) << c.code << " " << c.value;
    }
}

TEST_F(QuestState, RefusalIsKeptAndShown) {
    g->data.items[40].name = "Gate Stone";
    // For code 12 the 32-bit value is an item id, looked up in the item table to get the name for
    // the text.
    feed(MessageWriter(msg::QuestReply).u8(3).u8(12).u32(40).bytes);
    EXPECT_EQ(q().refusalText, "Gate Stone 필요");
    EXPECT_FLOAT_EQ(q().refusalAt, 50);
    EXPECT_EQ(g->noticeText, "Gate Stone 필요");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    g->language = 1;
    g->now = 51;
    feed(MessageWriter(msg::QuestReply).u8(3).u8(4).u32(0).bytes);
    EXPECT_EQ(q().refusalText, "战斗中 · 1秒后可传送");
    EXPECT_FLOAT_EQ(q().refusalAt, 51);
}

TEST_F(QuestState, TravelDoneClosesTheGuide) {
    g->travel.questWindow.open = true;
    // 0xFFFE is read as a signed 16-bit map id, hence -2.
    feed(MessageWriter(msg::QuestReply).u8(4).u8(1).u16(0xFFFE).bytes);
    EXPECT_TRUE(q().resumePending);
    EXPECT_EQ(q().travelMap, -2);
    EXPECT_FLOAT_EQ(q().travelDoneAt, 50);
    EXPECT_FALSE(g->travel.questWindow.open);
    // A later message with the resume byte at 0 cancels the pending resumption but still records
    // its map.
    feed(MessageWriter(msg::QuestReply).u8(4).u8(0).u16(3).bytes);
    EXPECT_FALSE(q().resumePending);
    EXPECT_EQ(q().travelMap, 3);
}

TEST_F(QuestState, TargetTableReplacedWholeAndMasked) {
    feed(MessageWriter(msg::QuestReply).u8(5).u8(2).u8(0).u8(1).u8(9).u8(3).bytes);
    EXPECT_EQ(q().targets, (std::map<int32_t, int32_t>{{0, 1}, {9, 3}}));
    // Only the low two bits of a target are kept: 6 is binary 110 and gives 2, 0xFF gives 3. Index
    // 4 comes twice, so its first value 2 is replaced by 3. Index 200 shows that the index byte is
    // unsigned, and 0 and 9 from the first table are gone.
    feed(MessageWriter(msg::QuestReply).u8(5).u8(3).u8(4).u8(6).u8(200).u8(1).u8(4).u8(0xFF).bytes);
    EXPECT_EQ(q().targets, (std::map<int32_t, int32_t>{{4, 3}, {200, 1}})) << "6 is 2, a later pair overwrites";
    feed(MessageWriter(msg::QuestReply).u8(5).u8(0).bytes);
    EXPECT_TRUE(q().targets.empty());
}

TEST_F(QuestState, DoneFlagsReplacedWhole) {
    g->travel.doneQuestFlags = {1, 2};
    // Flags are stored as signed 32-bit numbers, so 0x80000001 ends up as a negative key in the
    // set.
    feed(MessageWriter(msg::QuestFlagsNotice).u16(2).u32(5).u32(0x80000001u).bytes);
    EXPECT_EQ(g->travel.doneQuestFlags, (std::set<int32_t>{5, static_cast<int32_t>(0x80000001u)}));
    feed(MessageWriter(msg::QuestFlagsNotice).u16(0).bytes);
    EXPECT_TRUE(g->travel.doneQuestFlags.empty());
}

TEST_F(QuestState, TargetsOnlyForAvailableListedQuests) {
    // 0: flag 4, levels 5..9; 1: no flag, any level; 2: flag 6, levels 30..40.
    quests({{4, 5, 9, "", "", "", ""}, {0, 0, 10000, "", "", "", ""}, {6, 30, 40, "", "", "", ""}});
    g->items.level = 7;
    // The server names a target for all four indexes, including 3, which the table lacks. The
    // filtering happens when questTarget is asked, not when the message is stored, so a change of
    // level or flags takes effect without a new message.
    feed(MessageWriter(msg::QuestReply).u8(5).u8(4).u8(0).u8(3).u8(1).u8(2).u8(2).u8(1).u8(3).u8(1).bytes);
    EXPECT_EQ(g->questTarget(0), 3);
    EXPECT_EQ(g->questTarget(1), 2);
    EXPECT_EQ(g->questTarget(2), 0) << "level out of range";
    EXPECT_EQ(g->questTarget(3), 0) << "beyond the quest table";
    EXPECT_EQ(g->questTarget(-1), 0);
    g->travel.doneQuestFlags = {4, 6};
    EXPECT_EQ(g->questTarget(0), 0) << "done";
    // At level 35 the range 30..40 lets quest 2 through, so flag 6 is what makes it unavailable.
    g->items.level = 35;
    EXPECT_TRUE(g->questDone(g->data.quests[2])) << "done by its flag even outside the level range";
    EXPECT_FALSE(g->questAvailable(g->data.quests[2]));
    EXPECT_EQ(g->questTarget(2), 0);
}

TEST_F(QuestState, OneTravelGuardForBothForms) {
    EXPECT_FALSE(g->questTravel()) << "no current quest";
    EXPECT_TRUE(link.sent.empty());
    feed(huntQuest().bytes);

    // Passes at the same moment as the refused call above, so a call without a quest does not
    // start the guard.
    EXPECT_TRUE(g->questTravel());
    g->now = 50.7f;
    g->requestQuestTravel(2, 1);
    EXPECT_FALSE(g->questTravel());
    EXPECT_EQ(link.sent, std::vector<Packet>{questTravelRequest()}) << "within 0.8 s of each other: one request";

    // 0.85 s after the request at 50 but only 0.15 s after the refused calls at 50.7, so refused
    // calls must not restart the guard.
    g->now = 50.85f;
    g->requestQuestTravel(2, 1);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), questListedTravelRequest(2, 1));
    EXPECT_FLOAT_EQ(q().lastTravelAt, 50.85f);
    // 1.5 s after the first request but 0.65 s after the listed one: the guard counts from the
    // last request sent, whichever form it had.
    g->now = 51.5f;
    EXPECT_FALSE(g->questTravel());
    g->now = 51.7f;
    EXPECT_TRUE(g->questTravel());
    EXPECT_EQ(link.sent.size(), 3u);

    feed(MessageWriter(msg::QuestReply).u8(1).u8(2).u16(1).u16(1).bytes);
    // Long past the guard, so the refusal can only come from the state.
    g->now = 60;
    EXPECT_FALSE(g->questTravel()) << "state 2 has no place to go";
    g->requestQuestTravel(0, 0);
    ASSERT_EQ(link.sent.size(), 4u);
    EXPECT_EQ(link.sent.back(), questListedTravelRequest(0, 0)) << "a listed quest needs no current one";
}

// --- The tick, on the frame clock ---

struct QuestTick : QuestState {
    void SetUp() override {
        QuestState::SetUp();
        g->world.map.mapId = 12;
        g->ownId = 1;
        g->hp = g->maxHp = 100;
    }
    int autoHuntRequests() const {
        int n = 0;
        // Byte 2 is the opcode, behind the two length bytes; the size check keeps the index in
        // range.
        for (const Packet& p : link.sent) n += p.size() >= 3 && p[2] == msg::AutoHuntRequest;
        return n;
    }
    void travelDone(bool resume, uint16_t map) {
        // Goes through the link's inbox and one update, unlike feed, so the arrival time is
        // stamped by the frame clock. The step of 1/16 s is exact in a float, which keeps sums
        // such as 50.0625 free of rounding.
        link.inbox.push_back(MessageWriter(msg::QuestReply).u8(4).u8(resume ? 1 : 0).u16(map).bytes);
        g->update(0.0625f);
    }
};

TEST_F(QuestTick, AsksForTheCurrentQuestOncePerEntry) {
    g->screen = 1;
    g->update(0.1f);
    EXPECT_TRUE(link.sent.empty()) << "only in the world";
    g->screen = 3;
    g->update(0.1f);
    g->update(0.1f);
    // Other ticks of the world (the daily's) ask for their own data too.
    const auto questAsks = [&] {
        int n = 0;
        for (const Packet& p : link.sent) n += p == questCurrentRequest();
        return n;
    };
    EXPECT_EQ(questAsks(), 1);

    // A fresh entry replaces the whole record; a zone change keeps it; the done flags stay.
    feed(huntQuest().bytes);
    g->travel.doneQuestFlags = {8};
    const auto entry = MessageWriter(msg::EnterWorldNotice).u32(1).u32(12).u32(0).u32(0).u32(0).u32(0).bytes;
    // The same notice is fed twice and only the screen differs: from screen 3 it counts as a zone
    // change, from screen 1 as a fresh entry.
    feed(entry);
    EXPECT_TRUE(g->hasQuest()) << "a zone change";
    g->screen = 1;
    feed(entry);
    // An equal dump also means that requested is back at its default, which is why the next tick
    // asks a second time.
    EXPECT_EQ(dump(q()), dump(QuestGuideState{}));
    EXPECT_EQ(g->travel.doneQuestFlags, std::set<int32_t>{8});
    g->update(0.1f);
    EXPECT_EQ(questAsks(), 2);
}

TEST_F(QuestTick, AutoHuntResumesOnTheMapNoSoonerThanOneSecond) {
    travelDone(true, 12);  // done at 50.0625; the character is already on the map
    const float doneAt = q().travelDoneAt;
    // The limit is strict: at exactly 1.0 s the count must still be 0, and the step to 1.0625 s
    // sends the request. Frames of 1/16 s land on 1.0 exactly.
    while (g->now - doneAt <= 1.0f) {
        EXPECT_EQ(autoHuntRequests(), 0) << g->now - doneAt;
        g->update(0.0625f);
    }
    EXPECT_EQ(autoHuntRequests(), 1) << "at the first frame after 1 s";
    EXPECT_EQ(g->options.toggles[4], 1);
    EXPECT_FALSE(q().resumePending);
    // A further 2 s must not send a second request, since that would toggle auto-hunt off again.
    g->update(2);
    EXPECT_EQ(autoHuntRequests(), 1);
}

TEST_F(QuestTick, AutoHuntWaitsForTheArrival) {
    g->world.map.mapId = 4;
    travelDone(true, 12);
    g->update(0.5f);
    g->world.map.mapId = 12;  // arrives 0.5 s later, but the map's files are still coming
    g->world.pendingMapId = 12;
    // 1.5 s after the travel and on the right map, so the pending map alone holds the request
    // back; the next step does the same with the gate.
    g->update(1.0f);
    EXPECT_EQ(autoHuntRequests(), 0);
    g->world.pendingMapId = 0;
    g->world.worldGate.active = true;
    g->update(1.0f);
    EXPECT_EQ(autoHuntRequests(), 0);
    g->world.worldGate.active = false;
    g->update(0.0625f);
    EXPECT_EQ(autoHuntRequests(), 1);
}

TEST_F(QuestTick, AutoHuntNeverToggledOffNorForTheDeadNorLate) {
    const struct {
        const char* what;
        bool resume, alreadyOn, dead;
        float arriveAfter;
        int requests;
    } cases[] = {
        {"arrives in time", true, false, false, 29.0f, 1},
        {"no resume asked", false, false, false, 2.0f, 0},
        {"already on: not switched off", true, true, false, 2.0f, 0},
        {"dead", true, false, true, 2.0f, 0},
        {"arrives after 30 s", true, false, false, 30.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = worldGame();
        g.swap(fresh);
        // An empty link forgets the requests of the previous case. SetUp is called by hand to
        // install it on the new game and put the clock back to 50, so it has to come after the
        // swap.
        link = ScriptedLink{};
        SetUp();
        g->world.map.mapId = 4;
        g->options.toggles[4] = c.alreadyOn ? 1 : 0;
        if (c.dead) g->hp = 0;
        travelDone(c.resume, 12);
        // Passes this time while the character is still on map 4. After 30.5 s the resumption has
        // lapsed, so reaching map 12 no longer starts it; after 29 s it still does.
        g->update(c.arriveAfter);
        g->world.map.mapId = 12;
        g->update(0.0625f);
        g->update(0.0625f);
        EXPECT_EQ(autoHuntRequests(), c.requests);
        EXPECT_EQ(g->options.toggles[4], c.alreadyOn || c.requests == 1 ? 1 : 0);
        // The mark is cleared in every case, also when nothing was sent, so auto-hunt cannot start
        // by surprise later.
        EXPECT_FALSE(q().resumePending);
    }
}

// The generated quest list holds what the fake server's chain and the guide rely on.
TEST(GeneratedQuests, TheListTheChainAndTheGuideUse) {
    const std::string& root = generatedWorld();
    ASSERT_FALSE(root.empty());
    std::ifstream in(root + "/Data/quests.json");
    // With exceptions turned off a missing or broken file gives a discarded value, which is not an
    // object, so the next line stops the test.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc["items"].is_array());
    const nlohmann::json& rows = doc["items"];
    ASSERT_GT(rows.size(), 9u) << "the all tab needs its arrows";
    const struct {
        size_t index;
        int flag, min;
    } chain[] = {{0, 100, 1}, {1, 101, 1}, {2, 102, 12}, {3, 103, 13}, {4, 0, 20}, {5, 105, 1}};
    for (const auto& c : chain) {
        // The default of -1 matches no expected number, so a missing key fails. Row 4 therefore
        // has to state its flag of 0, which means no flag.
        EXPECT_EQ(rows[c.index].value("flag", -1), c.flag) << c.index;
        EXPECT_EQ(rows[c.index].value("min", -1), c.min) << c.index;
        for (const char* key : {"ko", "zh", "koText", "zhText"})
            EXPECT_FALSE(rows[c.index].value(key, std::string()).empty()) << c.index << " " << key;
    }
    EXPECT_FALSE(rows[4].contains("max")) << "no upper level: read as 10000";
}

}  // namespace
}  // namespace kovrane::test
