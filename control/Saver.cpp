/*
 * Decides when the power-saving screen is on, filters input while it is, and draws its text.
 * saverDue works it out afresh from the auto-hunt state and the time since saverLastInput, so no
 * flag says the screen is on. handleSaverEvent returns true for events the world must not see; its
 * second quick press renews saverLastInput, which makes saverDue false at once. The rest of that
 * gesture is then swallowed until its release.
 */
#include "control/Saver.h"

#include "assets/Assets.h"
#include "assets/GameData.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

// The power-saving screen: while auto-hunt plays and nobody touches the device, a nearly black screen with a
// few status lines replaces the world; a double tap brings the world back.
namespace kovrane {

SaverInput classifySaverEvent(const SDL_Event& e) {
    SaverInput in;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also sends mouse events made from touches. They don't count as presses, since the
        // finger event already does and one tap would otherwise pass for a double tap.
        in.touchMouse = e.button.which == SDL_TOUCH_MOUSEID;
        in.press = e.type == SDL_MOUSEBUTTONDOWN && !in.touchMouse;
        in.input = true;
        break;
    case SDL_FINGERDOWN:
        in.press = in.input = true;
        break;
    case SDL_KEYDOWN:
        // Repeats of a held key are not presses, so holding a key down can't wake the screen.
        in.press = e.key.repeat == 0;
        in.input = true;
        break;
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        in.input = true;
        break;
    default:
        break;
    }
    return in;
}

int32_t saverBlockTop(int32_t height, float now) {
    const int64_t minute = static_cast<int64_t>(std::floor(now / 60.0f));
    // The second modulo keeps the place in 0..4 for a negative minute too. At now = 130 the minute
    // is 2, so a height of 720 gives 360 - 158 + 28 = 230.
    const int64_t place = ((minute % 5) + 5) % 5;
    return height / 2 - 158 + static_cast<int32_t>(place) * 14;
}

int64_t hpPotionsLeft(const std::array<ItemRecord, bagCells>& bag, const GameData& data) {
    int64_t total = 0;
    for (const ItemRecord& r : bag) {
        if (r.isEmpty()) continue;
        const ItemInfo* info = data.findItem(r.itemId);
        // Adds up the stack counts, not the cells: stacks of 20 and 5 make 25. Items without data
        // are passed over.
        if (info && info->wear == 101 && info->hp > 0) total += r.count;
    }
    return total;
}

bool Game::saverDue() const {
    const AutoHuntSettings& s = control.autoHuntSettings;
    const int32_t index = s.loaded ? s.saverIndex : 0;
    if (!control.autoHunt.running || control.autoHuntRun.manualPause || screen != 3) return false;
    // Index 0 means off, which also holds until the settings are loaded. The range check guards
    // the table lookup below.
    if (index < 1 || index > 4) return false;
    return now - control.autoHuntRun.saverLastInput >= static_cast<float>(saverIdleSeconds[index]);
}

bool Game::handleSaverEvent(const SDL_Event& e) {
    AutoHuntRun& run = control.autoHuntRun;
    const SaverInput in = classifySaverEvent(e);
    if (saverDue()) {
        // Events that aren't player input, such as window events, still go through while the
        // screen is on.
        if (!in.input) return false;
        if (in.press) {
            // Presses at 10.0 and 11.2 wake the screen. At 10.0 and 11.6 the second is too late
            // and becomes a new first press.
            if (now - run.saverLastTap < saverDoubleTapSeconds) {
                run.saverLastTap = -100;
                run.saverLastInput = now;
                run.saverSwallowRelease = true;
            } else {
                run.saverLastTap = now;
            }
        }
        return true;
    }
    if (run.saverSwallowRelease) {
        // The rest of the waking gesture must not reach the world.
        if (e.type == SDL_FINGERUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYUP) {
            // A touch-made button release comes beside the finger's own release, which ends the gesture.
            if (!(e.type == SDL_MOUSEBUTTONUP && in.touchMouse)) run.saverSwallowRelease = false;
            return true;
        }
        if (e.type == SDL_FINGERMOTION || e.type == SDL_MOUSEMOTION) return true;
    }
    // A new press ends any swallowing still open, for example when the expected release never
    // came, and goes on to the world.
    if (in.press) {
        run.saverSwallowRelease = false;
        run.saverLastInput = now;
        return false;
    }
    // Real mouse movement and the wheel also put off the saver, though they aren't presses. Motion
    // made from a touch is left out.
    if ((e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) || e.type == SDL_MOUSEWHEEL)
        run.saverLastInput = now;
    return false;
}

void Game::drawSaverScreen() {
    UiRenderScope scope(*this);
    const bool zh = language == 1;
    const int32_t W = ScreenMetrics::width, H = ScreenMetrics::height;
    const int32_t cx = W / 2, y0 = saverBlockTop(H, now);
    const uint32_t dim = packTextColor(120, 124, 136), gold = textGold;
    const uint32_t light = packTextColor(225, 228, 235);
    const AutoHuntRun& run = control.autoHuntRun;

    assets.drawText(zh ? "省电画面" : "절전 화면", cx, y0, dim, 16, true, true);
    assets.drawText(zh ? "自动打怪中" : "자동 사냥 중", cx, y0 + 32, gold, 30, true, true);
    char line[320];
    std::snprintf(line, sizeof line, "%s  Lv %d  ·  HP %d / %d  ·  PP %d / %d", ownName.c_str(), items.level, hp,
                  maxHp, items.pp, items.maxPp);
    assets.drawText(line, cx, y0 + 86, light, 18, true, true);
    std::string summary;
    assets.drawText(autoHuntSummary(summary), cx, y0 + 120, light, 18, true, true);
    std::snprintf(line, sizeof line, zh ? "物品 %d · 剩余HP药水 %lld" : "물건 %d · HP 물약 %lld개 남음",
                  control.autoHunt.itemsPicked, static_cast<long long>(hpPotionsLeft(items.bag, data)));
    assets.drawText(line, cx, y0 + 152, light, 18, true, true);
    if (run.pickUpPaused)
        assets.drawText(zh ? "背包已满，暂停拾取" : "인벤토리가 가득 차서 줍기는 쉬고 있어요", cx, y0 + 184, gold, 16,
                        true, true);
    // The same limit as in handleSaverEvent, so the hint asks for the second press just as long as
    // one would wake the screen.
    const bool firstTap = now - run.saverLastTap < saverDoubleTapSeconds;
    const char* hint = firstTap ? (zh ? "再点一次" : "한 번 더 누르세요")
                                : (zh ? "点两下屏幕返回" : "화면을 두 번 누르면 돌아가요");
    assets.drawText(hint, cx, y0 + 240, firstTap ? gold : dim, 18, true, true);
}

}  // namespace kovrane
