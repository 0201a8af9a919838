#pragma once
// The guild window's plain parts: its rects for a view width, the rank rules of its buttons,
// the text entry's byte limits and the GuildRequest payloads.

#include "social/GuildMember.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane {

// Left edge of the 1136-wide design area centred in a view of that width (negative below 1136).
int32_t guildLeft(int32_t viewWidth);

Rect guildWindowRect(int32_t viewWidth);
Rect guildMarkButtonRect(int32_t viewWidth);
Rect guildNoticeRect(int32_t viewWidth);
Rect guildCloseRect(int32_t viewWidth);
Rect guildNoticeEntryRect(int32_t viewWidth);
// Bottom buttons: place 0 is the notice button's, place 1 the next one.
Rect guildBottomButtonRect(int32_t viewWidth, int32_t place);
Rect guildMemberRowRect(int32_t viewWidth, int32_t row);
Rect guildPrevPageRect(int32_t viewWidth);
Rect guildNextPageRect(int32_t viewWidth);
// The s-th shown action on the selected member.
Rect guildActionRect(int32_t viewWidth, int32_t place);

inline constexpr int32_t guildRowsPerPage = 9;
int32_t guildPages(size_t members);

std::string guildRankName(int32_t rank, int32_t language);  // rank clamped to 0..2

// What the own rank offers at the bottom of the window.
bool guildShowsNoticeButton(int32_t ownRank);
// The confirmation the leave-or-dissolve button waits for: 2 dissolve for the leader, else 1 leave.
int32_t guildLeaveConfirm(int32_t ownRank);

enum class GuildAction { remove, appoint, revoke };
// Actions on a selected member, in their places; revoke shows alone.
std::vector<GuildAction> guildMemberActions(int32_t ownRank, const std::string& ownName, bool hasViceLeader,
                                            const GuildMember& member);

// Bytes the text entry holds: mode 1 the new guild's name, 2 the notice.
int32_t guildEntryLimit(int32_t mode);

// GuildRequest payloads (sub-command first).
std::vector<uint8_t> textRequestPayload(uint8_t sub, std::string_view text);
std::vector<uint8_t> guildBarePayload(uint8_t sub);
std::vector<uint8_t> guildInvitePayload(uint32_t playerId);
std::vector<uint8_t> guildMarkPayload(uint16_t mark);

}  // namespace kovrane
