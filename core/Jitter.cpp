/*
 * Shifts frames and scales colours by one process-wide table. The offset and colour functions all
 * reach it through jitterTable(), which fills it on first use.
 */
#include "core/Jitter.h"

#include "assets/Text.h"
#include "platform/Random.h"

namespace kovrane {

namespace {
JitterTable table;
bool made = false;
}  // namespace

JitterTable makeJitterTable(const uint8_t b[5]) {
    JitterTable t;
    // The remainder is 0..4, so subtracting 2 centres it: byte 4 gives 2, byte 5 gives -2.
    t.offsetX = b[0] % 5 - 2;
    t.offsetY = b[1] % 5 - 2;
    t.factor1 = 248 + b[2] % 8;
    t.factor2 = 248 + b[3] % 8;
    t.factor3 = 248 + b[4] % 8;
    return t;
}

void remakeJitterTable() {
    uint8_t bytes[5] = {};
    // Without randomness the frame is drawn as it is rather than with a made-up shift.
    table = randomBytes(bytes, sizeof bytes) ? makeJitterTable(bytes) : JitterTable{};
    // Set even when the random source failed, so later calls keep the neutral table instead of
    // asking again.
    made = true;
}

const JitterTable& jitterTable() {
    if (!made) remakeJitterTable();
    return table;
}

JitterOffset jitterOffset() {
    const JitterTable& t = jitterTable();
    return {t.offsetX, t.offsetY};
}

void jitterRgb(uint8_t& r, uint8_t& g, uint8_t& b) {
    const JitterTable& t = jitterTable();
    // The product is an int and the division rounds down: 200 at factor 248 is 49600 / 255 = 194.
    r = static_cast<uint8_t>(r * t.factor1 / 255);
    g = static_cast<uint8_t>(g * t.factor2 / 255);
    b = static_cast<uint8_t>(b * t.factor3 / 255);
}

uint32_t jitterColor(uint32_t colour) {
    uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    jitterRgb(r, g, b);
    return packTextColor(r, g, b, static_cast<uint8_t>(colour >> 24));
}

}  // namespace kovrane
