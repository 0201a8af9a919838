#pragma once
// Free parts of the item slot widgets (the slots themselves are Game members):
// the durability bar over a slot and the name cut the slots show while an
// item's picture is not made yet.

#include "ui/Rect.h"

#include <cstddef>
#include <string>

struct SDL_Renderer;

namespace kovrane {

struct UiKit;
struct ItemInfo;
struct ItemRecord;

// The grade frame and, for items that wear, the durability bar along the slot's bottom.
// Draws with the kit and renderer it is given; nothing for an empty record or unknown item.
void drawDurabilityBar(UiKit& kit, SDL_Renderer* renderer, Rect rect, const ItemInfo* info,
                       const ItemRecord& record);

// The first count characters of a UTF-8 text, never splitting one.
std::string utf8FirstChars(const std::string& text, size_t count);

}  // namespace kovrane
