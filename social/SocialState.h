#pragma once
// Social: the chat list and input, party and guild menus, invitations, the posts board and support chat.

#include "core/Notices.h"
#include "social/ChatBubble.h"
#include "social/ChatLogTap.h"
#include "social/GuildHouse.h"
#include "social/FriendInvite.h"
#include "social/GuildMarks.h"
#include "social/GuildMember.h"
#include "social/PostsBoard.h"
#include "social/SupportChat.h"
#include "ui/Rect.h"
#include "ui/TextField.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// A character's guild label (Game::guildTags), from the guild tags message.
struct GuildTag {
    uint32_t guildId = 0;  // 0: no guild
    std::string guildName;
    int32_t rank = 0;        // 2 = leader
    bool highlight = false;  // the name is drawn green (never the own character)
    int32_t mark = 0;        // 0 = none
};

// One member of the own party (Game::party), in the party list message's order of fields.
struct PartyMember {
    uint32_t id = 0;
    std::string name{};
    int32_t level = 0;
    int32_t extra = 0;  // kept, never shown
    uint32_t hp = 0;
    uint32_t maxHp = 0;
    uint32_t mapId = 0;
    bool leader = false;
};

struct SocialState {
    std::deque<ChatLine> chatLog;  // oldest first, at most 300 lines
    uint64_t nextChatSerial = 1;   // of the next line added
    int32_t chatLogScroll = 0;     // the chat log's offset from its newest row; 0 follows new lines
    int32_t chatLogTab = 0;        // the chat log's tab: the HUD chat's line filter numbers, 0..5
    std::vector<ChatLogTap> chatLogTaps;  // the chat log's line boxes of the last frame
    TextField chatInput;
    KeysMark chatInputActive;  // the chat line is open: it has the keys (ui/TextEntries.h)
    int32_t chatChannel = 0;  // of the next typed line: 0 normal, 1 party, 2 guild, 3 shout
    bool chatLogOpen = false;
    int32_t invitationKind = 0;  // 1 party, 2 guild
    uint32_t inviterId = 0;
    bool guildWindowOpen = false;
    uint32_t guildCreateOpen = 0;  // non-zero: the guild creation dialog is shown
    int32_t markPickerMode = 0;
    uint32_t playerMenuTarget = 0;
    // Last frame's player menu and entry rects (at most four): the taps test them, a held entry keeps them.
    Rect playerMenuRect{};
    std::array<Rect, 4> playerMenuButtons{};
    int32_t playerMenuButtonCount = 0;
    int32_t memberMenuIndex = -1;
    int32_t guildEntryMode = 0;
    TextField guildNameField;  // the guild text entry: the new guild's name (mode 1) or the notice (mode 2)
    // The guild window (social/GuildWindow.cpp)
    int32_t guildSelected = -1;  // index into guildMembers
    int32_t guildPage = 0;       // of the member list
    int32_t guildConfirm = 0;    // waits for a second tap: 1 leave, 2 dissolve, 3 remove the selected member
    // The own guild as the guild data message gives it; guildMark 0 is none
    int32_t guildRank = 0;
    int32_t guildCapacity = 50;
    std::string guildName, guildLeader, guildViceLeader, guildNotice;
    std::vector<GuildMember> guildMembers;
    int32_t guildMark = 0;
    // The creation offer and the mark chosen for it; the mark picker
    int32_t guildCreateLevel = 0;
    uint32_t guildCreateCost = 0;
    int32_t guildCreateGrade = 0;
    int32_t guildCreateMark = 0;  // chosen in the creation dialog; sent once the guild exists
    int32_t markPickerPage = 0;
    int32_t markPickerChoice = 0;
    FriendInvite invite;
    TextField inviteCodeField;  // the friend's code being typed; its own entry handler keeps it to 12 bytes
    SupportChat supportChat;
    SupportEntry supportEntry;
    TextField supportInput;
    PostsBoard board;
    TextField boardTitleField = boardEntry(boardTitleLimit);
    TextField boardBodyField = boardEntry(boardBodyLimit);
    bool boardAwaitingList = false;  // a post was submitted or deleted; the next page answers it
    GuildHouse guildHouse;
    std::map<std::string, ChatBubble> chatBubbles;  // by speaker name; filled by the chat handling
    // Guild labels by entity id and the own guild; filled by the guild messages when they are built.
    std::map<int32_t, GuildTag> guildTags;
    uint32_t guildId = 0;  // the own guild; 0 = none
    GuildMarkSheet guildMarks;
    std::vector<PartyMember> party;  // empty when not in a party
    // The pending invitation (kind 0: none) and the own guild, from the party and guild messages.
    std::string inviterName;
    std::string invitationGuild;
    float invitationSeconds = 0;
    int32_t partySelectedId = 0;     // the member last chosen in the party panel: an ally target of psionics
};

// A first entry (another character, or the same one after a reconnect): the record starts fresh but for what this
// moves over: the chat history with its log's tab and scroll, the account's friend invitation, support chat and
// posts board, and the guild mark sheet. A line being typed is the character's: it stays only when the entry brings
// back the same character after the link was lost (resumed), so a line is never sent as another character.
void keepAcrossCharacters(SocialState& old, SocialState& fresh, bool resumed);

}  // namespace kovrane
