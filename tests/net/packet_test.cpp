/*
 * Pins the wire format of network messages with literal byte arrays, without a link. The put
 * helpers append little-endian fields to a plain byte vector, and makePacket puts a two-byte
 * length and the opcode in front. PacketReader walks the other way: each read advances pos, and a
 * read beyond the buffer must throw PacketError. The record tests build whole rows, read them back
 * and then cut off a byte to show that a partial record is refused. A change of field order or
 * width must be made in the writer, the reader and these bytes together.
 */
#include "assets/GameData.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kovrane {
namespace {

using Bytes = std::vector<uint8_t>;

// The length counts the opcode and the payload but not its own two bytes: an empty packet says 1,
// one with two payload bytes says 3.
TEST(Packet, FramesLengthOpcodeAndPayload) {
    EXPECT_EQ(makeEmptyPacket(4), (Bytes{1, 0, 4}));
    EXPECT_EQ(makePacket(29, Bytes{0xAA, 0xBB}), (Bytes{3, 0, 29, 0xAA, 0xBB}));

    Bytes payload;
    payload.push_back(7);
    packetPutU16(payload, 0x1234);
    packetPutU32(payload, 0xA1B2C3D4);
    packetPutString(payload, "h\xC3\xA9");  // the length counts bytes
    EXPECT_EQ(payload, (Bytes{7, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 3, 0, 'h', 0xC3, 0xA9}));
}

// 59999 payload bytes and the opcode make a length of 60000, the maximum; the two length bytes
// bring the packet to 60002.
TEST(Packet, LargestPayloadFitsAndOneMoreIsTooBig) {
    Bytes payload(59999, 0x5A);
    Packet p = makePacket(11, payload);
    ASSERT_EQ(p.size(), 60002u);
    // The shift binds tighter than the or, and both bytes widen to int first: 0x60 | 0xEA << 8 is
    // 60000.
    EXPECT_EQ(p[0] | p[1] << 8, 60000);
    EXPECT_EQ(p[2], 11);
    // No spare capacity: the buffer has to be sized exactly, not left with the slack of repeated
    // growth.
    EXPECT_EQ(p.capacity(), p.size());

    payload.push_back(0);
    try {
        makePacket(11, payload);
        FAIL() << "no error";
    } catch (const PacketError& e) {
        EXPECT_STREQ(e.what(), "packet too big");
    }
    // A two-byte length holds 65535 at most; unchecked, 70000 would wrap to 4464 and the reader
    // would take the rest of the text for other fields.
    Bytes text;
    EXPECT_THROW(packetPutString(text, std::string(70000, 'x')), PacketError);
}

TEST(PacketReader, ReadsLittleEndianFields) {
    Bytes b{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x01, 0, 0, 0, 0x02, 0, 0, 0,
            0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    PacketReader r(b.data(), b.size());
    EXPECT_EQ(r.readU8(), 1);
    EXPECT_EQ(r.readU16(), 0x1234);
    EXPECT_EQ(r.readU32(), 0x12345678u);
    // The low half comes first on the wire, so the bytes 1,0,0,0,2,0,0,0 give 2 in the upper 32
    // bits and 1 in the lower.
    uint64_t v = r.readU64();
    EXPECT_EQ(v >> 32, 2u);
    EXPECT_EQ(v & 0xFFFFFFFF, 1u);
    EXPECT_EQ(r.readI16(), -2);
    EXPECT_EQ(r.readI32(), -1);
    EXPECT_FLOAT_EQ(r.readF32(), 1.5f);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(PacketReader, Strings) {
    Bytes b{0, 0, 3, 0, 'a', 'b', 'c'};
    PacketReader r(b.data(), b.size());
    EXPECT_EQ(r.readString(), "");
    EXPECT_EQ(r.pos, 2u);  // an empty str takes its two length bytes
    EXPECT_EQ(r.readString(), "abc");
}

// Every read of a truncated payload fails with "packet too short" and never reads past it.
TEST(PacketReader, TruncatedReadsFail) {
    // Each case pairs a payload that is too small with one read, wrapped in a lambda so that reads
    // of different return types share a table.
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(PacketReader&)> read;
    } cases[] = {
        {"u8 of nothing", {}, [](PacketReader& r) { r.readU8(); }},
        {"u16 of one byte", {1}, [](PacketReader& r) { r.readU16(); }},
        {"u32 of three", {1, 2, 3}, [](PacketReader& r) { r.readU32(); }},
        {"u64 of seven", {1, 2, 3, 4, 5, 6, 7}, [](PacketReader& r) { r.readU64(); }},
        {"f32 of two", {1, 2}, [](PacketReader& r) { r.readF32(); }},
        {"str length past the end", {5, 0, 'a', 'b'}, [](PacketReader& r) { r.readString(); }},
        {"str of one length byte", {5}, [](PacketReader& r) { r.readString(); }},
        {"str with a huge length", {0xFF, 0xFF, 'x'}, [](PacketReader& r) { r.readString(); }},
        {"idx wide of one byte", {9}, [](PacketReader& r) { r.readByteOrU16(true); }},
        {"bytes past the end", {1, 2}, [](PacketReader& r) { uint8_t o[3]; r.readBytes(o, 3); }},
        {"skip past the end", {1, 2}, [](PacketReader& r) { r.skip(3); }},
    };
    for (auto& c : cases) {
        // A copy on the heap with nothing behind it, so ASan sees any over-read.
        auto* heap = new uint8_t[c.bytes.size() ? c.bytes.size() : 1];
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (!c.bytes.empty()) std::memcpy(heap, c.bytes.data(), c.bytes.size());
        PacketReader r(heap, c.bytes.size());
        try {
            c.read(r);
            // ADD_FAILURE records the miss and goes on, where FAIL would return, leak the buffer
            // and skip the remaining cases.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const PacketError& e) {
            EXPECT_STREQ(e.what(), "packet too short") << c.what;
        }
        delete[] heap;
    }
}

TEST(PacketReader, ByteOrU16FollowsTheWidth) {
    Bytes b{9};
    PacketReader narrow(b.data(), 1);
    EXPECT_EQ(narrow.readByteOrU16(false), 9);
    PacketReader wide(b.data(), 1);
    EXPECT_THROW(wide.readByteOrU16(true), PacketError);
    Bytes w{0x34, 0x12};
    PacketReader wide2(w.data(), 2);
    EXPECT_EQ(wide2.readByteOrU16(true), 0x1234);
}

// A received message has no length prefix any more: byte 0 is the opcode and the fields start at
// byte 1. An empty message must give size 0, since subtracting the opcode from an unsigned 0 would
// wrap.
TEST(PacketReader, OfMessageSkipsTheOpcode) {
    Bytes m{55, 0xB1, 0x00};
    PacketReader r = PacketReader::ofMessage(m);
    EXPECT_EQ(r.size, 2u);
    EXPECT_EQ(r.readU16(), 177);
    Bytes empty;
    EXPECT_EQ(PacketReader::ofMessage(empty).size, 0u);
}

// The fields take 4 + 2 + 2 + 2 + 1 + 6 = 17 bytes, so the trailing 0xEE must stay unread. The
// 16-bit fields are signed (0x8010 is 32784 - 65536 = -32752) while grade is an unsigned byte.
TEST(Records, ItemRecordSignExtendsAndLeavesStateZero) {
    Bytes b{0x39, 0x30, 0, 0,  // id 12345
            0xFF, 0xFF,        // count -1
            0x10, 0x80,        // durability -32752
            0x05, 0x00,        // charge 5
            0xFF,              // grade 255
            1, 2, 3, 4, 5, 6, 0xEE};
    PacketReader r(b.data(), b.size());
    ItemRecord rec = readItemRecord(r);
    EXPECT_EQ(r.pos, 17u);
    EXPECT_EQ(rec.itemId, 12345);
    EXPECT_EQ(rec.count, -1);
    EXPECT_EQ(rec.durability, -32752);
    EXPECT_EQ(rec.charge, 5);
    EXPECT_EQ(rec.grade, 255);
    EXPECT_EQ(Bytes(rec.options, rec.options + 6), (Bytes{1, 2, 3, 4, 5, 6}));
    // The two states are not in these 17 bytes, so they must come from the record's own initial
    // values.
    EXPECT_EQ(rec.state, 0);
    EXPECT_EQ(rec.state2, 0);
    EXPECT_TRUE(rec.isEmpty());  // count -1

    Bytes empty{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PacketReader e(empty.data(), empty.size());
    EXPECT_EQ(readItemRecord(e).itemId, -1);

    // Sixteen bytes lack just the last option.
    PacketReader shortOne(b.data(), 16);
    EXPECT_THROW(readItemRecord(shortOne), PacketError);
}

TEST(Records, EntityRecordWithAndWithoutName) {
    Bytes b;
    packetPutU32(b, 77);
    b.push_back(3);
    packetPutU32(b, static_cast<uint32_t>(-2));
    uint32_t fx, fy;
    float x = 10.5f, y = -3.25f;
    // Copies the float's bits into an integer, so the put helper writes the same four bytes that
    // readF32 expects.
    std::memcpy(&fx, &x, 4);
    std::memcpy(&fy, &y, 4);
    packetPutU32(b, fx);
    packetPutU32(b, fy);
    b.push_back(7);
    b.push_back(3);
    packetPutU32(b, 150);
    packetPutU32(b, 200);
    packetPutU16(b, 0xBEEF);
    packetPutString(b, "");
    ASSERT_EQ(b.size(), 31u);  // a 0-length name

    PacketReader r(b.data(), b.size());
    EntityRecord e = readEntityRecord(r);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(e.id, 77u);
    EXPECT_EQ(e.kind, 3);
    EXPECT_EQ(e.look, -2);
    EXPECT_FLOAT_EQ(e.x, 10.5f);
    EXPECT_FLOAT_EQ(e.y, -3.25f);
    EXPECT_EQ(e.direction, 7);
    EXPECT_EQ(e.action, 3);
    EXPECT_EQ(e.hp, 150u);
    EXPECT_EQ(e.maxHp, 200u);
    EXPECT_EQ(e.extra, 0xBEEF);
    EXPECT_EQ(e.name, "");

    // The fixed fields end at byte 29; cutting there drops the empty name's two length bytes so
    // another name can follow.
    b.resize(29);
    packetPutString(b, "12:3");
    PacketReader named(b.data(), b.size());
    EXPECT_EQ(readEntityRecord(named).name, "12:3");
    PacketReader cut(b.data(), b.size() - 1);
    EXPECT_THROW(readEntityRecord(cut), PacketError);
}

TEST(Records, ItemTableRowInWireOrder) {
    ItemTableRow fresh;
    EXPECT_EQ(fresh.words[0], 0);
    EXPECT_EQ(fresh.words[1], -1);
    EXPECT_EQ(fresh.price, 0u);

    Bytes b;
    // Word 3 is negative to show that words are signed. The row is 12 * 2 + 4 + 14 = 42 bytes.
    for (int i = 0; i < 12; ++i) packetPutU16(b, static_cast<uint16_t>(i == 3 ? -5 : 100 + i));
    packetPutU32(b, 0xCAFEBABE);
    for (int i = 0; i < 14; ++i) b.push_back(static_cast<uint8_t>(200 + i));
    ASSERT_EQ(b.size(), 42u);
    PacketReader r(b.data(), b.size());
    ItemTableRow row = readItemTableRow(r);
    EXPECT_EQ(row.words[0], 100);
    EXPECT_EQ(row.words[1], 101);
    EXPECT_EQ(row.words[3], -5);
    EXPECT_EQ(row.words[11], 111);
    EXPECT_EQ(row.price, 0xCAFEBABE);
    EXPECT_EQ(row.bytes[0], 200);
    EXPECT_EQ(row.bytes[13], 213);
    PacketReader cut(b.data(), 41);
    EXPECT_THROW(readItemTableRow(cut), PacketError);
}

TEST(Hex, ToAndFrom) {
    const uint8_t b[] = {0x00, 0xAB};
    EXPECT_EQ(toHex(b, 2), "00ab");
    uint8_t out[2] = {9, 9};
    EXPECT_TRUE(fromHex("00AB", out, 2));
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xAB);
    EXPECT_TRUE(fromHex("0a0bzz", out, 2));  // characters after the first 2n are ignored
    EXPECT_EQ(out[1], 0x0B);

    // A failed parse must leave the output untouched: in "00 1" the first pair is valid, yet
    // keep[0] stays 1.
    uint8_t keep[2] = {1, 2};
    EXPECT_FALSE(fromHex("0a0", keep, 2));   // too short
    EXPECT_FALSE(fromHex("0g00", keep, 2));  // not a digit
    EXPECT_FALSE(fromHex("00 1", keep, 2));
    EXPECT_EQ(keep[0], 1);
    EXPECT_EQ(keep[1], 2);
}

}  // namespace
}  // namespace kovrane
