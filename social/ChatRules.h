#pragma once
// The chat's plain rules: the chat message's fields, speaker names and channel tags, line colours,
// what a typed line becomes, and the channel button's cycle. No window needed.

#include <cstdint>
#include <string>

namespace kovrane {

struct ChatLine;
struct PacketReader;

enum ChatChannel : int32_t {
    chatNormal = 0,
    chatParty = 1,
    chatGuild = 2,
    chatShout = 3,
    chatWhisperReceived = 4,
    chatWhisperSent = 5,
    chatSystemCentre = 6,
    chatSystemTicker = 7,
};

// One ChatNotice as read off the wire; the reader throws on a message too short for its fields.
struct ChatNoticeFields {
    uint32_t senderId = 0;
    std::string name;  // "Korean|Chinese", or one name for both
    std::string text;
    int32_t channel = 0;
    std::string sourceText;  // the author's words of a translated line
};
ChatNoticeFields readChatNotice(PacketReader& r);

// The channel tag followed by the name ("[队伍] Kim", "[密语→Kim]"); the bare name for 0 and above 5.
std::string chatSenderFor(int32_t channel, const std::string& name, int32_t language);
// Packed red-lowest colour of every row of a line with this sender; both languages' tags count.
uint32_t chatSenderColour(const std::string& sender);
// The mark before a translated line's body: the translation's, or with source the original's.
const char* chatTranslationMark(bool source, int32_t language);
// The channel button's label, the channel clamped to 0..3.
const char* chatChannelLabel(int32_t channel, int32_t language);

// What a typed line becomes.
struct TypedChat {
    enum Kind { nothing, party, whisper, whisperHint, chat } kind = nothing;
    std::string text;      // party text, whisper text or the whole chat line
    std::string receiver;  // of a whisper
};
TypedChat parseTypedLine(const std::string& line);

// The channel after one press of the channel button: the cycle 0, 3, 1, 2, skipping what cannot be used.
int32_t nextChatChannel(int32_t current, bool inParty, bool inGuild);

}  // namespace kovrane
