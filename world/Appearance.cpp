/*
 * Decodes a player's packed 32-bit code into the names of the pictures it is drawn from. The low
 * 20 bits hold five 4-bit part numbers, bits 20 to 23 the class, bits 25 and 26 one more part
 * digit, bit 27 the upper half of the folders and bits 28 to 31 the suit row. The decoding depends
 * on the code alone. The suit layers build a folder name from it, read that folder's look.json for
 * timing and fill up to two draw items, the picture and then its light. A missing or malformed
 * look.json gives no layers.
 */
#include "world/Appearance.h"

#include "assets/Assets.h"
#include "core/Log.h"
#include "world/ContentFiles.h"
#include "world/DrawList.h"
#include "world/FramePictures.h"
#include "world/Looks.h"
#include "world/WorldJson.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kovrane {

namespace {

constexpr uint32_t kNone = 15;  // a 4-bit part field without a part
constexpr char kClassChar[4] = {'1', '9', '3', '6'};

uint32_t field(uint32_t code, int shift, uint32_t mask) { return (code >> shift) & mask; }

// Class values 4 to 15 fall back to 0, so the result is always a valid index into kClassChar.
int32_t classOf(uint32_t code) {
    const uint32_t c = field(code, 20, 15);
    return c > 3 ? 0 : static_cast<int32_t>(c);
}

// Previews read the status figure at every call: one log line per bad file is enough.
void logBadFileOnce(const std::string& name, const std::string& what) {
    static std::set<std::string> logged;
    // The set holds names without reasons, so a second, different error of the same file stays out
    // of the log.
    if (logged.insert(name).second)
        logf("[looks] %s: %s (left out)", cleanForLog(name).c_str(), cleanForLog(what).c_str());
}

}  // namespace

void appendPartKey(std::vector<std::string>& keys, const char* prefix, uint32_t number) {
    static const char* const hex = "0123456789ABCDEF";
    keys.push_back(std::string(prefix) + hex[number & 15]);
}

// Example: 0x0A21F53F has 15 in its lowest field, so no part 7 and base folder 0; bit 27 makes the
// index 4, and the keys are 000, 405, 203, 801, 901. With 2 as the lowest digit, class 2 counts:
// the index is 6 and 732 is added at the end.
std::vector<std::string> playerPartKeys(uint32_t code, int32_t& index) {
    const int32_t cls = classOf(code);
    const char c = kClassChar[cls];
    const uint32_t part7 = field(code, 0, 15);
    index = part7 == kNone ? 0 : cls;
    if (code & (1u << 27)) index += 4;

    std::vector<std::string> keys{"000"};
    if (uint32_t v = field(code, 8, 15); v != kNone) appendPartKey(keys, "40", v);
    if (uint32_t v = field(code, 12, 15); v != kNone) appendPartKey(keys, "50", v);
    if (uint32_t v = field(code, 4, 15); v != kNone) appendPartKey(keys, "20", v);
    // This field has no "none" value, so an 80 key is always present; two bits keep it at one
    // digit, 800 to 803.
    keys.push_back("80" + std::to_string(field(code, 25, 3)));
    if (uint32_t v = field(code, 16, 15); v != kNone) appendPartKey(keys, "90", v);
    if (part7 != kNone) appendPartKey(keys, std::string{'7', c}.c_str(), part7);
    return keys;
}

// The no-part case ignores the class, just as playerPartKeys falls back to folder 0 for it.
std::string ebodyKey(uint32_t code) {
    if (field(code, 0, 15) == kNone) return "0901";
    const char c = kClassChar[classOf(code)];
    return std::string{'0', '9', c, c};
}

int32_t ebodyRow(uint32_t code) {
    const int32_t r = static_cast<int32_t>(field(code, 28, 15));
    if (r >= 6 && r <= 11) return 3;
    if (r == 0 || r >= 12) return 0;
    return r;
}

const char* ebodyRowCode(int32_t row) {
    static const char* const codes[] = {"", "00", "01", "03", "06", "07"};
    return row >= 1 && row <= 5 ? codes[row] : "";
}

// Row 6 gives tint 1 and row 11 gives tint 6; ebodyRow sends all of these to row 3, so they share
// its pictures and differ by tint.
int32_t ebodyTint(uint32_t code) {
    const int32_t r = static_cast<int32_t>(field(code, 28, 15));
    return r >= 6 && r <= 11 ? r - 5 : 0;
}

int32_t Looks::ebodyLookId(uint32_t code) const {
    const int32_t row = ebodyRow(code);
    if (row == 0) return -1;
    auto found = dirToId.find(ebodyKey(code) + "_" + ebodyRowCode(row));
    return found == dirToId.end() ? -1 : found->second;
}

// The caller must provide room for two items. The return value says how many were filled; if the
// picture is missing and the light is there, the light takes slot 0.
int32_t Looks::ebodyLayers(Assets& assets, uint32_t code, float t, DrawItem* items) {
    const int32_t row = ebodyRow(code);
    if (row == 0) return 0;
    const std::string key = ebodyKey(code);
    // "0901" also ends in 1, like class 0's "0911", so it needs its own character to reach a
    // different folder: E90 instead of E91.
    const char s = key == "0901" ? '0' : key[3];
    const std::string folder = std::string("_status_ebody/E9") + s + "_" + ebodyRowCode(row);
    const std::string file = "looks/" + folder + "/look.json";

    int32_t frame = 0, lightFrames = 0;
    float pivotX = 0, pivotY = 0;
    // Asking brings a remote file that is not here yet; the preview shows it on a later call.
    if (!worldfiles::available(assets, file)) return 0;
    try {
        nlohmann::json doc = worldfiles::loadJson(assets, file);
        if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_object() ||
            !doc["actions"].contains("idle"))
            return 0;
        const nlohmann::json& idle = doc["actions"]["idle"];
        int32_t frames = idle.is_object() && idle.contains("frames") ? worldfiles::toI32(idle["frames"]) : 1;
        frames = std::clamp(frames, 1, maxLookFrames);
        float fps = 6;
        std::vector<int32_t> seq;
        if (doc.contains("timing") && doc["timing"].is_object() && doc["timing"].contains("idle")) {
            const nlohmann::json& timing = doc["timing"]["idle"];
            if (timing.contains("fps")) fps = worldfiles::toF32(timing["fps"]);
            if (timing.contains("seq"))
                for (const nlohmann::json& n : timing["seq"]) seq.push_back(worldfiles::toI32(n));
        }
        // At the default 6 fps, t = 1.5 gives 9 ticks, so with 4 frames frame 1 is shown. A
        // negative t counts as 0, and a tick count too large for the cast restarts at 0.
        const double ticks = std::floor(std::max(0.0, static_cast<double>(t) * fps));
        const int64_t k = ticks < 1e9 ? static_cast<int64_t>(ticks) : 0;
        frame = seq.empty() ? static_cast<int32_t>(k % frames) : seq[static_cast<size_t>(k % static_cast<int64_t>(seq.size()))];
        // Values in seq come straight from the file and may be negative or huge, so the result is
        // limited again before it becomes a file name.
        frame = std::clamp(frame, 0, maxLookFrames - 1);
        if (doc.contains("pivotX")) pivotX = worldfiles::toF32(doc["pivotX"]);
        if (doc.contains("pivotY")) pivotY = worldfiles::toF32(doc["pivotY"]);
        if (doc.contains("light") && doc["light"].is_object() && doc["light"].contains("idle"))
            lightFrames = std::clamp(worldfiles::toI32(doc["light"]["idle"]), 0, maxLookFrames);
    } catch (const std::exception& e) {
        logBadFileOnce(file, e.what());
        return 0;
    }

    const int32_t tint = ebodyTint(code);
    int32_t count = 0;
    int32_t scale = 1;
    if (Picture* p = lookPicture(assets, "looks/" + folder + "/idle" + frameFileName(frame), scale, tint, nullptr,
                                 nullptr, false)) {
        fillLookItem(items[count], *p, scale, pivotX, pivotY);
        items[count].additive = 0;
        ++count;
    }
    if (lightFrames >= 1) {
        // A light with fewer frames than the picture holds its last one: with 2 light frames,
        // picture frame 3 uses light frame 1.
        const int32_t lightFrame = std::min(lightFrames - 1, frame);
        if (Picture* p = lookPicture(assets, "looks/" + folder + "/_light/idle" + frameFileName(lightFrame), scale,
                                     tint, nullptr, nullptr, false)) {
            fillLookItem(items[count], *p, scale, pivotX, pivotY);
            items[count].additive = 1;
            ++count;
        }
    }
    return count;
}

}  // namespace kovrane
