#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// The system's random source. Tests can install a source of their own.
namespace kovrane {

// Fills n bytes; false when the system source failed (the buffer is then zeroed).
bool randomBytes(void* buffer, size_t n);

using RandomSource = std::function<bool(void* buffer, size_t n)>;
void setRandomSource(RandomSource source);  // empty restores the system source

}  // namespace kovrane
