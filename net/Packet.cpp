#include "net/Packet.h"

#include <stdexcept>

namespace kovrane {

Packet makePacket(uint8_t opcode, const uint8_t* payload, size_t n) {
    if (n > maxPayload) throw std::length_error("packet too big");
    Packet p;
    p.reserve(n + 3);
    putU16(p, static_cast<uint16_t>(n + 1));
    p.push_back(opcode);
    if (n > 0) p.insert(p.end(), payload, payload + n);
    return p;
}

Packet makePacket(uint8_t opcode, const std::vector<uint8_t>& payload) {
    return makePacket(opcode, payload.data(), payload.size());
}

Packet makeEmptyPacket(uint8_t opcode) { return makePacket(opcode, nullptr, 0); }

void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string toHex(const void* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

}  // namespace kovrane
