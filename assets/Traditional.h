#pragma once
// Simplified to Traditional Chinese for display: a phrase table, then a
// one-to-one character table, with the names that came from the server kept
// as they were sent. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovrane {

struct TraditionalPair {
    uint16_t simplified;
    uint16_t traditional;
};
// Sorted strictly ascending by the Simplified code point (generated table).
extern const TraditionalPair traditionalChars[];
extern const size_t traditionalCharCount;

struct PhrasePair {
    std::string_view simplified;
    std::string_view traditional;
};
// Applied in this order, before the characters.
extern const std::array<PhrasePair, 20> traditionalPhrases;

// FNV-1a 64 over the bytes.
struct Fnv1a64 {
    size_t operator()(const std::string& s) const;
};

// The conversion's switches, protected names and cache.
struct TraditionalState {
    uint8_t traditionalOn = 0;
    uint8_t rawText = 0;  // only RawTextScope changes it
    // Input text -> converted text; an empty value means the text does not change.
    std::unordered_map<std::string, std::string, Fnv1a64> traditionalCache;
    std::unordered_set<std::string> protectedSet;
    std::vector<std::string> protectedNames;  // longest first; equal lengths in order added
};

inline constexpr size_t traditionalCacheMax = 4000;
inline constexpr size_t protectedNameMax = 2000;
inline constexpr size_t protectedNameBytesMax = 48;

// The text to draw: the text itself, or scratch holding its conversion.
const std::string& toTraditional(TraditionalState& state, const std::string& text, std::string& scratch);
// Phrases, then characters; protected names are not considered here.
std::string toTraditionalPiece(std::string_view piece);
// Keeps a received name unconverted inside any later text.
void protectName(TraditionalState& state, const std::string& name);
// The Traditional code point of a Simplified one, or the code point itself.
uint32_t traditionalChar(uint32_t codePoint);

// Around player-written text: the conversion is off while it lives.
struct RawTextScope {
    TraditionalState& state;
    uint8_t saved;
    explicit RawTextScope(TraditionalState& s) : state(s), saved(s.rawText) { state.rawText = 1; }
    ~RawTextScope() { state.rawText = saved; }
    RawTextScope(const RawTextScope&) = delete;
    RawTextScope& operator=(const RawTextScope&) = delete;
};

}  // namespace kovrane
