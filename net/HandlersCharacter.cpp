#include "core/Game.h"
#include "net/PacketReader.h"

#include <algorithm>

// The own character's numbers, the server's event codes, done quests, saved
// places, own buffs and the two tables sent after login.
namespace kovrane {

namespace {
const char* inLanguage(const Game& g, const char* zh, const char* ko) { return g.language == 1 ? zh : ko; }
}  // namespace

void Game::onCharacterStatusNotice(PacketReader& r) {
    ++hpTag;  // before anything is read, so a cut message still counts
    level = r.readI16();
    exp = r.readU32();
    expNext = r.readU32();
    hp = static_cast<int32_t>(r.readU32());
    maxHp = static_cast<int32_t>(r.readU32());
    r.readU32();
    defence = static_cast<int32_t>(r.readU32());
    setShownMoney(r.readU32());
    if (r.remaining() >= 9) {
        pp = static_cast<int32_t>(r.readU32());
        maxPp = static_cast<int32_t>(r.readU32());
        charClass = r.readU8();
    }
    if (r.remaining() >= 2) stepMs = std::clamp<int32_t>(r.readU16(), 150, 1000);
    if (r.remaining() >= 8) {
        bool wasAvailable = maxStamina == 0 || stamina > 0;
        stamina = static_cast<int32_t>(r.readU32());
        maxStamina = static_cast<int32_t>(r.readU32());
        if (maxStamina > 0 && wasAvailable) {
            if (stamina <= 0) notify(inLanguage(*this, "体力不足", "스테미너 부족"), 2.5f);
        } else if (stamina > 0 && level > 0) {
            notify(inLanguage(*this, "体力恢复", "스테미너 회복"), 2.0f);
        }
    }
}

void Game::onEventNotice(PacketReader& r) {
    int32_t code = r.readU16();
    uint32_t value = r.readU32();
    switch (code) {
    case 220:
        quickRelinkAllowed = value == 1;
        return;
    case 177:
        link.wideProtocol = true;
        return;
    case 213:
        backgroundAllowance = static_cast<int32_t>(value);
        return;
    case 221:
        rankingsState.available = value != 0;
        if (rankingsState.open && value != 0) refreshRankings();
        return;
    case 214:
        runCreditMode = value != 0;
        return;
    default:
        break;
    }
    if (onBagToolValue(code, value)) return;
    autoHuntOnEvent(code, value);
    showEventMessage(code, value);
    if (code == 25 && releaseTargetLockHook) releaseTargetLockHook(1);
    if (code == 5 || code == 6 || code == 44 || code == 45 || code == 46 || code == 50) storageMoveTicks = 0;
}

void Game::onStatsNotice(PacketReader& r) {
    for (int32_t& s : stats) s = r.readI16();
    abilityPoints = r.readI16();
    attackMin = r.readU32();
    attackMax = r.readU32();
}

void Game::onQuestFlagsNotice(PacketReader& r) {
    uint16_t count = r.readU16();
    doneQuests.clear();
    for (uint16_t i = 0; i < count; ++i) doneQuests.insert(static_cast<int32_t>(r.readU32()));
}

void Game::onCombatValuesNotice(PacketReader& r) {
    for (int32_t& v : combatValues) v = r.readI16();
    carryWeight = r.readU32();
    carryWeightMax = r.readU32();
    attackIntervalMs = r.readI16();
    if (r.remaining() >= 4) {
        attackDelayMs = std::clamp<int32_t>(r.readI16(), 100, 400);
        castDelayMs = std::clamp<int32_t>(r.readI16(), 100, 600);
    }
}

void Game::onSavedPlacesNotice(PacketReader& r) {
    savedPlaces.clear();
    uint8_t count = r.readU8();
    for (uint8_t i = 0; i < count; ++i) {
        SavedPlace place;
        place.index = r.readU8();
        place.map = r.readI16();
        place.name = r.readString();
        savedPlaces.push_back(std::move(place));
    }
    fixSavedPlacePage();
}

void Game::onBuffListNotice(PacketReader& r) {
    ownBuffs.clear();
    uint8_t count = r.readU8();
    std::vector<std::pair<int32_t, OwnBuff>> read;
    for (int i = 0; i < std::min<int>(count, 8) && r.remaining() >= 7; ++i) {
        int32_t kind = r.readU8();
        OwnBuff b;
        b.value = r.readI16();
        b.durationMs = static_cast<float>(std::max<int32_t>(r.readI32(), 0));
        b.start = now;
        read.emplace_back(kind, b);
    }
    bool flag = r.remaining() >= 1 && r.readU8() != 0;
    for (auto& [kind, b] : read) {
        b.flag = flag;
        ownBuffs[kind] = b;
    }
}

void Game::onItemTableNotice(PacketReader& r) {
    uint16_t count = r.readU16();
    for (uint16_t i = 0; i < count; ++i) applyItemTableRow(data.items, readItemTableRow(r));
}

void Game::onItemOptionTableNotice(PacketReader& r) {
    uint16_t count = r.readU16();
    itemOptions.resize(count);
    for (ItemOption& o : itemOptions) {
        o.kind = r.readU8();
        o.value = r.readI16();
        o.second = r.readU8();
    }
}

}  // namespace kovrane
