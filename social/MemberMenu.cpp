/*
 * Places a small menu beside a party plate row, draws it and turns a tap on an entry into a party
 * request. social.memberMenuIndex holds the whole state: negative means closed, otherwise it is an
 * index into social.party. Drawing and taps build the same entries and rects from it, so they
 * agree as long as both use the same helpers.
 */
#include "social/PlayerMenu.h"
#include "social/PartyPlate.h"

#include "core/Game.h"
#include "hud/HudChatRects.h"
#include "hud/HudPieceRects.h"
#include "net/Messages.h"
#include "net/Packet.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <algorithm>

// The party member menu beside a row of the HUD party plate: its place, its drawing and its taps.
namespace kovrane {

// The plate's display order: indices of the party rows that are not the own character (social/PartyPlate.cpp).

int32_t memberMenuRow(const std::vector<PartyMember>& party, const std::string& ownName, int32_t index) {
    // Turns a party index into a plate row. If the plate lists indices 1 and 2, index 2 gives row
    // 1; an index it does not list, such as the own character's, gives the row after the last.
    const std::vector<int32_t> rows = otherPartyMembers(party, ownName);
    const auto it = std::find(rows.begin(), rows.end(), index);
    return static_cast<int32_t>(it - rows.begin());
}

Rect memberMenuRect(int32_t row, int32_t entries) {
    Rect r;
    {
        // The plate row is in HUD units. The scope covers just its conversion to pixels, since the
        // menu itself is placed outside UI scaling.
        UiScaleScope units;
        r = unitsToPixels(hud::partyRowRect(row));
    }
    // The menu starts level with its row but moves up when it would end below 620: with two
    // entries it is 132 high and starts at 488 at the latest.
    return {r.x + r.w + 8, std::min(596 - 54 * entries, r.y), 220, 54 * entries + 24};
}

Rect memberMenuEntryRect(Rect menu, int32_t j) { return {menu.x + 10, menu.y + 12 + 54 * j, 200, 46}; }

void Game::drawMemberMenu() {
    const SocialState& s = social;
    // Also covers an index past the end of a party that has become shorter.
    if (s.memberMenuIndex < 0 || s.memberMenuIndex >= static_cast<int32_t>(s.party.size())) return;
    const std::vector<MenuEntry> entries = memberMenuEntries(ownLeadsParty(s.party, ownName));
    const int32_t n = static_cast<int32_t>(entries.size());
    const Rect menu = memberMenuRect(memberMenuRow(s.party, ownName, s.memberMenuIndex), n);
    panel(menu);
    for (int32_t j = 0; j < n; ++j)
        button(memberMenuEntryRect(menu, j), entries[static_cast<size_t>(j)].label(language), false);
}

bool Game::onMemberMenuClick(Point p) {
    SocialState& s = social;
    if (s.memberMenuIndex < 0) return false;
    const std::vector<MenuEntry> entries = memberMenuEntries(ownLeadsParty(s.party, ownName));
    const int32_t n = static_cast<int32_t>(entries.size());
    const Rect menu = memberMenuRect(memberMenuRow(s.party, ownName, s.memberMenuIndex), n);
    const bool inList = s.memberMenuIndex < static_cast<int32_t>(s.party.size());
    // A copy, left empty when the index is past the end of the party.
    const std::string name = inList ? s.party[static_cast<size_t>(s.memberMenuIndex)].name : std::string();
    for (int32_t j = 0; j < n; ++j) {
        if (!memberMenuEntryRect(menu, j).contains(p.x, p.y)) continue;
        const int32_t action = entries[static_cast<size_t>(j)].action;
        // Leaving needs no name; actions 5 and 6 send the action number with the member's name.
        // Any other action only closes the menu.
        if (action == 4)
            send(makePacket(msg::PartyRequest, partyLeavePayload()));
        else if (action == 5 || action == 6)
            sendTextRequest(msg::PartyRequest, static_cast<uint8_t>(action), name);
        s.memberMenuIndex = -1;
        return true;
    }
    {
        // The plate's rows and the channel button keep their own taps: another row moves the menu.
        UiScaleScope units;
        const Point u = pixelsToUnits(p);
        bool plate = hitTapTarget(u, hud::chatButtonRect(), true);
        const int32_t rows = static_cast<int32_t>(otherPartyMembers(s.party, ownName).size());
        for (int32_t r = 0; r < rows && !plate; ++r) plate = hitTapTarget(u, hud::partyRowRect(r), false);
        // Returns with the menu index unchanged, so the plate's own handler decides whether the
        // menu moves or closes.
        if (plate) return onPartyPlateClick(u);
    }
    s.memberMenuIndex = -1;
    // A tap elsewhere closes the menu and is used up, except on a combat button, which must still
    // work with the same tap.
    if (combatButtonHit(p)) return onGameTap(p);
    return true;
}

}  // namespace kovrane
