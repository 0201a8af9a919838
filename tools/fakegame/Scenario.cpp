// The login and character scenario of the fake game server.

#include "FakeGame.h"

#include "net/Characters.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <cstdlib>

namespace fakegame {
namespace {

using kovrane::packetPutString;
using kovrane::packetPutU16;
using kovrane::packetPutU32;

// The reply with every optional block, so the client reads the whole record.
std::vector<uint8_t> loginReply(uint8_t result, const std::vector<FakeCharacter>& list) {
    // The blocks are packed with no lengths or tags between them, so the reader must walk them in
    // this same order: identities, then looks with life and abilities, then four 16-bit values
    // each, then one flag byte each. The count byte tells it how often to repeat each block. An
    // empty list gives just two bytes, the result and 0.
    std::vector<uint8_t> p{result, static_cast<uint8_t>(list.size())};
    for (const FakeCharacter& c : list) {
        packetPutString(p, c.name);
        p.push_back(c.cls);
        packetPutU16(p, static_cast<uint16_t>(c.level));
        packetPutU32(p, c.appearance);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const FakeCharacter& c = list[i];
        p.insert(p.end(), c.looks, c.looks + 6);
        // Life and abilities are derived from the list index so that characters can be told apart:
        // index 0 gets life 500 and abilities 5 to 9, index 1 gets 501 and 6 to 10.
        packetPutU32(p, 500 + static_cast<uint32_t>(i));           // life
        for (int k = 0; k < 5; ++k) packetPutU16(p, static_cast<uint16_t>(5 + k + i));  // abilities
    }
    // Eight bytes per character: the value 1 followed by three times 0xFFFF.
    for (size_t i = 0; i < list.size(); ++i)
        for (int k = 0; k < 4; ++k) packetPutU16(p, static_cast<uint16_t>(k == 0 ? 1 : 0xFFFF));
    for (const FakeCharacter& c : list) p.push_back(c.underInspection ? 1 : 0);
    return p;
}

std::vector<uint8_t> versionNotice(int state) {
    std::vector<uint8_t> p{static_cast<uint8_t>(state)};
    packetPutU32(p, 40);
    packetPutU32(p, 50);
    packetPutString(p, "새 버전이 나왔어요");
    packetPutString(p, "store\nnote");  // a line break the client must not log raw
    return p;
}

// Exact, case-sensitive match, shared by the duplicate check on creation and the known/unknown log
// on entry.
bool hasName(const std::vector<FakeCharacter>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const FakeCharacter& c) { return c.name == name; });
}

}  // namespace

// Splits a comma-separated list of name[:class[:level]][!]. For "abc:2:30!,def" the first item
// loses its "!" and is marked as under inspection, then yields name abc, class 2 and level 30; def
// keeps the defaults for class and level.
std::vector<FakeCharacter> parseCharacters(const std::string& text) {
    std::vector<FakeCharacter> out;
    size_t start = 0;
    // The last item sets end to text.size(), so start becomes size + 1 and the loop ends. Empty
    // text takes one pass, is skipped as an empty item and gives an empty list.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        // Must advance before the empty-item check, or the continue below would repeat the same
        // position forever.
        start = end + 1;
        if (item.empty()) continue;
        FakeCharacter c;
        // The mark is taken off before the split at the colons; otherwise it would stay in the
        // name of an item that has no colon.
        if (item.back() == '!') {
            c.underInspection = true;
            item.pop_back();
        }
        size_t colon = item.find(':');
        // Without a colon the position is npos, and substr then takes the whole item as the name.
        c.name = item.substr(0, colon);
        if (colon != std::string::npos) {
            std::string rest = item.substr(colon + 1);
            // atoi stops at the next colon, so "2:30" gives 2. Text that isn't a number gives 0.
            c.cls = static_cast<uint8_t>(std::atoi(rest.c_str()));
            size_t second = rest.find(':');
            if (second != std::string::npos) c.level = static_cast<int16_t>(std::atoi(rest.c_str() + second + 1));
        }
        // out.size() is still this character's index, as the push comes later: the first gets
        // 17764367, the second 17764368. The looks below alternate 0,1,0,1,0,1 for even indexes
        // and 1,0,1,0,1,0 for odd ones.
        c.appearance = 17764367u + out.size();
        for (int k = 0; k < 6; ++k) c.looks[k] = static_cast<uint8_t>((out.size() + k) % 2);
        out.push_back(c);
    }
    return out;
}

void answerRequest(Peer& peer, Session& session, const Options& o, uint8_t opcode, const std::vector<uint8_t>& payload,
                   std::vector<uint8_t>& out) {
    if (o.loginResult == loginNone) return;  // no scenario: requests are only logged
    namespace msg = kovrane::msg;
    kovrane::PacketReader r(payload.data(), payload.size());
    try {
        switch (opcode) {
        case msg::LoginRequest: {
            std::string account = r.readString();
            // The password is never logged apart from the request line.
            std::string password = r.readString();
            logLine("event login " + account);
            // Busy replaces the whole answer: neither the version notice nor the login reply
            // follows.
            if (o.busyAfterLogin) {
                peer.seal(msg::ServerBusyNotice, {}, out);
                break;
            }
            // A negative state means no notice. Otherwise it goes out ahead of the login reply.
            if (o.versionState >= 0) peer.seal(msg::VersionNotice, versionNotice(o.versionState), out);
            int result = o.loginResult;
            bool refused = false;
            // loginByAccount is a mode, not a result to send, so it is replaced by 0 or 1 here.
            // Any other configured value is sent as it is, with refused left false and the
            // session's characters attached.
            if (result == loginByAccount) {
                refused = account != testAccount || password != testPassword;
                result = refused ? 0 : 1;  // 0: a wrong password
            }
            static const std::vector<FakeCharacter> none;
            peer.seal(msg::LoginReply, loginReply(static_cast<uint8_t>(result), refused ? none : session.characters),
                      out);
            break;
        }
        case msg::RollAbilitiesRequest: {
            // The class shows up in the first ability: class 2 is answered with 12, 11, 12, 13,
            // 14.
            session.rolledClass = r.readU8();
            peer.seal(msg::AbilityRollReply,
                      {static_cast<uint8_t>(10 + session.rolledClass), 11, 12, 13, 14}, out);
            break;
        }
        case msg::CreateCharacterRequest: {
            FakeCharacter c;
            // All fields are read before any check, so a short payload throws before the character
            // list can change.
            c.name = r.readString();
            c.cls = r.readU8();
            for (uint8_t& v : c.looks) v = r.readU8();
            c.appearance = 17764367u;
            uint8_t result = 1;
            // The first matching rule wins: a configured result skips the checks, and a taken name
            // on a full list gives 2, not 3.
            if (o.createResult >= 0) result = static_cast<uint8_t>(o.createResult);
            else if (!kovrane::isValidCharacterName(c.name)) result = 4;  // the client's own name rule
            else if (hasName(session.characters, c.name)) result = 2;
            else if (session.characters.size() >= 3) result = 3;
            // Only result 1 adds the character. The reply carries the list as it stands
            // afterwards, so a refusal sends it unchanged.
            if (result == 1) session.characters.push_back(c);
            logLine("event create " + std::to_string(result));
            peer.seal(msg::LoginReply, loginReply(result, session.characters), out);
            break;
        }
        case msg::DeleteCharacterRequest: {
            std::string name = r.readString();
            // A name that isn't on the list removes nothing, and the reply is still result 1 with
            // the current list.
            std::erase_if(session.characters, [&](const FakeCharacter& c) { return c.name == name; });
            peer.seal(msg::LoginReply, loginReply(1, session.characters), out);
            break;
        }
        case msg::EnterGameRequest: {
            std::string name = r.readString();
            logLine(std::string("event enter ") + (hasName(session.characters, name) ? "known" : "unknown"));
            if (o.world) {
                enterWorld(peer, session, o, name, out);
                enterPlaces(peer, session, out);  // gate stones ride in the supplies' bag
                enterSupplies(peer, session, out);
                enterPsionics(peer, session, out);
                enterChat(peer, session, out);
                enterBoosts(peer, session, out);
                if (o.inventory) enterInventory(peer, session, o, out);  // inventory scenario
                enterBagTools(peer, session, o, out);  // bag tools
                enterStatus(peer, session, out);  // status window
                enterEquipView(peer, session, out);
                enterTrade(peer, session, out);
                enterQuests(peer, session, out);
                break;
            }
            // Without the world option, entry is answered by this one notice of six 32-bit values:
            // 1000, 1 and four zeros.
            std::vector<uint8_t> p;
            packetPutU32(p, 1000);
            packetPutU32(p, 1);
            for (int k = 0; k < 4; ++k) packetPutU32(p, 0);
            peer.seal(msg::EnterWorldNotice, p, out);
            break;
        }
        default:
            // These handlers get the raw payload because each parses it from the start. A true
            // result means the request was answered and ends the chain, so the order decides who
            // sees an opcode first.
            if (answerOptionRequest(peer, session, opcode, payload, out)) break;  // the game menu's switches
            // Returns nothing to test here, so the chain goes on whether or not the conversation
            // used the request.
            talkToNpc(peer, session, opcode, payload, out);  // the blacksmith's conversation; his lessons are a link of it
            if (answerTravelRequest(peer, session, opcode, payload, out)) break;  // map travel, NPC menu, revive
            if (answerQuestRequest(peer, session, opcode, payload, out)) break;  // the quest chain
            if (answerPlacesRequest(peer, session, opcode, payload, out)) break;  // saved places, rankings
            if (answerDailyRequest(peer, session, opcode, payload, out)) break;  // daily check-in and tasks
            if (answerStatusRequest(peer, session, opcode, payload, out)) break;  // status window
            if (answerBagToolRequest(peer, session, o, opcode, payload, out)) break;  // bag tools
            if (answerTradeRequest(peer, session, opcode, payload, out)) break;  // exchange, legion, fortresses
            if (answerCommunityRequest(peer, session, o, opcode, payload, out)) break;  // board, houses, support
            // The && chain stops at the first handler that returns true; the world handler runs
            // only when all of them decline. The shop handler, for one, declines until the world
            // is entered and a shop is open.
            if (!answerInventoryRequest(peer, session, o, opcode, payload, out) &&  // inventory scenario
                !answerAutoHuntRequest(peer, session, o, opcode, payload, out) &&
                !answerSupplyRequest(peer, session, o, opcode, payload, out) &&
                !answerPsionicRequest(peer, session, o, opcode, payload, out) &&
                !answerChatRequest(peer, session, opcode, payload, out) &&
                !answerSocialRequest(peer, session, opcode, payload, out) &&
                !answerBankRequest(peer, session, opcode, payload, out) &&
                !answerShopRequest(peer, session, opcode, payload, out) &&
                !answerUpgradeRequest(peer, session, opcode, payload, out) &&
                !answerGachaRequest(peer, session, opcode, payload, out) &&
                !answerRuneRequest(peer, session, opcode, payload, out) &&
                !answerEquipViewRequest(peer, session, opcode, payload, out) &&
                !answerBoostRequest(peer, session, opcode, payload, out))
                answerWorldRequest(peer, session, o, opcode, payload, out);
            break;
        }
    } catch (const kovrane::PacketError&) {
        // Also catches short reads inside the handlers called above. Only this request is dropped;
        // out is not cleared, so replies already sealed stay in it.
        logLine("event short request " + std::to_string(opcode));
    }
}

}  // namespace fakegame
