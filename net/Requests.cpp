/*
 * Encodes the player's world requests as framed packets. The encoders append their fields in wire
 * order to a payload and pass it with an opcode to makePacket; a request without fields uses
 * makeEmptyPacket. Nothing is sent and no state is kept here, so the caller has to put the result
 * on the link.
 */
#include "net/Requests.h"

#include "net/Messages.h"

#include <algorithm>
#include <vector>

namespace kovrane {

namespace {

Packet idRequest(uint8_t opcode, uint32_t id) {
    std::vector<uint8_t> p;
    putU32(p, id);
    return makePacket(opcode, p);
}

}  // namespace

Packet walkStepReport(uint8_t sequence, uint16_t x, uint16_t y, uint8_t direction) {
    // The braces make a vector holding the one value; parentheses would make one of sequence zero
    // bytes.
    std::vector<uint8_t> p{sequence};
    putU16(p, x);
    putU16(p, y);
    putU8(p, direction);
    return makePacket(msg::WalkStepReport, p);
}

Packet runStepReport(uint8_t sequence, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t direction) {
    std::vector<uint8_t> p{sequence};
    putU16(p, x1);
    putU16(p, y1);
    putU16(p, x2);
    putU16(p, y2);
    putU8(p, direction);
    return makePacket(msg::RunStepReport, p);
}

Packet attackRequest(uint32_t target) { return idRequest(msg::AttackRequest, target); }
Packet pickUpRequest(uint32_t itemEntity) { return idRequest(msg::PickUpRequest, itemEntity); }
Packet talkRequest(uint32_t entity) { return idRequest(msg::TalkRequest, entity); }
Packet autoHuntRequest(bool on) {
    return makePacket(msg::AutoHuntRequest, std::vector<uint8_t>{static_cast<uint8_t>(on ? 1 : 0)});
}

Packet castRequest(uint8_t psionic, uint32_t target) {
    std::vector<uint8_t> p{psionic};
    putU32(p, target);
    return makePacket(msg::CastRequest, p);
}

Packet castRequest(uint8_t psionic, uint32_t target, int16_t cellX, int16_t cellY) {
    std::vector<uint8_t> p{psionic};
    putU32(p, target);
    // The cast keeps the bit pattern, so a cell of -1 goes out as 0xFFFF. With both cells the
    // payload is 9 bytes, against 5 for the overload without them.
    putU16(p, static_cast<uint16_t>(cellX));
    putU16(p, static_cast<uint16_t>(cellY));
    return makePacket(msg::CastRequest, p);
}

Packet pkModeRequest(bool on) { return makePacket(msg::PkModeRequest, std::vector<uint8_t>{on ? uint8_t{1} : uint8_t{0}}); }

Packet zoomLevelReport(int32_t zoom) {
    // Clamping comes before narrowing: -1 becomes 0 and 7 becomes 2, while a bare cast would turn
    // -1 into 255.
    return makePacket(msg::ZoomLevelReport, std::vector<uint8_t>{static_cast<uint8_t>(std::clamp(zoom, 0, 2))});
}

Packet swapWeaponRequest() { return makeEmptyPacket(msg::SwapWeaponRequest); }

Packet useItemRequest(uint16_t bagCell) {
    std::vector<uint8_t> p;
    putU16(p, bagCell);
    return makePacket(msg::UseItemRequest, p);
}

Packet faceDirectionRequest(uint8_t direction) { return makePacket(msg::FaceDirectionRequest, std::vector<uint8_t>{direction}); }

}  // namespace kovrane
