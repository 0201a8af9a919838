// The game menu's switches on the server side: whispers, trade requests, chat translation and the chat
// language, told with ChatRequest codes 11..16 and TradeRequest 22. A refused whisper or trade request is kept
// from the player; the log says so.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/PacketReader.h"

namespace fakegame {
namespace {

constexpr uint32_t rowanId = 1001;

void chatSetting(FakeSettings& st, uint8_t code) {
    switch (code) {
    case 11: st.whispersRefused = false; break;
    case 12: st.whispersRefused = true; break;
    case 13: st.chatLanguage = 0; break;
    case 14: st.chatLanguage = 1; break;
    case 15: st.translateOff = false; break;
    case 16: st.translateOff = true; break;
    default: logLine("event option unknown " + std::to_string(code)); return;
    }
    logLine("event option " + std::to_string(code));
}

}  // namespace

bool answerOptionRequest(Peer& peer, Session& s, uint8_t opcode, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>& out) {
    FakeSettings& st = s.world.settings;
    kovrane::PacketReader r(payload.data(), payload.size());
    if (opcode == kovrane::msg::TradeRequest) {
        if (payload.empty() || payload[0] != 22) return false;
        r.readU8();
        st.tradeRefused = r.readU8() != 0;
        logLine(std::string("event option trade refuse ") + (st.tradeRefused ? "1" : "0"));
        return true;
    }
    if (opcode != kovrane::msg::ChatRequest || !s.world.entered) return false;
    const std::string text = r.readString();
    if (text.empty()) {
        if (r.remaining() == 0) return false;
        chatSetting(st, r.readU8());
        return true;
    }
    if (text == "/whisperme") {
        if (st.whispersRefused) {
            logLine("event whisper refused Rowan");
            return true;
        }
        peer.seal(kovrane::msg::ChatNotice, chatNotice(rowanId, "Rowan", "귓속말 잘 들려요?", 5), out);
        logLine("event whisper Rowan");
        return true;
    }
    if (text == "/traderq" && st.tradeRefused) {
        logLine("event trade request refused Rowan");
        return true;
    }
    return false;
}

}  // namespace fakegame
