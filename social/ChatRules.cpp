/*
 * Reads a chat message's fields, builds and colours speaker names, interprets typed lines and
 * steps the channel button. The functions share no state, but chatSenderColour recognises a
 * channel only by the tag text chatSenderFor wrote, so the tags in both must stay the same.
 */
#include "social/ChatRules.h"
#include "core/Language.h"

#include "net/PacketReader.h"
#include "ui/Widgets.h"

#include <array>
#include <string_view>

namespace kovrane {

namespace {

// substr cuts at the end of the string, so a text shorter than the prefix just compares unequal
// and needs no length check.
bool chatStartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

ChatNoticeFields readChatNotice(PacketReader& r) {
    ChatNoticeFields f;
    f.senderId = r.readU32();
    f.name = r.readString();
    f.text = r.readString();
    // The channel is optional: a message that ends after its text keeps channel 0 and an empty
    // source text.
    if (r.remaining() == 0) return f;
    f.channel = r.readU8();
    // Fewer than 3 bytes after the channel carry no form (a form 1 needs at least its string length).
    if (r.remaining() >= 3 && r.readU8() == 1) f.sourceText = r.readString();
    return f;
}

std::string chatSenderFor(int32_t channel, const std::string& name, int32_t language) {
    const bool zh = language == 1;
    switch (channel) {
    case chatParty: return (zh ? "[队伍] " : "[버디] ") + name;
    case chatGuild: return (zh ? "[军团] " : "[길드] ") + name;
    case chatShout: return (zh ? "[呐喊] " : "[외침] ") + name;
    case chatWhisperReceived: return (zh ? "[密语] " : "[귓속말] ") + name;
    case chatWhisperSent: return (zh ? "[密语→" : "[귓속말→") + name + "]";
    default: return name;
    }
}

// A sender string keeps the tag it was built with, so the tags of both languages are tried without
// asking for the current one.
uint32_t chatSenderColour(const std::string& sender) {
    struct Tag {
        std::string_view korean, chinese;
        uint32_t colour;
    };
    static constexpr std::array<Tag, 4> tags{{
        {"[버디]", "[队伍]", textGreen},
        {"[길드]", "[军团]", packTextColor(255, 170, 70)},
        {"[외침]", "[呐喊]", packTextColor(120, 220, 255)},
        {"[귓속말", "[密语", packTextColor(255, 150, 220)},  // received and sent whispers alike
    }};
    if (sender.empty()) return textGold;
    for (const Tag& t : tags)
        if (chatStartsWith(sender, t.korean) || chatStartsWith(sender, t.chinese)) return t.colour;
    return textWhite;
}

// The Korean marks end in a space and the Chinese ones do not, so the body can be appended
// directly to either.
const char* chatTranslationMark(bool source, int32_t language) {
    if (language == 1) return source ? "[原文]" : "[译]";
    return source ? "[원문] " : "[번역] ";
}

const char* chatChannelLabel(int32_t channel, int32_t language) {
    // Both tables are indexed by ChatChannel value, which is not the order the button cycles in.
    static constexpr const char* korean[] = {"일반", "버디", "길드", "외침"};
    static constexpr const char* chinese[] = {"普通", "队伍", "军团", "呐喊"};
    const int32_t i = channel < 0 ? 0 : channel > 3 ? 3 : channel;
    return pickLanguage(language, korean[i], chinese[i]);
}

TypedChat parseTypedLine(const std::string& line) {
    TypedChat out;
    if (line.empty()) return out;
    // The space is part of each prefix, so "/party" alone is ordinary chat, while "/party " with
    // no text after it gives nothing.
    for (std::string_view prefix : {"/버디 ", "/파티 ", "/party ", "/组队 "}) {
        if (!chatStartsWith(line, prefix)) continue;
        out.text = line.substr(prefix.size());
        if (!out.text.empty()) out.kind = TypedChat::party;
        return out;
    }
    // "@Kim hi" gives receiver "Kim" and text "hi". "@Kim" has no text and "@ hi" no receiver, so
    // both become whisperHint.
    if (line[0] == '@') {
        const size_t space = line.find(' ', 1);
        out.receiver = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        if (space != std::string::npos) out.text = line.substr(space + 1);
        out.kind = out.receiver.empty() || out.text.empty() ? TypedChat::whisperHint : TypedChat::whisper;
        return out;
    }
    out.kind = TypedChat::chat;
    out.text = line;
    return out;
}

// From shout, a player in a guild but not in a party skips party and gets guild. A current channel
// outside the cycle counts as normal, so the next is shout. Normal and shout are always allowed,
// so the loop finds a channel within its four steps.
int32_t nextChatChannel(int32_t current, bool inParty, bool inGuild) {
    static constexpr int32_t cycle[] = {chatNormal, chatShout, chatParty, chatGuild};
    int32_t place = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (cycle[i] == current) place = i;
    int32_t channel = chatNormal;
    for (int32_t step = 0; step < 4; ++step) {
        place = (place + 1) % 4;
        channel = cycle[place];
        if ((channel != chatParty || inParty) && (channel != chatGuild || inGuild)) break;
    }
    return channel;
}

}  // namespace kovrane
