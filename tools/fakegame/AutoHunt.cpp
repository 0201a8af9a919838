// The fake game server's answer to AutoHuntRequest: consent, refusal or silence, as the test asks.

#include "FakeGame.h"

#include "net/Messages.h"
#include "net/Packet.h"

namespace fakegame {

// False means another opcode or a world not yet entered, with nothing sent or logged; a silent
// answer still returns true.
bool answerAutoHuntRequest(Peer& peer, Session& s, const Options& o, uint8_t opcode,
                           const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    if (opcode != kovrane::msg::AutoHuntRequest || !s.world.entered) return false;
    // An empty payload counts as off.
    const bool on = !payload.empty() && payload[0] != 0;
    std::string outcome = "unanswered";
    int kind = -1;
    if (o.autoHunt != AutoHuntAnswer::silent) {
        // Switching off gives 0 even when the option is to refuse; only switching on tells consent
        // (1) from refusal (2).
        kind = !on ? 0 : o.autoHunt == AutoHuntAnswer::consent ? 1 : 2;
        outcome = !on ? "confirmed" : kind == 1 ? "consented" : "refused";
    }
    // Under silent, kind is still -1, so no notice goes out, yet the request is logged.
    if (kind >= 0) {
        std::vector<uint8_t> p;
        kovrane::packetPutU16(p, 31);
        kovrane::packetPutU32(p, static_cast<uint32_t>(kind));
        peer.seal(kovrane::msg::EventNotice, p, out);
    }
    logLine(std::string("event autohunt ") + (on ? "on " : "off ") + outcome);
    logVitals(s.world);
    return true;
}

}  // namespace fakegame
