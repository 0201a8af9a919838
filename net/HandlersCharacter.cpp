#include "core/Game.h"
#include "core/Language.h"
#include "net/PacketReader.h"
#include "travel/SavedPlaces.h"

#include <algorithm>

// The own character's numbers, the server's event codes, done quests, saved
// places, own buffs and the two tables sent after login.
namespace kovrane {

namespace {
}  // namespace

void Game::onCharacterStatusNotice(PacketReader& r) {
    ++hpTag;  // before anything is read, so a cut message still counts
    items.level = r.readI16();
    items.exp = r.readU32();
    items.expNext = r.readU32();
    hp = static_cast<int32_t>(r.readU32());
    maxHp = static_cast<int32_t>(r.readU32());
    r.readU32();
    items.defence = static_cast<int32_t>(r.readU32());
    setShownMoney(r.readU32());
    if (r.remaining() >= 9) {
        items.pp = static_cast<int32_t>(r.readU32());
        items.maxPp = static_cast<int32_t>(r.readU32());
        items.charClass = r.readU8();
    }
    if (r.remaining() >= 2) items.stepMs = std::clamp<int32_t>(r.readU16(), 150, 1000);
    if (r.remaining() >= 8) {
        bool wasAvailable = items.maxStamina == 0 || items.stamina > 0;
        items.stamina = static_cast<int32_t>(r.readU32());
        items.maxStamina = static_cast<int32_t>(r.readU32());
        if (items.maxStamina > 0 && wasAvailable && items.stamina <= 0) {
            notify(pickLanguage(language, "스테미너 부족", "体力不足"), 2.5f);
        } else if (!wasAvailable && items.stamina > 0 && items.level > 0) {
            notify(pickLanguage(language, "스테미너 회복", "体力恢复"), 2.0f);
        }
    }
}

void Game::onEventNotice(PacketReader& r) {
    int32_t code = r.readU16();
    uint32_t value = r.readU32();
    switch (code) {
    case 220:
        net.quickRelinkAllowed = value == 1;
        return;
    case 177:
        net.link.wideProtocol = true;
        return;
    case 213:
        net.backgroundAllowance = static_cast<int32_t>(value);
        return;
    case 221:
        travel.rankingsAvailable = value != 0;
        if (travel.rankingsOpen && value != 0) refreshRankings();
        return;
    case 214:
        control.runCreditMode = value != 0;
        return;
    default:
        break;
    }
    if (onBagToolValue(code, value)) return;
    autoHuntOnEvent(code, value);
    showEventMessage(code, value);
    if (code == 25) releaseTargetLock(1);
    if (code == 5 || code == 6 || code == 44 || code == 45 || code == 46 || code == 50) items.storageMoveTicks = 0;
}

void Game::onStatsNotice(PacketReader& r) {
    for (int32_t& s : items.stats) s = r.readI16();
    items.abilityPoints = r.readI16();
    items.attackMin = r.readU32();
    items.attackMax = r.readU32();
}

void Game::onCombatValuesNotice(PacketReader& r) {
    for (int32_t& v : items.combatValues) v = r.readI16();
    items.carryWeight = r.readU32();
    items.carryWeightMax = r.readU32();
    items.attackIntervalMs = r.readI16();
    if (r.remaining() >= 4) {
        attackDelayMs = std::clamp<int32_t>(r.readI16(), 100, 400);
        castDelayMs = std::clamp<int32_t>(r.readI16(), 100, 600);
    }
}

// Read whole before it replaces the list: a cut message keeps the old one.
void Game::onSavedPlacesNotice(PacketReader& r) {
    travel.savedPlaces = readSavedPlaces(r);
    fixSavedPlacePage();
}

// The account's timed boosts; the wire gives milliseconds. A list of more than eight is read to its eighth
// entry, and the rest is passed over so that the running byte behind it is the one read.
void Game::onBuffListNotice(PacketReader& r) {
    hud.boosts.clear();
    const uint8_t count = r.readU8();
    std::vector<std::pair<int32_t, Boost>> read;
    for (int i = 0; i < std::min<int>(count, 8) && r.remaining() >= 7; ++i) {
        const int32_t kind = r.readU8();
        Boost b;
        b.itemId = r.readI16();
        b.secondsLeft = static_cast<float>(std::max<int32_t>(r.readI32(), 0)) / 1000.0f;
        b.receivedAt = now;
        read.emplace_back(kind, b);
    }
    if (count > 8) r.skip(std::min<size_t>(static_cast<size_t>(count - 8) * 7, r.remaining()));
    const uint8_t running = r.remaining() >= 1 && r.readU8() != 0 ? 1 : 0;
    for (auto& [kind, b] : read) {
        b.running = running;
        hud.boosts[kind] = b;
    }
}

}  // namespace kovrane
