/*
 * Reads the server's fortress messages into trade.fortress and keeps the war timers running
 * between them. The first byte of a message selects the branch: a list replaces the stored one, a
 * page message fills its fields, sets the page number and closes the NPC talk, and an announcement
 * is passed on. The window counts as open while page is not 0, and sendFortressRequest sets it
 * back to 0.
 */
#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "trade/FortressState.h"

#include <algorithm>

// The fortress list, the fortress window's page messages, the close request and the war timers.
namespace kovrane {

namespace {

// Negative amounts become 0, so a value that was sent cannot be mistaken for the -1 that stands
// for "not sent".
int32_t readSignedPositive(PacketReader& r) { return std::max(0, r.readI32()); }

// The optional fields carry no marker; the number of bytes left tells whether each was sent. The
// order of the reads and their size tests must therefore stay as the message has it.
void readFortressPageTax(Game& g, PacketReader& r) {
    FortressState& f = g.trade.fortress;
    f.fortressId = r.readI16();
    f.taxPermille = std::clamp<int32_t>(r.readI16(), 1, 30);
    f.page = 4;
    // A rate that was sent is at least 1 after the clamp, which keeps 0 free for "not offered".
    f.exchangeRate = r.remaining() >= 2 ? std::clamp<int32_t>(r.readI16(), 1, 10) : 0;
    f.legionFunds = r.remaining() >= 4 ? readSignedPositive(r) : -1;
    // Reset first, so that a shorter message does not leave the values of an earlier page
    // standing.
    f.shopRate = -1;
    f.pendingTax = -1;
    if (r.remaining() >= 4) {
        f.shopRate = std::clamp<int32_t>(r.readI16(), 0, 100);
        f.shopRateMax = std::clamp<int32_t>(r.readI16(), 0, 100);
    }
    if (r.remaining() > 5) {
        f.pendingTax = readSignedPositive(r);
        f.pendingTaxMinutes = std::max<int32_t>(0, r.readI16());
    }
}

}  // namespace

std::vector<Fortress> readFortressList(PacketReader& r, uint8_t count) {
    std::vector<Fortress> list;
    list.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        Fortress f;
        f.id = r.readI16();
        f.name = r.readString();
        f.nameZh = r.readString();
        f.ownerLegionId = static_cast<int32_t>(r.readU32());
        f.ownerLegion = r.readString();
        f.otherName = r.readString();
        f.warActive = r.readU8() != 0;
        f.secondsLeft = static_cast<float>(r.readI32());
        f.extra1 = r.readI16();
        f.warMonth = r.readU8();
        f.warDay = r.readU8();
        f.warHour = r.readU8();
        f.extra2 = r.readU8();
        f.side = r.readU8();
        const uint8_t attackers = r.readU8();
        for (uint8_t k = 0; k < attackers; ++k) f.attackers.push_back(r.readString());
        f.gateHp = static_cast<int32_t>(r.readU32());
        f.gateHpMax = static_cast<int32_t>(r.readU32());
        f.gateStanding = r.readU8() != 0;
        for (int32_t& core : f.cores) core = r.readU8();
        f.extra3 = r.readU8();
        f.extra4 = static_cast<int32_t>(r.readU32());
        list.push_back(std::move(f));
    }
    // One byte per fortress, after all the records: three fortresses need three bytes left. With
    // fewer, extra5 keeps its default of 5.
    if (r.remaining() >= count)
        for (Fortress& f : list) f.extra5 = r.readU8();
    return list;
}

void tickFortressTimers(std::vector<Fortress>& fortresses, float dt) {
    for (Fortress& f : fortresses)
        if (f.warActive && f.secondsLeft > 0) f.secondsLeft = std::max(0.0f, f.secondsLeft - dt);
}

void Game::onFortressMessage(PacketReader& r) {
    FortressState& f = trade.fortress;
    switch (r.readU8()) {
    case 1: {
        const int32_t header = r.readI16();
        std::vector<Fortress> list = readFortressList(r, r.readU8());
        for (const Fortress& one : list) {
            assets.protectName(one.ownerLegion);
            assets.protectName(one.otherName);
        }
        // Stored only once the whole list has been read, so a PacketError on a cut message leaves
        // the old header and list in place.
        f.listHeader = header;
        f.fortresses = std::move(list);
        break;
    }
    case 2: onFortressAnnouncementMessage(r); break;
    case 3:
        f.fortressId = r.readI16();
        f.ownerLegion = r.readString();
        assets.protectName(f.ownerLegion);
        f.page = 3;
        closeNpcTalk();
        break;
    case 4:
        readFortressPageTax(*this, r);
        closeNpcTalk();
        break;
    case 5:
        f.fortressId = r.readI16();
        f.baseYear = r.readI16();
        f.baseMonth = r.readU8();
        f.baseDay = r.readU8();
        f.dayOffset = 1;
        f.page = 5;
        closeNpcTalk();
        break;
    default: break;
    }
}

// The pointer leads into the stored list and must not be kept, since the next list message
// replaces it.
const Fortress* Game::findFortress(int32_t id) const {
    for (const Fortress& f : trade.fortress.fortresses)
        if (f.id == id) return &f;
    return nullptr;
}

bool Game::fortressWindowOpen() const { return trade.fortress.page != 0; }

void Game::sendFortressRequest() {
    send(makePacket(msg::FortressRequest, std::vector<uint8_t>{0}));
    trade.fortress.page = 0;
}

void Game::tickFortress(float dt) {
    // Runs before the screen test, so the timers also count down on other screens.
    tickFortressTimers(trade.fortress.fortresses, dt);
    if (screen != 3) return;
    Intent& in = control.intent;
    if (in.code != IntentAttack) return;
    auto it = entities.find(in.targetId);
    if (it == entities.end() || it->second.kind != 2) return;
    in = Intent{};
    // The path is cleared along with the intent, as resetting the intent alone would leave the
    // planned path in place.
    control.motion.path.clear();
}

}  // namespace kovrane
