/*
 * Calls the request builders with fixed arguments and compares each whole packet with hand-laid
 * bytes, so a change of opcode, field width, field order or byte order shows up under the row's
 * name.
 */
#include "net/Requests.h"

#include <gtest/gtest.h>

// The world's requests against their bytes as the message table lays them out:
// u16 length (payload + 1), opcode, payload, little-endian.
namespace kovrane {
namespace {

TEST(WorldRequests, BytesOfEachRequest) {
    struct Case {
        const char* name;
        Packet packet;
        // The expected packet, length field included. In the first walk row the length is 7:
        // opcode 2 and six payload bytes, with 0x0102 going out as 02 01. A cast on a cell adds
        // two 16-bit numbers, so its length rises from 6 to 10. Zoom levels are held to 0..2: 9
        // goes out as 2.
        Packet bytes;
    } cases[] = {
        {"walk, new movement", walkStepReport(0, 0x0102, 0x0304, 5), {7, 0, 2, 0, 0x02, 0x01, 0x04, 0x03, 5}},
        {"walk, final", walkStepReport(2, 65535, 0, 7), {7, 0, 2, 2, 0xFF, 0xFF, 0, 0, 7}},
        {"run", runStepReport(1, 10, 11, 12, 300, 3), {11, 0, 23, 1, 10, 0, 11, 0, 12, 0, 0x2C, 0x01, 3}},
        {"attack", attackRequest(0x04030201), {5, 0, 3, 1, 2, 3, 4}},
        {"pick up", pickUpRequest(4001), {5, 0, 5, 0xA1, 0x0F, 0, 0}},
        {"talk", talkRequest(0xFFFFFFFE), {5, 0, 7, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"cast at a target", castRequest(12, 2001), {6, 0, 10, 12, 0xD1, 0x07, 0, 0}},
        {"cast on self", castRequest(7, 0), {6, 0, 10, 7, 0, 0, 0, 0}},
        {"cast on a cell", castRequest(7, 0, 300, -2), {10, 0, 10, 7, 0, 0, 0, 0, 0x2C, 0x01, 0xFE, 0xFF}},
        {"PK on", pkModeRequest(true), {2, 0, 26, 1}},
        {"PK off", pkModeRequest(false), {2, 0, 26, 0}},
        {"zoom 1", zoomLevelReport(1), {2, 0, 27, 1}},
        {"zoom above 2", zoomLevelReport(9), {2, 0, 27, 2}},
        {"zoom below 0", zoomLevelReport(-1), {2, 0, 27, 0}},
        {"weapon swap", swapWeaponRequest(), {1, 0, 70}},
        {"use bag cell 3", useItemRequest(3), {3, 0, 6, 3, 0}},
        {"use bag cell 300", useItemRequest(300), {3, 0, 6, 0x2C, 0x01}},
        {"use bag cell 97", useItemRequest(97), {3, 0, 6, 97, 0}},
        {"face direction 6", faceDirectionRequest(6), {2, 0, 47, 6}},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const Case& c : cases) EXPECT_EQ(c.packet, c.bytes) << c.name;
}

}  // namespace
}  // namespace kovrane
