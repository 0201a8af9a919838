#pragma once
// Social: the chat list and input, party and guild menus, invitations, the posts board and support chat.

#include "core/Notices.h"
#include "social/ChatBubble.h"
#include "social/SocialWindows.h"
#include "ui/TextField.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace kovrane {

struct SocialState {
    std::deque<ChatLine> chatLog;  // the least the chat needs
    TextField chatInput;
    bool chatInputActive = false;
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
};

}  // namespace kovrane
