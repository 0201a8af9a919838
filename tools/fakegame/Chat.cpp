// The chat of the fake world: a few lines at the entry (a player's, a system line and an
// announcement for the ticker), and every ChatRequest said back by the own character on its channel (a whisper
// comes back on channel 5 with the receiver's name, see Social.cpp).

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

namespace fakegame {
namespace {

constexpr uint32_t chatFriendId = 1001;  // the other player of the world scenario

}  // namespace

void enterChat(Peer& peer, Session&, std::vector<uint8_t>& out) {
    peer.seal(kovrane::msg::ChatNotice, chatNotice(chatFriendId, "Rowan", "안녕하세요! 같이 사냥해요", 0), out);
    peer.seal(kovrane::msg::ChatNotice, chatNotice(0, "", "서버에 오신 것을 환영해요", 1), out);
    peer.seal(kovrane::msg::ChatNotice, chatNotice(0, "", "오늘 저녁 8시에 요새 전쟁이 열려요", 7), out);
}

bool answerChatRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                       std::vector<uint8_t>& out) {
    if (opcode != kovrane::msg::ChatRequest || !s.world.entered) return false;
    kovrane::PacketReader r(payload.data(), payload.size());
    const std::string text = r.readString();
    const uint8_t channel = r.remaining() > 0 ? r.readU8() : 0;
    const std::string receiver = channel == 4 && r.remaining() > 0 ? r.readString() : "";
    if (text.empty()) return true;  // a setting, not a line
    if (channel == 17) {  // a translation report: kept by the server, never said back
        logLine("event chat report " + std::to_string(text.size()));
        return true;
    }
    if (text == "/bank") return openBankFromChat(peer, s, out);
    if (answerTravelChat(peer, s, text, out)) return true;  // death, map travel switches
    if (answerPlacesChat(peer, s, text, out)) return true;  // rankings switch
    if (answerDailyChat(peer, s, text, out)) return true;  // a new daily day
    if (answerClockChat(text)) return true;                 // the server's clock moved on
    if (answerShopWord(peer, s, text, out)) return true;
    if (answerUpgradeChat(peer, s, text, out)) return true;
    if (answerGachaChat(peer, s, text, out) || answerRuneChat(peer, s, text, out) || answerGearChat(peer, s, text, out))
        return true;
    if (answerTradeChat(peer, s, text, out)) return true;
    if (answerCommunityChat(peer, s, text, out)) return true;  // board, guild house, invitation, support
    if (answerSocialChat(peer, s, text, channel, receiver, out)) return true;
    peer.seal(kovrane::msg::ChatNotice, chatNotice(ownId, s.world.entities.at(ownId).name, text, channel), out);
    logLine("event chat " + std::to_string(channel) + " " + std::to_string(text.size()));
    return true;
}

}  // namespace fakegame
