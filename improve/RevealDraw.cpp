/*
 * Steps the gacha reveal on and paints it from time stamps: no animation progress is stored, a
 * position, size or opacity follows from now minus a stamp in improve.gacha. drawReveal first ends
 * an outdated show, turns the next card and starts the events that are due, and only then paints,
 * so a stamp written by an event already counts in the same frame. Painting goes from back to
 * front: dim, cards, then either the show or the buttons. The bits in showStages keep the sounds
 * of a show from repeating. The glow helpers at the end change the state of shared textures and
 * put it back.
 */
#include "improve/RevealDraw.h"

#include "assets/Draw.h"
#include "assets/Picture.h"
#include "core/Game.h"
#include "improve/GachaTexts.h"
#include "improve/RevealLayout.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// One frame of the gacha reveal: the dim, the flying and turning cards with their glows and settle bursts,
// the single show of a legend or myth card, the buttons, and every timed event of the reveal.
namespace kovrane {

namespace {

constexpr float revealPi = 3.14159265f;
constexpr uint32_t revealWhite = packTextColor(255, 255, 255);
// The buttons cover rows 554 to 613, the same rows onRevealClick accepts, and the x offsets from
// the centre are repeated there as well. Change both places together.
constexpr int32_t revealButtonY = 554, revealButtonW = 220, revealButtonH = 60;
constexpr uint32_t revealStatShadow = packTextColor(214, 228, 255);

// The stand-in frame's tint by effective grade.
constexpr uint32_t revealFallbackFrameTint[7] = {revealWhite,
                                                 revealWhite,
                                                 packTextColor(180, 255, 190),
                                                 packTextColor(175, 205, 255),
                                                 packTextColor(255, 170, 160),
                                                 packTextColor(220, 175, 255),
                                                 packTextColor(255, 215, 140)};

// Toward zero, and safe for values no int can hold.
int32_t revealTrunc(float v) {
    // Written as a negated range test so that NaN fails it too and gives 0. Casting a float
    // outside the range of int32_t would be undefined behaviour.
    if (!(v > -2e9f && v < 2e9f)) return 0;
    return static_cast<int32_t>(v);
}
float revealClamp(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }  // NaN gives lo
float revealCube(float v) { return v * v * v; }
// Clamped before the cast, so 300 gives 255 instead of wrapping, and NaN gives 0.
uint8_t revealAlphaByte(float a) { return static_cast<uint8_t>(revealTrunc(revealClamp(a, 0, 255))); }
uint32_t revealWithAlpha(uint32_t rgb, int32_t alpha) {
    // Alpha is the top byte and red the lowest, the layout the colour mods in drawKitPieceGlow
    // take apart.
    return (rgb & 0xFFFFFFu) | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}
void revealFillView(Game& g, float alpha, uint32_t rgb) {
    // An opacity that truncates to 0 saves blending the whole view.
    const uint8_t a = revealAlphaByte(alpha);
    if (a > 0)
        fillRectBlended(g.renderer, Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height}, revealWithAlpha(rgb, a));
}

// Kit card back, else the stand-in back tinted, else a section panel.
void drawRevealCardBack(Game& g, const RevealConfig& c, Rect r, uint8_t alpha) {
    // A draw that reports false falls through to the next choice, just like a missing piece, so
    // the card is not left without a back.
    if (kitHasPiece(g.ui.kit, c.kitCardBack) && g.ui.kit.draw(c.kitCardBack, r, alpha)) return;
    if (g.ui.kit.draw(c.standInCardBack, r, alpha, c.standInCardBackTint)) return;
    g.drawSectionPanel(r, false);
}

// The grade's frame, else grade 1's tinted in the window colour, else the stand-in frame, else a panel.
void drawRevealCardFrame(Game& g, const RevealConfig& c, int32_t e, Rect d) {
    std::string piece;
    float fit = 1;
    uint32_t tint = revealWhite;
    // e indexes the tables without a check, so it must be an effective grade from 1 to 6.
    if (kitHasPiece(g.ui.kit, c.framePiece[static_cast<size_t>(e)])) {
        piece = c.framePiece[static_cast<size_t>(e)];
        fit = c.frameFit[static_cast<size_t>(e)];
    } else if (kitHasPiece(g.ui.kit, c.framePiece[1])) {
        piece = c.framePiece[1];
        fit = c.frameFit[1];
        if (e != 1) tint = transformGradeColour(e);
    }
    if (!piece.empty()) {
        Rect f = d;
        // The frame grows or shrinks about the card's centre: a width of 200 with a fit of 1.05
        // gives 210 and moves the left edge 5 units to the left.
        if (fit != 1) {
            const int32_t fw = static_cast<int32_t>(std::lround(static_cast<float>(d.w) * fit));
            const int32_t fh = static_cast<int32_t>(std::lround(static_cast<float>(d.h) * fit));
            f = Rect{d.x - (fw - d.w) / 2, d.y - (fh - d.h) / 2, fw, fh};
        }
        if (g.ui.kit.draw(piece, f, 255, tint)) return;
    }
    if (g.ui.kit.draw(c.standInFrame, d, 255, revealFallbackFrameTint[e])) return;
    g.drawSectionPanel(d, false);
}

const std::string& revealKindName(const Game& g, const TransformKind& k) {
    return pickLanguage(g.language, k.nameKo, k.nameZh);
}

// t counts from the start of the reveal, and sx and sy are this frame's shake. The flight runs on
// t but the turn on revealedAt, where a value below 0 means the card is still face down, so the
// two motions use separate clocks.
void drawRevealCard(Game& g, const RevealConfig& c, int32_t i, int32_t n, int32_t cx, float t, float sx, float sy) {
    GachaState& gs = g.improve.gacha;
    const RevealCard& card = gs.revealCards[static_cast<size_t>(i)];
    const Rect R = g.revealCardRect(i, n);
    // The card's own flight time. With the defaults card 3 sets off after 0.25 + 0.21 = 0.46 s and
    // is not drawn before that.
    const float L = t - c.dim - static_cast<float>(i) * c.flyStagger;
    if (L < 0) return;
    // The file may set fly to 0, and the lower bound keeps the division valid. The card then lands
    // almost at once.
    const float p = std::min(L / std::max(c.fly, 0.01f), 1.0f);
    // Fast at first and slow at the end: half the flight time covers 1 - 0.125 = 0.875 of the way.
    const float e1 = 1 - revealCube(1 - p);
    // The flight starts from the middle of the screen's width, 80 units below its bottom edge.
    const float bottom = static_cast<float>(ScreenMetrics::height + 80);
    const float X = static_cast<float>(cx) + e1 * (static_cast<float>(R.x) + R.w / 2.0f - static_cast<float>(cx)) + sx;
    const float Y = bottom + e1 * (static_cast<float>(R.y) + R.h / 2.0f - bottom) + sy;
    float s = 0.45f + 0.55f * e1;
    const int32_t e = g.effectiveGrade(card.grade);

    float w = 1, ft = 0;
    bool faceUp = false;
    if (card.revealedAt >= 0) {
        ft = g.now - card.revealedAt;
        const float f = std::min(ft / std::max(c.flip, 0.01f), 1.0f);
        // The width factor goes from 1 to 0 and back to 1. Back and face are swapped at f = 0.5,
        // where the card is edge-on and the change cannot be seen.
        w = std::fabs(std::cos(revealPi * f));
        faceUp = f >= 0.5f;
        if (faceUp && e >= 3) {
            // A short swell for grades 3 and up, starting when the face appears. It jumps to 16 %
            // and dies away in 0.28 s; half way, at q = 0.5, 4 % is left.
            const float q = (ft - c.flip / 2) / 0.28f;
            if (q >= 0 && q < 1) s *= 1 + 0.16f * (1 - q) * (1 - q);
        }
    }
    // The turn narrows the width alone. At least 2 units remain, so the card stays visible as a
    // line when edge-on.
    const int32_t dw = std::max(revealTrunc(static_cast<float>(R.w) * s * w), 2);
    const int32_t dh = revealTrunc(static_cast<float>(R.h) * s);
    const Rect D{revealTrunc(X - dw / 2.0f), revealTrunc(Y - dh / 2.0f), dw, dh};
    const uint32_t C = c.gradeColors[static_cast<size_t>(e)];

    if (p >= 1) {
        // The index is added to the phase so that neighbouring cards do not pulse in step.
        const float pulse =
            1 + c.glow.pulseDepth[static_cast<size_t>(e)] *
                    std::sin(2 * revealPi * c.glow.pulseHz[static_cast<size_t>(e)] * g.now + static_cast<float>(i));
        // Taken from the resting height R.h, so the glow does not narrow with the turning card.
        const float G = static_cast<float>(R.h) * c.glow.scale[static_cast<size_t>(e)] * 1.5f * pulse;
        // A face-up card keeps 45 % of its glow, so that its picture stands out: an alpha of 215
        // drops to about 97 when pulse is 1.
        const float a =
            revealClamp(c.glow.alpha[static_cast<size_t>(e)] * (faceUp ? 0.45f : 1.0f) * (0.8f + 0.2f * pulse), 0, 255);
        if (kitHasPiece(g.ui.kit, c.kitGlow)) {
            const int32_t gw = revealTrunc(0.8f * G);
            g.ui.kit.draw(c.kitGlow, Rect{revealTrunc(X - gw / 2.0f), revealTrunc(Y - G / 2), gw, revealTrunc(G)},
                          revealAlphaByte(a), C);
        } else {
            // The offset of 0.37 s per card puts the cards on different frames of the same looping
            // effect.
            g.drawEffectFrameAt(c.glowEff, static_cast<float>(i) * 0.37f + g.now, c.glowFps, X, Y, G, C, revealTrunc(a),
                                true, false);
        }
    }

    if (!faceUp) {
        // The same two conditions under which onRevealClick turns a card: it has landed and is not
        // yet turned. The press also uses the resting rect R, as the tap test does, not the shaken
        // and scaled D.
        const bool tappable = p >= 1 && card.revealedAt < 0;
        PressScope press(g, R, tappable ? 0 : Passive);
        drawRevealCardBack(g, c, D, 255);
        return;
    }
    drawRevealCardFrame(g, c, e, D);
    const TransformKind* kind = g.findTransformKind(card.id);
    // The contents wait until the card is at least half as wide as it will be, which is two thirds
    // into the turn, or 0.24 s with the default flip. A card whose id is not found shows its frame
    // alone.
    if (w < 0.5f || !kind) return;
    const bool single = n == 1;
    const bool zh = g.language == 1;
    const uint32_t colour = transformGradeColour(e);
    // ft is the time since the turn began, so the idle animation starts with the card and not with
    // the reveal.
    g.drawLookPreview(g.transformLookSpec(*kind),
                      single ? Rect{D.x + 6, D.y + 34, dw - 12, dh - 76} : Rect{D.x + 6, D.y + 26, dw - 12, dh - 58},
                      ft, 1, 1, 255, "idle", 1.6f, false, 0);
    g.drawTextFit(gradeName(e, zh), Rect{D.x + 8, D.y + 5, dw - 16, 22}, single ? 19 : 15, colour, 0, 11);
    if (card.isNew) {
        const int32_t nw = g.assets.measureText("NEW", 14);
        g.assets.drawText("NEW", D.x + dw - nw - 8, D.y + 7, packTextColor(255, 210, 90), 14, false, true);
    }
    if (single)
        g.drawTextFit(revealKindName(g, *kind), Rect{D.x + 6, D.y + dh - 38, dw - 12, 30}, 22, colour, 1, 11);
    else
        g.drawTextFit(revealKindName(g, *kind), Rect{D.x + 6, D.y + dh - 30, dw - 12, 24}, 15, colour, 1, 11);

    // There is one burstCard for the whole reveal, so a new burst replaces one that is still
    // running. It is painted with its card, and cards with a higher index are drawn over it.
    const float el = g.now - gs.burstAt;
    if (i == gs.burstCard && el >= 0 && el < c.heroBurst) {
        // Grade 3 gets a smaller burst: 0.8 * 1.6 = 1.28 card heights with the defaults, against
        // 1.6 for the others.
        const float B = (e == 3 ? 0.8f : 1.0f) * c.heroBurstScale * static_cast<float>(R.h);
        if (kitHasPiece(g.ui.kit, c.kitBurst)) {
            const int32_t bw = revealTrunc(B);
            g.ui.kit.draw(c.kitBurst, Rect{revealTrunc(X - bw / 2.0f), revealTrunc(Y - B / 2), bw, bw},
                          revealAlphaByte(255 * (1 - el / c.heroBurst)), C);
        } else {
            g.drawEffectFrameAt(c.heroBurstEff, el, c.heroBurstFps, X, Y, B, C, 255, false, false);
        }
    }
}

void drawRevealButtons(Game& g, const RevealConfig& c, int32_t n, int32_t cx, float t) {
    const GachaState& gs = g.improve.gacha;
    const bool zh = g.language == 1;
    if (g.allCardsRevealed()) {
        // Must be the same test as in onRevealClick, or the tap areas would not match the buttons.
        // Two buttons end at cx - 12 and begin at cx + 12, a gap of 24; a single one is centred.
        const bool again = gs.revealIsSynthesis == 0 && gs.tickets >= n;
        g.windowButton(Rect{again ? cx - 232 : cx - 110, revealButtonY, revealButtonW, revealButtonH},
                       zh ? "确定" : "확인", !again, true);
        if (again)
            g.windowButton(Rect{cx + 12, revealButtonY, revealButtonW, revealButtonH},
                           (zh ? "再抽 " : "다시 뽑기 ") + std::to_string(n), true, true);
    } else if (t > c.dim + c.fly) {
        // Appears once the first card has had time to land, after 0.63 s with the defaults.
        g.windowButton(Rect{cx - 110, revealButtonY, revealButtonW, revealButtonH}, zh ? "全部翻开" : "모두 열기", true,
                       true);
    }
}

// The single show's stage sound, once per show.
void playRevealStage(Game& g, int32_t bit, const std::string& sound) {
    GachaState& gs = g.improve.gacha;
    // The bits are 1 for the crack, 2 for the end of the charge, 4 for the impact, 8 for the look,
    // 16 for the title and 32 << j for stat line j. With at most 8 lines the highest is 4096.
    // drawReveal clears them when a show starts, and a skipping tap sets 1 and 2 beforehand so
    // that those sounds do not play late.
    if (gs.showStages & bit) return;
    gs.showStages |= bit;
    g.playUiSound(sound);
}

// Used to measure the stat lines, which are then painted by drawStyledLabel with kind 2, size 22
// and outline 2. The values must stay equal, or the measured widths would not suit the painted
// text.
TextStyle revealStatStyle() {
    TextStyle style;
    style.fontKind = 2;
    style.size = 22;
    style.outlineWidth = 2;
    style.outlineColor = {24, 10, 34, 235};
    return style;
}

// The look, title, name, stat lines and texts of a show whose transformation is known; tt = u - titleMs.
void drawRevealShowLook(Game& g, const RevealConfig& c, const TransformKind& kind, int32_t e, float u, float SX,
                        float sy, uint32_t T) {
    GachaState& gs = g.improve.gacha;
    const RevealCard& card = gs.revealCards[static_cast<size_t>(gs.showIndex)];
    const float now = g.now;
    const bool zh = g.language == 1;

    // The look: a silhouette that lights up, its attack played once first.
    const TransformLookSpec spec = g.transformLookSpec(kind);
    // The time since the lighting up began, negative during the silhouette. With the defaults lu
    // rises from 0 at u = 0.45 to 1 at u = 0.85.
    const float sv = u - c.silhouette;
    const float lu = revealClamp(sv / std::max(c.lightUp, 0.05f), 0, 1);
    if (sv >= 0) playRevealStage(g, 8, c.soundShow);
    std::string action = "idle";
    if (c.attackFirst && sv >= 0) {
        Looks& looks = g.world.looks;
        // The attack is chosen just when the look really has one. An overlay look is asked through
        // resolveAction, which must give back attack itself and not a replacement; other looks are
        // checked in their own action table.
        if (const LookDef* def = looks.loadLook(g.assets, spec.look)) {
            const bool has = spec.overlay ? looks.resolveAction(g.assets, spec.look, "attack") == "attack"
                                          : def->actions.count("attack") > 0;
            if (has) {
                const auto it = def->actions.find("attack");
                const int32_t perDir = it != def->actions.end() ? std::max(it->second.perDir, 1) : 1;
                // After one run of the attack the action falls back to idle. perDir is at least 1
                // here, even if the table has no entry.
                if (sv < looks.actionSeconds(g.assets, def->dir, "attack", perDir)) action = "attack";
            }
        }
    }
    // The look lands 22 % too large and settles within 0.35 s. The slow sine of 1.2 % stays on for
    // the rest of the show.
    const float grow = 1 - std::min(u / 0.35f, 1.0f);
    const float scale = (1 + 0.012f * std::sin(2 * now)) * (1 + 0.22f * revealCube(grow));
    const Rect box{revealTrunc(SX) - 380, revealTrunc(sy) + 36, 760, 484};
    // Held at 0 during the silhouette, so the figure stands still and its animation begins with
    // the light.
    const float at = std::max(sv, 0.0f);
    if (e == 6)
        drawKitPieceGlow(g.ui.kit, g.renderer, c.mythSparkles, SX, 300 + sy, 900, 0,
                         revealTrunc((170 + 60 * std::sin(3.1f * now)) * std::min(1.5f * u, 1.0f)), revealWhite);
    // Silhouette and lit figure are cross-faded in the same box: at lu = 0.25 their alphas are 191
    // and 63. The silhouette itself fades in over the first 0.12 s.
    if (lu < 1)
        g.drawLookPreview(spec, box, at, 1, scale, revealTrunc(std::min(u / 0.12f, 1.0f) * (1 - lu) * 255), action,
                          3.4f, true, 0);
    if (lu > 0) {
        // The extra light climbs to 230 with the fade and then drops by 500 per second, so it is
        // gone 0.46 s after the figure is fully lit.
        const int32_t glow = lu < 1 ? revealTrunc(230 * lu) : revealTrunc(std::max(230 - 500 * (sv - c.lightUp), 0.0f));
        g.drawLookPreview(spec, box, at, 1, scale, revealTrunc(255 * lu), action, 3.4f, false, glow);
    }

    // The stat lines are measured first: two rows move the name up.
    const size_t count = std::min<size_t>(kind.stats.size(), 8);
    // Measured with the final values, not the ones still counting up, so the lines keep their
    // places while the digits run. A text that gives no texture counts as 0 wide.
    std::vector<int32_t> widths(count, 0);
    const TextStyle style = revealStatStyle();
    for (size_t j = 0; j < count; ++j) {
        int32_t w = 0, h = 0, pad = 0;
        if (g.assets.styledTextTexture(revealStatLine(kind.stats[j], kind.stats[j].value, zh), style, w, h, pad))
            widths[j] = w;
    }
    const RevealStatRows rows = splitRevealStatRows(widths, safeRightEdge() - safeLeftEdge());
    const float rowShift = rows.twoRows ? 6.0f : 0.0f;

    const float tt = u - c.title;
    // Nothing below appears before the title is due; later parts are timed from tt.
    if (tt < 0) return;
    playRevealStage(g, 16, c.soundStamp);
    // The title comes down like a stamp: 2.7 times its size at first, 1.425 times after 0.1 s and
    // its true size after 0.2 s.
    const float bs = 1 + 1.7f * std::pow(1 - std::min(tt / 0.2f, 1.0f), 2.0f);
    const int32_t ba = revealTrunc(std::min(tt / 0.1f, 1.0f) * 255);
    const std::string& banner = c.bannerPiece[static_cast<size_t>(e)];
    float titleY = 96;
    // With a banner piece the grade's name sits 16 units lower, on the banner. Without one, two
    // glows stand behind it instead.
    if (!banner.empty() && kitHasPiece(g.ui.kit, banner)) {
        const int32_t bw = revealTrunc(500 * bs), bh = revealTrunc(138 * bs);
        g.ui.kit.draw(banner, Rect{revealTrunc(SX) - bw / 2, 105 - bh / 2, bw, bh},
                      revealAlphaByte(static_cast<float>(ba)));
        titleY = 112;
    } else {
        g.softGlow(SX, 96, 720 * bs, 150 * bs, static_cast<float>(ba) * 230 / 255, T);
        g.softGlow(SX, 96, 320 * bs, 60 * bs, static_cast<float>(ba) * 130 / 255, revealWhite);
    }
    const bool myth = e == 6;
    g.drawStyledLabel(gradeName(e, zh), 4, 66, myth ? packTextColor(255, 246, 200) : packTextColor(246, 222, 255),
                      myth ? packTextColor(255, 168, 36) : packTextColor(176, 92, 255), 4, SX, titleY, bs, ba);
    if (gs.revealIsSynthesis != 0 && gs.synthesisOutcome == 1)
        g.drawTextFit(zh ? "合成成功!" : "합성 성공!", Rect{revealTrunc(SX) - 200, 22, 400, 30}, 22,
                      revealWithAlpha(packTextColor(255, 210, 90), ba), 1, 12);

    const float nt = tt - 0.18f;
    // The name follows the title by 0.18 s and rises 22 units into place while it fades in.
    if (nt >= 0) {
        const float ne = 1 - std::pow(1 - std::min(nt / 0.3f, 1.0f), 2.0f);
        // The label's width comes back even at alpha 0, so the NEW mark can be placed to the right
        // of the name whatever the fade.
        const int32_t nameW =
            g.drawStyledLabel(revealKindName(g, kind), 3, 36, packTextColor(255, 250, 235), packTextColor(255, 214, 120),
                              3, SX, 534 - rowShift + sy + 22 * (1 - ne), 1, revealTrunc(255 * ne));
        const float nn = nt - 0.22f;
        // Starts 0.22 s after the name and swings like a damped spring from 1.7 times its size. pn
        // stops at 1, where the swing has shrunk to less than a thousandth.
        if (card.isNew && nn >= 0) {
            const float pn = std::min(nn / 0.35f, 1.0f);
            g.drawStyledLabel("NEW", 4, 20, packTextColor(210, 255, 180), packTextColor(60, 210, 90), 2,
                              SX + static_cast<float>(nameW) / 2 + 36, 524 - rowShift + sy,
                              1 + 0.7f * std::exp(-7 * pn) * std::cos(14 * pn),
                              revealTrunc(255 * std::min(nn / 0.08f, 1.0f)));
        }
    }

    const float ot = tt - 0.45f;
    if (ot >= 0) {
        for (int32_t row = 0; row < (rows.twoRows ? 2 : 1); ++row) {
            // Row 0 runs up to firstRowEnd in both layouts, so for a single row firstRowEnd has to
            // be the number of lines.
            const size_t first = row == 0 ? 0 : rows.firstRowEnd, end = row == 0 ? rows.firstRowEnd : count;
            const float rowY = row == 1 ? 591.0f : rows.twoRows ? 566.0f : 588.0f;
            float x0 = SX - static_cast<float>(rowWidth(widths, first, end)) / 2;
            for (size_t j = first; j < end; ++j) {
                const float lt = ot - static_cast<float>(j) * c.optionGap;
                if (lt >= 0) {
                    playRevealStage(g, 32 << j, c.soundTick);
                    const float a = std::min(lt / 0.15f, 1.0f);
                    const std::string text =
                        revealStatLine(kind.stats[j], revealCountedValue(kind.stats[j].value, lt), zh);
                    int32_t w = 0, h = 0, pad = 0;
                    // w is the width of the text as it counts now. Half of it is added because the
                    // label is centred, which holds the left edge at x0 while the number grows.
                    if (g.assets.styledTextTexture(text, style, w, h, pad))
                        g.drawStyledLabel(text, 2, 22, revealWhite, revealStatShadow, 2, x0 + static_cast<float>(w) / 2,
                                          rowY + sy + 8 * (1 - a), 1, revealTrunc(255 * a));
                }
                // Moves on by the final width and a gap of 34, also for a line that has not
                // started yet, so later lines do not jump.
                x0 += static_cast<float>(widths[j] + 34);
            }
        }
    }

    if (tt > 1.6f)
        g.drawTextFit(zh ? "点击屏幕继续" : "화면을 누르면 계속", Rect{revealTrunc(SX) - 200, 612, 400, 22}, 15,
                      revealWithAlpha(packTextColor(205, 208, 220), revealTrunc(140 + 90 * std::sin(4 * now))), 1, 12);
}

// Paints the show on three clocks: ts from its start, fc from the false colour's end and u from
// the impact, which is at charge + drop. Parts overlap on purpose, so each tests its own time
// window. gs.showIndex must be a valid card index, which drawReveal makes sure of before it calls
// this.
void drawRevealShow(Game& g, const RevealConfig& c, int32_t n, int32_t cx, float sx, float sy) {
    GachaState& gs = g.improve.gacha;
    const int32_t s = gs.showIndex;
    const RevealCard& card = gs.revealCards[static_cast<size_t>(s)];
    const int32_t e = g.effectiveGrade(card.grade);
    const float now = g.now;
    const float ts = now - gs.showStartedAt, charge = revealShowCharge(c, e), u = ts - charge - c.drop;
    const float SX = static_cast<float>(cx) + sx, SY = 300 + sy;
    // A myth card first wears the colour of grade 5 and changes to its own at fakeAt of the
    // charge. For a charge of 1.9 s and the default 0.55 that is after 1.045 s.
    const bool fake = e == 6 && c.fakeAt > 0;
    const float fc = ts - c.fakeAt * charge;
    const uint32_t CE = c.gradeColors[static_cast<size_t>(e)];
    const uint32_t T = fake && fc < 0 ? c.gradeColors[5] : CE;
    UiKit& kit = g.ui.kit;
    const TransformKind* kind = g.findTransformKind(card.id);

    // Laid over the cards already painted, on top of the reveal's own dim.
    revealFillView(g, static_cast<float>(c.mythDarkAlpha) * revealClamp(ts / std::max(c.mythDark, 0.01f), 0, 1), 0);

    if (fake && fc >= 0) playRevealStage(g, 1, c.soundCrack);
    if (ts >= charge) playRevealStage(g, 2, c.soundHero);
    // flashAt has to be set inside this test, before playRevealStage sets bit 4. Set on each
    // frame, it would keep the flash at its beginning.
    if (u >= 0 && !(gs.showStages & 4)) {
        gs.flashAt = now;
        playRevealStage(g, 4, c.soundImpact);
    }

    // Overlay looks need their shadow and light layers before the look shows.
    if (u < 0 && g.assets.frame % 10 == 0 && kind) {
        // Asked again on one frame in ten until the impact, for the two actions drawRevealShowLook
        // can choose.
        const TransformLookSpec spec = g.transformLookSpec(*kind);
        if (spec.overlay)
            for (const char* wanted : {"attack", "idle"})
                g.world.looks.warmLookLayers(g.assets, spec.look,
                                             g.world.looks.resolveAction(g.assets, spec.look, wanted), 1, spec.variant,
                                             false);
    }

    // The card outlives the impact by 0.14 s, in which it swells by half and fades away, so the
    // figure seems to burst out of it.
    if (u < 0.14f) {
        const Rect R = g.revealCardRect(s, n);
        // In 0.45 s the card glides from its place in the grid to the centre and its width goes to
        // 230. The height follows in proportion, with the divisor kept at 1 or more.
        const float m = std::min(ts / 0.45f, 1.0f), em = 1 - revealCube(1 - m);
        const float Wb = static_cast<float>(R.w) + em * (230 - static_cast<float>(R.w));
        const float Hb = static_cast<float>(R.h) * Wb / static_cast<float>(std::max(R.w, 1));
        const float fromX = static_cast<float>(R.x) + R.w / 2.0f + sx,
                    fromY = static_cast<float>(R.y) + R.h / 2.0f + sy;
        const float k = revealClamp(ts / std::max(charge, 0.05f), 0, 1);
        // The eighth power turns the sine into short beats with rests between them. They get
        // faster and stronger with the charge, up to 6 % in size.
        const float throb = 1 + std::pow(std::max(std::sin(ts * (5 + 14 * k)), 0.0f), 8.0f) * 0.06f * k;
        // No shaking at the grid place, where em is 0. At the end of the charge it reaches 7
        // units, and 11 during the drop.
        const float jitter = em * (1 + 6 * k * k + (ts >= charge ? 4 : 0));
        const float X = fromX + em * (SX - fromX) + std::sin(73 * now) * jitter;
        const float Y = fromY + em * (SY - fromY) + std::cos(91 * now) * jitter * 0.7f;
        // 0 until the impact, then up to 1; each layer of the card fades with 1 - q.
        const float q = u >= 0 ? u / 0.14f : 0;
        const float S = (1 + 0.5f * q) * throb;
        g.softGlow(X, Y, S * (320 + 520 * k), S * (380 + 600 * k), (1 - q) * (110 + 145 * k), T);
        if (ts >= charge) g.softGlow(X, Y, 520, 620, (1 - q) * 200, revealWhite);
        if (ts < charge + c.drop) {
            for (int32_t j = 0; j < c.sparks; ++j) {
                // The hashes take the index and a fixed number, so a spark keeps its speed, angle
                // and size from frame to frame without being stored.
                const float r1 = revealSparkHash(j, 156.466f), r2 = revealSparkHash(j, 234.699f);
                const float phase = std::fmod(r2 + ts / (0.5f * r1 + 0.7f), 1.0f);
                const float angle = 2 * revealPi * revealSparkHash(j, 78.233f) + 0.8f * ts;
                // The distance shrinks to 0 as the phase goes to 1, so the sparks are drawn into
                // the card.
                const float distance = (160 * r1 + 240) * (1 - phase);
                const float size = (20 * revealSparkHash(j, 312.932f) + 10) * (0.4f * phase + 0.6f);
                // The opacity is 0 at both ends of the phase, which hides the jump when a spark
                // starts over.
                g.softGlow(X + std::cos(angle) * distance, Y + std::sin(angle) * distance * 0.8f, size, size,
                           4 * phase * (1 - phase) * 255 * std::min(2.5f * k, 1.0f), j % 3 == 0 ? revealWhite : T);
            }
        }
        const int32_t bw = revealTrunc(S * Wb), bh = revealTrunc(S * Hb);
        drawRevealCardBack(g, c, Rect{revealTrunc(X - bw / 2.0f), revealTrunc(Y - bh / 2.0f), bw, bh},
                           revealAlphaByte((1 - q) * 255));
        // The second term is a flare at the break-up: it peaks at q = 0.5 with 1020 * 0.25 = 255
        // and is 0 at both ends.
        g.softGlow(X, Y, 1.1f * S * Wb, 1.05f * S * Hb, 230 * k * k * (1 - q) + 1020 * q * (1 - q), T);
    }

    if (ts >= charge && u < 0.6f) {
        const float d = ts - charge, dp = revealClamp(d / std::max(c.drop, 0.05f), 0, 1);
        // The foot of the pillar falls from 20 units above the screen to 40 below the show's
        // centre, slowing down as it arrives. With the default scale the pillar is 570 high.
        const float yb = (1 - (1 - dp) * (1 - dp)) * (SY + 60) - 20, Hp = c.mythPillarScale * 300;
        // Before the impact u is negative and the clamp gives full strength; afterwards the pillar
        // fades over 0.6 s.
        const int32_t fade = revealTrunc(revealClamp(1 - u / 0.6f, 0, 1) * 255);
        std::string piece;
        const bool bolt = e == 5 && kitHasPiece(kit, c.legendBolt);
        if (bolt)
            piece = c.legendBolt;
        else if (kitHasPiece(kit, c.kitPillar))
            piece = c.kitPillar;
        if (!piece.empty()) {
            Picture* pic = kit.texture(piece);
            // The width keeps the picture's proportions. Without a usable picture a third of the
            // height is assumed.
            const int32_t width =
                pic && pic->height > 0 && pic->width > 0
                    ? revealTrunc(Hp * static_cast<float>(pic->width) / static_cast<float>(pic->height))
                    : revealTrunc(Hp / 3);
            const Rect r{revealTrunc(SX - width / 2.0f), revealTrunc(yb - Hp), width, revealTrunc(Hp)};
            // The bolt flickers between 75 and 100 % and keeps its own colours, while the pillar
            // is tinted with T.
            if (bolt)
                kit.draw(piece, r,
                         revealAlphaByte((0.75f + 0.25f * std::fabs(std::sin(41 * now))) * static_cast<float>(fade)));
            else
                kit.draw(piece, r, revealAlphaByte(static_cast<float>(fade)), T);
        } else {
            g.drawEffectFrameAt(c.mythPillarEff, d, c.mythPillarFps, SX, yb, Hp, T, fade, false, true);
        }
    }

    if (u >= 0) {
        const float a = std::min(2.5f * u, 1.0f);
        // The draw is the last link of the chain, so rays is true when the piece was really
        // painted. A missing piece or a failed draw leads to the tinted burst below.
        const bool rays =
            e == 6 && kitHasPiece(kit, c.mythRays) &&
            drawKitPieceGlow(kit, g.renderer, c.mythRays, SX, SY, 900, 360 * now / std::max(c.raysTurnSec, 1.0f),
                             revealTrunc(210 * a), revealWhite);
        if (!rays)
            drawKitPieceGlow(kit, g.renderer, c.kitBurst, SX, SY, 980, 360 * now / std::max(1.6f * c.raysTurnSec, 1.0f),
                             revealTrunc(120 * a), T);
        // The minus sign turns this layer against the one beneath, and the factor 2.3 makes it
        // slower. The lower bound of 1 keeps a zero or negative turning time out of the division.
        if (e == 6)
            drawKitPieceGlow(kit, g.renderer, c.kitBurst, SX, SY, 1250,
                             9 - 360 * now / std::max(2.3f * c.raysTurnSec, 1.0f), revealTrunc(80 * a), revealWhite);
        const float b = 1 + 0.06f * std::sin(2.4f * now);
        g.softGlow(SX, SY, 760 * b, 640 * b, a * (150 + 40 * std::sin(2.4f * now)), T);
        // The light on the floor lies where the figure stands: its box ends at 36 + 484 = 520, and
        // lookPreviewPlace puts the pivot 8 units above the bottom, at 512.
        g.softGlow(SX, sy + 512, 470 * b, 92, 230 * a, T);
        g.softGlow(SX, sy + 512, 240, 46, 200 * a, revealWhite);

        // The legend piece grows from 360 to 780 and is gone after 0.9 s. In its place the
        // catalogue effect is shown 160 * 2.6 = 416 high with the defaults and ends with its last
        // frame.
        if (e == 5 && kitHasPiece(kit, c.legendBurst)) {
            const float lb = revealClamp(u / 0.9f, 0, 1);
            drawKitPieceGlow(kit, g.renderer, c.legendBurst, SX, SY, 360 + 420 * lb, 25 * u,
                             revealTrunc(255 * (1 - lb)), revealWhite);
        } else {
            g.drawEffectFrameAt(c.mythBurstEff, u, c.mythBurstFps, SX, SY, 160 * c.mythBurstScale, T, 255, false,
                                false);
        }
        if (u < 0.7f) {
            const float r = u / 0.7f;
            drawKitPieceGlow(kit, g.renderer, c.kitBurst, SX, SY, 260 + 760 * r, 140 * u,
                             revealTrunc(255 * (1 - r) * (1 - r)), T);
        }
        // As with the rays, ring tells whether the piece was painted; if not, a widening soft glow
        // takes its part.
        if (u < c.ring) {
            const float gr = u / std::max(c.ring, 0.05f);
            const bool ring = kitHasPiece(kit, c.legendRing) &&
                              drawKitPieceGlow(kit, g.renderer, c.legendRing, SX, SY, 120 + 1000 * gr, 0,
                                               revealTrunc(255 * (1 - gr) * (1 - gr)), revealWhite);
            if (!ring) g.softGlow(SX, SY, 200 + 1300 * gr, 150 + 900 * gr, 230 * (1 - gr) * (1 - gr), T);
        }
        // The default of 28 gives 42 sparkles for grade 6 and 28 for grade 5.
        const int32_t sparkles = revealTrunc(static_cast<float>((e == 6 ? 3 : 2) * c.sparks) / 2);
        for (int32_t j = 0; j < sparkles; ++j) {
            const float r1 = revealSparkHash(j, 469.398f), r2 = revealSparkHash(j, 547.631f);
            float phase = std::fmod(now / (1.6f * r1 + 2.2f) + r2, 1.0f);
            // fmod keeps the sign of its first argument, so a negative phase is moved into the
            // range from 0 to 1.
            if (phase < 0) phase += 1;
            const float x =
                SX + (revealSparkHash(j, 391.165f) - 0.5f) * 700 + 14 * std::sin(1.3f * now + static_cast<float>(j));
            // Each sparkle rises from 530 to 50, and the sine in its opacity makes it 0 at both
            // ends.
            const float y = sy + 530 - 480 * phase;
            const float size = 15 * revealSparkHash(j, 625.864f) + 7;
            g.softGlow(x, y, size, size, 220 * a * std::sin(revealPi * phase), j % 4 == 0 ? revealWhite : T);
        }
        const float g2 = std::min(2 * u, 1.0f);
        // Darkens the lower part in strips of 6 rows behind the name and the stat lines, which are
        // painted later. The shade begins at row 486 and reaches its full 185 at row 556.
        for (int32_t y = 486; y < ScreenMetrics::height; y += 6) {
            const uint8_t alpha = revealAlphaByte(revealClamp(static_cast<float>(y - 486) / 70, 0, 1) * 185 * g2);
            if (alpha > 0) fillRectBlended(g.renderer, Rect{0, y, ScreenMetrics::width, 6}, revealWithAlpha(0, alpha));
        }
        // If the id is not found the show still runs with its lights and sounds, but without
        // figure, title and stat lines.
        if (kind) drawRevealShowLook(g, c, *kind, e, u, SX, sy, T);
    }

    // The change of colour is covered by a flare in the true colour, which spreads from 800 to
    // 1300 wide while it fades over 0.35 s.
    if (fake && fc >= 0 && fc < 0.35f) {
        const float v = 1 - fc / 0.35f;
        g.softGlow(SX, SY, 1300 - 500 * v, 1000 - 400 * v, 255 * v, CE);
        drawKitPieceGlow(kit, g.renderer, c.kitBurst, SX, SY, 900 - 450 * v, 160 * fc, revealTrunc(255 * v), CE);
    }
    const float sinceFlash = now - gs.flashAt;
    // Painted last so that it covers the whole show. The comparison with showStartedAt rejects the
    // -100 that drawReveal writes when a show starts, so there is no flash before the impact.
    if (gs.flashAt >= gs.showStartedAt && sinceFlash >= 0 && sinceFlash < c.flash)
        revealFillView(g, static_cast<float>(revealFlashAlpha(c.flashAlpha, sinceFlash / std::max(c.flash, 0.05f))),
                       revealFlashColour(CE));
}

}  // namespace

// Paints a kit picture centred on cx, cy with additive blending; the width follows from the height
// and the picture's proportions. It returns false before touching the texture if the piece is
// missing or unusable or the height is zero, negative or NaN, and callers use that to pick a
// replacement.
bool drawKitPieceGlow(UiKit& kit, SDL_Renderer* renderer, const std::string& name, float cx, float cy, float height,
                      float angle, int32_t alpha, uint32_t tint) {
    if (!kit.find(name) || !(height > 0)) return false;
    Picture* pic = kit.texture(name);
    if (!pic || !pic->texture || pic->height <= 0) return false;
    const float width = static_cast<float>(pic->width) * height / static_cast<float>(pic->height);
    SDL_Texture* t = pic->texture;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(t, tint & 0xFF, tint >> 8 & 0xFF, tint >> 16 & 0xFF);
    SDL_SetTextureAlphaMod(t, static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    drawPicture(renderer, t, nullptr, SDL_FRect{cx - width / 2, cy - height / 2, width, height}, angle);
    // Back to the neutral state. The same texture is drawn again elsewhere, such as kitBurst on
    // the cards, and a leftover additive mode or tint would carry over to it.
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return true;
}

// Paints the frame that is due after t seconds, scaled to the given height. With pivot the
// effect's pivot lands on cx, cy, otherwise the picture's centre does.
void Game::drawEffectFrameAt(int32_t effect, float t, float fps, float cx, float cy, float height, uint32_t tint,
                             int32_t alpha, bool loop, bool pivot) {
    const std::vector<int32_t>& frames = combat.effectCatalog.effectEntry(effect);
    if (frames.empty() || t < 0 || !(height > 0)) return;
    const double at = static_cast<double>(fps) * static_cast<double>(t);
    if (!(at >= 0 && at < 1e15)) return;  // a negative or unbounded rate shows nothing
    int64_t index = static_cast<int64_t>(at);
    const int64_t count = static_cast<int64_t>(frames.size());
    // At 20 frames per second t = 0.5 gives index 10. An effect of 8 frames shows frame 2 when it
    // loops; when it does not, it is over and nothing is painted.
    if (loop)
        index %= count;
    else if (index >= count)
        return;
    float pivotX = 0, pivotY = 0;
    Picture* pic = effectFrame(effect, frames[static_cast<size_t>(index)], pivotX, pivotY, false);
    if (!pic || pic->height <= 0) return;
    // The pivot is given in the picture's own units, so it is scaled by s along with the width.
    const float s = height / static_cast<float>(pic->height);
    const float w = static_cast<float>(pic->width) * s;
    const float x = pivot ? cx - s * pivotX : cx - w / 2;
    const float y = pivot ? cy - s * pivotY : cy - height / 2;
    SDL_SetTextureColorMod(pic->texture, tint & 0xFF, tint >> 8 & 0xFF, tint >> 16 & 0xFF);
    SDL_SetTextureAlphaMod(pic->texture, static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    drawPicture(renderer, pic->texture, nullptr, SDL_FRect{x, y, w, height}, 0);
    SDL_SetTextureColorMod(pic->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(pic->texture, 255);
}

void Game::softGlow(float x, float y, float width, float height, float alpha, uint32_t tint) {
    // The negated comparisons refuse NaN as well as sizes too small to see.
    if (!(alpha > 0) || !(width > 1) || !(height > 1)) return;
    const uint8_t a = revealAlphaByte(alpha);
    const RevealConfig& c = revealConfig();
    if (kitHasPiece(ui.kit, c.kitGlow)) {
        ui.kit.draw(
            c.kitGlow,
            Rect{revealTrunc(x - width / 2), revealTrunc(y - height / 2), revealTrunc(width), revealTrunc(height)}, a,
            tint);
        return;
    }
    // The effect that replaces a missing glow piece takes its size from height alone, so width has
    // no influence here.
    drawEffectFrameAt(c.glowEff, now, c.glowFps, x, y, height, tint, a, true, false);
}

// Centres the text on x, y and returns its width before scaling, or 0 if no texture could be made.
// Callers rely on getting the width also when alpha is 0 or less and nothing is painted.
int32_t Game::drawStyledLabel(const std::string& text, int32_t fontKind, int32_t size, uint32_t fill, uint32_t shadow,
                              int32_t outline, float x, float y, float scale, int32_t alpha) {
    TextStyle style;
    style.fontKind = fontKind;
    style.size = size;
    // The style is kept opaque and the fade is applied to the texture, so the same style serves
    // for the whole fade.
    style.color = unpackTextColor(withAlpha(fill, 255));
    style.outlineWidth = outline;
    style.outlineColor = {24, 10, 34, 235};
    style.align = textAlignLeft;
    int32_t w = 0, h = 0, pad = 0;
    SDL_Texture* tex = assets.styledTextTexture(text, style, w, h, pad);
    if (!tex) return 0;
    if (alpha <= 0) return w;
    const uint8_t a = static_cast<uint8_t>(std::min(alpha, 255));
    const float dw = static_cast<float>(w) * scale, dh = static_cast<float>(h) * scale;
    const SDL_FRect dst{x - dw / 2, y - dh / 2, dw, dh};
    // The styled texture has no shadow of its own: the same text in the shadow colour sits just below it.
    TextStyle shadowStyle = style;
    shadowStyle.color = unpackTextColor(withAlpha(shadow, 255));
    shadowStyle.outlineColor = shadowStyle.color;
    int32_t sw = 0, sh = 0, spad = 0;
    if (SDL_Texture* under = assets.styledTextTexture(text, shadowStyle, sw, sh, spad)) {
        // The offset grows with the label: at scale 2.7 the shadow lies 2.7 units to the right and
        // 5.4 down.
        const SDL_FRect sd{dst.x + scale, dst.y + 2 * scale, dw, dh};
        // The shadow has 200/255 of the label's opacity, so it fades along with it.
        SDL_SetTextureAlphaMod(under, static_cast<uint8_t>(a * 200 / 255));
        renderCopyF(renderer, under, nullptr, &sd);
        SDL_SetTextureAlphaMod(under, 255);
    }
    SDL_SetTextureAlphaMod(tex, a);
    renderCopyF(renderer, tex, nullptr, &dst);
    SDL_SetTextureAlphaMod(tex, 255);
    return w;
}

void Game::drawReveal() {
    GachaState& gs = improve.gacha;
    if (gs.revealCards.empty()) return;
    const RevealConfig& c = revealConfig();
    const int32_t n = static_cast<int32_t>(gs.revealCards.size());
    const float t = now - gs.revealStartedAt;
    const int32_t cx = (safeLeftEdge() + safeRightEdge()) / 2;
    blockTaps(Rect{0, 0, ScreenMetrics::width, ScreenMetrics::height});

    Picture* back = ui.kit.texture(c.kitCardBack);
    // revealCardRect reads this height, for taps as well as for drawing, so it has to be set
    // before a card's place is asked for. 0 stands for a card back without a usable picture.
    gs.revealSingleCardHeight =
        revealSingleCardHeight(back && back->height > 0 ? back->height : 0, c.singleMaxUpscale, uiScale);

    auto grade = [&](int32_t i) { return effectiveGrade(gs.revealCards[static_cast<size_t>(i)].grade); };
    // An index past the end must be dropped first, because the next line uses it to look up the
    // card's grade.
    if (gs.showIndex >= n) gs.showIndex = -1;
    // The show also ends without a tap. A charge of 1.3 with the default drop and hold lasts 13.75
    // s.
    if (gs.showIndex >= 0 && now - gs.showStartedAt > c.drop + revealShowCharge(c, grade(gs.showIndex)) + c.hold)
        gs.showIndex = -1;

    // Turns at most one card per frame and waits while a show is running. As the show is ended
    // above, the next card can turn in that same frame.
    if (gs.openAll && gs.showIndex < 0 && now >= gs.nextOpenAt) {
        for (RevealCard& card : gs.revealCards) {
            if (card.revealedAt >= 0) continue;
            card.revealedAt = now;
            gs.nextOpenAt = now + c.openAllGap;
            playUiSound(c.soundFlip);
            break;
        }
    }

    for (int32_t i = 0; i < n; ++i) {
        RevealCard& card = gs.revealCards[static_cast<size_t>(i)];
        // shown marks a card whose event has already fired, so each card gets its sound, burst or
        // show once.
        if (card.revealedAt < 0 || card.shown) continue;
        const int32_t e = grade(i);
        // Grades 5 and 6 go into their show as soon as they are turned. The others wait for half
        // the flip, 0.18 s by default, when the face comes into view.
        if (now - card.revealedAt < (e >= 5 ? 0.0f : c.flip / 2)) continue;
        if (e >= 5) {
            // shown stays false, so the card is tried again on later frames, and waiting cards get
            // their shows in index order. Lower grades behind it still settle meanwhile.
            if (gs.showIndex >= 0) continue;  // waits for the running show to end
            card.shown = true;
            gs.showIndex = i;
            gs.showStartedAt = now;
            gs.showStages = 0;
            gs.flashAt = -100;
            playUiSound(c.soundCharge);
            continue;
        }
        card.shown = true;
        // Grades 3 and 4 get a burst. Grade 4 adds the shake and the hero sound, grade 3 a second
        // flip sound, and grades 1 and 2 just settle.
        if (e >= 3) {
            gs.burstAt = now;
            gs.burstCard = i;
        }
        if (e == 4) {
            gs.heroShakeAt = now;
            playUiSound(c.soundHero);
        }
        if (e == 3) playUiSound(c.soundFlip);
    }

    revealFillView(*this, static_cast<float>(c.dimAlpha) * revealClamp(t / std::max(c.dim, 0.01f), 0, 1), 0);

    float sx = 0, sy = 0;
    // The offsets are worked out before the cards are painted, so cards and show shake together.
    // During a show the shocks belong to the crack, the impact and the stamp of the title, and may
    // overlap.
    if (gs.showIndex < 0) {
        addShake(sx, sy, now - gs.heroShakeAt, c.heroShake, static_cast<float>(c.heroShakePx));
    } else {
        const int32_t e = grade(gs.showIndex);
        const float ts = now - gs.showStartedAt, charge = revealShowCharge(c, e), u = ts - charge - c.drop;
        // With the defaults this begins 0.55 * 1.9 = 1.045 s into the show.
        if (e == 6 && c.fakeAt > 0)
            addShake(sx, sy, ts - c.fakeAt * c.chargeMyth, 0.32f, static_cast<float>(c.bigShakePx / 2));
        addShake(sx, sy, u, c.bigShake, static_cast<float>(c.bigShakePx));
        addShake(sx, sy, u - c.title - 0.12f, 0.2f, 6);
    }

    // The card on show is left out here because drawRevealShow paints it itself, starting from
    // this same place.
    for (int32_t i = 0; i < n; ++i)
        if (i != gs.showIndex) drawRevealCard(*this, c, i, n, cx, t, sx, sy);

    // A negative outcome means there is nothing to tell. The line waits for the card to be turned
    // and gives way to a show, which has its own success text in drawRevealShowLook.
    if (n == 1 && gs.revealIsSynthesis != 0 && gs.synthesisOutcome >= 0 && gs.revealCards[0].revealedAt >= 0 &&
        gs.showIndex < 0) {
        const bool ok = gs.synthesisOutcome == 1, zh = language == 1;
        const int32_t y0 = revealCardRect(0, 1).y;
        drawTextFit(ok ? (zh ? "合成成功!" : "합성 성공!") : (zh ? "合成失败 - 同等级" : "합성 실패 - 같은 등급"),
                    Rect{cx - 260, y0 - 52, 520, 40}, 30, ok ? packTextColor(255, 210, 90) : packTextColor(138, 148, 163),
                    1, 16);
    }

    // No buttons during a show, in keeping with onRevealClick, which then uses up the tap before
    // it looks at them.
    if (gs.showIndex >= 0)
        drawRevealShow(*this, c, n, cx, sx, sy);
    else
        drawRevealButtons(*this, c, n, cx, t);
}

}  // namespace kovrane
