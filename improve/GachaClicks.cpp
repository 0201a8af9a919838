/*
 * Turns clicks in the gacha window into local state changes and GachaRequest messages. The handler
 * tests the topmost layer first: revealed cards, the probability sheet, the close button and tabs,
 * and then the controls of the current page. Its hit boxes come from the layout functions, called
 * with the same safe edges throughout. The synthesis selection is kept locally until its button is
 * pressed, while wearing and drawing only send a request and leave the owned items and tickets
 * untouched.
 */
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Game.h"
#include "improve/GachaLayout.h"
#include "improve/GachaReply.h"
#include "net/Messages.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

#include <algorithm>

// The gacha window's clicks, its HUD button and the requests they send.
namespace kovrane {

// Closing is immediate. Opening only asks for the state and sets openOnState, so the window does
// not appear with old contents.
void Game::toggleGachaWindow() {
    if (screen != 3) return;
    GachaState& g = improve.gacha;
    if (g.open) {
        g.open = 0;
        return;
    }
    send(makePacket(msg::GachaRequest, gachaStatePayload()));
    g.openOnState = true;
}

void Game::sendSynthesisRequest() {
    const std::vector<uint8_t> payload = gachaSynthesisPayload(improve.gacha.selection);
    // An empty payload means the selection cannot be sent, and the press has no effect.
    if (!payload.empty()) send(makePacket(msg::GachaRequest, payload));
}

bool Game::selectionBreaksCollection() const { return gachaSelectionBreaksCollection(improve.gacha); }

bool Game::collectionSetComplete(const CollectionSet& set) const { return gachaSetComplete(improve.gacha, set); }

bool Game::onGachaWindowClick(uint64_t packed) {
    reportWindowClick("gacha");
    GachaState& g = improve.gacha;
    const Point p = unpackClick(packed);
    if (!g.revealCards.empty()) return onRevealClick(p.x, p.y);
    // While the probability sheet is open, a click anywhere closes it and reaches nothing
    // underneath.
    if (g.probabilityOpen) {
        g.probabilityOpen = false;
        return true;
    }
    const int32_t L = safeLeftEdge(), R = safeRightEdge();
    if (closeButtonRect(gachaWindowRect(L, R)).contains(p.x, p.y)) {
        g.open = 0;
        return true;
    }
    const int32_t tabs = gachaTabCount(g);
    for (int32_t k = 1; k <= g.gradeCount; ++k) {
        if (gachaTabRect(L, R, k, tabs).contains(p.x, p.y)) {
            g.tab = k;
            return true;
        }
    }
    // The collection tab sits right after the last grade, but g.tab stores its own constant
    // instead of that position.
    if (tabs > g.gradeCount && gachaTabRect(L, R, g.gradeCount + 1, tabs).contains(p.x, p.y)) {
        g.tab = gachalayout::collectionTab;
        return true;
    }
    // Stops here because the grid and buttons tested below belong to the grade pages.
    if (g.tab == gachalayout::collectionTab) return true;

    if (g.keepLookOffered && gachaKeepLookRowRect(R).contains(p.x, p.y)) {
        const uint32_t ticks = clock::ticks();
        // A click that comes too soon after the last toggle is swallowed, so rapid clicks do not
        // send a row of opposite requests.
        if (!gachaKeepLookGuardPassed(g.keepLookTicks, ticks)) return true;
        g.keepLookTicks = ticks;
        g.keepLook = !g.keepLook;  // shown at once; the server's next state confirms it
        send(makePacket(msg::GachaRequest, gachaKeepLookPayload(g.keepLook)));
        return true;
    }
    if (gachaProbabilityButtonRect(R).contains(p.x, p.y)) {
        g.probabilityOpen = true;
        return true;
    }
    const std::vector<size_t> page = gachaPageEntries(g, g.tab);
    for (size_t i = 0; i < page.size(); ++i) {
        if (gachaCellRect(L, R, static_cast<int32_t>(i)).contains(p.x, p.y)) {
            // page holds catalogue indices while i is the cell on screen; cell 0 may well be
            // catalogue entry 8.
            g.selectedId = g.catalogue[page[i]].id;
            return true;
        }
    }
    const Rect panel = gachaDetailPanelRect(L, R);
    if (const TransformKind* kind = gachaFind(g, g.selectedId)) {
        if (gachaWearButtonRect(panel).contains(p.x, p.y)) {
            // Pressing the button for the look already worn sends 0 instead of an id. A kind that
            // is neither worn nor owned sends nothing, yet the click is still consumed.
            if (kind->id == g.currentTransform)
                send(makePacket(msg::GachaRequest, gachaWearPayload(0)));
            else if (kind->owned > 0)
                send(makePacket(msg::GachaRequest, gachaWearPayload(kind->id)));
            return true;
        }
        if (gachaAddToSynthesisRect(panel).contains(p.x, p.y) && gachaCanAddToSynthesis(g, *kind)) {
            if (!g.selection.empty()) {
                const TransformKind* first = gachaFind(g, g.selection.front());
                // A selection holds a single grade. With two of grade 2 chosen, adding one of
                // grade 3 leaves only the new one. A full selection refuses additions, so it must
                // be reduced first.
                if (first && first->grade != kind->grade) g.selection.clear();
            }
            g.selection.push_back(kind->id);
            return true;
        }
    }
    // Only the drawn slots: a larger synthesis count would put unseen slots over the synthesis button.
    const size_t slots = std::min<size_t>(g.selection.size(), gachalayout::synthesisSlots);
    for (size_t j = 0; j < slots; ++j) {
        if (gachaSynthesisSlotRect(L, static_cast<int32_t>(j)).contains(p.x, p.y)) {
            // Removes one copy by position; the later ones move a slot to the left.
            g.selection.erase(g.selection.begin() + static_cast<long>(j));
            return true;
        }
    }
    if (gachaSynthesisReady(g) && gachaSynthesisButtonRect(L, R).contains(p.x, p.y)) {
        sendSynthesisRequest();  // the selection stays until the result empties it
        return true;
    }
    for (int32_t k = 0; k < 2; ++k) {
        if (!gachaDrawTapRect(panel, k).contains(p.x, p.y)) continue;
        const int32_t n = k == 0 ? 1 : g.multiDrawCount;
        // The ticket count is only compared here, not reduced. Too few tickets give a message
        // stamped with the current time instead of a request.
        if (g.tickets < n) {
            g.message = pickLanguage(language, "뽑기권 부족", "抽取券不足");
            g.messageTime = now;
        } else {
            send(makePacket(msg::GachaRequest, gachaDrawPayload(static_cast<uint8_t>(n))));
        }
        return true;
    }
    return true;
}

}  // namespace kovrane
