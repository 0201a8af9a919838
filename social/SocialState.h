#pragma once
// Social: the chat list and input, party and guild menus, invitations, the posts board and support chat.

#include "core/Notices.h"
#include "social/ChatBubble.h"
#include "social/GuildMarks.h"
#include "social/SocialWindows.h"
#include "ui/TextField.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// A character's guild label (Game::guildTags), from the guild tags message.
struct GuildTag {
    int32_t guildId = 0;
    std::string guildName;
    int32_t grade = 0;
    uint8_t flag = 0;  // the name is drawn green
    int32_t mark = 0;
};

// One member of the own party (Game::party), entity id first; the party list message fills it when it is built.
struct PartyMember {
    uint32_t id = 0;
};

struct SocialState {
    std::deque<ChatLine> chatLog;  // the least the chat needs
    TextField chatInput;
    bool chatInputActive = false;
    int32_t chatChannel = 0;  // of the next typed line: 0 normal, 1 party, 2 guild, 3 shout
    bool chatLogOpen = false;
    int32_t invitationKind = 0;  // 1 party, 2 guild
    uint32_t invitationFrom = 0;
    bool guildWindowOpen = false;
    bool guildFormOpen = false;
    int32_t guildMarkPicker = 0;
    uint32_t playerMenuTarget = 0;
    int32_t partyMemberMenu = -1;
    int32_t guildEntryMode = 0;
    int32_t guildView = 0;
    TextField guildNameField;
    InviteState invite;
    SupportState supportChat;
    BoardState board;
    bool guildHouseOpen = false;
    std::map<std::string, ChatBubble> chatBubbles;  // by speaker name; filled by the chat handling
    // Guild labels by entity id and the own guild; filled by the guild messages when they are built.
    std::map<int32_t, GuildTag> guildTags;
    int32_t ownGuildId = 0;
    GuildMarkSheet guildMarks;
    std::vector<PartyMember> party;  // empty when not in a party
    int32_t partySelectedId = 0;     // the member last chosen in the party panel: an ally target of psionics
};

}  // namespace kovrane
