/*
 * Builds the quest requests, decodes the server's answers and keeps the result in
 * travel.questGuide, the record the Game members here share. The free functions only encode,
 * decode or format; onQuestReply and onQuestFlagsNotice store or announce what they return. A
 * travel begins in questTravel or requestQuestTravel; sub-type 3 brings a refusal, while sub-type
 * 4 records the finished travel and whether auto-hunt should resume. tickQuest then settles that
 * pending resume, so it has to run repeatedly, and it also sends the first request for the current
 * quest.
 */
#include "travel/Quests.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "core/Language.h"

#include <algorithm>
#include <cstdio>

// The quest chain the server runs the player through: the current quest, the target table, the done flags,
// quest travel with its shared guard, and auto-hunt switched back on after a travel.
namespace kovrane {

namespace {

// The format must hold exactly one %d, since value is the sole argument; text beyond 95 bytes is
// cut off by snprintf.
std::string questNumberText(const char* format, int32_t value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Packet questCurrentRequest() { return makePacket(msg::QuestRequest, std::vector<uint8_t>{1}); }

Packet questTravelRequest() { return makePacket(msg::QuestRequest, std::vector<uint8_t>{2}); }

Packet questListedTravelRequest(int32_t quest, int32_t kind) {
    // Quest index and kind travel as one byte each, so an index above 255 would wrap: 256 goes out
    // as 0.
    return makePacket(msg::QuestRequest,
                      std::vector<uint8_t>{3, static_cast<uint8_t>(quest & 0xFF), static_cast<uint8_t>(kind & 0xFF)});
}

std::string questRefusalText(int32_t code, int32_t value, int32_t language, const std::string& itemName) {
    switch (code) {
        case 1:
            return pickLanguage(language, "퀘스트 없음", "暂无任务");
        case 2:
            return pickLanguage(language, "사망 중 이동 불가", "死亡状态无法传送");
        case 3:
            return pickLanguage(language, "거래 중 이동 불가", "交易中无法传送");
        case 4:
            // The wait is shown as at least 1 second, so a value of 0 still reads "1초 뒤 이동".
            return questNumberText(pickLanguage(language, "전투 중 · %d초 뒤 이동", "战斗中 · %d秒后可传送"),
                                   std::max(value, 1));
        case 5:
            return pickLanguage(language, "여기서는 이동 불가", "此处无法传送");
        case 6:
            return pickLanguage(language, "지금은 갈 수 없음", "暂时无法前往");
        case 7:
            return pickLanguage(language, "잠시 뒤 다시", "请稍后再试");
        case 8:
            return pickLanguage(language, "빨간 이름 중 이동 불가", "红名状态无法传送");
        case 9:
            return pickLanguage(language, "퀘스트 모두 완료", "任务已全部完成");
        case 10:
            return pickLanguage(language, "인벤토리 가득 · 무기 대기", "背包已满 · 武器待领取");
        case 11:
            // Without a usable level the general text is shown; a value of 30 gives "Lv.30부터".
            if (value < 1) return pickLanguage(language, "조건 안 맞음", "条件不符");
            return questNumberText(pickLanguage(language, "Lv.%d부터", "%d级起"), value);
        case 12:
            return language == 1 ? "需要 " + itemName : itemName + " 필요";
        default:
            return pickLanguage(language, "이동 불가", "无法传送");
    }
}

// Money of 0 and a negative itemId each leave their part out: 500 and -1 give "퀘스트 완료 · +500 DN"
// in Korean.
std::string questCompletedText(uint32_t money, int32_t itemId, int32_t language, const std::string& itemName) {
    std::string text = pickLanguage(language, "퀘스트 완료", "任务完成");
    if (money > 0) text += " · +" + std::to_string(money) + " DN";
    if (itemId >= 0) text += " · " + itemName;
    return text;
}

QuestGuideState readCurrentQuest(PacketReader& r, const QuestGuideState& current) {
    // Starting from a copy keeps the travel bookkeeping, targets and refusal that share the
    // record. For states other than 1 and 3 the old monster and kill fields stay too, so callers
    // must check state before using them.
    QuestGuideState next = current;
    next.state = r.readU8();
    if (next.state == 1 || next.state == 3) {
        next.step = r.readI16();
        next.steps = r.readI16();
        next.level = r.readI16();
        // Read and dropped: the fields have no separators, so skipping this read would shift every
        // later one.
        r.readI16();
        next.monsterName = r.readString();
        next.kills = r.readI16();
        next.killsNeeded = r.readI16();
        r.readI16();
        next.expReward = static_cast<int32_t>(r.readU32());
        next.dnReward = static_cast<int32_t>(r.readU32());
        next.weaponReward = r.readU8() != 0;
    } else if (next.state == 2) {
        next.step = r.readI16();
        next.steps = r.readI16();
    }
    return next;
}

std::map<int32_t, int32_t> readQuestTargets(PacketReader& r) {
    std::map<int32_t, int32_t> targets;
    const uint8_t count = r.readU8();
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t index = r.readU8();
        // An index sent twice keeps its last kinds. The mask leaves bits 0 and 1, so 7 becomes 3.
        targets[index] = r.readU8() & 3;
    }
    return targets;
}

std::set<int32_t> readQuestFlags(PacketReader& r) {
    std::set<int32_t> flags;
    const uint16_t count = r.readU16();
    for (uint16_t i = 0; i < count; ++i) flags.insert(static_cast<int32_t>(r.readU32()));
    return flags;
}

// --- Game members ---

bool Game::hasQuest() const { return travel.questGuide.state == 1 || travel.questGuide.state == 3; }

bool Game::questGoalReached() const {
    const QuestGuideState& q = travel.questGuide;
    // killsNeeded must be above 0, otherwise the default record's 0 of 0 kills would count as
    // reached.
    return q.state == 1 && q.killsNeeded > 0 && q.kills >= q.killsNeeded;
}

// Returns true only when a request was sent. lastTravelAt is shared with requestQuestTravel, so
// either form blocks the other for 0.8 seconds: after one at 10.0, a call at 10.5 does nothing.
bool Game::questTravel() {
    if (!hasQuest()) return false;
    QuestGuideState& q = travel.questGuide;
    if (now - q.lastTravelAt < questTravelSpacing) return false;
    q.lastTravelAt = now;
    send(questTravelRequest());
    return true;
}

void Game::requestQuestTravel(int32_t quest, int32_t kind) {
    QuestGuideState& q = travel.questGuide;
    if (now - q.lastTravelAt < questTravelSpacing) return;
    q.lastTravelAt = now;
    send(questListedTravelRequest(quest, kind));
}

int32_t Game::questTarget(int32_t quest) const {
    const auto it = travel.questGuide.targets.find(quest);
    // The table comes from the server, so an index may have no entry in data.quests; the range
    // check must come before the lookup below.
    if (it == travel.questGuide.targets.end() || quest < 0 || quest >= static_cast<int32_t>(data.quests.size()))
        return 0;
    // Kinds the server offered are still hidden as 0 while questAvailable turns the quest down.
    return questAvailable(data.quests[static_cast<size_t>(quest)]) ? it->second : 0;
}

std::string Game::questRefusalText(int32_t code, int32_t value) const {
    // value is an item id only for code 12, so the name is looked up for that code alone.
    return kovrane::questRefusalText(code, value, language, code == 12 ? itemName(value) : std::string());
}

// Each sub-type is read whole before it is applied: a reply cut short changes nothing.
void Game::onQuestReply(PacketReader& r) {
    QuestGuideState& q = travel.questGuide;
    switch (r.readU8()) {
    case 1: q = readCurrentQuest(r, q); break;
    case 2: {
        // These two values are unused but have to be read to reach the money.
        r.readU16();
        r.readU32();
        const uint32_t money = r.readU32();
        // Read as signed, so that -1 stays negative and means no item.
        const int16_t item = r.readI16();
        notify(questCompletedText(money, item, language, item >= 0 ? itemName(item) : std::string()), 3.5f);
        break;
    }
    case 3: {
        const uint8_t code = r.readU8();
        const int32_t value = static_cast<int32_t>(r.readU32());
        q.refusalText = questRefusalText(code, value);
        q.refusalAt = now;
        notify(q.refusalText, 2.5f);
        break;
    }
    case 4: {
        const bool resume = r.readU8() != 0;
        const int16_t map = r.readI16();
        // From here tickQuest takes over: it compares travelMap with the loaded map and measures
        // its delays from travelDoneAt.
        q.resumePending = resume;
        q.travelMap = map;
        q.travelDoneAt = now;
        travel.questWindow.open = false;
        break;
    }
    case 5: q.targets = readQuestTargets(r); break;
    default: break;
    }
}

void Game::onQuestFlagsNotice(PacketReader& r) { travel.doneQuestFlags = readQuestFlags(r); }

void Game::tickQuest() {
    if (screen != 3) return;
    QuestGuideState& q = travel.questGuide;
    if (!q.requested) {
        // Set before sending, so the request goes out once and not on each tick until requested is
        // cleared.
        q.requested = true;
        send(questCurrentRequest());
    }
    if (!q.resumePending) return;
    const float d = now - q.travelDoneAt;
    // Past 30 seconds the resume is dropped even if the character arrives later.
    if (d > questResumeWithin) {
        q.resumePending = false;
        return;
    }
    // Arrival needs the gate inactive, no map change pending and the expected map loaded; until
    // then the resume stays pending.
    const bool arrived = !world.worldGate.active && world.pendingMapId == 0 &&
                         static_cast<int64_t>(world.map.mapId) == q.travelMap;
    if (d <= questResumeAfter || !arrived) return;
    // Cleared before the checks below, so there is a single attempt: a dead character, or
    // auto-hunt already on, uses it up as well.
    q.resumePending = false;
    // toggleAutoHunt would switch a running auto-hunt off: only a switch that is off is turned on.
    if (!options.toggles[4] && !isDead()) toggleAutoHunt();
}

}  // namespace kovrane
