/*
 * Links the daily feature to the server and the game tick. A request goes out once from the tick
 * and again on each accepted button tap; the reply replaces travel.daily in one move, and the
 * drawing, the badge and the claims read that state. Claim results and refusals only raise a
 * notice, so the stamp and box states change when a new day's data arrives.
 */
#include "core/BuildConfig.h"
#include "core/Game.h"
#include "hud/HudMenuRects.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "travel/Daily.h"
#include "ui/TapBox.h"

// The daily check-in and tasks on the Game: the reply applied whole, the tick's request and automatic
// opening, the HUD button's tap and dot, and the claims with their guard.
namespace kovrane {

namespace {

// The payload's first byte selects the request: 1 the day's data, 2 the stamp, 3 a box, followed
// by its index.
void sendDailyRequest(Game& g, std::vector<uint8_t> payload) {
    if (!dailyAllowed(build::number)) return;
    g.send(makePacket(msg::DailyCheckInRequest, payload));
}

}  // namespace

void Game::onDailyReply(PacketReader& r) {
    const bool zh = language == 1;
    switch (r.readU8()) {
    case 1: {
        // Read whole before anything changes: a cut reply leaves the last day's data as it was.
        bool announce = false;
        DailyState fresh = readDailyDay(r, travel.daily, announce);
        // The countdown subtracts this time from secondsToReset, so it must be set with each new
        // reply.
        fresh.receivedAt = now;
        fresh.loaded = true;
        travel.daily = std::move(fresh);
        if (announce) addChatLine("", zh ? "[签到] 可以领取新的签到了" : "[출석] 새 도장을 받을 수 있어요", 1, "");
        return;
    }
    case 2: {
        const DailyClaimResult result = readDailyClaim(r);
        notify(dailyClaimText(result, dailyRewardText(result.rewards), zh), dailyClaimNoticeSeconds);
        return;
    }
    case 3: {
        const int32_t code = r.readU8();
        const uint32_t value = r.readU32();
        notify(dailyRefusalText(code, value, zh), dailyRefusalNoticeSeconds);
        return;
    }
    default:
        return;
    }
}

void Game::tickDaily() {
    if (screen != 3) return;
    DailyState& d = travel.daily;
    if (!d.requested) {
        d.requested = true;
        sendDailyRequest(*this, {1});
    }
    // Tried again each tick until no window or map change is in the way; the stored key then stops
    // a second opening for the same dayKey.
    if (d.loaded && d.autoOpen && d.dayKey != travel.dailyAutoOpenedKey && !d.open && !anyWindowOpen() &&
        !world.worldGate.active && world.pendingMapId == 0) {
        travel.dailyAutoOpenedKey = d.dayKey;
        d.open = true;
        d.tab = 0;
    }
}

bool Game::tapDailyButton(Point p) {
    DailyState& d = travel.daily;
    if (!d.loaded || !dailyAllowed(build::number)) return false;
    if (!hitTapTarget(p, hud::dailyButtonRect(hud.moreMenuOpen), true)) return false;
    d.open = true;
    d.tab = dailyBadge() && d.stampReady ? 0 : 1;
    sendDailyRequest(*this, {1});
    return true;
}

bool Game::dailyBadge() const { return dailyBadgeOn(travel.daily); }

void Game::sendDailyClaim(int32_t form, int32_t box) {
    DailyState& d = travel.daily;
    // A claim at 10.0 s drops one at 10.3 s; the initial -100 lets the first through.
    if (now - d.lastClaimAt < dailyClaimGapSeconds) return;
    d.lastClaimAt = now;
    if (form == 3)
        sendDailyRequest(*this, {3, static_cast<uint8_t>(box)});
    else
        sendDailyRequest(*this, {static_cast<uint8_t>(form)});
}

std::string Game::dailyRewardText(const std::vector<DailyReward>& rewards) const {
    return dailyRewardListText(rewards, language == 1, [this](int32_t id) { return itemName(id); });
}

void Game::closeDaily() { travel.daily.open = false; }

}  // namespace kovrane
