#pragma once
// One-colour pictures for the first screen's and the loading kit's tests.
#include "tests/assets/picture_fixture.h"

#include <cstdint>
#include <string>

namespace kovrane::test {

inline uint32_t argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// A failed write is fatal (writePicture): callers wrap this in ASSERT_NO_FATAL_FAILURE.
inline void solidPng(const std::string& path, int w, int h, uint32_t colour) {
    writePicture(path, w, h, [colour](int, int) { return colour; });
}

}  // namespace kovrane::test
