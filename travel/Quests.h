#pragma once
// Quest requests and replies as plain functions: the three forms of QuestRequest, the refusal texts and
// the readers of QuestReply's sub-types, which read a whole sub-type before anything is applied.

#include "net/Packet.h"
#include "travel/QuestState.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace kovrane {

struct PacketReader;

inline constexpr float questTravelSpacing = 0.8f;  // seconds between two travel requests, both forms
inline constexpr float questResumeAfter = 1.0f;    // auto-hunt waits this long after the travel is done
inline constexpr float questResumeWithin = 30.0f;  // and is given up after this long
inline constexpr float questRefusalShown = 3.0f;   // the guide's refusal strip

Packet questCurrentRequest();
Packet questTravelRequest();
Packet questListedTravelRequest(int32_t quest, int32_t kind);

// The refusal text of a code in Korean (language 0) or Chinese (1); itemName names item `value` (code 12).
std::string questRefusalText(int32_t code, int32_t value, int32_t language, const std::string& itemName);
// "任务完成" / "퀘스트 완료", the money and the item, as the completion notice shows them.
std::string questCompletedText(uint32_t money, int32_t itemId, int32_t language, const std::string& itemName);

// Sub-type 1 into a copy of the current record: only the fields that came are replaced.
QuestGuideState readCurrentQuest(PacketReader& r, const QuestGuideState& current);
// Sub-type 5: the whole target table, each kinds masked to its two bits.
std::map<int32_t, int32_t> readQuestTargets(PacketReader& r);
// QuestFlagsNotice: the flags of the done quests.
std::set<int32_t> readQuestFlags(PacketReader& r);

}  // namespace kovrane
