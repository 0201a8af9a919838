#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

// One framed message: u16 little-endian length (payload + 1), u8 opcode, payload.
using Packet = std::vector<uint8_t>;

inline constexpr size_t maxPayload = 59999;

// Throws std::length_error("packet too big") for a payload over 59,999 bytes.
Packet makePacket(uint8_t opcode, const uint8_t* payload, size_t n);
Packet makePacket(uint8_t opcode, const std::vector<uint8_t>& payload);
Packet makeEmptyPacket(uint8_t opcode);

// Little-endian writers for building payloads.
void putU8(std::vector<uint8_t>& out, uint8_t v);
void putU16(std::vector<uint8_t>& out, uint16_t v);
void putU32(std::vector<uint8_t>& out, uint32_t v);

// 2n lower-case hexadecimal characters, high nibble first.
std::string toHex(const void* bytes, size_t n);

}  // namespace kovrane
