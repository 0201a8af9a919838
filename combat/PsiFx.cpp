/*
 * Turns the JSON effect definitions into frame lists and works out which frame of a phase is due
 * at a given time and direction. The first lookup through PsiFxTable::find parses the document,
 * resolves aliases and keeps the result, and later lookups return pointers into that map. Phase
 * queries cut a list into equal direction slices and index it by time and speed. The still preview
 * combines those queries for all its phases, while prefetching walks the same lists to queue their
 * pictures. Malformed entries are skipped or given defaults during reading, so the queries can
 * rely on a direction count of at least 1.
 */
#include "combat/PsiFx.h"

#include "assets/Assets.h"
#include "assets/Json.h"
#include "combat/EffectCatalog.h"
#include "core/Game.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kovrane {

using nlohmann::json;

namespace {

constexpr float kDefaultPhaseFps = 18;

// Decimal text as C's atoi reads it (blanks, a sign, digits), saturating instead of overflowing.
int32_t decimalOf(const std::string& text) {
    // Text without leading digits gives 0, so a key such as "abc" lands on number 0.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int64_t n = 0;
    // The running value may reach 2^31, one above the largest int32, so that "-2147483648"
    // survives. The positive case is cut by one more below.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        n = std::min<int64_t>(n * 10 + (text[at] - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
    n = negative ? -n : std::min<int64_t>(n, std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(n);
}

// A number or bool as an i32 (floats truncated); none for other values or values out of range.
std::optional<int32_t> wholeOf(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (!v.is_number()) return std::nullopt;
    // Unsigned values are read as such because a large one would turn negative through int64.
    const double d = v.is_number_float() ? std::trunc(v.get<double>())
                     : v.is_number_unsigned() ? static_cast<double>(v.get<uint64_t>())
                                              : static_cast<double>(v.get<int64_t>());
    // The test is negated so that NaN, which fails every comparison, is rejected as well.
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(d);
}

std::optional<float> speedOf(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
    if (v.is_number()) return v.get<float>();
    return std::nullopt;
}

PsiFx readDefinition(int32_t number, const json& v) {
    PsiFx fx;
    fx.effect = number;
    const int32_t dirs = jsonInt(v, "dirs", 1);
    // Slicing divides by this count, so zero and negative values become 1.
    fx.dirs = dirs < 2 ? 1 : dirs;
    if (auto plain = v.find("plain"); plain != v.end() && plain->is_array())
        for (const json& p : *plain)
            if (p.is_string()) fx.plain.insert(p.get<std::string>());
    if (auto acts = v.find("acts"); acts != v.end() && acts->is_object()) {
        for (auto a = acts->begin(); a != acts->end(); ++a) {
            if (!a.value().is_array()) continue;
            std::vector<int32_t> list;
            list.reserve(a.value().size());
            // Entries that are not usable numbers are left out without a gap, so the frames after
            // them move up one place. A gap has to be written as a negative number.
            for (const json& f : a.value())
                if (auto n = wholeOf(f)) list.push_back(*n);
            fx.frames[a.key()] = std::move(list);
        }
    }
    if (auto fps = v.find("fps"); fps != v.end() && fps->is_object())
        for (auto s = fps->begin(); s != fps->end(); ++s)
            if (auto speed = speedOf(s.value())) fx.speeds[s.key()] = *speed;
    return fx;
}

}  // namespace

// A list shorter than the direction count is shared by all directions: 40 frames in 8 directions
// make 8 slices of 5, but 6 frames make one slice of 6.
int32_t psiFxSlices(size_t frames, int32_t dirs) {
    const int32_t d = std::max(dirs, 1);
    return frames >= static_cast<size_t>(d) ? d : 1;
}

// The returned pointer refers into the definition, so it must not outlive it or a change to its
// frame map.
const std::vector<int32_t>* PsiFx::phase(const PsiFx* def, const std::string& name) {
    if (!def) return nullptr;
    auto it = def->frames.find(name);
    if (it == def->frames.end() || it->second.empty()) return nullptr;
    return &it->second;
}

float PsiFx::phaseFps(const PsiFx* def, const std::string& name) {
    if (!def) return kDefaultPhaseFps;
    auto it = def->speeds.find(name);
    return it != def->speeds.end() && it->second > 0 ? it->second : kDefaultPhaseFps;
}

float PsiFx::phaseLength(const PsiFx* def, const std::string& name) {
    const std::vector<int32_t>* list = phase(def, name);
    if (!list) return 0;
    // Leftover frames are ignored: 42 frames in 8 directions still give 5 per slice. The divisor
    // is at least 1 and the list is not empty, so a slice has at least one frame.
    const size_t slice = list->size() / static_cast<size_t>(psiFxSlices(list->size(), def->dirs));
    return static_cast<float>(static_cast<int64_t>(slice)) / phaseFps(def, name);
}

std::optional<int32_t> PsiFx::frameAt(const PsiFx* def, const std::string& name, int32_t variant, float time,
                                      bool loop) {
    const std::vector<int32_t>* list = phase(def, name);
    // Written this way, the test refuses NaN along with negative times.
    if (!list || !(time >= 0)) return std::nullopt;
    const int32_t slices = psiFxSlices(list->size(), def->dirs);
    const int64_t slice = static_cast<int64_t>(list->size()) / slices;
    // Far below the i64 limit; a phase that long has wrapped or ended long before.
    const double steps = std::min(std::floor(static_cast<double>(phaseFps(def, name)) * time), 4.0e18);
    const int64_t k = static_cast<int64_t>(steps);
    if (!loop && k >= slice) return std::nullopt;
    // Clamping lets the -1 that directionIndex returns for no direction fall back to the first
    // slice.
    const int64_t s = std::clamp<int64_t>(variant, 0, slices - 1);
    // With 40 frames, 8 directions, variant 2 and 18 frames per second, time 0.4 is step 7.
    // Looped, that is frame 2 of the slice, at index 2 + 5 * 2 = 12.
    return (*list)[static_cast<size_t>(k % slice + slice * s)];
}

std::map<int32_t, PsiFx> readPsiFxDefinitions(const json& doc) {
    std::map<int32_t, PsiFx> defs;
    if (!doc.is_object()) return defs;
    std::map<int32_t, int32_t> aliases;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& v = it.value();
        if (!v.is_object()) continue;
        const int32_t number = decimalOf(it.key());
        // A string "use" makes the entry a pure alias and its other fields are not read. Aliases
        // are collected first because their target may come later in the document.
        if (auto use = v.find("use"); use != v.end() && use->is_string()) {
            aliases[number] = decimalOf(use->get<std::string>());
            continue;
        }
        defs[number] = readDefinition(number, v);
    }
    // Ascending: an alias of an alias works only when that alias has the smaller number.
    for (const auto& [alias, target] : aliases) {
        // The copy keeps the target's effect number, so an alias shows the target's pictures. An
        // alias with an unknown target is dropped.
        auto found = defs.find(target);
        if (found != defs.end()) defs[alias] = PsiFx(found->second);
    }
    // The buff loop of definition 6 in the "purple-shield" colours.
    if (!defs.count(19)) {
        auto six = defs.find(6);
        if (six != defs.end()) {
            auto loop = six->second.frames.find("loop_down");
            if (loop != six->second.frames.end()) {
                PsiFx fx;
                // The special effect number is what makes prefetchPsiFx ask for the recoloured
                // pictures. Directions stay at 1, so the copied list is played as a single slice.
                fx.effect = purpleShieldEffect;
                fx.frames["loop_down"] = loop->second;
                if (auto speed = six->second.speeds.find("loop_down"); speed != six->second.speeds.end())
                    fx.speeds["loop_down"] = speed->second;
                defs[19] = std::move(fx);
            }
        }
    }
    return defs;
}

// Variants 0, 2, 4 and 6 mean down, left, up and right for each of the three supported counts, and
// the finer ones lie between them. Any other count gives 0.
int32_t directionIndex(int32_t count, float fromX, float fromY, float toX, float toY) {
    if (count <= 1) return 0;
    const float dx = toX - fromX, dy = toY - fromY;
    // Near-vertical lines are settled here because the slope below divides by dx.
    if (std::fabs(dx) < 0.0001f) {
        if (std::fabs(dy) < 0.0001f) return -1;
        return toY < fromY ? 0 : 4;
    }
    struct Table {
        std::vector<double> thresholds;
        int32_t rows[4][7];  // A, B, C, D: one value per threshold, then the last column
    };
    static const Table eight{{0.3, 2.0}, {{6, 7, 0}, {2, 1, 0}, {6, 5, 4}, {2, 3, 4}}};
    static const Table sixteen{{0.2, 0.4, 1.0, 5.0},
                               {{6, 14, 7, 15, 0}, {2, 9, 1, 8, 0}, {6, 13, 5, 12, 4}, {2, 10, 3, 11, 4}}};
    static const Table twentyFour{{0.15, 0.3, 0.6, 1.4, 2.0, 6.0},
                                  {{6, 20, 21, 7, 22, 23, 0},
                                   {2, 11, 10, 1, 9, 8, 0},
                                   {6, 19, 18, 5, 17, 16, 4},
                                   {2, 12, 13, 3, 14, 15, 4}}};
    const Table* table = count == 8 ? &eight : count == 16 ? &sixteen : count == 24 ? &twentyFour : nullptr;
    if (!table) return 0;
    const bool below = toY < fromY;
    // Rows A to D are right-down, left-down, right-up and left-up. A level line uses an upward
    // row, but the first column is the same for both rows of a side.
    const int row = dx > 0 ? (below ? 0 : 2) : (below ? 1 : 3);
    const double s = std::fabs(static_cast<double>(dy)) / std::fabs(static_cast<double>(dx));
    const size_t n = table->thresholds.size();
    // Looking from (0, 0) to (3, -3) with 8 directions uses row A with slope 1. That is not below
    // 0.3 but is within 2, so the result is 7.
    for (size_t i = 0; i < n; ++i) {
        // With eight directions a slope of exactly 2 still counts as the diagonal.
        const bool inside = count == 8 && i == 1 ? s <= table->thresholds[i] : s < table->thresholds[i];
        if (inside) return table->rows[row][i];
    }
    return table->rows[row][n];
}

std::vector<std::string> psiFxFramePaths(const PsiFx& def) {
    // The set merges frames shared between phases and puts them in ascending order.
    std::set<int32_t> numbers;
    for (const auto& [name, list] : def.frames)
        for (int32_t f : list)
            if (f >= 0) numbers.insert(f);
    std::vector<std::string> paths;
    paths.reserve(numbers.size());
    for (int32_t f : numbers) paths.push_back(effectFramePath(def.effect, f));
    return paths;
}

void prefetchPsiFx(Assets& assets, const PsiFx* def) {
    if (!def) return;
    for (const std::string& path : psiFxFramePaths(*def)) {
        if (def->effect == purpleShieldEffect)
            assets.prefetchTinted(path, "purple-shield", purpleShieldRecolour, 0);
        else
            assets.queueDecode(path, false);
    }
}

// The six one-shot phases all start at time 0, so the length is their longest and not their sum.
bool psiFxPreview(const PsiFx* def, float t, std::vector<PreviewFrame>& frames, float& length) {
    frames.clear();
    length = 0;
    if (!def) return false;
    static const char* const phases[] = {"src_up", "src_down", "pos_up", "pos_down", "dst_up", "dst_down"};
    for (const char* p : phases) length = std::max(length, PsiFx::phaseLength(def, p));
    const float c = PsiFx::phaseLength(def, "loop_start");
    const bool hasLoop = PsiFx::phase(def, "loop") || PsiFx::phase(def, "loop_down");
    // A loop shows for two seconds in the preview.
    if (c > 0 || hasLoop) length = std::max(length, c + (c > 0 && !hasLoop ? 0.0f : 2.0f));

    auto add = [&](std::optional<int32_t> frame, bool below) {
        if (frame && *frame >= 0) frames.push_back(PreviewFrame{def->effect, *frame, static_cast<uint8_t>(below)});
    };
    // A phase with "down" in its name goes behind the figure. Entries are added in this fixed
    // order, using the first direction slice.
    for (const char* p : phases) add(PsiFx::frameAt(def, p, 0, t, false), std::string(p).find("down") != std::string::npos);
    // Loop time counts from the end of the intro, so the loop begins on its first frame. Without
    // an intro c is 0 and the loop starts at once.
    add(t < c ? PsiFx::frameAt(def, "loop_start", 0, t, false) : PsiFx::frameAt(def, "loop", 0, t - c, true), false);
    // The layer behind switches at the end of "loop_start", not of its own intro, which keeps both
    // layers in step.
    add(c > t ? PsiFx::frameAt(def, "loop_start_down", 0, t, false) : PsiFx::frameAt(def, "loop_down", 0, t - c, true),
        true);
    return length > 0;
}

const PsiFx* PsiFxTable::find(int32_t number) {
    if (!loaded) {
        defs = readPsiFxDefinitions(loadJson("fx/psi_fx.json"));
        // The flag is separate from the map so that an empty result also counts as loaded and is
        // not read again.
        loaded = true;
    }
    auto it = defs.find(number);
    return it == defs.end() ? nullptr : &it->second;
}

const PsiFx* Game::psiFx(int32_t number) { return combat.psiFxTable.find(number); }

bool Game::psiFxPreviewFrames(int32_t number, float t, std::vector<PreviewFrame>& frames, float& length,
                              bool prefetch) {
    const PsiFx* def = psiFx(number);
    // This queues the pictures of the whole definition, not just those due at t, so later moments
    // of the preview are requested too.
    if (def && prefetch) prefetchPsiFx(assets, def);
    return psiFxPreview(def, t, frames, length);
}

}  // namespace kovrane
