#pragma once
// GachaReply reading and GachaRequest payloads, as plain functions over GachaState.

#include "improve/ImproveWindows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

struct GachaStateReadNotes {
    // A six-grade reply whose body rows ended on a single byte: that byte was
    // taken as the keep-look byte, as the framing cannot tell them apart.
    bool keepLookFromCutBodyRows = false;
};

// Applies a state reply (sub-type 1 or 6; the reader stands after the sub-type)
// to state. Throws PacketError on a message cut inside its fixed part; state is
// then unchanged (the reply is read into a copy first).
GachaStateReadNotes applyGachaStateReply(GachaState& state, PacketReader& r, uint8_t subType);

// Reads the cards of a result reply (sub-types 2, 3, 7) without changing anything;
// outcome becomes -1, or 0/1 for sub-type 7. Throws PacketError when cut.
std::vector<RevealCard> readGachaCards(const GachaState& state, PacketReader& r, uint8_t subType, int32_t& outcome);

// Puts the cards up as a new reveal started at now.
void startGachaReveal(GachaState& state, std::vector<RevealCard> cards, uint8_t subType, int32_t outcome, float now);

struct RevealConfig;
// The effect frame pictures a reveal preloads: every non-negative frame of the
// glow, hero burst, myth pillar and myth burst effects, in that order.
std::vector<std::string> revealEffectPictures(const RevealConfig& cfg,
                                              const std::function<std::vector<int32_t>(int32_t)>& frames);

// GachaRequest payloads (opcode 152).
std::vector<uint8_t> gachaStatePayload();
std::vector<uint8_t> gachaDrawPayload(uint8_t count);
// Empty when the selection has more than 255 ids (the count is one byte).
std::vector<uint8_t> gachaSynthesisPayload(const std::vector<int32_t>& ids);
std::vector<uint8_t> gachaWearPayload(int32_t transformId);
std::vector<uint8_t> gachaKeepLookPayload(bool keep);

}  // namespace kovrane
