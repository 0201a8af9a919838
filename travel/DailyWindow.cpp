/*
 * Draws the daily window and its HUD button and answers taps inside the window. Each draw and each
 * tap computes the frame anew from the safe area and takes its rectangles from the same geometry
 * functions, so a control is hit where it is drawn. Drawing only reads travel.daily; a tap may
 * change the tab, close the window, send a claim or start travel. Pictures that are not available
 * are replaced by plain widgets, so the window works without them.
 */
#include "assets/Draw.h"
#include "core/BuildConfig.h"
#include "core/Game.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "travel/Daily.h"
#include "core/Language.h"
#include "ui/Fill.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/Widgets.h"
#include "ui/WindowManager.h"

#include <algorithm>
#include <cmath>

// The daily window's two tabs (the check-in calendar and the tasks with their points gauge) and its HUD button.
namespace kovrane {

namespace {

constexpr uint32_t dailyWhite = textWhite;
constexpr uint32_t dailyGrey = textPlaceholder;
constexpr uint32_t dailyGold = textGold;
constexpr uint32_t dailyLight = textPaleBlue;

DailyFrame currentDailyFrame() { return dailyFrame(safeLeftEdge(), safeRightEdge()); }

// A whole picture of the daily folder, or null when it is not available yet.
Picture* dailyPicture(Game& g, const char* file) {
    Picture* p = g.assets.texture(std::string("ui_new/daily/") + file, false);
    return p && p->texture ? p : nullptr;
}

void drawDailyPicture(Game& g, Picture* p, Rect r) {
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    renderCopy(g.renderer, p->texture, nullptr, &dst);
}

// Feeds the dot on the tasks tab; dailyBadgeOn applies the same state test for the HUD button.
bool anyBoxReady(const DailyState& d) {
    return std::any_of(d.boxes.begin(), d.boxes.end(), [](const DailyBox& b) { return b.state == 1; });
}

void drawCheckInTab(Game& g, const DailyFrame& f) {
    const DailyState& d = g.travel.daily;
    // Caps the calendar at four rows of seven, since a fifth row would run over the claim button.
    // The total shown below the cells uses the capped number too.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(d.dayRewards.size()), dailyMaxDays);
    Picture* stamp = dailyPicture(g, "stamp.png");
    for (int32_t i = 0; i < n; ++i) {
        const Rect cell = dailyDayCellRect(f, i);
        // Stamps are taken in order, so the count alone tells which cells are done. With
        // stampsTaken 3, cells 0 to 2 are claimed and cell 3 is the one highlighted while a stamp
        // is ready.
        const bool claimed = i < d.stampsTaken;
        PressScope press(g, cell);
        g.drawListRow(cell, d.stampReady && i == d.stampsTaken);
        // The seventh-day test comes first, so days 7, 14, 21 and 28 stay gold even after they are
        // claimed.
        const uint32_t numberColour = (i + 1) % 7 == 0 ? dailyGold : claimed ? dailyGrey : dailyLight;
        g.assets.drawText(std::to_string(i + 1), cell.x + 8, cell.y + 4, numberColour, 14, false, true);
        const std::vector<DailyReward>& rewards = d.dayRewards[static_cast<size_t>(i)];
        // The capped count must go to dailyDayRewardRect as well, because it sets the size and
        // centring of the row.
        const int32_t c = std::min<int32_t>(static_cast<int32_t>(rewards.size()), 3);
        for (int32_t j = 0; j < c; ++j)
            g.drawDailyReward(dailyDayRewardRect(cell, c, j), rewards[static_cast<size_t>(j)], claimed);
        if (claimed) {
            if (stamp)
                drawDailyPicture(g, stamp, Rect{cell.x + cell.w - 42, cell.y + 1, 40, 40});
            else
                g.checkBox(Rect{cell.x + cell.w - 30, cell.y + 4, 26, 26}, true);
        }
    }
    g.assets.drawText(std::to_string(d.stampsTaken) + " / " + std::to_string(n), f.x0 + 34, 565, dailyWhite, 20,
                      false, true);
    if (d.round > 1) {
        const std::string r = std::to_string(d.round);
        g.assets.drawText(g.language == 1 ? "第" + r + "轮" : r + "번째 판", f.x0 + 144, 569, dailyGrey, 15, false,
                          true);
    }
    g.windowButton(
        dailyClaimRect(f),
        d.stampReady ? pickLanguage(g.language, "받기", "领取") : pickLanguage(g.language, "내일 다시", "明日再来"),
        d.stampReady, d.stampReady);
}

void drawDailyBox(Game& g, const DailyBox& box, Rect r, Rect bar) {
    PressScope press(g, r);
    Picture* closed = dailyPicture(g, "box_closed.png");
    Picture* opened = box.state == 2 ? dailyPicture(g, "box_open.png") : nullptr;
    Picture* ready = box.state == 1 ? dailyPicture(g, "box_ready.png") : nullptr;
    // Pictures are used only when the closed one and the one for the current state are both there;
    // otherwise the whole box falls back to a slot, never a mix of the two.
    const bool pictures = closed && (box.state != 2 || opened) && (box.state != 1 || ready);
    if (pictures) {
        // Width is used for both sides to keep the picture square: a 72-wide box gives 84 by 84.
        const Rect place{r.x - 6, r.y - 10, r.w + 12, r.w + 12};
        drawDailyPicture(g, box.state == 2 ? opened : closed, place);
        if (box.state == 1) {
            // The sine is brought to 0..1 and then to 110..255, so it fits the byte and the glow
            // never vanishes. One pulse lasts about 1.6 seconds.
            const auto alpha = static_cast<uint8_t>((std::sin(4 * g.now) * 0.5 + 0.5) * 145 + 110);
            SDL_SetTextureAlphaMod(ready->texture, alpha);
            drawDailyPicture(g, ready, place);
            // SDL keeps the alpha on the texture itself, so without this reset the next draw of
            // this picture would inherit the faded value.
            SDL_SetTextureAlphaMod(ready->texture, 255);
        }
    } else {
        // Without pictures a ready box blinks instead: the frame is lit for the first 0.6 of each
        // second.
        if (box.state == 1 && std::fmod(g.now, 1.0f) < 0.6f)
            g.ui.kit.draw("win_slot_sel", Rect{r.x - 6, r.y - 6, r.w + 12, r.h + 12}, 255);
        // The fallback shows just the first reward, and front() must not be called on an empty
        // list.
        if (box.rewards.empty())
            g.drawItemSlot(r, -1, 0, false);
        else
            g.drawDailyReward(r, box.rewards.front(), box.state == 0);
    }
    if (box.state == 1) g.drawSkinPiece("hud_badge_dot", Rect{r.x + r.w - 10, r.y - 4, 12, 12});
    if (box.state == 2) g.checkBox(Rect{r.x + r.w - 28, r.y + r.h - 28, 26, 26}, true);
    g.assets.drawText(std::to_string(box.threshold), r.x + r.w / 2, bar.y + bar.h + 6,
                      box.state == 0 ? dailyGrey : dailyGold, 14, true, true);
}

// The row is laid out from the right: go button, points, progress, and the text takes what is
// left. Each part is placed by the measured width of those before it.
void drawDailyTask(Game& g, const DailyTask& task, Rect row) {
    g.drawListRow(row, false);
    if (task.done) g.checkBox(Rect{row.x + 10, row.y + (row.h - 28) / 2, 28, 28}, true);
    const bool go = dailyTaskHasGo(task);
    // The 92 makes room for the go button. In a 419-wide row the points then end at 315, 8 before
    // the button's left edge at 323.
    const int32_t right = row.x + row.w - 12 - (go ? 92 : 0);
    const std::string points = "+" + std::to_string(task.points);
    const int32_t pointsWidth = g.assets.measureText(points, 16);
    g.assets.drawText(points, right - pointsWidth, row.y + (row.h - 20) / 2, task.done ? dailyGrey : dailyGold, 16,
                      false, true);
    char progress[32];
    std::snprintf(progress, sizeof progress, "%d/%d", task.progress, task.goal);
    const int32_t progressWidth = g.assets.measureText(progress, 15);
    g.assets.drawText(progress, right - pointsWidth - progressWidth - 14, row.y + (row.h - 19) / 2,
                      task.done ? textGreen : dailyLight, 15, false, true);
    // The text starts right of the check mark and its width stops it 10 short of the progress
    // figures; a long text is fitted into that space.
    g.drawTextFit(task.text, Rect{row.x + 46, row.y, right - progressWidth - pointsWidth - row.x - 70, row.h}, 16,
                  task.done ? dailyGrey : dailyWhite, textAlignLeft, 11);
    if (go) g.windowButton(dailyGoRect(row), pickLanguage(g.language, "가기", "前往"), true, true);
}

void drawTasksTab(Game& g, const DailyFrame& f) {
    const DailyState& d = g.travel.daily;
    const Rect bar = dailyPointsBarRect(f);
    // The gauge fill is limited to full, but the figures beside it are not: 120 of 100 shows a
    // full bar and "120 / 100" in green.
    g.drawGauge(bar, dailyPointsFraction(d), dailyGold);
    g.assets.drawText(std::to_string(d.points) + " / " + std::to_string(d.pointsMax), bar.x + bar.w + 22,
                      bar.y + (bar.h - 22) / 2, d.points < d.pointsMax ? dailyWhite : textGreen, 20, false, true);
    g.assets.drawText("0", bar.x - 4, bar.y + bar.h + 6, dailyGrey, 13, false, true);
    for (const DailyBox& box : d.boxes) drawDailyBox(g, box, dailyBoxRect(f, box.threshold, d.pointsMax), bar);
    // Two columns of five rows are all the window holds; onDailyClick applies the same cap, so an
    // undrawn task takes no tap.
    const size_t tasks = std::min<size_t>(d.tasks.size(), dailyMaxTasks);
    for (size_t i = 0; i < tasks; ++i) drawDailyTask(g, d.tasks[i], dailyTaskRect(f, static_cast<int32_t>(i)));
}

}  // namespace

void Game::drawDaily() {
    reportWindowDraw("daily");
    const DailyState& d = travel.daily;
    if (!d.open) return;
    const DailyFrame f = currentDailyFrame();
    drawWindowFrame(dailyWindowRect(f), pickLanguage(language, "출석 · 할 일", "签到 · 日常"));
    tabButton(dailyTabRect(f, 0), pickLanguage(language, "출석", "签到"), d.tab == 0);
    tabButton(dailyTabRect(f, 1), pickLanguage(language, "할 일", "日常"), d.tab == 1);
    if (d.stampReady) drawSkinPiece("hud_badge_dot", Rect{f.x0 + 186, 88, 12, 12});
    // Each dot sits in its tab's upper right corner: the second tab ends at x0 + 376, the dot at
    // x0 + 374. A change to dailyTabRect must move both dots.
    if (anyBoxReady(d)) drawSkinPiece("hud_badge_dot", Rect{f.x0 + 362, 88, 12, 12});
    const std::string countdown = dailyCountdownText(dailyRemainingSeconds(d, now), language == 1);
    assets.drawText(countdown, f.x0 + f.w - 34 - assets.measureText(countdown, 15), 102, dailyGrey, 15, false, true);
    // The frame, tabs and countdown appear before any data has arrived; the contents wait for the
    // first reply.
    if (!d.loaded) return;
    if (d.tab == 0)
        drawCheckInTab(*this, f);
    else
        drawTasksTab(*this, f);
}

// An open window takes every tap, even one outside its frame, so nothing beneath reacts. The close
// button and tabs are tested before the loaded check, which keeps them usable while data is
// awaited.
bool Game::onDailyClick(uint64_t packed) {
    reportWindowClick("daily");
    DailyState& d = travel.daily;
    if (!d.open) return false;
    const Point p = unpackClick(packed);
    const DailyFrame f = currentDailyFrame();
    if (closeButtonRect(dailyWindowRect(f)).contains(p.x, p.y)) {
        closeDaily();
        return true;
    }
    if (const int32_t tab = dailyTabAt(f, p); tab >= 0) {
        d.tab = tab;
        return true;
    }
    if (!d.loaded) return true;
    if (d.tab == 0) {
        // The button is drawn without a stamp ready too, so readiness is tested here again before
        // the claim goes out.
        if (dailyClaimRect(f).contains(p.x, p.y) && d.stampReady) sendDailyClaim(2, 0);
        return true;
    }
    for (size_t i = 0; i < d.boxes.size(); ++i) {
        const DailyBox& box = d.boxes[i];
        if (!dailyBoxRect(f, box.threshold, d.pointsMax).contains(p.x, p.y)) continue;
        // The claim carries the box's position in the list, not its threshold. A locked or opened
        // box sends nothing and only tells its rewards.
        if (box.state == 1)
            sendDailyClaim(3, static_cast<int32_t>(i));
        else
            notify(dailyBoxNoticeText(box.threshold, dailyRewardText(box.rewards), language == 1),
                   dailyClaimNoticeSeconds);
        return true;
    }
    const size_t tasks = std::min<size_t>(d.tasks.size(), dailyMaxTasks);
    for (size_t i = 0; i < tasks; ++i) {
        const DailyTask& task = d.tasks[i];
        if (!dailyTaskHasGo(task) || !dailyGoRect(dailyTaskRect(f, static_cast<int32_t>(i))).contains(p.x, p.y))
            continue;
        // Copied before the window closes and other game calls run, so the choice below no longer
        // relies on the task reference. Kind 2 without a quest just closes the window.
        const int32_t kind = task.kind;
        closeDaily();
        if (kind == 1)
            openBossGrounds();
        else if (kind == 2 && hasQuest())
            questTravel();
        return true;
    }
    return true;
}

void Game::drawDailyReward(Rect rect, const DailyReward& reward, bool dim) {
    if (reward.kind == 1) {
        drawItemSlot(rect, reward.id, reward.amount, false);
    } else {
        drawItemSlot(rect, -1, 0, false);
        // An eighth is left free on each side: a 56-wide slot gives an inset of 7 and an inner
        // width of 42.
        const Rect inner{rect.x + rect.w / 8, rect.y + rect.h / 8, 3 * rect.w / 4, 3 * rect.h / 4};
        if (reward.kind == 2)
            drawTicketIcon(inner, pickLanguage(language, "뽑기권", "抽奖券"), 255);
        else
            drawTextFit("DN", inner, 16, dailyGold, textAlignCentre, 10);
        const std::string amount = dailyAmountText(reward, language == 1);
        if (!amount.empty()) {
            // Calendar cells with two or three rewards are at most 46 wide and get the smaller
            // type; a 72-wide box gets 14.
            const int32_t t = rect.w < 50 ? 12 : 14;
            assets.drawText(amount, rect.x + rect.w - assets.measureText(amount, t) - 5, rect.y + rect.h - t - 6,
                            dailyWhite, t, false, true);
        }
    }
    // Comes last so the shade covers the icon and the amount alike.
    if (dim) fillRectBlended(renderer, rect, packTextColor(0, 0, 0, 120));
}

void Game::drawDailyButton() {
    const bool shown = travel.daily.loaded && dailyAllowed(build::number);
    // Both calls come before the early return, so the HUD also learns when the button is hidden.
    hud::setDailyShown(shown);
    hud::setDailyFlag(hud.moreMenuOpen);
    if (!shown) return;
    const Rect r = hud::dailyButtonRect(hud.moreMenuOpen);
    // Coordinates this far out mean the button has no place at present, so neither the fade nor
    // the press scope is set up.
    if (r.x <= -9000 || r.y <= -9000) return;
    // The area is 16 taller than the button to take in the label drawn under it.
    UiFadeScope fade(*this, Rect{r.x, r.y, r.w, r.h + 16});
    PressScope press(*this, r, Circular);
    drawHudButton("hud_menu_btn", "", r, "", false, 11, false);
    if (Picture* icon = dailyPicture(*this, "line_icon.png")) {
        const int32_t s = r.w * 5 / 8;
        drawDailyPicture(*this, icon, Rect{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2, s, s});
    } else {
        assets.drawText(pickLanguage(language, "출석", "签到"), r.x + r.w / 2, r.y + r.h / 2 - 7, dailyLight, 11, true,
                        true);
    }
    drawOutlinedText(pickLanguage(language, "출석", "签到"), r.x + r.w / 2, r.y + r.h, dailyWhite, 12);
    if (dailyBadge()) drawBadgeDot(r);
}

}  // namespace kovrane
