/*
 * Carries chat both ways between the server and the screen. An incoming message is read whole,
 * then split by whether it has a speaker: without one it becomes a system line, notice or ticker
 * entry, with one it becomes a log line and perhaps a bubble. A typed line is parsed into a kind
 * that decides which request is sent, and plain chat uses the channel last picked with the HUD
 * button.
 */
#include "assets/Assets.h"
#include "core/Language.h"
#include "core/Game.h"
#include "hud/HudChatRects.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "social/ChatRules.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

// Chat with the server: the chat message into the history, bubbles, notices and ticker; a typed line
// into party chat, a whisper or a chat request; the HUD's channel button.
namespace kovrane {

namespace {
constexpr size_t bubblePruneAbove = 200;
constexpr float bubbleStaleSeconds = 30;
constexpr float systemNoticeSeconds = 4;
constexpr float whisperHintSeconds = 2.5f;
}  // namespace

void Game::onChat(PacketReader& r) {
    // Read the whole message first: one cut short adds nothing.
    const ChatNoticeFields f = readChatNotice(r);
    // This result, not f.name, decides below whether the message has a speaker, and it is also the
    // key of the bubble.
    const std::string name = namePartFor(f.name, language);
    assets.protectName(name);
    if (!f.sourceText.empty()) assets.protectName(f.sourceText);
    const std::string sender = chatSenderFor(f.channel, name, language);

    if (name.empty()) {
        const bool centred = f.channel == chatSystemCentre;
        // The switch is tested before the ticker, so with it off a ticker message is only logged;
        // centred messages pass regardless.
        if (!options.toggles[0] && !centred) {
            // Switched off: kept for the log and the system tab, never shown in the chat box.
            addChatLine(sender, f.text, 2, "");
            social.chatLog.back().time = -100;
        } else if (f.channel == chatSystemTicker) {
            addChatLine(sender, f.text, 1, "");
            queueTicker(f.text);
        } else {
            addChatLine(sender, f.text, 1, "");
            // back() is the line just added, so this must directly follow addChatLine().
            social.chatLog.back().channel = f.channel;
            if (!f.text.empty()) {
                if (centred)
                    setNoticeText(f.text, systemNoticeSeconds);
                else
                    setWorldOnlyNotice(f.text, systemNoticeSeconds);
            }
        }
        return;
    }

    addChatLine(sender, f.text, 0, f.sourceText);
    social.chatLog.back().channel = f.channel;
    if (f.channel > chatShout) return;  // whispers get no bubble
    auto& bubbles = social.chatBubbles;
    // Stale entries are removed only once the map has passed 200. At now = 100 a bubble from 65
    // goes and one from 75 stays, so the map can remain above 200 while many people talk.
    if (bubbles.size() > bubblePruneAbove)
        std::erase_if(bubbles, [&](const auto& entry) { return now - entry.second.saidAt > bubbleStaleSeconds; });
    ChatBubble& bubble = bubbles[name];
    bubble.text = f.text;
    bubble.saidAt = now;
    bubble.lines.clear();
    // There is one bubble per speaker and it is reused, so the old wrapping must be dropped or the
    // previous line's rows would remain with the new text.
    bubble.laidOut = false;
}

void Game::sendChatLine(const std::string& line) {
    // A line taken as a saved-place command ends here and is not sent as chat.
    if (line.empty() || onSavedPlaceCommand(line)) return;
    const TypedChat typed = parseTypedLine(line);
    std::vector<uint8_t> payload;
    switch (typed.kind) {
    case TypedChat::nothing: return;
    case TypedChat::party:
        // The byte precedes the text here, whereas both chat requests below start with the text.
        payload.push_back(7);
        packetPutString(payload, typed.text);
        send(makePacket(msg::PartyRequest, payload));
        return;
    case TypedChat::whisper:
        packetPutString(payload, typed.text);
        payload.push_back(chatWhisperReceived);
        packetPutString(payload, typed.receiver);
        send(makePacket(msg::ChatRequest, payload));
        return;
    case TypedChat::whisperHint: notify(pickLanguage(language, "귓속말: @이름 할 말", "密语: @名字 内容"), whisperHintSeconds); return;
    case TypedChat::chat:
        packetPutString(payload, typed.text);
        // The normal channel is sent as no byte at all, so the payload then ends after the text.
        if (social.chatChannel != chatNormal) payload.push_back(static_cast<uint8_t>(social.chatChannel));
        send(makePacket(msg::ChatRequest, payload));
        return;
    }
}

bool Game::cycleChatChannel(Point p) {
    // A miss returns before anything changes, so neither the tap time nor the channel is touched.
    if (!chatInUse() || !hitTapTarget(p, hud::chatButtonRect(), true)) return false;
    hud.lastChatTabTap = now;
    social.chatChannel = nextChatChannel(social.chatChannel, !social.party.empty(), social.guildId != 0);
    return true;
}

void Game::drawChatButton() {
    const Rect rect = hud::chatButtonRect();
    UiFadeScope fade(*this, rect);
    PressScope press(*this, rect, Circular);
    drawHudButton("hud_chat_btn", "", rect, chatChannelLabel(social.chatChannel, language), social.chatChannel != chatNormal,
                  14, false);
}

}  // namespace kovrane
