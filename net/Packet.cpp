/*
 * Builds the link's packets and converts bytes to and from hex text. A packet is a 16-bit length,
 * the opcode and the payload, with numbers written low byte first. Both packet makers end in the
 * pointer form of makePacket, which alone checks the payload size.
 */
#include "net/Packet.h"

namespace kovrane {

Packet makePacket(uint8_t opcode, const uint8_t* payload, size_t n) {
    if (n > maxPayload) throw PacketError("packet too big");
    Packet p;
    p.reserve(n + 3);
    // The length counts the opcode but not itself: three payload bytes give length 4 and six bytes
    // in all. The cast needs maxPayload to stay at or below 65534.
    packetPutU16(p, static_cast<uint16_t>(n + 1));
    p.push_back(opcode);
    if (n > 0) p.insert(p.end(), payload, payload + n);
    return p;
}

Packet makePacket(uint8_t opcode, const std::vector<uint8_t>& payload) {
    return makePacket(opcode, payload.data(), payload.size());
}

Packet makeEmptyPacket(uint8_t opcode) { return makePacket(opcode, nullptr, 0); }

void packetPutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void packetPutU32(std::vector<uint8_t>& out, uint32_t v) {
    // 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void packetPutString(std::vector<uint8_t>& out, std::string_view text) {
    // A length that does not fit the field cannot fit a frame either.
    if (text.size() > maxPayload) throw PacketError("packet too big");
    packetPutU16(out, static_cast<uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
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

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool fromHex(std::string_view text, uint8_t* out, size_t count) {
    // Halving the text length avoids overflow in 2 * count. Longer text is accepted and its rest
    // ignored.
    if (text.size() / 2 < count) return false;
    // Checked first, so a bad text leaves out as it was.
    for (size_t i = 0; i < 2 * count; ++i)
        if (hexDigit(text[i]) < 0) return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(hexDigit(text[2 * i]) << 4 | hexDigit(text[2 * i + 1]));
    return true;
}

}  // namespace kovrane
