// Combat texts and stun marks: texts floating up above entities (damage, heal, miss, stun, special
// hits, level-up and the notices other code attaches to an entity), the popups of one attack result,
// the floating-text pass of the world frame, and the frozen pose and circling stars of a stunned entity.

#include "combat/CombatTexts.h"
#include "core/Language.h"

#include "assets/Draw.h"
#include "combat/HitFeel.h"
#include "core/Game.h"
#include "hud/HudBanner.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "world/NameLabels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

namespace {

constexpr uint32_t stunColour = packTextColor(255, 225, 60);
constexpr uint32_t missColour = packTextColor(200, 200, 210);
constexpr uint32_t healColour = packTextColor(120, 255, 140);
constexpr uint32_t ownDamageColour = packTextColor(255, 90, 80);
constexpr uint32_t otherDamageColour = packTextColor(150, 210, 255);
constexpr uint32_t specialColour = packTextColor(255, 150, 30);
constexpr uint32_t levelUpColour = packTextColor(255, 210, 60);
constexpr const char* levelUpText = "LEVEL UP!";

constexpr float twoPi = 6.2832f;

// The count of a "LEVEL UP! xN" text: N, or 1 without one.
int32_t levelUpCount(const std::string& text) {
    // The search starts at the "!", index 8, past the title's own space; in "LEVEL UP! x3" it
    // finds index 9 and the digits begin at 11.
    const size_t x = text.find(" x", std::char_traits<char>::length(levelUpText) - 1);
    if (x == std::string::npos) return 1;
    return std::max(1, std::atoi(text.c_str() + x + 2));
}

}  // namespace

// A box 22 high at y 100 that meets a label at y 110 goes to 110 - 2 - 22 = 86, and 14 is added to
// the sum. A lift can push it into a label already checked, hence the rounds; after six it stays
// put even if it still meets one.
int32_t raiseClearOfLabels(Rect& box, const std::vector<Rect>& labels) {
    int32_t moved = 0;
    for (int32_t round = 0; round < 6; ++round) {
        bool met = false;
        for (const Rect& label : labels) {
            if (!rectsMeet(box, label)) continue;
            const int32_t y = label.y - 2 - box.h;
            moved += box.y - y;
            box.y = y;
            met = true;
        }
        if (!met) break;
    }
    return moved;
}

// Near edges round down and far edges up, so the result covers the whole scaled rectangle: at
// scale 1.5, x 3 and width 3 span 4.5 to 9, giving x 4 and width 5.
Rect unitsToViewPixels(const Rect& r, float s) {
    const int32_t x0 = static_cast<int32_t>(std::floor(static_cast<float>(r.x) * s));
    const int32_t y0 = static_cast<int32_t>(std::floor(static_cast<float>(r.y) * s));
    const int32_t x1 = static_cast<int32_t>(std::ceil(static_cast<float>(r.x + r.w) * s));
    const int32_t y1 = static_cast<int32_t>(std::ceil(static_cast<float>(r.y + r.h) * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The sine sets both height and depth: above zero a star is on the lower, near side, opaque and
// larger, up to 25 at scale 1 against 15 at the back. Each angle passes in just one of the two
// passes, so the four slots are filled exactly.
std::array<StunStar, 4> stunStars(float time, float x, float y, float scale) {
    const float a0 = time * twoPi / 1.1f;
    const float rx = 30 * scale, ry = 9 * scale;
    std::array<StunStar, 4> stars{};
    size_t n = 0;
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t j = 0; j < 4; ++j) {
            const float a = a0 + static_cast<float>(j) * twoPi * 0.25f;
            const float s = std::sin(a), c = std::cos(a);
            if ((s > 0) != (pass == 1)) continue;  // the far half first
            StunStar& star = stars[n++];
            star.size = static_cast<int32_t>(std::lround((s * 5 + 20) * scale));
            const float half = static_cast<float>(star.size) / 2;
            star.x = static_cast<int32_t>(std::lround(c * rx + x - half));
            star.y = static_cast<int32_t>(std::lround(s * ry + y - half));
            star.alpha = pass == 0 ? 170 : 255;
        }
    return stars;
}

// Waiting is a negative age: each text of this entity younger than 0.3 s, waiting ones included,
// holds the new one back 0.35 s. With two of them it starts at age -0.7 with life 1.8.
void Game::addFloatingText(int32_t entityId, const std::string& text, uint32_t colour, int32_t size) {
    std::vector<FloatingText>& texts = combat.floatingTexts;
    int32_t young = 0;
    for (const FloatingText& t : texts)
        if (t.entityId == entityId && t.age < 0.3f) ++young;
    FloatingText f;
    f.entityId = entityId;
    if (auto it = entities.find(entityId); it != entities.end()) {
        f.x = it->second.drawnX;
        f.y = it->second.drawnY;
    }
    f.text = text;
    f.colour = colour;
    f.size = size;
    f.age = -floatingTextStagger * static_cast<float>(young);
    f.life = floatingTextLife + floatingTextStagger * static_cast<float>(young);
    texts.push_back(std::move(f));
    // The oldest goes and the new text stays last, as callers take back() right after. Adding or
    // erasing can move the elements, so earlier references must not be reused.
    if (texts.size() > maxFloatingTexts) texts.erase(texts.begin());
}

void Game::showLevelUp() {
    for (FloatingText& t : combat.floatingTexts) {
        // Testing only the start matches a title already counted, so "LEVEL UP!" becomes "LEVEL
        // UP! x2", then x3, in one text.
        if (t.entityId != ownId || t.text.rfind(levelUpText, 0) != 0) continue;
        t.text = std::string(levelUpText) + " x" + std::to_string(levelUpCount(t.text) + 1);
        // A waiting text keeps its negative age, and so its turn.
        if (t.age > 0) t.age = 0;
        return;
    }
    addFloatingText(ownId, levelUpText, levelUpColour, 28);
}

void Game::showHitPopups(int32_t attacker, int32_t target, uint32_t amount, uint8_t flags) {
    // The order decides: stun hides the amount and the other flags, a miss hides heal and special,
    // and those two can combine.
    if (flags & 0x80) {
        addFloatingText(target, pickLanguage(language, "기절!", "眩晕!"), stunColour, 26);
        return;
    }
    if (flags & 0x01) {
        addFloatingText(target, "MISS", missColour, 18);
        HitFeel::spawnNumber(*this, combat.floatingTexts.back(), 7, 0);
        return;
    }
    const bool heal = flags & 0x08, special = flags & 0x10;
    const bool own = target == ownId;
    // For 120, a heal reads "+120", the own loss "-120", another's "120". updateCombat later tells
    // a delayed heal by the leading "+".
    std::string text = heal ? "+" + std::to_string(amount) : (own ? "-" : "") + std::to_string(amount);
    uint32_t colour = heal ? healColour : own ? ownDamageColour : otherDamageColour;
    int32_t size = 24;
    if (special) {
        text = (pickLanguage(language, "필살 ", "必杀 ")) + text;
        colour = specialColour;
        size = 34;
    }

    // A shot still flying to the target: its text shows when it lands.
    for (const PlayingEffect& p : combat.projectiles) {
        // The first shot of this pair still under way takes the popup; with none, the loop ends
        // and the text shows at once.
        if (p.viaStartEffect || p.sourceId != attacker || p.targetId != target || !(p.travel > p.age)) continue;
        // With travel 0.8 and age 0.3 the hit falls due in 0.5 s, when updateCombat shows it.
        const float wait = p.travel - p.age;
        ScheduledHit hit;
        hit.target = static_cast<uint32_t>(target);
        hit.due = now + wait;
        hit.x = p.targetX;
        hit.y = p.targetY;
        hit.text = text;
        hit.colour = colour;
        hit.size = size;
        hit.attacker = static_cast<uint32_t>(attacker);
        hit.special = special ? 1 : 0;
        combat.scheduledHits.push_back(std::move(hit));
        // The loss is booked for the same moment as the text; a heal books nothing here.
        if (!heal) {
            const int32_t loss = static_cast<int32_t>(std::min<uint32_t>(amount, INT32_MAX));
            if (own)
                addPendingHp(loss, now + wait);
            else
                addPendingMonsterHp(target, loss, now + wait);
        }
        if (auto t = entities.find(target); t != entities.end()) {
            float& lands = t->second.reactionDue;
            // A reaction due during the flight moves to the landing, at most 2 s ahead; one past
            // or due later stays.
            if (lands > now && lands < now + wait) lands = now + std::min(wait, 2.0f);
        }
        return;
    }

    addFloatingText(target, text, colour, size);
    FloatingText& shown = combat.floatingTexts.back();
    if (special) {
        HitFeel::spawnNumber(*this, shown, 5, static_cast<int32_t>(std::min<uint32_t>(amount, INT32_MAX)));
        shakeForHit(attacker, target);
    } else {
        HitFeel::spawnNumber(*this, shown, heal ? 6 : own ? 3 : 4,
                             static_cast<int32_t>(std::min<uint32_t>(amount, INT32_MAX)));
    }
}

// The first call of a stun stores the pose; later ones overwrite the arguments with it. Only a
// call after the stun removes the entry, so call it for unstunned entities too, or the next stun
// brings back the old pose.
bool Game::freezeStunnedPose(int32_t id, std::string& action, int32_t& frame, int32_t& direction, int32_t* look) {
    std::map<int32_t, FrozenPose>& frozen = combat.frozenPoses;
    if (!isStunned(id)) {
        frozen.erase(id);
        return false;
    }
    auto it = frozen.find(id);
    if (it == frozen.end()) {
        frozen[id] = FrozenPose{action, frame, direction, look ? *look : -1};
        return true;
    }
    action = it->second.action;
    frame = it->second.frame;
    direction = it->second.direction;
    if (look && it->second.look >= 0) *look = it->second.look;
    return true;
}

void Game::drawStunStars(float x, float y, float scale) {
    Picture* p = assets.textureNotUrgent("ui_new/fx/stun_star.png");
    if (!p || !p->texture) return;
    for (const StunStar& s : stunStars(now, x, y, scale)) {
        SDL_SetTextureAlphaMod(p->texture, s.alpha);
        drawPictureRect(renderer, p->texture, nullptr, SDL_Rect{s.x, s.y, s.size, s.size});
    }
    SDL_SetTextureAlphaMod(p->texture, 255);
}

void Game::drawFloatingTexts(const std::vector<Rect>& labelRects) {
    if (combat.floatingTexts.empty()) return;
    // The centred notice strip, measured and placed as the HUD draws it (UI units), in view pixels.
    const bool noticeShown = !noticeText.empty() && noticeCentred;
    Rect notice;
    if (noticeShown) {
        UiScaleScope units;
        int32_t w = cachedTextWidth(noticeText, 22);
        if (w + 48 > hud::noticeSpan()) w = cachedTextWidth(noticeText, 17);
        notice = unitsToViewPixels(hud::noticeRect(w), ScreenMetrics::uiScale);
    }
    const float scaleOfView = viewScale();

    for (FloatingText& t : combat.floatingTexts) {
        if (t.age < 0) continue;
        auto it = entities.find(t.entityId);
        // Used for items and for entities gone from the map, whose texts stay at the last place
        // stored.
        int32_t visual = 90;
        if (it != entities.end()) {
            t.x = it->second.drawnX;
            t.y = it->second.drawnY;
            if (it->second.kind != KindItem) visual = entityVisualSize(it->second);
        }
        const ScreenPoint sp = worldToScreen(t.x, t.y);
        const int32_t height = static_cast<int32_t>(std::lround(static_cast<float>(visual) / scaleOfView));

        HitFeel::NumberPose pose;
        if (t.kind != 0) {
            pose = HitFeel::numberPose(t, ownId);
        } else {
            pose.rise = t.age * 46;
            // With life 1.1 the text is opaque up to age 0.66, then fades evenly: at 0.88 alpha is
            // 0.5.
            pose.alpha = t.age < 0.6f * t.life ? 1.0f : 1 - (t.age - 0.6f * t.life) / (0.4f * t.life);
        }
        const uint8_t alpha = static_cast<uint8_t>(std::clamp(pose.alpha, 0.0f, 1.0f) * 255);

        Rect box;
        box.w = cachedTextWidth(t.text, t.size);
        box.h = t.size + 4;
        box.x = static_cast<int32_t>(sp.x) - box.w / 2;
        box.y = static_cast<int32_t>(sp.y - static_cast<float>(height) - 44 - pose.rise + pose.y) - t.shift;
        // The lift is kept in the text, so the next frame starts from the raised place.
        if (const int32_t raised = raiseClearOfLabels(box, labelRects); raised > 0) t.shift += raised;
        // This step is not kept, so the text returns to its path once the strip is gone.
        if (noticeShown && rectsMeet(box, notice)) box.y = notice.y + notice.h + 2;
        const int32_t x = static_cast<int32_t>(sp.x + pose.x);
        int32_t top = box.y;

        if (t.kind != 0 && !HitFeel::useSprites) {
            HitFeel::drawCritLabel(*this, t, x, top, pose.scale, alpha);
            continue;
        }
        int32_t size = t.size;
        if (pose.scale != 1) {
            // Sizes round to even numbers, and the text rises by half the growth so its centre
            // stays level: size 24 at scale 1.3 gives 32, and top goes up 4.
            size = 2 * static_cast<int32_t>(std::lround(static_cast<float>(t.size) * pose.scale / 2));
            top -= (size - t.size) / 2;
        }
        if (t.kind != 0 &&
            HitFeel::drawSpriteDigits(*this, t, x, top,
                                      static_cast<int32_t>(std::lround(pose.scale * static_cast<float>(t.size))),
                                      withAlpha(t.colour, alpha)))
            continue;
        // The unscaled size decides, so a special hit at 34 keeps its outline at any scale and a
        // level-up at 28 gets none.
        if (t.size >= 30) {
            const uint32_t outline = packTextColor(40, 10, 0, alpha);
            assets.drawText(t.text, x - 2, top, outline, size, true, false);
            assets.drawText(t.text, x + 2, top, outline, size, true, false);
            assets.drawText(t.text, x, top - 2, outline, size, true, false);
            assets.drawText(t.text, x, top + 2, outline, size, true, false);
        }
        assets.drawText(t.text, x, top, withAlpha(t.colour, alpha), size, true, true);
    }
}

}  // namespace kovrane
