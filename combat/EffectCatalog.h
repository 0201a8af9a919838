#pragma once
// Numbered effects: the folder and frame picture names, the per-folder pivot,
// the "purple-shield" recolour of effect 6, and the catalogue
// effects/effects.json read once into three views (one frame list per number,
// the slot list per number, the transformation flash).

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// Effect -6 is effect 6's frames in the "purple-shield" colours.
inline constexpr int32_t purpleShieldEffect = -6;

// The picture folder of an effect number: 6 for -6, else the number itself.
int32_t effectFolder(int32_t effect);
// "effects/Effect/eff%03d/f%03d.png" of the effect's folder.
std::string effectFramePath(int32_t effect, int32_t frame);
// "effects/Effect/eff%03d/pivot.json" of the effect's folder.
std::string effectPivotPath(int32_t effect);

// Bytes red, green, blue, alpha: red = (red + 2 blue) / 5, green = (green + 2 red) / 5 with the old red.
void purpleShieldRecolour(uint8_t* pixels, int width, int height, int pitch, int arg);

// The anchor of a folder's frames as fractions: from the left edge, and above the bottom edge.
struct EffectPivot {
    float x = 0.5f;
    float y = 0.2f;
};
EffectPivot readEffectPivot(const nlohmann::json& doc);

// One layer of an effect for the slot-list view.
struct EffectSlot {
    int32_t slot = 0;
    float fps = 10;  // at least 1
    std::vector<int32_t> seq;  // frame numbers; negative ones are gaps
};

// The transformation flash: slots 0, 5, 1 and 6 in that order, and its length in seconds.
struct TransformSlot {
    bool present = false;
    float fps = 10;
    std::vector<int32_t> seq;
};
struct TransformEffectDef {
    std::array<TransformSlot, 4> slots;
    float length = 0;
};
inline constexpr std::array<int32_t, 4> transformSlotNumbers{0, 5, 1, 6};

// One slot object of the file, as much of it as the views read.
struct CatalogSlot {
    enum Seq : uint8_t { Missing, Empty, Usable, Unusable };
    bool hasSlot = false;
    int32_t slot = 0;
    float fps = 10;
    Seq seqState = Missing;
    std::vector<int32_t> seq;  // the first list, when usable
};
// One entry of the file: its name and its slot objects in file order.
struct CatalogEntry {
    std::string name;
    std::vector<CatalogSlot> slots;
};

// The entries of the file's content (an array, or an object's values); entries and
// slots of the wrong shape are left out one by one.
std::vector<CatalogEntry> readEffectCatalog(const nlohmann::json& doc);
// Per number, the longest first list over the usable slots of entries named exactly "eff%03d".
std::map<int32_t, std::vector<int32_t>> effectEntryView(const std::vector<CatalogEntry>& entries);
// Per number (decimal prefix after "eff"), every usable slot in file order.
std::map<int32_t, std::vector<EffectSlot>> effectSlotView(const std::vector<CatalogEntry>& entries);
// From the entry named exactly "eff1000".
TransformEffectDef transformEffectView(const std::vector<CatalogEntry>& entries);

// The catalogue as the client holds it for the run (main thread only).
struct EffectCatalog {
    bool held = false;  // the file gave content with entries
    std::vector<CatalogEntry> entries;
    bool entryViewBuilt = false, slotViewBuilt = false, transformBuilt = false;
    std::map<int32_t, std::vector<int32_t>> entryView;
    std::map<int32_t, std::vector<EffectSlot>> slotView;
    TransformEffectDef transform;
    std::map<int32_t, EffectPivot> pivots;  // by folder number, kept for the run

    // Reads effects/effects.json; the content is kept once it has entries.
    void readFile();
    // The frame list of the number; empty when there is none (the file is read again while it is missing).
    const std::vector<int32_t>& effectEntry(int32_t effect);
    // The slots of the number, or null.
    const std::vector<EffectSlot>* loadCatalog(int32_t effect);
    const TransformEffectDef& transformEffect();
    // The folder's pivot, read from its pivot.json the first time.
    const EffectPivot& pivot(int32_t effect);
};

}  // namespace kovrane
