#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

// One framed message: u16 little-endian length (payload + 1), u8 opcode, payload.
using Packet = std::vector<uint8_t>;

inline constexpr size_t maxPayload = 59999;
inline constexpr size_t maxFrameLength = maxPayload + 1;

// "packet too big" when building, "packet too short" when reading.
struct PacketError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws PacketError("packet too big") for a payload over 59,999 bytes.
Packet makePacket(uint8_t opcode, const uint8_t* payload, size_t n);
Packet makePacket(uint8_t opcode, const std::vector<uint8_t>& payload);
Packet makeEmptyPacket(uint8_t opcode);

// Little-endian writers for building payloads.
void packetPutU16(std::vector<uint8_t>& out, uint16_t v);
void packetPutU32(std::vector<uint8_t>& out, uint32_t v);
// u16 byte length, then the bytes. A text too long for one frame makes makePacket fail.
void packetPutString(std::vector<uint8_t>& out, std::string_view text);
inline void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void putU16(std::vector<uint8_t>& out, uint16_t v) { packetPutU16(out, v); }
inline void putU32(std::vector<uint8_t>& out, uint32_t v) { packetPutU32(out, v); }

// 2n lower-case hexadecimal characters, high nibble first.
std::string toHex(const void* bytes, size_t n);
// The first 2 * count characters of text into count bytes (either case);
// false when the text is shorter or holds a non-hex character there.
bool fromHex(std::string_view text, uint8_t* out, size_t count);

}  // namespace kovrane
