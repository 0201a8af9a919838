#include "assets/Text.h"
#include "combat/HitFeel.h"
#include "core/Language.h"
#include "content/Content.h"
#include "control/PathFinder.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/EntryReset.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <vector>

// The messages that build the world around the player: the map entry, the snapshot
// of everything in view, removals, attack results, forced or refused positions,
// monsters that talk instead of fighting and cells that block walking. Each reads
// its whole payload before it changes anything, so a message cut short changes nothing.
namespace kovrane {

namespace {

constexpr uint8_t flagMiss = 0x01;
constexpr uint8_t flagSpecial = 0x1C;   // bits 2..4: special results without a swing
constexpr uint8_t flagSkill = 0x60;     // bits 5..6: skill results
constexpr uint8_t flagPopupOnly = 0x80;
constexpr uint32_t resumeWindowMs = 600000;
// An entity missing from this many snapshots after the one that last listed it is gone.
constexpr int32_t snapshotsMissed = 2;

}  // namespace

void Game::onEnterWorld(PacketReader& r) {
    const int32_t id = static_cast<int32_t>(r.readU32());
    const uint32_t map = r.readU32();
    for (int i = 0; i < 4; ++i) r.readU32();
    // Every entry, a zone change too: the map-travel view starts over and the list is asked for again.
    resetMapTravel();

    // A first entry, also the one after a reconnect, starts a new stay; a zone change keeps it.
    const bool firstEntry = screen != 3;
    if (firstEntry) {
        const uint32_t t = clock::ticks();
        // The link came back and brought the same character in: what the player was typing is still theirs.
        const bool reconnected = net.connectPhase[0];
        const bool resumed = reconnected && !net.resumeCharacter.empty() && net.resumeCharacter == ownName;
        resetAutoHunt("a new entry");
        // The next character must not see the last one's state.
        startCharacterStay(*this, resumed);
        if (reconnected) {
            net.connectPhase[0] = net.connectPhase[1] = false;
            net.reconnectAttempts = 0;
            net.nextReconnectAt = 0;
            net.resumeCharacter.clear();
            net.reconnectSince = net.reconnectAttemptSince = 0;
            net.lastPacketTicks = net.lastReentryTicks = t;
            notify(pickLanguage(language, "다시 들어왔어요", "已重新进入"), 2.5f);
        }
        control.enteredMark = true;
        control.enteredAt = now;
        const auto& mark = net.autoHuntResumeMark;
        control.resumeAutoHuntAfterEntry =
            !mark.name.empty() && mark.name == ownName && t - mark.ticks < resumeWindowMs;
        net.autoHuntResumeMark = {};
        control.entryResumeDue = true;
        travel.optionsPending = true;
    }

    ownId = id;
    if (options.zoom != 0) sendViewZoom();
    leaveOldMap(*this);
    closeAllWindows();
    beginWorldGate(firstEntry ? "the entry" : "a zone change", true);
    if (firstEntry && phone::remoteContentOn()) {
        phone::warmListStart(map);
        warmListDue = now + 60;
    }
    if (hasMapFiles(map)) {
        world.map.load(assets, map);
        world.pendingMapId = 0;
    } else {
        // The gate loads it once its files are on disk.
        world.map = World{};
        world.map.mapId = map;
        world.pendingMapId = static_cast<int32_t>(map);
    }
    startMapAudio(map);
    screen = 3;
}

void Game::onEntitySnapshotNotice(PacketReader& r) {
    const uint16_t count = r.readU16();
    std::vector<EntityRecord> records;
    records.reserve(std::min<size_t>(count, r.remaining() / 31));
    for (uint16_t i = 0; i < count; ++i) records.push_back(readEntityRecord(r));
    const bool hasTick = r.remaining() >= 4;
    const uint32_t tick = hasTick ? r.readU32() : 0;

    advanceStreamClock(hasTick, tick);
    for (const EntityRecord& record : records) applySnapshotRecord(record);

    for (auto it = entities.begin(); it != entities.end();) {
        const Entity& e = it->second;
        if (it->first != ownId && e.seenTicks != 0 && e.hpTag < monsterHpTag - snapshotsMissed) {
            pendingMonsterHp.erase(it->first);
            control.npcTurns.erase(it->first);
            it = entities.erase(it);
        } else {
            ++it;
        }
    }
    if (control.targetId != 0 && entities.count(control.targetId) == 0) control.targetId = 0;

    if (crowdCount > 0) {
        if (!crowdMade) {
            spawnCrowd();  // marks it made once the own character is there
        } else {
            moveCrowd();
        }
    }
}

void Game::onEntityGoneNotice(PacketReader& r) {
    const int32_t id = static_cast<int32_t>(r.readU32());
    autoHuntOnEntityGone(id);  // it still sees the entity
    onLockedTargetRemoved(id);
    removeEntity(id);
}

void Game::onAttackNotice(PacketReader& r) {
    const int32_t attacker = static_cast<int32_t>(r.readU32());
    const int32_t target = static_cast<int32_t>(r.readU32());
    const uint32_t amount = r.readU32();
    const uint8_t flags = r.readU8();

    if (flags & flagPopupOnly) {
        showHitPopups(attacker, target, amount, flags);
        playStunHit(target);
        playWeaponHitEffect(attacker, target);
        return;
    }
    const bool miss = flags & flagMiss;
    const bool special = flags & flagSpecial;
    const bool anySpecial = flags & (flagSpecial | flagSkill);
    const bool critical = (flags & 3) == 2;
    const bool ownInvolved = attacker == ownId || target == ownId;

    combat.hitStopId = attacker;
    combat.hitStopSeconds = anySpecial ? 0 : entityTimeToArrive(attacker);
    if (!special) startAttackPose(attacker, target);
    int32_t effectDelay = -1, second = -1;
    playAttackEffect(attacker, target, flags, effectDelay, second);
    playCombatSound(attacker, target, flags, effectDelay, second);
    if (!anySpecial) startHitReaction(attacker, target, critical ? 1 : 0);

    const int32_t delayMs = effectDelay >= 0 ? std::min(effectDelay, 1500) : std::clamp(hitDelayMs(attacker), 0, 1500);
    const float s = static_cast<float>(delayMs) / 1000.0f;

    if (!miss && !special)
        addPendingMonsterHp(target, static_cast<int32_t>(std::min<uint32_t>(amount, INT32_MAX)), now + s);

    // A lethal blow starts the dying pose when the hit lands.
    if (!miss && !(flags & 0x08) && amount > 0) {
        auto t = entities.find(target);
        if (t != entities.end() && t->second.drawnAction != ActDead) {
            const int64_t life = target == ownId ? hp : static_cast<int32_t>(t->second.hp);
            if (life > 0 && life <= static_cast<int64_t>(amount)) {
                t->second.deadShownAfter = now + (special ? 0.37f : s);
                if (target == control.targetId) {
                    killedTargetId = target;
                    killedTargetUntil = now + 2;
                }
            }
        }
    }

    autoHuntOnAttack(attacker, target, amount, flags);

    if (!miss && !special) {
        auto t = entities.find(target);
        const float before = t != entities.end() ? t->second.reactionDue : -1;
        scheduleHitReaction(attacker, target);
        if (effectDelay >= 0 && t != entities.end() && t->second.reactionDue != before)
            t->second.reactionDue = now + s;
    }

    if (ownInvolved && !special) HitFeel::queueHit(*this, attacker, target, amount, flags, effectDelay);

    if (attacker == ownId && !(flags & 0x3C)) {
        const float walkLeft = walkTimeLeft();
        combat.swingStartTicks = clock::ticks() + static_cast<uint32_t>(walkLeft * 1000);
        if (control.intent.code == IntentAttack && control.intent.targetId == target) control.intent.attackFacing = -1;
        if (auto own = entities.find(ownId); own != entities.end()) {
            own->second.secondAttackWanted = critical ? 1 : 0;
            if (!ownWalking()) {
                own->second.drawnAction = ActAttack;
                own->second.animClock = 0;
            }
        }
        setActionLock(3);
    }

    if (attacker == ownId) {
        auto t = entities.find(target);
        if (t != entities.end() && t->second.kind == KindMonster && !targetAttackable()) control.targetId = target;
    }

    if (ownInvolved) {
        if (flags & (flagSpecial | flagPopupOnly)) {
            showHitPopups(attacker, target, amount, flags);
        } else if (miss) {
            addFloatingText(target, "MISS", packTextColor(200, 200, 210), 18);
            HitFeel::spawnNumber(*this, combat.floatingTexts.back(), 7, 0);
        }
    }
    combat.hitStopSeconds = 0;
}

void Game::onMoveRefused(PacketReader& r) {
    const int16_t x = r.readI16();
    const int16_t y = r.readI16();
    resyncPosition(x, y, "refused");
    autoHuntCountRefusal();
}

void Game::onPositionNotice(PacketReader& r) {
    const int16_t x = r.readI16();
    const int16_t y = r.readI16();
    const uint8_t direction = r.readU8();
    onPositionSet(x, y, direction);
}

void Game::onTalkableMonsters(PacketReader& r) {
    const uint16_t count = r.readU16();
    std::vector<int32_t> ids;
    ids.reserve(std::min<size_t>(count, r.remaining() / 4));
    for (uint16_t i = 0; i < count; ++i) ids.push_back(static_cast<int32_t>(r.readU32()));
    control.talkableMonsters = std::set<int32_t>(ids.begin(), ids.end());
}

void Game::onBlockedCells(PacketReader& r) {
    const uint16_t count = r.readU16();
    std::vector<int32_t> cells;
    cells.reserve(std::min<size_t>(count, r.remaining() / 4));
    for (uint16_t i = 0; i < count; ++i) {
        const int16_t x = r.readI16();
        const int16_t y = r.readI16();
        cells.push_back(cellKey(x, y));
    }
    control.blockedCells = std::move(cells);
}

}  // namespace kovrane
