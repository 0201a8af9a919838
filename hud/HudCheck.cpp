/*
 * Builds a list of HUD boxes from the rect functions and returns a text for each fault in their
 * placement. collectBoxes reads the layout, profile, party size and buff rows as they stand when
 * it is called, so a result holds for that moment alone. checkBoxes works on a plain list and
 * compares its boxes by name as well as by shape. The exemptions for chat, attack and buff chips
 * match those name strings, so renaming a box in collectBoxes also changes what gets reported.
 */
#include "hud/HudCheck.h"

#include "hud/HudBanner.h"
#include "hud/HudBuffRows.h"
#include "hud/HudChatRects.h"
#include "hud/HudCluster.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudSolverMath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kovrane::hud {

namespace {

// The chat strip as the touch layouts show it folded, for the length of one box listing.
struct FoldedChatScope {
    // Initialised before the constructor body runs, so it holds the flag as it was before the
    // folding.
    bool saved = chatFolded;
    FoldedChatScope() {
        if (!pcLayout) chatFolded = true;
    }
    ~FoldedChatScope() { chatFolded = saved; }
    // A copy would write the saved flag back a second time, at the end of its own life.
    FoldedChatScope(const FoldedChatScope&) = delete;
    FoldedChatScope& operator=(const FoldedChatScope&) = delete;
};

// Moved by the layout and not removed: the piece shows its own rect rather than a cluster slot.
bool checkPlacedByLayout(const char* id) {
    const HudPlacement& p = HudLayout::placement(HudLayout::profile(), HudLayout::pieceIndex(id));
    return p.moved && !p.gone;
}

std::string boxNumbered(const char* name, int32_t i) { return name + std::to_string(i); }

// Circles meet when they overlap by more than a touch; anything else by SDL's rectangle rule.
bool boxesMeet(const HudBox& a, const Rect& ra, const HudBox& b, const Rect& rb) {
    // A round box against a square one is tested by its full rectangle, so the empty corners
    // around the circle count too.
    if (!(a.round && b.round)) return geom::intersects(ra, rb);
    const float ri = static_cast<float>(std::max(ra.w, ra.h)) * 0.5f;
    const float rj = static_cast<float>(std::max(rb.w, rb.h)) * 0.5f;
    const float dx = (static_cast<float>(ra.x) + static_cast<float>(ra.w) * 0.5f) -
                     (static_cast<float>(rb.x) + static_cast<float>(rb.w) * 0.5f);
    const float dy = (static_cast<float>(ra.y) + static_cast<float>(ra.h) * 0.5f) -
                     (static_cast<float>(rb.y) + static_cast<float>(rb.h) * 0.5f);
    // Squared distances avoid a root. Radii 50 and 23 give 73 * 73 - 0.5 = 5328.5, so centres
    // exactly 73 apart (5329) do not meet.
    return (ri + rj) * (ri + rj) - 0.5f > dx * dx + dy * dy;
}

bool boxPairIs(const std::string& a, const std::string& b, const char* x, const char* y) {
    return (a == x && b == y) || (a == y && b == x);
}

// Pairs that lie on each other by design: the chat controls on the chat strip, the spare-weapon
// button on the attack button's corner.
bool boxPairSkipped(const std::string& a, const std::string& b) {
    for (const char* control : {"chathist", "chatfold", "chat"})
        if (boxPairIs(a, b, "chatlog", control)) return true;
    return boxPairIs(a, b, "attack", "spare");
}

bool boxIsBuffChip(const std::string& name) {
    // The size test guards name[4], and the cast keeps isdigit defined for negative chars. "buff0"
    // passes, "buff" does not.
    return name.size() > 4 && name.compare(0, 4, "buff") == 0 && std::isdigit(static_cast<unsigned char>(name[4]));
}

}  // namespace

void addBox(std::vector<HudBox>& list, std::string name, Rect rect, bool tapBox, bool round) {
    // Hidden pieces are dropped here, since their far-off position would otherwise be reported as
    // outside the safe area.
    if (!geom::shown(rect)) return;
    list.push_back(HudBox{std::move(name), rect, tapBox, round});
}

std::vector<HudBox> collectBoxes() {
    // Must come before the first rect is asked for, and lasts until the list is returned.
    FoldedChatScope folded;
    std::vector<HudBox> list;
    list.reserve(72);
    addBox(list, "minimap", minimapRect(), true, false);
    addBox(list, "plate", plateRect(), true, false);
    const Rect p = pkRect();
    addBox(list, "pk", p, true, true);
    addBox(list, "pkword", {p.x, p.y + p.h + 1, p.w, 14}, false, false);
    if (buffRows > 0) {
        const int32_t chips = pcLayout ? 5 : buffChipCount();
        for (int32_t i = 0; i < chips; ++i) addBox(list, boxNumbered("buff", i), buffChipPlacedRect(i), true, false);
    }
    // At least three rows are checked even for a smaller party, so a layout cannot pass just
    // because the party is empty.
    const int32_t partyRows = std::max(3, partySize);
    for (int32_t i = 0; i < partyRows; ++i) addBox(list, boxNumbered("party", i), partyRowRect(i), true, false);
    if (pcLayout) addBox(list, "daily", dailyRect(), true, false);
    addBox(list, "chatlog", chatStripRect(), false, false);
    addBox(list, "chathist", chatHistoryRect(), true, false);
    addBox(list, "chatfold", chatFoldRect(), true, false);
    addBox(list, "chat", chatTextRect(), true, false);
    addBox(list, "chan", chatButtonRect(), true, true);
    // The width is the gap between the bounds less 48, at most 260: bounds 200 and 440 give 192.
    addBox(list, "notice", noticeRect(std::min(260, noticeRightBound() - noticeLeftBound() - 48)), false, false);
    if (pcLayout) {
        for (int32_t j = 0; j <= 6; ++j) addBox(list, boxNumbered("menu", j), menuButtonRect(j), true, false);
    } else {
        addBox(list, "bag", menuButtonRect(2), true, false);
        addBox(list, "menu6", menuButtonRect(6), true, false);
        const Rect b = bagRect();
        addBox(list, "bagword", {b.x - 4, b.y + b.h, b.w + 8, 16}, false, false);
    }
    for (int32_t k = 0; k < 4; ++k) {
        const Rect q = quickMenuButtonRect(k);
        addBox(list, boxNumbered("quick", k), q, true, false);
        // The label starts 8 to the left and is 8 wider, so its right edge stays on the button's:
        // x 100, w 40 gives 92 to 140.
        addBox(list, boxNumbered("quickword", k), {q.x - 8, q.y + q.h, q.w + 8, 14}, false, false);
    }
    addBox(list, "mail", mailButtonRect(), true, false);
    const Rect a = attackRect();
    addBox(list, "attack", a, true, true);
    // Same numbers as spareRect. It sticks out 4 to the right of the attack button and 8 above it,
    // hence the exemption in boxPairSkipped.
    addBox(list, "spare", {a.x + a.w - 30, a.y - 8, 34, 34}, true, true);
    for (int32_t l = 0; l < 5; ++l) addBox(list, boxNumbered("skill", l), skillButtonRect(l), true, true);
    for (int32_t m = 0; m < 6; ++m) addBox(list, boxNumbered("qslot", m), quickSlotRect(m), true, false);
    for (int32_t i = 1; i <= 3; ++i) addBox(list, boxNumbered("sys", i), sysButtonRect(i), true, true);
    // The talk button where it is drawn; its label hangs under it.
    const bool cluster = useAttackCluster();
    const Rect k = (!checkPlacedByLayout("talk") && cluster) ? attackCluster(a).slots[10] : talkSlotRect();
    addBox(list, "talk", k, true, true);
    if (pcLayout) {
        addBox(list, "lock", {a.x + a.w - 44, a.y - 58, 44, 44}, true, true);
    } else {
        // Taken from the cluster even when useAttackCluster is false, as lockRect does.
        addBox(list, "lock", attackCluster(a).slots[11], true, true);
    }
    addBox(list, "talkword", {k.x, k.y + k.h + 1, k.w, 14}, false, false);
    addBox(list, "stick", stickRect(), false, true);
    return list;
}

std::vector<std::string> checkBoxes(const std::vector<HudBox>& boxes) {
    const SafeArea safe = safeArea();
    std::vector<std::string> problems;
    char text[200];
    for (const HudBox& b : boxes) {
        const Rect& r = b.rect;
        // A box may end exactly on the safe right or bottom edge and still pass.
        if (r.x >= safe.left && r.x + r.w <= safe.right && r.y >= safe.top && r.y + r.h <= safe.bottom) continue;
        // The name and the fault come before the " (", which is where problemKey cuts.
        std::snprintf(text, sizeof text, "%s out of the safe area (%d,%d %dx%d; safe x %d..%d y %d..%d)",
                      b.name.c_str(), r.x, r.y, r.w, r.h, safe.left, safe.right, safe.top, safe.bottom);
        problems.emplace_back(text);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const HudBox& a = boxes[i];
        // Starting at i + 1 visits each pair once and never sets a box against itself.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const HudBox& b = boxes[j];
            // Skips the tap test as well as the overlap test.
            if (boxPairSkipped(a.name, b.name)) continue;
            if (boxesMeet(a, a.rect, b, b.rect)) {
                std::snprintf(text, sizeof text, "%s over %s", a.name.c_str(), b.name.c_str());
                problems.emplace_back(text);
                // An overlapping pair is reported once, without a second text about its tap boxes.
                continue;
            }
            // Neighbouring buff chips may share tap area, but a real overlap between them was
            // already caught above. Labels and other boxes that take no tap need only the overlap
            // test.
            if ((boxIsBuffChip(a.name) && boxIsBuffChip(b.name)) || !a.tapBox || !b.tapBox) continue;
            if (boxesMeet(a, growToTap(a.rect), b, growToTap(b.rect))) {
                std::snprintf(text, sizeof text, "tap boxes %s / %s meet", a.name.c_str(), b.name.c_str());
                problems.emplace_back(text);
            }
        }
    }
    return problems;
}

std::vector<std::string> checkLayout() { return checkBoxes(collectBoxes()); }

std::string problemKey(const std::string& text) {
    const size_t at = text.find(" (");
    // Cutting off the coordinates keeps a box's key the same while it moves about outside the safe
    // area. Overlap texts have no " (" and come back whole.
    return at == std::string::npos ? text : text.substr(0, at);
}

}  // namespace kovrane::hud
