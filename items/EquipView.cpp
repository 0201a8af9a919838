// Another player's equipment: the view request and its guard, the own visibility switch, the reply and the tick.

#include "core/Game.h"
#include "core/Language.h"
#include "core/Notices.h"
#include "improve/GachaReply.h"
#include "net/Messages.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <string>

namespace kovrane {

namespace {

constexpr float equipRequestGuard = 1.05f;
constexpr float equipToggleGuard = 0.4f;
// Seconds after the own toggle during which an answer is announced to the player.
constexpr float equipToggleAnswerWindow = 3.0f;

void sendEquipViewRequest(Game& g, const std::vector<uint8_t>& payload) {
    g.send(makePacket(msg::EquipmentViewRequest, payload));
}

}  // namespace

// Builds a new record in wire order and touches no game state, so an exception from a short
// message leaves the open view as it was.
EquipView readEquipViewRecord(PacketReader& r) {
    EquipView v;
    v.playerId = static_cast<int32_t>(r.readU32());
    v.name = r.readString();
    v.level = r.readI16();
    v.classIndex = std::min<int32_t>(r.readU8(), 3);
    v.guildName = r.readString();
    v.lookId = static_cast<int32_t>(r.readU32());
    v.guardianFlags = r.readU8();
    const uint8_t wornCount = r.readU8();
    for (uint8_t i = 0; i < wornCount; ++i) {
        const uint8_t slot = r.readU8();
        const ItemRecord rec = readItemRecord(r);
        // The item record is read before the slot is judged, because its bytes must be consumed
        // even for a slot that is not kept.
        if (slot < v.worn.size()) v.worn[slot] = rec;
    }
    const uint8_t bodyCount = r.readU8();
    for (uint8_t i = 0; i < bodyCount; ++i) {
        const uint8_t slot = r.readU8();
        const ItemRecord rec = readItemRecord(r);
        if (slot >= 34 && slot <= 38) v.ebody[slot - 34] = rec;
    }
    const uint8_t stateCount = r.readU8();
    for (uint8_t i = 0; i < stateCount; ++i) {
        const uint8_t slot = r.readU8();
        const uint8_t state = r.readU8();
        const uint8_t state2 = r.readU8();
        // States come after both item lists and are written onto records already placed: slot 36
        // lands in ebody[2], and an unmatched slot is read and skipped.
        ItemRecord* rec = slot < v.worn.size() ? &v.worn[slot] : slot >= 34 && slot <= 38 ? &v.ebody[slot - 34] : nullptr;
        if (rec) {
            rec->state = state;
            rec->state2 = state2;
        }
    }
    const uint8_t runeCount = r.readU8();
    for (uint8_t j = 0; j < runeCount; ++j) {
        // A zero byte stands alone with no rune record behind it; j still advances, so later runes
        // keep their ring position.
        if (r.readU8() == 0) continue;
        RuneRecord rune = readRuneRecord(r);
        if (j < v.runes.size()) {
            v.runePresent[j] = 1;
            v.runes[j] = std::move(rune);
        }
    }
    v.resonanceGrade = r.readU8();
    if (r.readU8() != 0) {
        v.hasCard = true;
        v.cardId = r.readI16();
        v.cardGrade = r.readU8();
        v.cardName = r.readString();
        const uint8_t k = r.readU8();
        for (uint8_t i = 0; i < k; ++i) {
            const int32_t stat = r.readU8();
            v.cardStats.emplace_back(stat, r.readI16());
        }
    }
    return v;
}

bool Game::equipViewAllowed() const { return items.equipView.featureOn && !control.pkMode; }

void Game::requestEquipView(int32_t entityId) {
    EquipView& v = items.equipView;
    if (!v.featureOn || control.pkMode || entityId == ownId) return;
    // A request at 10.0 makes one at 10.9 show the wait notice, while one at 11.1 goes out.
    if (now - v.lastRequestTime < equipRequestGuard) {
        notify(pickLanguage(language, "잠시 뒤에 다시 눌러 주세요", "请稍后再试"), 2.5f);
        return;
    }
    v.lastRequestTime = now;
    // Replies and refusals are matched against this id, so asking for a second player makes a late
    // answer about the first be ignored.
    v.requestedId = entityId;
    const auto id = static_cast<uint32_t>(entityId);
    // The id goes out lowest byte first: 0x01020304 is sent as 4, 3, 2, 1 after the leading 1.
    sendEquipViewRequest(*this, {1, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)});
}

void Game::toggleEquipVisibility() {
    EquipView& v = items.equipView;
    if (!v.featureOn) {
        notify(pickLanguage(language, "아직 준비 중이에요", "暂未开放"), 2.5f);
        return;
    }
    if (now - v.lastToggleTime < equipToggleGuard) return;
    // Serves twice: it spaces out clicks and tells onEquipView that the coming answer was asked
    // for by the player.
    v.lastToggleTime = now;
    // The switch itself changes only with the server's answer.
    sendEquipViewRequest(*this, {2, uint8_t(v.visibleToOthers ? 0 : 1)});
}

void Game::onEquipView(PacketReader& r) {
    EquipView& v = items.equipView;
    const uint8_t sub = r.readU8();
    if (sub == 0) {
        const bool visible = r.readU8() != 0;
        v.featureOn = true;
        v.visibleToOthers = visible;
        if (now - v.lastToggleTime < equipToggleAnswerWindow)
            notify(visible ? pickLanguage(language, "이제 다른 사람이 내 장비를 볼 수 있어요", "其他玩家现在可以查看我的装备")
                           : pickLanguage(language, "내 장비를 숨겼어요. 다른 사람은 볼 수 없어요", "已隐藏我的装备，其他玩家无法查看"),
                   2.5f);
        // Ends the announcement window, so a further visibility message without a new toggle stays
        // silent.
        v.lastToggleTime = -100;
    } else if (sub == 1) {
        EquipView fresh = readEquipViewRecord(r);
        // The whole record is parsed first; it is dropped when it concerns another player or when
        // the own character is dead or not on screen 3.
        if (fresh.playerId != v.requestedId || screen != 3 || isDead()) return;
        social.playerMenuTarget = 0;
        social.memberMenuIndex = -1;
        // Another open window keeps the view shut, while a view already open is refreshed in
        // place.
        if (anyWindowOpen() && !v.open) return;
        // The move below replaces the whole view, so fields the record reader does not fill are
        // carried over first; without lastRequestTime, for one, the request guard would start
        // afresh.
        fresh.featureOn = v.featureOn;
        fresh.visibleToOthers = v.visibleToOthers;
        fresh.lastToggleTime = v.lastToggleTime;
        fresh.lastRequestTime = v.lastRequestTime;
        fresh.requestedId = v.requestedId;
        fresh.open = true;
        fresh.page = 0;
        fresh.selected = -1;
        v = std::move(fresh);
        // The card's grade is named by the gacha's grade count, which only the gacha's state brings: asked once,
        // quietly, when the gacha window has not brought it yet.
        GachaState& gacha = improve.gacha;
        if (v.hasCard && !gacha.stateKnown && !gacha.stateAsked) {
            gacha.stateAsked = true;
            send(makePacket(msg::GachaRequest, gachaStatePayload()));
        }
    } else if (sub == 2) {
        const auto id = static_cast<int32_t>(r.readU32());
        const uint8_t reason = r.readU8();
        if (id != v.requestedId) return;
        std::string text;
        if (reason == 1) {
            const auto e = entities.find(id);
            text = e != entities.end() ? formatNotice(pickLanguage(language, "%s님은 장비를 숨겼어요", "%s 隐藏了装备"), {e->second.name})
                                       : pickLanguage(language, "장비를 숨겼어요", "对方隐藏了装备");
        } else if (reason == 2) {
            text = pickLanguage(language, "상대가 보이지 않아요", "对方不在视野内");
        } else if (reason == 3) {
            text = pickLanguage(language, "잠시 뒤에 다시 눌러 주세요", "请稍后再试");
        } else if (reason == 4) {
            text = pickLanguage(language, "PK 모드에서는 장비를 볼 수 없어요", "PK模式下无法查看装备");
        }
        // An unlisted reason leaves the text empty and shows nothing.
        if (!text.empty()) notify(text, 2.5f);
    }
}

void Game::tickEquipView() {
    EquipView& v = items.equipView;
    if (!v.open) return;
    bool close = screen != 3 || isDead();
    if (!close) {
        // Another window counts, the view itself does not.
        v.open = false;
        close = anyWindowOpen() || hud.moreMenuOpen || items.bagExpansionOpen;
        // The flag is back on before closeEquipView runs, so that call still finds an open view.
        v.open = true;
    }
    if (close) closeEquipView();
}

}  // namespace kovrane
