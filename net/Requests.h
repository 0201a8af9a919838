#pragma once
// The world's requests, one encoder each: what the senders of movement, intents, PK and
// the view zoom and auto-hunt's item use put on the link, framed with makePacket.

#include "net/Packet.h"

#include <cstdint>

namespace kovrane {

// sequence: 0 a new movement, 1 on the way, 2 the final report.
Packet walkStepReport(uint8_t sequence, uint16_t x, uint16_t y, uint8_t direction);
Packet runStepReport(uint8_t sequence, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t direction);
Packet attackRequest(uint32_t target);
Packet pickUpRequest(uint32_t itemEntity);
Packet talkRequest(uint32_t entity);
Packet castRequest(uint8_t psionic, uint32_t target);  // target 0: the own character
Packet castRequest(uint8_t psionic, uint32_t target, int16_t cellX, int16_t cellY);  // a cell cast
Packet pkModeRequest(bool on);
Packet zoomLevelReport(int32_t zoom);  // held within 0..2
Packet swapWeaponRequest();
Packet faceDirectionRequest(uint8_t direction);  // 0..7
Packet autoHuntRequest(bool on);  // the server answers with EventNotice 31
Packet useItemRequest(uint16_t bagCell);  // a bag cell; 0xFF00 + slot takes a worn item off

}  // namespace kovrane
