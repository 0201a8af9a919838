#pragma once
// Map travel's messages and rules as plain functions: MapTravelReply's forms read into fresh records,
// the ground order, the texts of the go answers, the request guards and the MapTravelRequest frames.
// The Game members that apply them are in travel/MapTravel.cpp.

#include "net/Packet.h"
#include "net/PacketReader.h"
#include "travel/MapTravelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Form 1 after its form byte, grounds in message order (not sorted yet).
struct GroundList {
    bool freeTravel = false;
    int32_t levelMargin = 10;
    std::vector<Ground> grounds;
    int32_t chestsToday = 0;
    int32_t chestsMax = 0;
    bool dropsAvailable = false;
};

// Form 2 after its form byte.
struct GoAnswer {
    int32_t result = 0;
    int32_t value = 0;
    int32_t groundId = 0;
};

// Form 3 after its form byte.
struct GroundDropsReply {
    uint16_t groundId = 0;
    int32_t levelGap = 0;
    std::vector<MonsterDrops> monsters;
};

// Each throws PacketError when the message ends before a field it needs; the optional tails of the
// list stop quietly.
Ground readGround(PacketReader& r);
GroundList readGroundList(PacketReader& r);
GoAnswer readGoAnswer(PacketReader& r);
GroundDropsReply readGroundDrops(PacketReader& r);

// True when a belongs before b: the boss band first, then rising level bands.
bool groundBefore(const Ground& a, const Ground& b);
// Stable: equal grounds keep the message's order.
void sortGrounds(std::vector<Ground>& grounds);

// The notice for a go answer, empty for success (result 0).
std::string goAnswerText(int32_t result, int32_t value, bool chinese);

inline constexpr uint32_t goGuardMs = 1000;
inline constexpr uint32_t dropsAskMs = 1500;
// A go request may leave: none yet, or the last one at least goGuardMs ago.
bool goRequestDue(uint32_t lastGoAt, uint32_t now);
// A drops request may leave for this entry: not known, and never asked or asked over dropsAskMs ago.
bool dropsRequestDue(const GroundDrops& drops, uint32_t now);
// Milliseconds since a stamp taken as now with bit 0 set: on an even tick the stamp is 1 ms ahead, which
// counts as 0 rather than as a wrapped-around age that would end a wait, glide or fade at once.
uint32_t sinceStamp(uint32_t now, uint32_t stamp);

Packet mapTravelListPacket();
Packet mapTravelGoPacket(uint16_t groundId);
Packet mapTravelDropsPacket(uint16_t groundId);

}  // namespace kovrane
