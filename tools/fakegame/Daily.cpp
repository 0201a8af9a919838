// The daily check-in and tasks of the fake world, answered as a server would. A round of 28 days with three stamps
// taken and today's ready; four tasks (ten kills, the check-in itself, a boss-ground visit and a quest) whose points
// fill a gauge of 100 with boxes at 20, 50 and 100. A claimed stamp gives its day's reward (an item into the bag, or
// by mail when the bag has no room, DN to the purse, draw tickets to the gacha) and ticks the check-in task; kills
// move the hunting task, a trip to a boss ground and a finished quest theirs (counted from the entry); a box opens
// once the points reach it. Every change is followed by the day's data, so the client's calendar, gauge and boxes
// match the server's. The day is the server clock's (Clock.cpp): its key is the date, the data counts the seconds to
// the clock's next midnight, and at midnight a new day starts (a new key, a stamp ready and announced, the tasks and
// boxes afresh) and is sent to a client that has the day. "/daily next" moves the clock on to the next midnight and
// from then on asks the client to open the window by itself; before it the window opens only from its button, so
// the world's other scenarios are not covered by it.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;
namespace msg = kovrane::msg;

constexpr uint8_t rewardItem = 1, rewardTickets = 2, rewardMoney = 3;
constexpr uint8_t pointsMax = 100;
constexpr int killGoal = 10;

// The calendar: every seventh day tickets; the others a potion, stones, DN, and on day 10 three rewards at once.
std::vector<FakeDailyReward> dayRewards(int day) {
    if (day % 7 == 0) return {{rewardTickets, 0, static_cast<uint32_t>(day / 7)}};
    if (day == 10) return {{rewardItem, 901, 2}, {rewardMoney, 0, 1000}, {rewardTickets, 0, 1}};
    switch (day % 3) {
    case 1: return {{rewardItem, 901, 3}};
    case 2: return {{rewardMoney, 0, static_cast<uint32_t>(500 * day)}};
    default: return {{rewardItem, 903, 1}, {rewardMoney, 0, 20000}};
    }
}

void freshDay(FakeDaily& d) {
    d.stampReady = true;
    d.tasks = {
        {0, "몬스터 10마리 잡기", 0, killGoal, 40},
        {0, "출석 도장 받기", 0, 1, 20},
        {1, "보스 사냥터에 가 보기", 0, 1, 20},
        {2, "퀘스트 하나 하기", 0, 1, 20},
    };
    d.boxes = {
        {20, 0, {{rewardMoney, 0, 3000}, {rewardItem, 904, 2}}},
        {50, 0, {{rewardTickets, 0, 2}}},
        {100, 0, {{rewardItem, 902, 3}}},
    };
}

void startDay(FakeDaily& d, int64_t day) {
    d.day = day;
    d.dayKey = dayKeyOf(day);
    freshDay(d);
    d.announce = true;
}

void makeDaily(FakeWorld& w) {
    FakeDaily& d = w.daily;
    if (d.made) return;
    d.made = true;
    d.stampsTaken = 3;
    startDay(d, serverDay(serverClockMs()));
}

int points(const FakeDaily& d) {
    int sum = 0;
    for (const FakeDailyTask& t : d.tasks)
        if (t.progress >= t.goal) sum += t.points;
    return std::min<int>(sum, pointsMax);
}

// Boxes whose threshold the points reached become ready.
void unlockBoxes(FakeDaily& d) {
    const int p = points(d);
    for (FakeDailyBox& b : d.boxes)
        if (b.state == 0 && p >= b.threshold) b.state = 1;
}

void putRewards(std::vector<uint8_t>& p, const std::vector<FakeDailyReward>& rewards) {
    p.push_back(static_cast<uint8_t>(rewards.size()));
    for (const FakeDailyReward& r : rewards) {
        p.push_back(r.kind);
        packetPutU16(p, static_cast<uint16_t>(r.id));
        packetPutU32(p, r.amount);
    }
}

void sendDay(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    FakeDaily& d = w.daily;
    std::vector<uint8_t> p{1};
    packetPutU32(p, d.dayKey);
    packetPutU32(p, secondsToNextDay(serverClockMs()));
    p.push_back(static_cast<uint8_t>(d.stampsTaken));
    packetPutU16(p, static_cast<uint16_t>(d.round));
    p.push_back(d.stampReady ? 1 : 0);
    p.push_back(d.autoOpen ? 1 : 0);
    p.push_back(d.announce ? 1 : 0);
    d.announce = false;
    p.push_back(28);
    for (int day = 1; day <= 28; ++day) putRewards(p, dayRewards(day));
    p.push_back(static_cast<uint8_t>(d.tasks.size()));
    for (const FakeDailyTask& t : d.tasks) {
        p.push_back(t.kind);
        packetPutString(p, t.text);
        packetPutU32(p, static_cast<uint32_t>(std::min(t.progress, t.goal)));
        packetPutU32(p, static_cast<uint32_t>(t.goal));
        p.push_back(t.points);
        p.push_back(t.progress >= t.goal ? 1 : 0);
    }
    p.push_back(static_cast<uint8_t>(points(d)));
    p.push_back(pointsMax);
    p.push_back(static_cast<uint8_t>(d.boxes.size()));
    for (const FakeDailyBox& b : d.boxes) {
        p.push_back(b.threshold);
        p.push_back(b.state);
        putRewards(p, b.rewards);
    }
    peer.seal(msg::DailyCheckInReply, p, out);
    logLine("event daily data key " + std::to_string(d.dayKey) + " stamps " + std::to_string(d.stampsTaken) +
            " ready " + std::to_string(d.stampReady ? 1 : 0) + " points " + std::to_string(points(d)));
}

void refuse(Peer& peer, uint8_t code, uint32_t value, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{3, code};
    packetPutU32(p, value);
    peer.seal(msg::DailyCheckInReply, p, out);
    logLine("event daily refused " + std::to_string(code) + " " + std::to_string(value));
}

// Gives one reward list; true when an item had to go by mail.
bool give(Peer& peer, Session& s, const std::vector<FakeDailyReward>& rewards, std::vector<uint8_t>& out) {
    FakeWorld& w = s.world;
    bool mailed = false, bagChanged = false;
    uint32_t tickets = 0;
    for (const FakeDailyReward& r : rewards) {
        if (r.kind == rewardItem) {
            const int cell = landingCell(w.bag, r.id, bagCellsOpen(w));
            if (cell < 0) {
                FakeMail m;
                m.id = ++w.post.nextId;
                m.sender = "출석";
                m.body = "가방이 가득 차서 우편으로 보내요";
                m.itemId = r.id;
                m.count = static_cast<int32_t>(r.amount);
                w.post.box.insert(w.post.box.begin(), m);
                mailed = true;
                logLine("event daily mail " + std::to_string(r.id) + " " + std::to_string(r.amount));
                continue;
            }
            auto& slot = w.bag[cell];
            if (slot.second == 0) slot.first = r.id;
            slot.second += static_cast<int32_t>(r.amount);
            bagChanged = true;
            logLine("event daily item " + std::to_string(r.id) + " " + std::to_string(r.amount) + " to " +
                    std::to_string(cell));
        } else if (r.kind == rewardMoney) {
            gainMoney(peer, w, r.amount, out);
            logLine("event daily dn " + std::to_string(r.amount) + " money " + std::to_string(w.money));
        } else if (r.kind == rewardTickets) {
            w.gacha.tickets += static_cast<int32_t>(r.amount);
            tickets += r.amount;
        }
    }
    if (bagChanged) sendInventory(peer, w, out);
    if (tickets > 0) {
        logLine("event daily tickets " + std::to_string(tickets) + " now " + std::to_string(w.gacha.tickets));
        answerGachaRequest(peer, s, msg::GachaRequest, {1}, out);  // the gacha's state with the new tickets
    }
    return mailed;
}

void sendClaimResult(Peer& peer, uint8_t kind, uint8_t number, bool mailed,
                     const std::vector<FakeDailyReward>& rewards, std::vector<uint8_t>& out) {
    std::vector<uint8_t> p{2, kind, number, static_cast<uint8_t>(mailed ? 2 : 0)};
    putRewards(p, rewards);
    peer.seal(msg::DailyCheckInReply, p, out);
}

void claimStamp(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    FakeDaily& d = s.world.daily;
    if (!d.stampReady) return refuse(peer, 2, 0, out);
    if (d.stampsTaken >= 28) return refuse(peer, 3, 0, out);
    const int day = d.stampsTaken + 1;
    const std::vector<FakeDailyReward> rewards = dayRewards(day);
    d.stampReady = false;
    d.stampsTaken = day;
    for (FakeDailyTask& t : d.tasks)
        if (t.text == "출석 도장 받기") t.progress = t.goal;
    unlockBoxes(d);
    logLine("event daily stamp " + std::to_string(day));
    const bool mailed = give(peer, s, rewards, out);
    sendClaimResult(peer, 1, static_cast<uint8_t>(day), mailed, rewards, out);
    sendDay(peer, s.world, out);
}

void openBox(Peer& peer, Session& s, int index, std::vector<uint8_t>& out) {
    FakeDaily& d = s.world.daily;
    if (index < 0 || index >= static_cast<int>(d.boxes.size())) return refuse(peer, 3, 0, out);
    FakeDailyBox& b = d.boxes[static_cast<size_t>(index)];
    if (b.state == 0) return refuse(peer, 4, b.threshold, out);
    if (b.state == 2) return refuse(peer, 2, 0, out);
    b.state = 2;
    logLine("event daily box " + std::to_string(index) + " at " + std::to_string(b.threshold));
    const bool mailed = give(peer, s, b.rewards, out);
    sendClaimResult(peer, 2, static_cast<uint8_t>(index + 1), mailed, b.rewards, out);
    sendDay(peer, s.world, out);
}

// A new day once the clock has passed midnight: a full calendar starts the next round; yesterday's stamp, claimed or
// not, is gone. True when one started.
bool catchUpDay(FakeDaily& d) {
    const int64_t today = serverDay(serverClockMs());
    if (!d.made || today <= d.day) return false;
    if (d.stampsTaken >= 28) {
        d.stampsTaken = 0;
        ++d.round;
    }
    startDay(d, today);
    logLine("event daily new day " + std::to_string(d.dayKey));
    return true;
}

// The step's look at the clock: a new day goes to the client at once.
void rollDay(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    if (catchUpDay(w.daily)) sendDay(peer, w, out);
}

}  // namespace

bool answerDailyRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                        std::vector<uint8_t>& out) {
    if (opcode != msg::DailyCheckInRequest || !s.world.entered) return false;
    makeDaily(s.world);
    // The step looks at the clock every 100 ms: a request just past midnight is answered for the new day already.
    catchUpDay(s.world.daily);
    kovrane::PacketReader r(payload.data(), payload.size());
    switch (r.readU8()) {
    case 1:
        sendDay(peer, s.world, out);
        break;
    case 2:
        claimStamp(peer, s, out);
        break;
    case 3:
        openBox(peer, s, r.readU8(), out);
        break;
    default:
        logLine("event daily unknown form");
        break;
    }
    return true;
}

void dailyKill(Peer& peer, FakeWorld& w, std::vector<uint8_t>& out) {
    if (!w.daily.made) return;
    rollDay(peer, w, out);  // a kill just past midnight counts for the new day
    FakeDailyTask& hunt = w.daily.tasks.front();
    if (hunt.progress >= hunt.goal) return;
    ++hunt.progress;
    unlockBoxes(w.daily);
    sendDay(peer, w, out);
}

void dailyTaskDone(Peer& peer, FakeWorld& w, uint8_t kind, std::vector<uint8_t>& out) {
    FakeDaily& d = w.daily;
    const bool shown = d.made;
    makeDaily(w);  // the day counts from the entry, whether or not its window was opened yet
    if (shown) rollDay(peer, w, out);  // a task done just past midnight counts for the new day
    bool changed = false;
    for (FakeDailyTask& t : d.tasks)
        if (t.kind == kind && t.progress < t.goal) ++t.progress, changed = true;
    if (!changed) return;
    unlockBoxes(d);
    logLine("event daily task " + std::to_string(kind) + " points " + std::to_string(points(d)));
    if (shown) sendDay(peer, w, out);
}

bool answerDailyChat(Peer& peer, Session& s, const std::string& text, std::vector<uint8_t>& out) {
    if (text != "/daily next") return false;
    makeDaily(s.world);
    if (!moveClock(secondsToNextDay(serverClockMs()))) {
        logLine("event clock refused");
        return true;
    }
    s.world.daily.autoOpen = true;
    rollDay(peer, s.world, out);
    return true;
}

void dailyStep(Peer& peer, Session& s, std::vector<uint8_t>& out) {
    if (s.world.entered) rollDay(peer, s.world, out);
}

}  // namespace fakegame
