/*
 * Holds the guild window's layout, rank rules, entry limits and request payloads as functions of
 * their arguments, with no state kept between calls. The rects all shift with guildLeft, so a
 * caller must pass the same view width throughout to keep them aligned.
 */
#include "social/GuildRules.h"
#include "core/Language.h"

#include "net/Packet.h"
#include "ui/ValueWidgets.h"

#include <algorithm>

namespace kovrane {

// At width 1280 this is 72, which puts the window's left edge at 238.
int32_t guildLeft(int32_t viewWidth) { return (viewWidth - 1136) / 2; }

Rect guildWindowRect(int32_t w) { return {guildLeft(w) + 166, 43, 805, 554}; }
Rect guildMarkButtonRect(int32_t w) { return {guildLeft(w) + 416, 107, 108, 46}; }
Rect guildNoticeRect(int32_t w) { return {guildLeft(w) + 194, 335, 330, 168}; }
Rect guildCloseRect(int32_t w) { return {guildLeft(w) + 831, 57, 118, 50}; }
Rect guildNoticeEntryRect(int32_t w) { return {guildLeft(w) + 194, 335, 330, 54}; }
// Each place is 172 further right: a 158 wide button and a gap of 14.
Rect guildBottomButtonRect(int32_t w, int32_t place) { return {guildLeft(w) + 194 + 172 * place, 523, 158, 54}; }
Rect guildMemberRowRect(int32_t w, int32_t row) { return {guildLeft(w) + 548, 119 + 38 * row, 396, 34}; }
Rect guildPrevPageRect(int32_t w) { return {guildLeft(w) + 548, 465, 96, 38}; }
Rect guildNextPageRect(int32_t w) { return {guildLeft(w) + 848, 465, 96, 38}; }
Rect guildActionRect(int32_t w, int32_t place) { return {guildLeft(w) + 548 + 134 * place, 523, 126, 54}; }

int32_t guildPages(size_t members) {
    // Rounds up: 9 members give 1 page and 10 give 2. An empty list still counts as one page, so
    // page 0 is valid.
    return std::max<int32_t>(1, static_cast<int32_t>((members + guildRowsPerPage - 1) / guildRowsPerPage));
}

std::string guildRankName(int32_t rank, int32_t language) {
    static const char* const ko[3] = {"길드원", "부길드장", "길드장"};
    static const char* const zh[3] = {"团员", "副团长", "团长"};
    const int32_t i = std::clamp(rank, 0, 2);
    return pickLanguage(language, ko[i], zh[i]);
}

bool guildShowsNoticeButton(int32_t ownRank) { return ownRank >= 1; }
int32_t guildLeaveConfirm(int32_t ownRank) { return ownRank == 2 ? 2 : 1; }

std::vector<GuildAction> guildMemberActions(int32_t ownRank, const std::string& ownName, bool hasViceLeader,
                                            const GuildMember& member) {
    std::vector<GuildAction> out;
    // The viewer's name is not compared here, so a vice leader gets revoke on their own row too.
    if (member.rank == 1) {
        if (ownRank >= 1) out.push_back(GuildAction::revoke);
        return out;
    }
    if (member.rank != 0) return out;
    if (ownRank >= 1 && member.name != ownName) out.push_back(GuildAction::remove);
    // For a leader viewing another plain member, remove takes place 0 and appoint place 1; once
    // there is a vice leader, only remove is left.
    if (ownRank == 2 && !hasViceLeader) out.push_back(GuildAction::appoint);
    return out;
}

// The limit counts bytes: a Hangul syllable takes three in UTF-8, so 30 bytes hold ten. Any mode
// other than 1 gets the larger limit.
int32_t guildEntryLimit(int32_t mode) { return mode == 1 ? 30 : 120; }

// The same grouping as every other amount; wide enough for the purse as well as a cost.

std::vector<uint8_t> textRequestPayload(uint8_t sub, std::string_view text) {
    std::vector<uint8_t> p{sub};
    packetPutString(p, text);
    return p;
}
std::vector<uint8_t> guildBarePayload(uint8_t sub) { return {sub}; }
std::vector<uint8_t> guildInvitePayload(uint32_t playerId) {
    std::vector<uint8_t> p{2};
    packetPutU32(p, playerId);
    return p;
}
std::vector<uint8_t> guildMarkPayload(uint16_t mark) {
    std::vector<uint8_t> p{12};
    packetPutU16(p, mark);
    return p;
}

}  // namespace kovrane
