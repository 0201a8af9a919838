#include "core/FreshRecord.h"
#include "social/SocialState.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to SocialState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<SocialState>() == 57, "SocialState changed: decide what the new field is, then recount");

void keepAcrossCharacters(SocialState& old, SocialState& fresh, bool resumed) {
    // The history survives leaving the world and choosing another character; its window opens again when asked.
    fresh.chatLog = std::move(old.chatLog);
    fresh.nextChatSerial = old.nextChatSerial;
    fresh.chatLogScroll = old.chatLogScroll;
    fresh.chatLogTab = old.chatLogTab;
    // The chat row's place and byte limit are set up once a run; its line is the character's.
    fresh.chatInput = std::move(old.chatInput);
    if (resumed) {
        fresh.chatInputActive = old.chatInputActive;
    } else {
        // Its mark goes too: the keys' owner then ends the entry it held.
        fresh.chatInput.text.clear();
        fresh.chatInput.focused = KeysMark{};
    }
    fresh.invite = std::move(old.invite);
    fresh.inviteCodeField = std::move(old.inviteCodeField);
    fresh.supportChat = std::move(old.supportChat);
    fresh.supportEntry = std::move(old.supportEntry);
    fresh.supportInput = std::move(old.supportInput);
    fresh.board = std::move(old.board);
    fresh.boardTitleField = std::move(old.boardTitleField);
    fresh.boardBodyField = std::move(old.boardBodyField);
    fresh.boardAwaitingList = old.boardAwaitingList;
    fresh.guildMarks = std::move(old.guildMarks);
}

}  // namespace kovrane
