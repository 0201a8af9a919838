#pragma once
// The sound loader's plain parts: which content file a request asks for.

#include <string>

namespace kovrane {

enum class SoundRequestKind { Effect, Tune, Grid, Unknown };

SoundRequestKind soundRequestKind(const std::string& request);
// The content name of an "s:", "m:" or "g:" request; empty for any other.
std::string soundRequestFile(const std::string& request);

// Grid files above this are treated as missing rather than read whole.
inline constexpr long long kMaxGridFileBytes = 16LL << 20;

}  // namespace kovrane
