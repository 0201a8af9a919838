/*
 * Offers actions on another player's character in a small menu beside it. openPlayerMenu stores
 * the target, drawPlayerMenu places the menu each frame and records its rect and button rects in
 * social, and onPlayerMenuClick tests taps against those recorded rects. The entries are not
 * stored: drawing and tapping both derive them from the current party and guild facts. A target of
 * 0 means the menu is closed. The free functions hold the rules and the geometry and work on plain
 * values.
 */
#include "social/PlayerMenu.h"

#include "core/Game.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "social/GuildRules.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/Widgets.h"
#include "hud/HudCluster.h"
#include "hud/HudPieceRects.h"
#include "items/ItemTexts.h"

#include <algorithm>
#include <cmath>

// The player menu beside another player's character: its entries, its place, its drawing and its taps.
namespace kovrane {

namespace {

constexpr uint32_t playerMenuOrange = packTextColor(255, 170, 70);

// The pointer leads into the guildTags map and is null for a player without a tag; use it at once
// and do not keep it across changes to the map.
const GuildTag* tagOf(const SocialState& s, uint32_t id) {
    const auto it = s.guildTags.find(static_cast<int32_t>(id));
    return it == s.guildTags.end() ? nullptr : &it->second;
}

// A tag may exist with guild id 0, which counts as no guild.
bool tagHasGuild(const GuildTag* tag) { return tag && tag->guildId != 0; }

// A scale of zero or less is taken as 1 to avoid dividing by it. A gap of 34 at scale 2 becomes
// 17.
int32_t roundedDiv(float value, float scale) {
    return static_cast<int32_t>(std::lround(value / (scale > 0 ? scale : 1.0f)));
}

}  // namespace

bool ownLeadsParty(const std::vector<PartyMember>& party, const std::string& ownName) {
    return std::any_of(party.begin(), party.end(),
                       [&](const PartyMember& m) { return m.name == ownName && m.leader; });
}

// The order here is the order on screen. With every condition met there are four entries, which
// equals playerMenuMaxEntries; a fifth would be cut off unless that limit grows.
std::vector<MenuEntry> playerMenuEntries(const SocialState& s, const std::string& ownName, uint32_t target,
                                         bool equipViewAllowed) {
    std::vector<MenuEntry> out;
    const bool inParty =
        std::any_of(s.party.begin(), s.party.end(), [&](const PartyMember& m) { return m.id == target; });
    // Inviting is offered when the own character has no party or leads one, and the target is not
    // already in it. The target is matched by id, the own row by name.
    if (!inParty && (s.party.empty() || ownLeadsParty(s.party, ownName)))
        out.push_back({1, "버디 초대", "组队邀请"});
    out.push_back({3, "거래", "交易"});
    // Needs an own guild, a rank of at least 1 and a target not known to be in a guild; a missing
    // tag counts as none.
    if (s.guildId != 0 && s.guildRank >= 1 && !tagHasGuild(tagOf(s, target)))
        out.push_back({2, "길드 초대", "军团邀请"});
    if (equipViewAllowed) out.push_back({7, "장비 보기", "查看装备"});
    return out;
}

// The leader gets four entries, other members two. Action 0 is the plain close entry.
std::vector<MenuEntry> memberMenuEntries(bool ownLeads) {
    std::vector<MenuEntry> out;
    if (ownLeads) {
        out.push_back({5, "버디에서 추방", "踢出队伍"});
        out.push_back({6, "버디장 넘기기", "移交队长"});
    }
    out.push_back({4, "버디 나가기", "离开队伍"});
    out.push_back({0, "닫기", "关闭"});
    return out;
}

int32_t playerMenuWidth(int32_t titleWidth) { return std::max(210, titleWidth + 48); }
int32_t playerMenuTop(bool hasGuild) { return hasGuild ? 64 : 46; }
// Each entry takes 60: 52 for the button and 8 to the next. With a guild row and four entries the
// height is 64 + 240 + 4 = 308.
int32_t playerMenuHeight(bool hasGuild, int32_t entries) { return playerMenuTop(hasGuild) + 60 * entries + 4; }

Point playerMenuCorner(const PlayerMenuPlace& p) {
    const int32_t right = p.viewW - p.w - p.safeRight - 8;
    int32_t x = p.sx + p.gap;
    // In a view 800 wide with no safe inset, a menu 210 wide may start at 582 at most. For a
    // character at 600 with gap 20, 620 is too far, so it goes left to 600 - 20 - 210 = 370.
    if (x > right) x = p.sx - p.gap - p.w;
    const int32_t left = p.safeLeft + 8;
    // std::clamp needs its upper bound not below the lower one. In a view too narrow for the menu,
    // max keeps that true and the left edge wins; the line for y does the same with the top.
    x = std::clamp(x, left, std::max(right, left));
    const int32_t y = std::clamp(p.sy - p.lift, 8, std::max(p.viewH - p.h - 8, 8));
    return {x, y};
}

Rect playerMenuEntryRect(Rect menu, bool hasGuild, int32_t i) {
    return {menu.x + 12, menu.y + playerMenuTop(hasGuild) + 60 * i, menu.w - 24, 52};
}

std::vector<uint8_t> partyInvitePayload(uint32_t playerId) {
    std::vector<uint8_t> p{1};
    packetPutU32(p, playerId);
    return p;
}
std::vector<uint8_t> partyLeavePayload() { return {4}; }

// Ignores ids that are gone, things that are not players and the own character, leaving an open
// menu as it was.
void Game::openPlayerMenu(int32_t id) {
    const auto it = entities.find(id);
    if (it == entities.end() || it->second.kind != KindPlayer || id == ownId) return;
    social.playerMenuTarget = static_cast<uint32_t>(id);
    // Clearing the rect and count keeps a tap before the first drawing from hitting buttons of the
    // previous target, and keeps that menu's place from being reused.
    social.playerMenuRect = {};
    social.playerMenuButtonCount = 0;
    social.memberMenuIndex = -1;
}

std::vector<MenuEntry> Game::playerMenuEntries(uint32_t target, bool equipAllowed) const {
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    return kovrane::playerMenuEntries(social, ownName, target, equipAllowed);
}

void Game::drawPlayerMenu() {
    SocialState& s = social;
    if (s.playerMenuTarget == 0) return;
    const auto it = entities.find(static_cast<int32_t>(s.playerMenuTarget));
    // The character has left the entity list, so the menu closes by itself.
    if (it == entities.end()) {
        s.playerMenuTarget = 0;
        return;
    }
    const Entity& e = it->second;
    const std::vector<MenuEntry> entries = playerMenuEntries(s.playerMenuTarget, equipViewAllowed());
    // The same limit bounds the writes into playerMenuButtons below.
    const int32_t n = std::min(static_cast<int32_t>(entries.size()), playerMenuMaxEntries);
    const GuildTag* tag = tagOf(s, s.playerMenuTarget);
    const bool guild = tagHasGuild(tag);

    // A long name is cut on a character boundary, never inside one.
    const std::string title =
        formatCut(256, "%s  Lv %d", e.name.c_str(), static_cast<int32_t>(static_cast<int16_t>(e.extra)));
    PlayerMenuPlace place;
    const ScreenPoint at = worldToScreen(e.drawnX, e.drawnY);
    place.sx = static_cast<int32_t>(std::lround(at.x));
    place.sy = static_cast<int32_t>(std::lround(at.y));
    place.lift = roundedDiv(static_cast<float>(entityVisualSize(e)), viewScale());
    place.gap = roundedDiv(34.0f, viewScale());
    place.w = playerMenuWidth(assets.measureText(title, 18));
    place.h = playerMenuHeight(guild, n);
    place.viewW = ScreenMetrics::width;
    place.viewH = ScreenMetrics::height;
    place.safeLeft = ScreenMetrics::safeLeft;
    place.safeRight = ScreenMetrics::safeRight;
    Point corner = playerMenuCorner(place);

    // An entry under a held finger stays where it is while the character moves.
    const PressState& press = ui.press;
    // Must be read before the new rect is stored below, as must the button rects, which still
    // belong to the last frame here.
    const Rect last = s.playerMenuRect;
    // The old corner is reused only if the menu's size is unchanged and the held box is one of its
    // buttons. After a change of size the old button places would no longer fit.
    if (press.captured && press.stillOver && !press.box.inUnits && last.w == place.w && last.h == place.h) {
        const int32_t k = std::min(s.playerMenuButtonCount, playerMenuMaxEntries);
        for (int32_t i = 0; i < k; ++i)
            if (press.box.rect == s.playerMenuButtons[static_cast<size_t>(i)]) corner = {last.x, last.y};
    }

    const Rect menu{corner.x, corner.y, place.w, place.h};
    s.playerMenuRect = menu;
    s.playerMenuButtonCount = n;
    panel(menu);
    assets.drawText(title, menu.x + menu.w / 2, menu.y + 14, textGold, 18, true, true);
    if (guild) {
        const std::string name = "[" + tag->guildName + "]";
        int32_t f = 0;
        float markW = 0, markH = 0;
        // f is the room for the guild mark plus a gap of 3, and stays 0 when there is no mark or
        // it is not ready, which also skips drawing it.
        if (tag->mark > 0 && guildMarkReady(tag->mark)) {
            guildMarkSize(1, markW, markH);
            f = static_cast<int32_t>(std::ceil(markW)) + 3;
        }
        // Moving the name right by half of f centres mark and name together: with f 20 and a name
        // 60 wide, the pair spans from 40 left of the middle to 40 right of it.
        const int32_t cx = menu.x + menu.w / 2 + f / 2;
        assets.drawText(name, cx, menu.y + 38, playerMenuOrange, 14, true, true);
        if (f != 0) {
            const int32_t textW = assets.measureText(name, 14);
            drawGuildMark(tag->mark, static_cast<float>(cx - f - textW / 2),
                          static_cast<float>(menu.y + 38) + (static_cast<float>(assets.fontAscent(14)) - markH) / 2 + 2,
                          1);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const Rect r = playerMenuEntryRect(menu, guild, i);
        s.playerMenuButtons[static_cast<size_t>(i)] = r;
        button(r, entries[static_cast<size_t>(i)].label(language), entries[static_cast<size_t>(i)].action == 3);
    }
}

// Returns false only when no menu is open or when a combat button passes on a tap that onGameTap
// declines.
bool Game::onPlayerMenuClick(Point p) {
    SocialState& s = social;
    const uint32_t target = s.playerMenuTarget;
    if (target == 0) return false;
    const std::vector<MenuEntry> entries = playerMenuEntries(target, equipViewAllowed());
    // The conditions may have changed since the drawing, so the count is limited by both the drawn
    // buttons and the entries that hold now.
    const int32_t k = std::min({s.playerMenuButtonCount, static_cast<int32_t>(entries.size()), playerMenuMaxEntries});
    for (int32_t i = 0; i < k; ++i) {
        if (!s.playerMenuButtons[static_cast<size_t>(i)].contains(p.x, p.y)) continue;
        switch (entries[static_cast<size_t>(i)].action) {
        case 1: send(makePacket(msg::PartyRequest, partyInvitePayload(target))); break;
        case 2: sendGuildRequest(guildInvitePayload(target)); break;
        case 3: onPlayerMenuChoice(static_cast<int32_t>(target), 3); break;
        case 7: requestEquipView(static_cast<int32_t>(target)); break;
        default: break;
        }
        // Choosing an entry closes the menu; the requests above use the local copy of the target.
        s.playerMenuTarget = 0;
        return true;
    }
    // A tap on the panel between the buttons is used up and leaves the menu open.
    if (s.playerMenuRect.contains(p.x, p.y)) return true;
    s.playerMenuTarget = 0;
    // A closing tap on the own character also drops a target that is no longer valid, and is not
    // passed on.
    if (ownCharacterHit(p)) {
        dropInvalidTarget();
    } else if (combatButtonHit(p)) {
        // The skill or attack button under the closing tap acts at once.
        return onGameTap(p);
    }
    return true;
}

// Reports a hit on one of five skill buttons, six quick slots or the attack button, but not while
// the mouse is in use or a window is open.
bool Game::combatButtonHit(Point p) {
    if (control.mouseInUse || anyWindowOpen()) return false;
    // Opened before the point is converted and kept until return, so that point and HUD rects are
    // compared in the same units.
    UiScaleScope units;
    const Point u = pixelsToUnits(p);
    for (int32_t i = 0; i < 5; ++i)
        if (hitTapTarget(u, hud::skillButtonRect(i), true)) return true;
    for (int32_t i = 0; i < 6; ++i)
        if (hitTapTarget(u, hud::quickSlotRect(i), false)) return true;
    return hitTapTarget(u, hud::attackRect(), true);
}

}  // namespace kovrane
