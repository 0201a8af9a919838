/*
 * Keeps the PK state the server sends for each player and answers from it who may be attacked,
 * which player a tap or a search picks, and how a name is coloured. onPkMessage fills
 * control.pkStates and control.pkMode; togglePkMode merely asks the server for a change.
 * canAttackPlayer is the gate for the tap pick, the nearest-player search and the nearby list, so
 * a change there reaches all three. The free functions at the top hold the arithmetic and the
 * ordering, and the Game methods feed them live entities.
 */
#include "assets/Text.h"
#include "core/Language.h"
#include "control/PkRules.h"
#include "core/Game.h"
#include "devtools/Crowd.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>

// PK state from the server, the attack rule, name colours and the PK picks.
namespace kovrane {

namespace {

constexpr uint32_t levelBelowColours[5] = {packTextColor(255, 30, 30), packTextColor(255, 75, 70),
                                           packTextColor(255, 115, 105), packTextColor(255, 150, 140),
                                           packTextColor(255, 190, 180)};
constexpr uint32_t levelAboveColours[5] = {packTextColor(180, 210, 255), packTextColor(135, 175, 255),
                                           packTextColor(95, 140, 255), packTextColor(55, 105, 250),
                                           packTextColor(25, 70, 240)};

}  // namespace

uint32_t levelDiffColour(int32_t d, uint32_t fallback) {
    // The table runs from the farthest class to the nearest: -1 gives index 4, -5 gives index 0,
    // and -9 is clamped to index 0 as well.
    if (d < 0) return levelBelowColours[std::clamp(d + 5, 0, 4)];
    if (d > 0) return levelAboveColours[std::clamp(d - 1, 0, 4)];
    return fallback;
}

uint32_t pkFlashColour(float t) {
    // The sine is moved to 0..1 and then to 60..110, so green and blue stay in byte range. At t =
    // 0 the value is 85; one pulse lasts about 1.05 seconds.
    const uint8_t g = static_cast<uint8_t>(static_cast<int32_t>((std::sin(6 * t) * 0.5f + 0.5f) * 50 + 60));
    return packTextColor(255, g, g);
}

int32_t pkNearRowAt(const Rect* rects, int32_t count, Point p) {
    for (int32_t i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        // The right and lower edges are excluded, so a point on the border of two touching rows
        // belongs to the lower one. A row at x 10 with width 100 accepts x from 4 up to, but not
        // including, 116.
        if (p.x >= r.x - 6 && p.x < r.x + r.w + 6 && p.y >= r.y && p.y < r.y + r.h) return i;
    }
    return -1;
}

bool pkPickHit(const PkCandidate& c, float s, float px, float py) {
    // Dividing by s shrinks the box as the scale grows: at s = 2 it reaches 17 to each side, 52
    // above the feet and 6 below.
    return std::fabs(px - c.sx) < 34 / s && c.sy - 104 / s < py && py < c.sy + 12 / s;
}

int32_t choosePkPick(std::vector<PkCandidate> candidates, int32_t picked, bool pickedIsMonsterOrNpc,
                     int32_t selected) {
    if (candidates.empty()) return picked;
    std::sort(candidates.begin(), candidates.end(), [](const PkCandidate& a, const PkCandidate& b) {
        // The id breaks ties between players at the same height, so repeated taps walk through
        // them in a fixed order.
        return a.sy != b.sy ? a.sy < b.sy : a.id < b.id;
    });
    if (pickedIsMonsterOrNpc) return picked;
    if (candidates.size() == 1) return candidates[0].id;
    // With sorted ids 7, 9, 12 a selected 9 gives 12, and a selected 12 wraps to 7. A selection
    // outside the list falls through to the first candidate.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].id == selected) return candidates[(i + 1) % candidates.size()].id;
    return candidates[0].id;
}

// 74: one player's PK state; 75: a text for the middle of the screen. Both read whole before
// anything changes, so a short message leaves everything as it was.
void Game::onPkMessage(uint8_t opcode, PacketReader& r) {
    if (opcode == msg::PkStateNotice) {
        const int32_t id = static_cast<int32_t>(r.readU32());
        // The byte is read as signed, so 0xFB becomes -5, a class below.
        const int32_t levelClass = static_cast<int8_t>(r.readU8());
        const uint8_t flags = r.readU8();
        // The duration is optional and comes in milliseconds: 1500 becomes 1.5 seconds, and a
        // message that ends before it counts as 0.
        const float duration = r.remaining() >= 4 ? static_cast<float>(r.readU32()) / 1000.0f : 0.0f;
        const bool warZone = flags & 4;
        if (id == ownId && warZone) {
            // This looks at the state before the new one is stored below, so the notice appears on
            // entering the zone and not on each later message inside it.
            auto own = control.pkStates.find(ownId);
            if (own == control.pkStates.end() || !own->second.inWarZone)
                notify(pickLanguage(language, "포트리스전 구역: PK를 켜지 않아도 다른 군단을 공격할 수 있어요",
                                    "要塞战区域：不用开PK也能攻击其他军团"),
                       2.5f);
        }
        PkState& st = control.pkStates[id];
        st.levelDiff = levelClass;
        st.hitFlash = flags & 1;
        st.inWarZone = warZone ? 1 : 0;
        st.flashUntil = now + duration;
        if (id == ownId) control.pkMode = flags & 2;
    } else if (opcode == msg::CentreTextNotice) {
        r.skip(1);
        std::string text = r.readString();
        hud.centreNotices.push_back({std::move(text), -1});
        if (hud.centreNotices.size() > maxCentreNotices) hud.centreNotices.erase(hud.centreNotices.begin());
    }
}

// The server answers with the own PkStateNotice; the local flag waits for it.
void Game::togglePkMode() {
    // The request names the wanted state instead of a flip, so two presses before the answer ask
    // for the same thing.
    send(pkModeRequest(!control.pkMode));
}

bool Game::canAttackPlayer(int32_t id) const {
    // PK mode opens the attack on players in general; without it only war zone enemies pass. The
    // checks below bind both cases.
    if (!control.pkMode && !warZoneEnemy(id)) return false;
    if (id == ownId) return false;
    auto it = entities.find(id);
    return it != entities.end() && it->second.kind == KindPlayer && !outOfHp(it->second.hp) &&
           !isMadeUp(it->second);
}

bool Game::warZoneEnemy(int32_t id) const {
    auto own = control.pkStates.find(ownId);
    auto other = control.pkStates.find(id);
    if (own == control.pkStates.end() || !own->second.inWarZone) return false;
    if (other == control.pkStates.end() || !other->second.inWarZone) return false;
    // A guild id of 0 counts as no guild. Without this test a player with no guild would differ
    // from every guild and see all their members as enemies.
    if (social.guildId == 0) return false;
    auto tag = social.guildTags.find(id);
    return tag != social.guildTags.end() && tag->second.guildId != 0 && tag->second.guildId != social.guildId &&
           !tag->second.highlight;
}

bool Game::selfInWarZone() const {
    auto own = control.pkStates.find(ownId);
    return own != control.pkStates.end() && own->second.inWarZone;
}

int32_t Game::nearestAttackablePlayer(float maxDistance) const {
    if (!control.pkMode && !selfInWarZone()) return 0;
    // The current selection wins at whatever distance; maxDistance limits only the search below. A
    // result of 0 means nobody was found.
    if (canAttackPlayer(control.targetId)) return control.targetId;
    int32_t best = 0;
    float bestDistance = maxDistance;
    for (const auto& [id, e] : entities) {
        if (!canAttackPlayer(id)) continue;
        // Euclidean distance in cells between the drawn positions.
        const float dx = e.drawnX - ownX, dy = e.drawnY - ownY;
        const float d = std::hypot(worldToCellU(dx, dy), worldToCellV(dx, dy));
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

int32_t Game::selectTargetAt(Point p, int32_t picked) const {
    const float s = viewScale();
    std::vector<PkCandidate> candidates;
    for (const auto& [id, e] : entities) {
        if (!canAttackPlayer(id)) continue;
        const ScreenPoint at = worldToScreen(e.drawnX, e.drawnY);
        PkCandidate c{id, at.x, at.y};
        if (pkPickHit(c, s, static_cast<float>(p.x), static_cast<float>(p.y))) candidates.push_back(c);
    }
    auto it = entities.find(picked);
    const bool monsterOrNpc = it != entities.end() && (it->second.kind == KindMonster || it->second.kind == KindNpc);
    return choosePkPick(std::move(candidates), picked, monsterOrNpc, control.targetId);
}

uint32_t Game::pkNameColour(int32_t id, uint32_t fallback) const {
    auto it = control.pkStates.find(id);
    if (it == control.pkStates.end()) return fallback;
    // The flash outlasts its duration by half a second, so a message without a duration still
    // flashes for 0.5 seconds. It takes precedence over the level colour.
    if (it->second.hitFlash && now < it->second.flashUntil + 0.5f) return pkFlashColour(now);
    return levelDiffColour(it->second.levelDiff, fallback);
}

bool Game::pointOnPkNearRows(Point p) const {
    const NearbyListState& list = hud.nearbyList;
    return list.visibleRows >= 1 && pkNearRowAt(list.rowRects.data(), std::min<int32_t>(list.visibleRows, 8), p) >= 0;
}

// Returns true for a tap on a row even when its player can't be attacked, so the caller can treat
// the tap as used. During an attack the tap redirects the attack; otherwise it changes just the
// selection.
bool Game::tapNearbyList(Point p) {
    NearbyListState& list = hud.nearbyList;
    if (list.visibleRows < 1) return false;
    const int32_t row = pkNearRowAt(list.rowRects.data(), std::min<int32_t>(list.visibleRows, 8), p);
    if (row < 0) return false;
    const int32_t id = list.rowIds[static_cast<size_t>(row)];
    if (id == -1) {
        ++list.page;  // the list wraps it past the last page
    } else if (canAttackPlayer(id) && entities.contains(id)) {
        if (control.intent.code == IntentAttack)
            setAttackIntent(id);
        else
            control.targetId = id;
    }
    return true;
}

}  // namespace kovrane
