#pragma once
#include "net/Packet.h"
#include "net/Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct ItemTableRow;  // assets/GameData.h

// A cursor over one received payload (the bytes after the opcode). It does not
// own the bytes. Every read checks that its bytes lie inside the payload and
// throws PacketError("packet too short") otherwise; the handler then drops the
// message, so a half-read record never matters.
struct PacketReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    PacketReader(const uint8_t* payload, size_t n) : data(payload), size(n) {}
    // The payload of a whole message (opcode first, as the link hands it out).
    static PacketReader ofMessage(const std::vector<uint8_t>& message);

    size_t remaining() const { return size - pos; }

    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    uint64_t readU64();  // low word first
    int16_t readI16() { return static_cast<int16_t>(readU16()); }
    int32_t readI32() { return static_cast<int32_t>(readU32()); }
    float readF32();
    std::string readString();
    // u16 on a wide link, u8 on a narrow one.
    uint16_t readByteOrU16(bool wide);
    void readBytes(uint8_t* out, size_t n);
    void skip(size_t n);

private:
    const uint8_t* take(size_t n);
};

ItemRecord readItemRecord(PacketReader& reader);
EntityRecord readEntityRecord(PacketReader& reader);
ItemTableRow readItemTableRow(PacketReader& reader);

}  // namespace kovrane
