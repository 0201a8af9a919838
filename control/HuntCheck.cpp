/*
 * Turns a server notice into a deadline and draws a countdown banner and a pointing finger from
 * it. onHuntCheck is the one writer of control.huntCheck here, and both draw methods only read it.
 * The seconds left are worked out from the deadline at each draw, so nothing is counted down. The
 * banner goes through plain functions: the band free of HUD boxes, then size and line split, then
 * the centres. A nonzero value switches both drawings on; a passed deadline does not switch them
 * off, it just shows 0.
 */
#include "control/HuntCheck.h"

#include "assets/Text.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "hud/HudBanner.h"
#include "hud/HudWindows.h"
#include "net/PacketReader.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The hunt confirmation: the server names a monster the player must attack by hand; the client
// only shows the banner with its countdown and a finger over the monster.
namespace kovrane {

namespace {
constexpr uint32_t bannerColour = packTextColor(255, 220, 120);
constexpr int32_t bannerRows = 46;
}  // namespace

int32_t huntCheckSecondsLeft(uint32_t deadline, uint32_t ticks) {
    const int32_t d = static_cast<int32_t>(deadline - ticks);  // wraps with the ticks
    // Adding 999 rounds up: 1 ms left gives 1, 1000 gives 1 and 1001 gives 2.
    return d > 0 ? (d + 999) / 1000 : 0;
}

BannerBand huntCheckBand(const std::vector<hud::HudBox>& boxes, int32_t top, int32_t preferredX, BannerBand band,
                         bool talkShown) {
    for (const hud::HudBox& b : boxes) {
        if (!talkShown && (b.name == "talk" || b.name == "talkword")) continue;
        // Rows are half-open: a box ending exactly at top, or starting at top + 46, leaves the
        // band alone.
        if (b.rect.y >= top + bannerRows || b.rect.y + b.rect.h <= top) continue;
        // The box's centre decides which side it narrows. With preferredX 400, a box at x 100 and
        // 200 wide has its centre at 200, so left becomes at least 308.
        if (b.rect.x + b.rect.w / 2 < preferredX)
            band.left = std::max(band.left, b.rect.x + b.rect.w + 8);
        else
            band.right = std::min(band.right, b.rect.x - 8);
    }
    return band;
}

int32_t bannerLineCentre(int32_t preferredX, BannerBand band, int32_t width) {
    return std::max(band.left + width / 2, std::min(preferredX, band.right - width / 2));
}

std::string huntCheckText(int32_t language, int32_t seconds) {
    char line[256];
    // Both texts must keep a ": ", since the two-line layout splits there.
    if (language == 1)
        std::snprintf(line, sizeof line, "自动狩猎确认: 请攻击手指指着的怪物 (%d秒)", seconds);
    else
        std::snprintf(line, sizeof line, "자동 사냥 확인: 손가락이 가리키는 몬스터를 공격해 주세요 (%d초)", seconds);
    return line;
}

namespace {
// Line 1 keeps the colon of the first ": ", line 2 is the rest.
void splitAtColon(const std::string& text, std::string& first, std::string& second) {
    const size_t at = text.find(": ");
    if (at == std::string::npos) {
        first = text;
        second.clear();
        return;
    }
    first = text.substr(0, at + 1);
    second = text.substr(at + 2);
}
}  // namespace

BannerLayout layoutHuntCheckBanner(int32_t language, int32_t seconds, int32_t preferredX, BannerBand band,
                                   const TextWidth& width) {
    // The sample keeps the size still while the count runs down.
    const std::string sample = huntCheckText(language, 60);
    const std::string text = huntCheckText(language, seconds);
    const int32_t room = band.right - band.left;
    BannerLayout out;
    // Fit and centre both use the sample's width, so the line does not shift when the count drops
    // from two digits to one.
    for (int32_t size = 18; size >= 14; --size) {
        const int32_t w = width(sample, size);
        if (w <= room) {
            out.size = size;
            out.lines = {text};
            out.centres = {bannerLineCentre(preferredX, band, w)};
            return out;
        }
    }
    std::string sample1, sample2, line1, line2;
    splitAtColon(sample, sample1, sample2);
    splitAtColon(text, line1, line2);
    // 14 stays when no size fits; the lines may then run past the band.
    out.size = 14;
    for (int32_t size = 16; size >= 14; --size)
        if (width(sample1, size) <= room && width(sample2, size) <= room) {
            out.size = size;
            break;
        }
    out.lines = {line1, line2};
    out.centres = {bannerLineCentre(preferredX, band, width(sample1, out.size)),
                   bannerLineCentre(preferredX, band, width(sample2, out.size))};
    return out;
}

Rect huntCheckPointerBox(float sx, float sy, float viewScale) {
    // The 68 shrinks as viewScale grows, the box's own 52 does not: sy 300 gives a top of 180 at
    // scale 1 and 214 at scale 2.
    const float top = sy - 68.0f / (viewScale > 0 ? viewScale : 1.0f) - 52.0f;
    return Rect{static_cast<int32_t>(std::lround(sx - 26.0f)), static_cast<int32_t>(std::lround(top)), 52, 52};
}

std::string huntCheckPointerPicture(float now) {
    const int64_t tenths = static_cast<int64_t>(std::floor(static_cast<double>(now) * 10.0));
    // Runs through pictures 91 to 97, the cursorPointing range: at 1.25 s, tenths is 12, 12 % 7 is
    // 5, so c96. The second modulo keeps a negative time in range.
    const int64_t n = 91 + ((tenths % 7) + 7) % 7;
    return "ui/cursor/c" + std::to_string(n) + ".png";
}

// HuntCheckNotice: every field is read before anything changes, so a short one changes nothing.
void Game::onHuntCheck(PacketReader& r) {
    const uint32_t value = r.readU32();
    const uint32_t target = r.readU32();
    const int16_t seconds = r.readI16();
    HuntCheckState& hc = control.huntCheck;
    hc.target = static_cast<int32_t>(target);
    // Target 0 ends the challenge whatever value came with it.
    hc.value = target != 0 ? static_cast<int32_t>(value) : 0;
    const uint32_t ticks = clock::ticks();
    hc.deadline = seconds > 0 ? ticks + 1000u * static_cast<uint32_t>(seconds) : ticks;
    if (target == 0) statusText.clear();
}

void Game::drawHuntCheckBanner() {
    const HuntCheckState& hc = control.huntCheck;
    if (hc.value == 0) return;
    const int32_t seconds = huntCheckSecondsLeft(hc.deadline, clock::ticks());
    const int32_t top = hud::bannerBottom() + 78;
    const int32_t preferred = hud::bannerCenterX();
    const BannerBand band = huntCheckBand(hud::collectBoxes(), top, preferred,
                                          BannerBand{safeLeftEdge() + 338, safeRightEdge()}, control.talkTargetId != 0);
    const BannerLayout layout = layoutHuntCheckBanner(
        language, seconds, preferred, band, [this](const std::string& t, int32_t s) { return cachedTextWidth(t, s); });
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const int32_t y = top + static_cast<int32_t>(i) * (layout.size + 6);
        assets.drawText(layout.lines[i], layout.centres[i], y, bannerColour, layout.size, true, true);
    }
}

// In view pixels: the finger points at the named monster while it is in view.
void Game::drawHuntCheckPointer() {
    const HuntCheckState& hc = control.huntCheck;
    if (hc.value == 0 || UiScaleScope::active()) return;
    auto it = entities.find(hc.target);
    // With the monster out of view only the finger is missing; the banner does not depend on the
    // entity.
    if (it == entities.end()) return;
    const ScreenPoint p = worldToScreen(it->second.drawnX, it->second.drawnY);
    const Rect box = huntCheckPointerBox(p.x, p.y, viewScale());
    drawIcon(huntCheckPointerPicture(now), box.x, box.y, box.w, box.h);
}

}  // namespace kovrane
