#pragma once
#include <cstdint>

namespace kovrane {

// The buff group of a psionic: 1 for 1, 6, 11, 12, 16, 19, 20, 30; 2 for 13, 14, 15; else 0.
int32_t buffGroupOf(int32_t psionic);

}  // namespace kovrane
