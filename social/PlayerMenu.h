#pragma once
// The player menu and the party member menu as plain data: which entries they offer for the current party
// and guild facts, where the player menu stands beside its character and where the member menu stands
// beside its party row. Game draws them and takes their taps (social/PlayerMenu.cpp, social/MemberMenu.cpp).

#include "ui/Rect.h"
#include "core/Language.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct SocialState;
struct PartyMember;

// One line of a menu: the action and its two labels; built afresh each frame and at each tap.
struct MenuEntry {
    int32_t action = 0;
    const char* korean = "";
    const char* chinese = "";
    const char* label(int32_t language) const { return pickLanguage(language, korean, chinese); }
};

inline constexpr int32_t playerMenuMaxEntries = 4;

// The own character leads the party: its row (by name) carries the leader flag.
bool ownLeadsParty(const std::vector<PartyMember>& party, const std::string& ownName);

// Party invite, trade, guild invite and equipment view, each only while its condition holds.
std::vector<MenuEntry> playerMenuEntries(const SocialState& s, const std::string& ownName, uint32_t target,
                                         bool equipViewAllowed);
// Remove and hand over for the leader, then leave and close.
std::vector<MenuEntry> memberMenuEntries(bool ownLeads);

// The player menu's size: the title's width and whether the character shows a guild row.
int32_t playerMenuWidth(int32_t titleWidth);
int32_t playerMenuTop(bool hasGuild);
int32_t playerMenuHeight(bool hasGuild, int32_t entries);

// What the placement reads: the character's view point, its lift and the gap (already divided by the
// view scale), the menu's size and the view's metrics.
struct PlayerMenuPlace {
    int32_t sx = 0, sy = 0;
    int32_t lift = 0, gap = 0;
    int32_t w = 0, h = 0;
    int32_t viewW = 0, viewH = 0, safeLeft = 0, safeRight = 0;
};
// The menu's top-left corner: right of the character, or left of it when it would reach the right edge,
// then kept 8 inside the safe area and the view.
Point playerMenuCorner(const PlayerMenuPlace& p);
// Entry i of a menu at that rect.
Rect playerMenuEntryRect(Rect menu, bool hasGuild, int32_t i);

// The member's display row among the other members: its place in the plate's list, else the list's length.
int32_t memberMenuRow(const std::vector<PartyMember>& party, const std::string& ownName, int32_t index);
// The member menu's rect in view pixels for a party row and entry count (reads the HUD's row layout).
Rect memberMenuRect(int32_t row, int32_t entries);
Rect memberMenuEntryRect(Rect menu, int32_t j);

// PartyRequest payloads of the menus: [1, u32 player] invite, [4] leave.
std::vector<uint8_t> partyInvitePayload(uint32_t playerId);
std::vector<uint8_t> partyLeavePayload();

}  // namespace kovrane
