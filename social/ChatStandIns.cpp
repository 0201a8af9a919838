#include "assets/Assets.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "ui/Widgets.h"

// Least stand-ins of the chat services the HUD chat uses (the chat message, sending a typed line,
// a line's display rows and colour, the channel button) until the social chat is built.
namespace kovrane {

// A line from the server joins the history; a system line of channel 7 also goes on the ticker.
void Game::onChat(PacketReader& r) {
    r.readU32();
    std::string name = r.readString();
    std::string text = r.readString();
    const int32_t channel = r.remaining() > 0 ? r.readU8() : 0;
    if (const size_t bar = name.find('|'); bar != std::string::npos)
        name = language == 1 ? name.substr(bar + 1) : name.substr(0, bar);
    ChatLine line;
    line.sender = name;
    line.text = text;
    line.kind = name.empty() ? 1 : 0;
    line.time = now;
    line.channel = name.empty() && channel == 7 ? 0 : channel;
    social.chatLog.push_back(std::move(line));
    while (social.chatLog.size() > 300) social.chatLog.pop_front();
    if (name.empty() && channel == 7) queueTicker(text);
}

// The plain chat form only: the line, and the channel when it is not the normal one.
void Game::sendChatLine(const std::string& line) {
    if (line.empty()) return;
    std::vector<uint8_t> payload;
    packetPutString(payload, line);
    if (social.chatChannel != 0) payload.push_back(static_cast<uint8_t>(social.chatChannel));
    send(makePacket(msg::ChatRequest, payload));
}

// "sender: text" wrapped to the width, kept on the line until the width, size or language changes.
const std::vector<std::string>& Game::chatLineRows(const ChatLine& line, int32_t width, int32_t size) {
    const int32_t widthKey = width * 100 + size, lookKey = language + (assets.traditionalOn ? 10 : 0);
    if (line.rowsWidthKey == widthKey && line.rowsLookKey == lookKey) return line.rows;
    const std::string whole = line.sender.empty() ? line.text : line.sender + ": " + line.text;
    {
        RawTextScope raw(assets.traditionalState);
        line.rows = wrapText(assets, whole, width, size);
    }
    if (line.rows.empty()) line.rows.emplace_back();
    line.rowsWidthKey = widthKey;
    line.rowsLookKey = lookKey;
    return line.rows;
}

// System lines gold, players' lines white.
uint32_t Game::chatLineColor(const ChatLine& line) const { return line.sender.empty() ? textGold : textWhite; }

void Game::drawChatButton() {}  // the channel button comes with the social chat

}  // namespace kovrane
