#pragma once
// The guild house window's places, texts and tap rules as plain functions, so the drawer, the tap handler and the
// tests share them. The list window sits at x 33; the house panel is anchored to the right edge.

#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

struct GuildHouse;
struct GuildHouseEntry;

inline constexpr int32_t houseRowsShown = 6;  // further houses are neither drawn nor tappable

Rect houseListRect();
Rect houseCloseRect();
Rect houseRowRect(int32_t i);
int32_t housePanelLeft(int32_t viewWidth);  // X = W - 536
Rect housePanelRect(int32_t viewWidth);
Rect houseConfirmBoxRect(int32_t viewWidth);
Rect houseConfirmRect(int32_t viewWidth);  // rent or renew, while confirming
Rect houseCancelRect(int32_t viewWidth);
Rect houseActionRect(int32_t viewWidth);   // the wide rent or renew button

// The texts of the window; chinese selects the Chinese of each pair.
std::string houseHeaderText(const GuildHouse& house, bool chinese);
std::string houseSizeLabel(int32_t size, bool chinese);
std::string houseStateText(const GuildHouseEntry& h, bool chinese);  // the row's right-hand state
std::string houseRowDetail(const GuildHouse& house, const GuildHouseEntry& h, int64_t secondsLeft, bool chinese);
std::string housePanelPriceLine(const GuildHouse& house, const GuildHouseEntry& h, bool chinese);
std::string houseActionLabel(const GuildHouse& house, bool renew, bool chinese);   // the wide button
std::string houseConfirmLabel(bool renew, bool chinese);                           // the confirm button
std::string houseConfirmPrice(const GuildHouseEntry& h, bool chinese);
std::string houseConfirmQuestion(const GuildHouse& house, bool renew, bool chinese);
// Why neither rent nor renew is offered: the first rule that applies, 1..5.
int32_t houseRefusal(const GuildHouse& house, const GuildHouseEntry& h);
std::string houseRefusalText(int32_t reason, bool chinese);
// The action buttons are gold while the funds cover the price.
bool houseAffordable(const GuildHouse& house, const GuildHouseEntry& h);

enum class HouseTap { none, close, row, confirm, cancel, ask };
struct HouseTapHit {
    HouseTap tap = HouseTap::none;
    int32_t row = -1;
};
HouseTapHit houseTapAt(const GuildHouse& house, int32_t viewWidth, Point p);

}  // namespace kovrane
