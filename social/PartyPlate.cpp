/*
 * Draws the other party members on the HUD and handles taps on their rows. Drawing, tapping and
 * hit testing each rebuild the same filtered list from the party, so display row d means the same
 * member in all three as long as the party is unchanged. A tap toggles the member menu through
 * social.memberMenuIndex, which holds an index into the party list and not a display row, and the
 * next drawing marks that row as selected.
 */
#include "social/PartyPlate.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "hud/HudChatRects.h"
#include "hud/HudLayout.h"
#include "hud/HudPieceRects.h"
#include "hud/HudPlate.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

// The HUD's list of the other party members: a row each with name, level and HP (or the other-area
// text), drawn from the party list every frame; its taps open the member menu and pick the target.
namespace kovrane {

namespace {

constexpr uint32_t plateWarmTint = packTextColor(255, 220, 160);
constexpr uint32_t plateSelectedGlow = withAlpha(textGold, 50);
constexpr uint32_t plateBareFill = packTextColor(0, 0, 0, 170);

}  // namespace

std::vector<int32_t> otherPartyMembers(const std::vector<PartyMember>& party, const std::string& ownName) {
    std::vector<int32_t> rows;
    for (size_t i = 0; i < party.size(); ++i)
        if (party[i].name != ownName) rows.push_back(static_cast<int32_t>(i));
    return rows;
}

// The loop does not stop at the first match, so a later row with the same name wins.
uint32_t partyOwnMap(const std::vector<PartyMember>& party, const std::string& ownName) {
    uint32_t map = 0;
    for (const PartyMember& m : party)
        if (m.name == ownName) map = m.mapId;
    return map;
}

// Rows at least 34 high get the larger text. The bar starts 10 above the row's bottom and is never
// thinner than 6: a row 24 high leaves 24 - 12 - 8 = 4, which is raised to 6.
PartyRowLook partyRowLook(Rect r) {
    PartyRowLook look;
    if (r.h >= 34) {
        look.nameSize = 15;
        look.levelSize = 13;
    }
    look.bar = Rect{r.x + 8, r.y + r.h - 10, r.w - 16, std::max(6, r.h - look.nameSize - 8)};
    return look;
}

void Game::drawHudParty() {
    const std::vector<int32_t> rows = otherPartyMembers(social.party, ownName);
    // The layout is told the row count before a row rect is asked for.
    hud::setPartySize(static_cast<int32_t>(rows.size()));
    const uint32_t ownMap = partyOwnMap(social.party, ownName);

    for (size_t d = 0; d < rows.size(); ++d) {
        const PartyMember& m = social.party[static_cast<size_t>(rows[d])];
        const Rect R = hud::partyRowRect(static_cast<int32_t>(d));
        UiFadeScope fade(*this, R);
        PressScope press(*this, R, ActOnPress);
        // Compared with the party index rows[d]; comparing with d would mark the wrong member once
        // the own row stands earlier in the list.
        const bool selected = social.memberMenuIndex == rows[d];

        // The background falls back in steps: the kit's plate, then the field image cut in nine,
        // then a plain dark fill. Selection shows as a warm tint on the kit plate and as a glow
        // inset by 3 on the other two.
        bool backed = false;
        if (ui.kit.find("hud_party_plate")) {
            Picture* piece = ui.kit.texture("hud_party_plate");
            if (piece && piece->texture)
                backed = ui.kit.draw("hud_party_plate", R, 255, selected ? plateWarmTint : 0xFFFFFFFFu);
        }
        if (!backed) {
            if (Picture* field = mobileImage("field"); field && field->texture)
                drawNineSlice(field, R, field->height / 3);
            else
                fillRectBlended(renderer, R, plateBareFill);
            if (selected) fillRectBlended(renderer, Rect{R.x + 3, R.y + 3, R.w - 6, R.h - 6}, plateSelectedGlow);
        }

        const PartyRowLook look = partyRowLook(R);
        assets.drawText(m.name, R.x + 8, R.y + 2, m.leader ? textGold : textWhite, look.nameSize, false, true);
        // The longest 32-bit number has 11 characters, so with "Lv " and the ending zero at most
        // 15 of the 24 bytes are used.
        char level[24];
        std::snprintf(level, sizeof level, "Lv %d", m.level);
        const int32_t levelWidth = assets.measureText(level, look.levelSize);
        assets.drawText(level, R.x + R.w - 8 - levelWidth, R.y + 3, textPaleBlue, look.levelSize, false, true);
        // HP is shown just for members on the own map; the rest get the other-area text in place
        // of the bar.
        if (m.mapId == ownMap) {
            drawStatBar(look.bar, hud::plateFraction(m.hp, m.maxHp), 0);
        } else {
            assets.drawText(pickLanguage(language, "다른 지역", "其他地区"), R.x + R.w / 2, R.y + R.h - 12, textGrey,
                            look.levelSize, true, true);
        }
    }

    // Tells a party that holds only the own row from having no party, where nothing is drawn.
    if (rows.empty() && !social.party.empty()) {
        const Rect first = hud::partyRowRect(0);
        assets.drawText(pickLanguage(language, "버디: 혼자 남았어요", "队伍：只剩你一人"), first.x + 4, first.y + 14, textGrey, 14,
                        false, true);
    }
}

// Returns true when the tap was used. The chat channel gets the tap first, so a row is tried only
// if that declines it.
bool Game::onPartyPlateClick(Point p) {
    if (cycleChatChannel(p)) return true;
    const std::vector<int32_t> rows = otherPartyMembers(social.party, ownName);
    for (size_t d = 0; d < rows.size(); ++d) {
        if (!hitTapTarget(p, hud::partyRowRect(static_cast<int32_t>(d)), false)) continue;
        // Closes the player menu, as openPlayerMenu closes this one, so the two are not left open
        // together.
        social.playerMenuTarget = 0;
        const int32_t c = rows[d];
        // A second tap on the same row closes the menu and leaves the current target as it is.
        if (social.memberMenuIndex == c) {
            social.memberMenuIndex = -1;
            return true;
        }
        social.memberMenuIndex = c;
        const int32_t id = static_cast<int32_t>(social.party[static_cast<size_t>(c)].id);
        // A member without an entity here still gets the menu, but the target and the ally choice
        // stay unchanged.
        if (entities.count(id)) {
            control.targetId = id;
            control.selectedPlayerMark = id;
            // Psionics that aid an ally take the member chosen here.
            social.partySelectedId = id;
        }
        return true;
    }
    return false;
}

// Reports whether a tap falls on the chat button or a member row without acting on it, and uses
// the same row rects as the click.
bool Game::partyPlateHit(Point p) const {
    if (hitTapTarget(p, hud::chatButtonRect(), true)) return true;
    const size_t rows = otherPartyMembers(social.party, ownName).size();
    for (size_t d = 0; d < rows; ++d)
        if (hitTapTarget(p, hud::partyRowRect(static_cast<int32_t>(d)), false)) return true;
    return false;
}

}  // namespace kovrane
