/*
 * Decodes little-endian fields by moving a cursor over payload bytes that the reader does not own.
 * The primitive reads all go through take, which checks the length and advances the cursor, and
 * the larger reads are runs of those calls. In the record readers the order of the calls is the
 * wire layout, so reordering two lines changes the format.
 */
#include "net/PacketReader.h"

#include "assets/GameData.h"

#include <cstring>

namespace kovrane {

PacketReader PacketReader::ofMessage(const std::vector<uint8_t>& message) {
    if (message.empty()) return PacketReader(nullptr, 0);
    return PacketReader(message.data() + 1, message.size() - 1);
}

const uint8_t* PacketReader::take(size_t n) {
    // Comparing n with size - pos, not pos + n with size, keeps a huge n from overflowing. The
    // throw comes before pos moves.
    if (n > size - pos) throw PacketError("packet too short");
    const uint8_t* p = data + pos;
    pos += n;
    return p;
}

uint8_t PacketReader::readU8() { return *take(1); }

uint16_t PacketReader::readU16() {
    const uint8_t* p = take(2);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

namespace {
uint32_t le32(const uint8_t* p) {
    // Each byte is widened first, because shifting a promoted signed int left by 24 could reach
    // the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

uint32_t PacketReader::readU32() { return le32(take(4)); }

uint64_t PacketReader::readU64() {
    const uint8_t* p = take(8);
    return le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

float PacketReader::readF32() {
    uint32_t bits = readU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string PacketReader::readString() {
    size_t n = readU16();
    const uint8_t* p = take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

uint16_t PacketReader::readByteOrU16(bool wide) { return wide ? readU16() : readU8(); }

void PacketReader::readBytes(uint8_t* out, size_t n) {
    const uint8_t* p = take(n);
    // A zero-length read may involve null pointers, which memcpy does not allow even for 0 bytes.
    if (n > 0) std::memcpy(out, p, n);
}

void PacketReader::skip(size_t n) { take(n); }

ItemRecord readItemRecord(PacketReader& r) {
    ItemRecord rec;
    rec.itemId = r.readI32();
    // The counters are signed 16-bit on the wire and widen into 32-bit fields; a whole record
    // takes 4 + 2 + 2 + 2 + 1 + 6 = 17 bytes.
    rec.count = r.readI16();
    rec.durability = r.readI16();
    rec.charge = r.readI16();
    rec.grade = r.readU8();
    r.readBytes(rec.options, 6);
    return rec;
}

EntityRecord readEntityRecord(PacketReader& r) {
    EntityRecord rec;
    rec.id = r.readU32();
    rec.kind = r.readU8();
    rec.look = r.readI32();
    rec.x = r.readF32();
    rec.y = r.readF32();
    rec.direction = r.readU8();
    rec.action = r.readU8();
    rec.hp = r.readU32();
    rec.maxHp = r.readU32();
    rec.extra = r.readU16();
    rec.name = r.readString();
    return rec;
}

ItemTableRow readItemTableRow(PacketReader& r) {
    ItemTableRow row;
    for (auto& w : row.words) w = r.readI16();
    row.price = r.readU32();
    r.readBytes(row.bytes.data(), row.bytes.size());
    return row;
}

}  // namespace kovrane
