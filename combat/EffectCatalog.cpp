/*
 * Reads the effects catalogue from JSON and answers which frames an effect plays, how fast, and
 * where its pictures are anchored. readFile parses the file into entries, from which three views
 * are built on first request and then kept: the longest sequence per exactly written name, the
 * usable slots per number, and the slots of the transform effect. Pivots come from separate files,
 * cached per folder. Game::effectFrame joins one frame's picture with its pivot.
 */
#include "combat/EffectCatalog.h"

#include "assets/Json.h"
#include "core/Game.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace kovrane {

using nlohmann::json;

namespace {

// The unsigned case goes first because is_number_integer also accepts unsigned values, and one
// above the int64_t range would turn negative in the second branch. Floats are refused, even 3.0.
std::optional<int32_t> integerOf(const json& v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int32_t>(u);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= lo && i <= hi) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Leading decimal digits, saturating; none gives 0.
int32_t digitPrefix(const std::string& text, size_t at) {
    int64_t n = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        n = std::min<int64_t>(n * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(n);
}

bool startsWithEff(const std::string& name) { return name.size() >= 3 && name.compare(0, 3, "eff") == 0; }

// The number of a name written exactly as "eff%03d" writes it.
std::optional<int32_t> exactEffectNumber(const std::string& name) {
    // Writing the number back and comparing refuses other spellings: "eff007" gives 7, while
    // "eff7" and "eff007b" both come back as "eff007" and fail; "eff-01" gives -1.
    if (!startsWithEff(name)) return std::nullopt;
    const bool negative = name.size() > 3 && name[3] == '-';
    const int32_t magnitude = digitPrefix(name, negative ? 4 : 3);
    const int32_t n = negative ? -magnitude : magnitude;
    char written[24];
    std::snprintf(written, sizeof written, "eff%03d", n);
    if (name != written) return std::nullopt;
    return n;
}

CatalogSlot readSlot(const json& s) {
    CatalogSlot slot;
    if (auto it = s.find("slot"); it != s.end()) {
        if (auto n = integerOf(*it)) {
            slot.hasSlot = true;
            slot.slot = *n;
        }
    }
    // The floor of 1 keeps zero or negative speeds out of the division in transformEffectView.
    if (auto it = s.find("fps"); it != s.end() && it->is_number()) slot.fps = std::max(it->get<float>(), 1.0f);
    auto seq = s.find("seq");
    if (seq == s.end()) return slot;
    if (!seq->is_array()) {
        slot.seqState = CatalogSlot::Unusable;
        return slot;
    }
    if (seq->empty()) {
        slot.seqState = CatalogSlot::Empty;
        return slot;
    }
    const json& first = (*seq)[0];
    // Set ahead of the checks, so that every early return leaves the slot unusable. Only the first
    // inner list is read, and one bad number refuses all of it: [[0, 1], [5]] gives 0, 1.
    slot.seqState = CatalogSlot::Unusable;
    if (!first.is_array()) return slot;
    std::vector<int32_t> frames;
    frames.reserve(first.size());
    for (const json& f : first) {
        auto n = integerOf(f);
        if (!n) return slot;
        frames.push_back(*n);
    }
    slot.seqState = CatalogSlot::Usable;
    slot.seq = std::move(frames);
    return slot;
}

}  // namespace

int32_t effectFolder(int32_t effect) { return effect == purpleShieldEffect ? 6 : effect; }

std::string effectFramePath(int32_t effect, int32_t frame) {
    char name[64];
    // Effect 6, frame 12 gives effects/Effect/eff006/f012.png; three digits is a minimum, so
    // effect 1000 gives eff1000.
    std::snprintf(name, sizeof name, "effects/Effect/eff%03d/f%03d.png", effectFolder(effect), frame);
    return name;
}

std::string effectPivotPath(int32_t effect) {
    char name[64];
    std::snprintf(name, sizeof name, "effects/Effect/eff%03d/pivot.json", effectFolder(effect));
    return name;
}

// The old red and green are read before either is written, as the new green needs the old red. Red
// 200, green 100, blue 50 become 60, 100 and 50; the largest result is 765 / 5 = 153, so nothing
// overflows. The fourth byte is kept.
void purpleShieldRecolour(uint8_t* pixels, int width, int height, int pitch, int) {
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x, p += 4) {
            const int red = p[0], green = p[1], blue = p[2];
            p[0] = static_cast<uint8_t>((red + 2 * blue) / 5);
            p[1] = static_cast<uint8_t>((green + 2 * red) / 5);
        }
    }
}

EffectPivot readEffectPivot(const json& doc) {
    EffectPivot pivot;
    if (!doc.is_object()) return pivot;
    if (auto it = doc.find("pivotY"); it != doc.end() && it->is_number()) pivot.y = it->get<float>();
    if (auto it = doc.find("pivotX"); it != doc.end() && it->is_number()) pivot.x = it->get<float>();
    return pivot;
}

std::vector<CatalogEntry> readEffectCatalog(const json& doc) {
    std::vector<CatalogEntry> entries;
    for (const json* e : jsonElements(doc)) {
        if (!e->is_object()) continue;
        auto name = e->find("name");
        auto ani = e->find("ani");
        if (name == e->end() || !name->is_string() || ani == e->end() || !ani->is_object()) continue;
        CatalogEntry entry;
        entry.name = name->get<std::string>();
        if (auto slots = ani->find("slots"); slots != ani->end() && slots->is_array())
            for (const json& s : *slots)
                if (s.is_object()) entry.slots.push_back(readSlot(s));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::map<int32_t, std::vector<int32_t>> effectEntryView(const std::vector<CatalogEntry>& entries) {
    std::map<int32_t, std::vector<int32_t>> view;
    for (const CatalogEntry& e : entries) {
        auto number = exactEffectNumber(e.name);
        if (!number) continue;
        std::vector<int32_t>& stored = view[*number];
        // Strictly longer, so of equally long sequences the first stays, also across entries with
        // the same name.
        for (const CatalogSlot& s : e.slots)
            if (s.seqState == CatalogSlot::Usable && s.seq.size() > stored.size()) stored = s.seq;
    }
    return view;
}

std::map<int32_t, std::vector<EffectSlot>> effectSlotView(const std::vector<CatalogEntry>& entries) {
    std::map<int32_t, std::vector<EffectSlot>> view;
    for (const CatalogEntry& e : entries) {
        if (!startsWithEff(e.name)) continue;
        // Looser than effectEntryView: "eff7" and "eff007b" both count as 7, and a name without
        // digits as 0. Numbers without a usable slot get no key, so loadCatalog returns null for
        // them.
        const int32_t number = digitPrefix(e.name, 3);
        for (const CatalogSlot& s : e.slots) {
            if (s.seqState != CatalogSlot::Usable) continue;
            view[number].push_back(EffectSlot{s.hasSlot ? s.slot : 0, s.fps, s.seq});
        }
    }
    return view;
}

TransformEffectDef transformEffectView(const std::vector<CatalogEntry>& entries) {
    TransformEffectDef def;
    for (const CatalogEntry& e : entries) {
        if (e.name != "eff1000") continue;
        for (const CatalogSlot& s : e.slots) {
            // An empty sequence still counts as present here, with length 0. A later slot with the
            // same number replaces the earlier one.
            if (!s.hasSlot || s.seqState == CatalogSlot::Unusable) continue;
            auto at = std::find(transformSlotNumbers.begin(), transformSlotNumbers.end(), s.slot);
            if (at == transformSlotNumbers.end()) continue;
            TransformSlot& kept = def.slots[static_cast<size_t>(at - transformSlotNumbers.begin())];
            kept = TransformSlot{true, s.fps, s.seq};
        }
    }
    // The longest slot sets the length: 24 frames at 12 fps give 2 s.
    for (const TransformSlot& s : def.slots)
        if (s.present) def.length = std::max(def.length, static_cast<float>(s.seq.size()) / s.fps);
    return def;
}

void EffectCatalog::readFile() {
    json doc = loadJson("effects/effects.json");
    // An empty document leaves held false, so effectEntry tries the file again on its next call.
    if (doc.empty()) return;
    held = true;
    entries = readEffectCatalog(doc);
}

const std::vector<int32_t>& EffectCatalog::effectEntry(int32_t effect) {
    static const std::vector<int32_t> none;
    if (!held) readFile();
    if (!held) return none;
    if (!entryViewBuilt) {
        entryView = effectEntryView(entries);
        entryViewBuilt = true;
    }
    auto it = entryView.find(effect);
    return it == entryView.end() ? none : it->second;
}

const std::vector<EffectSlot>* EffectCatalog::loadCatalog(int32_t effect) {
    if (!slotViewBuilt) {
        if (!held) readFile();
        slotView = effectSlotView(entries);
        slotViewBuilt = true;
    }
    auto it = slotView.find(effect);
    return it == slotView.end() ? nullptr : &it->second;
}

const TransformEffectDef& EffectCatalog::transformEffect() {
    if (!transformBuilt) {
        if (!held) readFile();
        transform = transformEffectView(entries);
        transformBuilt = true;
    }
    return transform;
}

const EffectPivot& EffectCatalog::pivot(int32_t effect) {
    const int32_t folder = effectFolder(effect);
    auto it = pivots.find(folder);
    // The key is the folder, so the purple shield shares the pivot of effect 6. A document that is
    // no object is cached as the default pivot.
    if (it == pivots.end()) it = pivots.emplace(folder, readEffectPivot(loadJson(effectPivotPath(folder)))).first;
    return it->second;
}

Picture* Game::effectFrame(int32_t effect, int32_t frame, float& pivotX, float& pivotY, bool noWait) {
    if (frame < 0) return nullptr;
    const std::string path = effectFramePath(effect, frame);
    Picture* picture = effect == purpleShieldEffect
                           ? assets.tintedTexture(path, "purple-shield", purpleShieldRecolour, 0)
                           : noWait ? assets.textureNoWait(path) : assets.texture(path, false);
    // On null the pivot arguments are left as they were, so callers must test the result first.
    if (!picture || !picture->texture) return nullptr;
    // Effect frames glow: every lookup leaves the texture additive.
    SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_ADD);
    const EffectPivot& p = combat.effectCatalog.pivot(effect);
    pivotX = static_cast<float>(picture->width) * p.x;
    // The file measures up from the bottom, the result down from the top: height 200 and y 0.25
    // give 150.
    pivotY = (1.0f - p.y) * static_cast<float>(picture->height);
    return picture;
}

}  // namespace kovrane
