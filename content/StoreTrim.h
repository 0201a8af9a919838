#pragma once
// The picture store trim and the warm list of the first minute on a map.

#include <cstdint>
#include <string>

namespace kovrane::phone {

inline constexpr int64_t storeTrimAbove = 1610612736;  // 1536 MiB
inline constexpr int64_t storeTrimTo = 1073741824;     // 1024 MiB
inline constexpr size_t warmListLimit = 6000;

// MiB removed from the picture store (0 when it was under its limit).
int trimPictureStore();
// A copy of the start set: never trimmed.
bool isStartSetFile(const std::string& name);

}  // namespace kovrane::phone
