#pragma once
// Item cell pictures: the server's item visuals, the choice of an item's
// animated preview (worn by the own figure, cast by it, or floating over its
// looping effect) and the sizes and per-item state the previews are drawn with.

#include "world/Looks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovrane {

struct EntityGear;
struct EffectSlot;
struct ItemInfo;
struct PacketReader;

// What ItemVisualNotice says of one item.
struct ItemVisual {
    int32_t a = -1;  // look value of the worn-look preview; -1 none
    int32_t b = 0;   // visual kind: the effect list
    int32_t c = -1;  // psionic of the psionic preview; -1 none
};

// Reads ItemVisualNotice (mode u8, count u16, count x {i16 id, u8 a, u8 b, u8 c}). A message too
// short for mode and count changes nothing and gives false; a short trailing entry ends it quietly.
bool readItemVisuals(PacketReader& reader, std::unordered_map<int32_t, ItemVisual>& visuals);

// The effect numbers of a visual kind in loop cycle k.
std::vector<int32_t> visualEffects(int32_t kind, int64_t cycle);
// Slots 1 and 6 are drawn behind the item, the others in front.
bool effectSlotBehind(int32_t slot);

using EffectSlotsOf = std::function<const std::vector<EffectSlot>*(int32_t effect)>;
// The longest slot (frames / fps, seconds) over the kind's cycle-0 effects; 0 without any.
float visualDuration(int32_t kind, const EffectSlotsOf& slotsOf);

// Preview kinds: 0 the flat picture, 1 psionic, 2 worn look, 3 floating with effects, 4 floating.
int32_t previewKindOf(const ItemInfo* item, const ItemVisual* visual, bool eBodyShown,
                      const std::function<bool(int32_t psionic)>& psionicHasFrames,
                      const std::function<float(int32_t kind)>& durationOf);

// Bits 20-23 of a look for a weapon's class mask: 8 gives 0, 4 gives 1, 2 gives 2, others 3.
int32_t weaponClassVariant(int32_t classMask);
// The own look (top four bits already cleared) with the item's look value in the part its wear takes.
uint32_t lookWithItem(uint32_t look, int32_t wear, int32_t classMask, int32_t value);
// The worn-look preview's record: the own one or the default, with an E-BODY part (wear 122..125) put in.
EntityGear previewAppearance(const EntityGear* own, int32_t wear, int32_t itemId);
// The body layer "100": before the last layer facing 3, 4 or 5, else first; nothing for no layers.
void addBodyLayer(std::vector<std::string>& keys, int32_t direction);

// (h - 14) / 86 within 0.7..1.6.
float previewFigureScale(int32_t height);
// The floating picture's side, its lift above the anchor and the effects' scale for a cell height.
struct FloatingLayout {
    int32_t picture = 0;
    int32_t gap = 0;
    float effectScale = 1;
};
FloatingLayout floatingLayout(int32_t height);

// The state of one preview shown in consecutive frames.
struct PreviewState {
    float start = 0;        // game time at creation
    uint32_t lastUse = 0;   // picture cache frame
    std::map<std::string, HeldFrame> layers;  // the figure's layers by key
};
using PreviewStates = std::map<int64_t, PreviewState>;
inline int64_t itemPreviewKey(int32_t itemId) { return static_cast<int64_t>(itemId) + 1; }
inline int64_t psionicPreviewKey(int32_t psionic) { return ~static_cast<int64_t>(psionic); }
// Drops the states not used in this or the previous frame, then finds or makes the key's.
PreviewState& previewStateFor(PreviewStates& states, int64_t key, uint32_t frame, float now, bool& created);

}  // namespace kovrane
