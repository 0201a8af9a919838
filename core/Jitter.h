#pragma once
// Each run draws its frames slightly differently: a small frame shift and colour
// factors just below 1, drawn once per run from the system's random source.

#include <cstdint>

namespace kovrane {

struct JitterTable {
    int32_t offsetX = 0, offsetY = 0;       // -2..2 logical units
    int32_t factor1 = 255, factor2 = 255, factor3 = 255;  // 248..255
};

// The table from five random bytes.
JitterTable makeJitterTable(const uint8_t bytes[5]);
// The process's table, made on first use; no shift and factors 255 when the random source fails.
const JitterTable& jitterTable();
// Draws the table again from the random source (tests, after installing a source of their own).
void remakeJitterTable();

struct JitterOffset {
    int32_t x = 0, y = 0;
};
JitterOffset jitterOffset();
void jitterRgb(uint8_t& r, uint8_t& g, uint8_t& b);
// A colour packed with red in the lowest byte: the three colour bytes scaled, alpha kept.
uint32_t jitterColor(uint32_t colour);

}  // namespace kovrane
