/*
 * Works out where the chat strip, the unfolded box and their buttons lie, each rectangle computed
 * afresh from the one before it. chatLogRect places the strip, chatStripRect moves it left of the
 * attack and skill buttons, and chatBoxRect grows the box upward from that strip's bottom edge.
 * currentChatRect picks one of the two by chatFolded, and the inner buttons are offsets from its
 * result. A change to the strip therefore moves everything else.
 */
#include "hud/HudChatRects.h"

#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudRects.h"
#include "hud/HudSolverMath.h"
#include "ui/TapBox.h"

#include <vector>

namespace kovrane::hud {

using namespace geom;

bool chatFolded = true;

namespace {

// The spare-weapon button on the attack button's corner, widened to n about its centre.
Rect spareBox(const Rect& a, int32_t n) {
    // Grows evenly on both sides: n = 34 gives d = 0, and n = 44 starts the box 5 units further
    // left and up.
    const int32_t d = (n - 34) / 2;
    return {a.x + a.w - 30 - d, a.y - 8 - d, n, n};
}

// The strip's touch default: one line above the quick-slot row as the layout places it.
Rect touchChatLogDefault() {
    const int32_t sl = safeLeft(), sr = safeRight();
    const Rect q0 = quickSlotRect(0), q5 = quickSlotRect(5);
    int32_t x = 0, base = 0, span = 0;
    if (!shown(q0) || !shown(q5)) {
        x = ScreenMetrics::width / 2 - 135;
        base = safeBottom();
        span = 270;
    } else {
        // The 9 and 6 unit margins match those drawQuickSlotRow puts around the slots, so the
        // strip lines up with the tray.
        const Rect u = unite(q0, q5);
        x = u.x - 9;
        base = u.y - 6;
        span = u.w + 18;
    }
    span = std::min(span, sr - sl);
    if (x > sr - span)
        x = sr - span;
    else if (x < sl)
        x = sl;
    // Leaves room for the side button, which is centred on the strip: with base 600 and m = 34, y
    // is 562, and the button's tap area ends at 594, 6 units above the base.
    const int32_t m = std::max(34, tapSize());
    const int32_t y = std::max(safeTop(), base - (m + 1) / 2 - 21);
    return {x, y, std::max(span - 40, 1), 30};
}

}  // namespace

Rect currentChatRect() { return chatUnfolded() ? chatBoxRect() : chatStripRect(); }

Rect chatLogRect() {
    static const int32_t piece = HudLayout::pieceIndex("chatlog");
    Rect def;
    if (pcLayout) {
        HudLayout::DefaultsScope defaults;
        def = pcChatLogRect(chatFolded);
    } else {
        def = touchChatLogDefault();
    }
    return HudLayout::place(piece, def);
}

Rect chatStripRect() {
    const Rect a = chatLogRect();
    // The strip keeps its placed position on pc, while defaultsDepth is above zero, or when
    // hidden.
    if (pcLayout || HudLayout::defaultsDepth > 0 || !shown(a)) return a;

    const int32_t n = std::max(34, tapSize());
    std::vector<Rect> obstacles;
    for (int32_t i = 0; i < 5; ++i) {
        const Rect s = skillButtonRect(i);
        if (shown(s)) obstacles.push_back(growToTap(s));
    }
    const Rect attack = attackRect();
    if (shown(attack)) {
        obstacles.push_back(growToTap(attack));
        obstacles.push_back(spareBox(attack, n));
    }

    // The strip and its side button move as one.
    const int32_t d = (n - 34) / 2;
    // The same place chatSideRect returns, widened to n, so the two formulas must change together.
    const Rect side{a.x + a.w + 6 - d, a.y + a.h / 2 - 17 - d, n, n};
    const Rect u = unite(a, side);

    int32_t limit = safeLeft();
    const Rect stick = stickRect();
    if (shown(stick) && stick.y < a.y + a.h && stick.y + stick.h > u.y)
        limit = std::max(safeLeft(), stick.x + stick.w + 8);
    const int32_t lowest = std::min(a.x, limit);  // a strip already left of the limit may stay

    int32_t shift = 0;
    const int32_t centre = u.x + u.w / 2;
    // Each pass tests a fixed position and keeps the largest move left; another pass follows
    // because the new position may meet another obstacle. With u from 300 to 500 and an obstacle
    // at 480, c is -24 and the right edge lands on 476.
    for (int32_t pass = 0; pass < 16; ++pass) {
        const Rect test{u.x + shift, u.y, u.w, u.h};
        bool lowered = false;
        for (const Rect& o : obstacles) {
            if (o.x + o.w / 2 <= centre || !intersects(o, test)) continue;
            const int32_t c = o.x - u.w - u.x - 4;  // u's right edge 4 units left of o
            if (c < shift) {
                shift = c;
                lowered = true;
            }
        }
        if (!lowered) break;
    }
    // The left limit wins over dodging, and the shift is never positive, so the strip never moves
    // right.
    shift = std::max(shift, std::min(0, lowest - u.x));
    return {a.x + shift, a.y, a.w, a.h};
}

Rect chatBoxRect() {
    const Rect a = chatStripRect();
    if (!shown(a)) return hiddenRect;
    const int32_t c = a.y + a.h;
    // Between 101 and 169 units tall; the 28 units above the top belong to the chat tabs.
    int32_t d = std::max(safeTop() + 86, ScreenMetrics::height * 24 / 100) + 28;
    // With c = 500 and d = 200 the top drops to 331, giving 169 units; with c = 280 and d = 200
    // the next line raises it to 179, giving 101.
    if (c - 169 > d) d = c - 169;
    if (c - d <= 100) d = c - 101;

    std::vector<Rect> obstacles;
    const auto add = [&obstacles](const Rect& r, int32_t extra) {
        if (!shown(r)) return;
        Rect g = growToTap(r);
        g.h += extra;
        obstacles.push_back(g);
    };
    for (int32_t i = 0; i < 5; ++i) add(skillButtonRect(i), 0);
    const Rect attack = attackRect();
    add(attack, 0);
    if (shown(attack)) add(spareBox(attack, 34), 0);
    add(lockRect(), 0);
    add(talkButtonRect(), 14);
    for (int32_t i = 1; i <= 3; ++i) add(sysButtonRect(i), 15);
    for (int32_t i = 0; i < 4; ++i) add(quickMenuButtonRect(i), 14);
    add(mailButtonRect(), 0);
    add(bagRect(), 16);
    add(menuRowRect(6), 16);
    add(minimapRect(), 0);

    int32_t e = a.x + a.w;
    for (const Rect& o : obstacles)
        if (o.y < c && d - 28 < o.y + o.h && a.x < o.x + o.w / 2 && o.x - 8 < e) e = o.x - 8;
    int32_t b = a.x;
    // Too narrow a box extends to the left: a left edge of 300 with e = 380 moves to 260, if the
    // safe area allows.
    if (e - b < 120) b = std::max(safeLeft(), e - 120);
    return {b, d, std::max(120, e - b), c - d};
}

bool chatUnfolded() { return !pcLayout && !chatFolded; }

Rect chatFoldRect() {
    const Rect c = currentChatRect();
    return {c.x + c.w - 40, c.y, 40, std::min(c.h, 30)};
}

Rect chatHistoryRect() {
    const Rect c = currentChatRect();
    // 86 is the fold button's 40 units plus this tab's own 46, so the two sit edge to edge.
    return {c.x + c.w - 86, c.y, 46, std::min(c.h, 30)};
}

Rect chatTextRect() {
    const Rect c = currentChatRect();
    if (chatUnfolded()) return {c.x + 4, c.y + c.h - 33, c.w - 48, 30};
    if (c.h <= 30) return {c.x, c.y, c.w - 86, c.h};
    return {c.x, c.y + 30, c.w, c.h - 30};
}

Rect chatButtonRect() {
    const Rect c = currentChatRect();
    if (chatUnfolded()) return {c.x + c.w - 40, c.y + c.h - 37, 36, 36};
    return {c.x + c.w + 6, c.y, 38, 38};
}

Rect chatSideRect() {
    if (pcLayout) return hiddenRect;
    // Uses the strip even while the box is unfolded, so the button stays put when tapped.
    const Rect s = chatStripRect();
    if (!shown(s)) return hiddenRect;
    return {s.x + s.w + 6, s.y + s.h / 2 - 17, 34, 34};
}

}  // namespace kovrane::hud
