#pragma once
// Runes: the server's rune bag, resonance ring and tables as the client keeps them, and the plain rules the rune
// messages, window and ring share (fingerprint, names, stat lines, money text, refusal texts).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovrane {

struct PacketReader;

struct RuneRecord {
    int32_t kind = 0, grade = 0, level = 0, bound = 0, mainValue = 0;
    std::vector<std::pair<int32_t, int32_t>> subOptions;  // stat, value
    bool operator==(const RuneRecord&) const = default;
};

struct RuneSlot {
    int32_t type = 0, levelNeeded = 0, openPrice = 0, state = 0;
    bool hasRune = false;
    RuneRecord rune;
    bool operator==(const RuneSlot&) const = default;
};

struct RuneOffer {
    uint32_t fragments = 0, dn = 0, itemId = 0;
    int32_t count = 0;
    bool operator==(const RuneOffer&) const = default;
};

struct RuneResult {
    int32_t kind = 0;  // 4 identify, 5 synthesis, 7 decompose, 8 exchange, 9 rare box, 10 hero box
    bool ok = false, guaranteed = false;
    RuneRecord rune;
    int32_t amount = 0;
    std::vector<RuneRecord> returned;
    float time = -100;
    bool operator==(const RuneResult&) const = default;
};

struct RuneState {
    bool loaded = false, enabled = false;
    bool watching = false;
    float lastRefreshTime = -100;
    uint32_t bagChecksum = 0;
    int32_t pendingSub = 0;
    float pendingSince = -100;
    int32_t confirmMode = 0, confirmBagIndex = 0, confirmSlot = 0;
    uint32_t confirmFingerprint = 0;
    std::array<int32_t, 6> removalCost{-1, -1, -1, -1, -1, -1};
    int32_t failReturn = 1;
    int32_t tab = 0;
    int32_t selection = -1;  // 0..99 a bag index, 100 + s ring slot s
    std::vector<int32_t> picks;
    int32_t page = 0;
    std::vector<RuneSlot> slots;
    std::vector<RuneRecord> bag;
    int32_t bagCapacity = 60;
    std::array<int32_t, 5> pityCount{}, pityMax{}, successRate{}, synthCost{};
    int32_t identifyCost = 0, unidentifiedCount = 0, fragments = 0;
    int32_t essence = 0, charmCount = 0, rareBoxCount = 0, heroBoxCount = 0, blessingCount = 0;
    int32_t resonanceGrade = 0;
    std::vector<std::pair<int32_t, int32_t>> resonanceBonuses;
    std::array<int32_t, 6> essenceByGrade{};
    int32_t charmReturn = 2;
    std::vector<RuneOffer> offers;
    int32_t blessingItem = 0, blessingBonus = 0;
    bool useCharm = false, useBlessing = false;
    int32_t heroChoice = -1;
    std::array<int32_t, 9> effectNow{}, effectCap{}, effectRaw{};
    RuneResult lastResult;
    float lastSendTime = -100;
    bool operator==(const RuneState&) const = default;
};

// Selections from 100 up name ring slots, so only bag indices below this can be selected.
inline constexpr int32_t runeRingSelectionBase = 100;
// Rune items known by id; 1476..1482 and the blessing gem are the rune items of the bag checksum.
inline constexpr int32_t unidentifiedRuneItem = 1476;
inline constexpr int32_t runeFragmentItem = 1477;
inline constexpr int32_t rareRuneBoxItem = 1479;
inline constexpr int32_t heroRuneBoxItem = 1480;
inline constexpr int32_t runeCharmItem = 1481;
// The rune features need at least this application build.
inline constexpr int32_t runeMinBuild = 20;

RuneRecord readRuneRecord(PacketReader& r);
uint32_t runeFingerprint(const RuneRecord& rune);
int32_t runeTypeOfKind(int32_t kind);
// Whether the server wants fingerprints in requests: its removal cost table is known.
bool runeFingerprintsWanted(const RuneState& s);
// DN to take a rune of that grade out of a ring slot: -1 when unknown (also outside grades 1..6).
int32_t runeRemovalCost(const RuneState& s, int32_t grade);
// Essence a rune of that grade decomposes into: 0 outside grades 1..6.
int32_t runeEssenceOf(const RuneState& s, int32_t grade);
// The blessing gem's item id: the server's, or 983.
int32_t runeBlessingItem(const RuneState& s);
// Sub-command, argument bytes, then the fingerprints of the listed bag indices when wanted (0 outside the bag).
// Nothing when a byte does not fit a u8: it would name another index or slot.
std::optional<std::vector<uint8_t>> runeRequestPayload(const std::vector<int32_t>& bytes,
                                                       const std::vector<int32_t>& fingerprintOf,
                                                       const std::vector<RuneRecord>& bag, bool withFingerprints);

// Packed RGBA colours (red lowest): grade 1..6 (clamped), type 0..2 fill.
uint32_t runeGradeColour(int32_t grade);
uint32_t runeTypeColour(int32_t type);
// "atk", "def", "sup"; empty outside 0..2.
const char* runeTypeKey(int32_t type);
std::string runeTypeName(int32_t type, int32_t language);
std::string runeGradeName(int32_t grade, int32_t language);

std::string formatDn(int64_t amount, bool chinese);
std::string runeNameText(const RuneRecord& rune, int32_t language);
std::string runeStatLine(int32_t stat, int32_t value, int32_t charClass, int32_t language);
std::string runeRefusalLine(int32_t code, int32_t value, int32_t language);

}  // namespace kovrane
