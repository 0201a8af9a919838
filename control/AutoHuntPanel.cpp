/*
 * Draws the auto-hunt window and answers its clicks, keeping no row list between the two. Both
 * paths gather the same inputs, pull the page number into range, build that page's rows and derive
 * the row height from their number, so a row index means the same row to both as long as the game
 * state has not changed in between. The page number lives in control.autoHuntPanelPage, which
 * awRows reads for itself, so it has to be clamped before the rows are built. A click changes a
 * setting through the row's own change function, and the next frame shows the new value.
 */
#include "control/AutoHuntFiles.h"
#include "control/AutoHuntPanel.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cstdio>

// The auto-hunt window: the settings list by pages, a few status lines and the start/stop button. A modal
// window in UI units; clicks are tested against the same rects the drawer uses.
namespace kovrane {

namespace {

// What the rows need to know of the game besides the settings.
struct PanelInputs {
    // Empty unless the selected entity is a monster; the two monster rows then show no name and
    // ignore taps.
    std::string targetName;
    bool teleportKnown = false;
    bool finisherKnown = false;
    BuffChoices buffChoices;
};

PanelInputs panelInputs(Game& g) {
    PanelInputs in;
    if (auto it = g.entities.find(g.control.targetId); it != g.entities.end() && it->second.kind == KindMonster)
        in.targetName = cleanMonsterName(it->second.name);  // the key the settings file keeps
    for (const Psionic& p : g.combat.psionics) {
        // Both id and kind must match here, while either of two kinds is enough for the finisher
        // row. Each flag adds one row to page 1, so learning such a psionic can also change that
        // page's row height.
        if (p.id == 7 && p.kind == 7) in.teleportKnown = true;
        if (p.kind == 20 || p.kind == 21) in.finisherKnown = true;
    }
    g.buffPsionicChoices(in.buffChoices);
    return in;
}

std::vector<AwRow> rowsOf(Game& g, const PanelInputs& in) {
    return awRows(g, g.options, g.language, in.targetName, in.teleportKnown, in.buffChoices, g.ownName,
                  in.finisherKnown);
}

// A page that vanished with its buff choices falls back to the last page.
int32_t clampPage(Game& g, const PanelInputs& in) {
    // The count is at least 5, so the last page index is never negative and the modulo in the
    // click handler never divides by zero.
    const int32_t count = autoHuntPageCount(in.buffChoices.size());
    if (g.control.autoHuntPanelPage >= count) g.control.autoHuntPanelPage = count - 1;
    return count;
}

}  // namespace

int32_t Game::setAutoHuntPanelPage(int32_t page) {
    // The bound 9 is wider than the pages that may exist. With five pages a stored 9 is returned
    // as 9 and becomes 4 at the next draw or click, through clampPage.
    control.autoHuntPanelPage = std::clamp(page, 0, 9);
    return control.autoHuntPanelPage;
}

void Game::drawAutoHuntPanel() {
    reportWindowDraw("autoHunt");
    UiRenderScope scope(*this);
    const bool zh = language == 1;
    // Left edge of the 580 wide window. The hit test measures from the screen middle instead, so
    // an offset here is 290 more than there: the minus area at x0 + 292 is c + 2 in
    // autoHuntPanelHit. Move both together.
    const int32_t x0 = ScreenMetrics::width / 2 - 290;
    const PanelInputs in = panelInputs(*this);
    const int32_t count = clampPage(*this, in);
    const std::vector<AwRow> rows = rowsOf(*this, in);
    const int32_t h = control.autoHuntRowHeight = autoHuntRowHeightFor(rows.size());

    drawModalWindow(Rect{x0, 56, 580, 528}, zh ? "自动打怪" : "자동 사냥", 80);
    arrowButton(Rect{x0 + 410, 128, 40, 36}, false, Rect{x0 + 402, 122, 56, 48});
    arrowButton(Rect{x0 + 510, 128, 40, 36}, true, Rect{x0 + 502, 122, 56, 48});
    char pages[24];
    std::snprintf(pages, sizeof pages, "%d/%d", control.autoHuntPanelPage + 1, count);
    assets.drawText(pages, x0 + 480, 134, textWhite, 18, true, true);

    for (size_t k = 0; k < rows.size(); ++k) {
        const AwRow& row = rows[k];
        const int32_t i = static_cast<int32_t>(k);
        const int32_t labelX = row.psionicId >= 0 ? x0 + 78 : x0 + 30;
        // Touch area of a switch row. It has to match the two switch cases of autoHuntPanelHit: at
        // height 40 row 0 covers 184 to 224, at the larger heights 180 to 226.
        const Rect area = h == 40 ? Rect{x0 + 20, 184 + i * 40, 540, 40} : Rect{x0 + 20, 180 + i * h, 540, 46};
        if (row.isSwitch) {
            PressScope press(*this, area);
            if (row.psionicId >= 0) drawSkillSlot(row.psionicId, Rect{x0 + 30, i * h + 186, 36, 36}, false);
            // A row with its own label, such as a buff, is shrunk to fit the width left before x0
            // + 440; the fixed labels are drawn at full size.
            if (!row.label.empty())
                drawTextShrunk(row.label, labelX, i * h + 192, x0 + 440 - labelX, 18, textWhite, 13);
            else
                assets.drawText(pickLanguage(zh, row.labelKo, row.labelZh), labelX, i * h + 192, textWhite, 18, false, true);
            if (!row.valueText.empty())
                assets.drawText(row.valueText, x0 + 415, i * h + 192, textGold, 16, true, true);
            checkBox(Rect{x0 + 494, i * h + 188, 32, 32}, row.on);
            continue;
        }
        if (row.psionicId >= 0) drawSkillSlot(row.psionicId, Rect{x0 + 30, i * h + 186, 36, 36}, false);
        if (!row.label.empty())
            drawTextShrunk(row.label, labelX, i * h + 192, x0 + 440 - labelX, 18, textWhite, 13);
        else
            assets.drawText(pickLanguage(zh, row.labelKo, row.labelZh), labelX, i * h + 194, textPaleBlue, 18, false, true);
        // The first rect is the visible arrow, the second the larger area that takes the tap; the
        // second is the one autoHuntPanelHit repeats.
        arrowButton(Rect{x0 + 300, i * h + 188, 40, 36}, false, Rect{x0 + 292, i * h + 182, 56, 48});
        assets.drawText(row.valueText, x0 + 415, i * h + 194, textWhite, 18, true, true);
        arrowButton(Rect{x0 + 490, i * h + 188, 40, 36}, true, Rect{x0 + 482, i * h + 182, 56, 48});
    }
    // With no buffs page 4 holds the re-buff switch alone, so h is 54 and this text lands at y
    // 246, where a second row would have its label.
    if (control.autoHuntPanelPage == 4 && in.buffChoices.empty())
        assets.drawText(zh ? "还没有学会BUFF" : "아직 배운 버프가 없어요", x0 + 30, h + 192, textGrey, 18, false, true);

    const AutoHunt& hunt = control.autoHunt;
    const AutoHuntRun& run = control.autoHuntRun;
    std::string summary;
    // Three states share the two lines at 462 and 483: the introduction before a start, the live
    // counters during a run, and the stop reason with the last run's summary afterwards. A run
    // hides the introduction even if its flag is still set.
    if (control.autoHuntPanelIntro && !hunt.running) {
        drawTextShrunk(zh ? "这是自动打怪设置 · 随时可在 设置 → 自动打怪 → 设置，或打怪时点画面上的「设置」"
                          : "자동 사냥 설정이에요 · 언제든 설정 → 자동 사냥 → 설정, 또는 사냥 중 화면의 '설정' 글자",
                       x0 + 30, 462, 520, 16, textPaleBlue, 11);
        drawTextShrunk(zh ? "点下面的按钮开始" : "아래 버튼을 누르면 시작해요", x0 + 30, 483, 520, 16, textGold, 11);
    } else if (hunt.running) {
        drawTextShrunk(autoHuntSummary(summary), x0 + 30, 462, 520, 17, textGold, 12);
        char counters[256];
        // Both language formats must take four integers and then one string, in this order, since
        // they share the arguments. The string is empty unless picking up is paused.
        std::snprintf(counters, sizeof counters,
                      zh ? "物品 %d · 药水 %d · 饼干 %d · 魔法 %d%s" : "물건 %d · 물약 %d · SP 식량 %d · 사이오닉 %d%s",
                      hunt.itemsPicked, hunt.hpPotionsUsed + hunt.ppPotionsUsed, run.spFoodUsed, hunt.psionicsCast,
                      !run.pickUpPaused ? "" : zh ? " · 背包满 (暂停拾取)" : " · 인벤토리 가득 (줍기 쉼)");
        drawTextShrunk(counters, x0 + 30, 483, 520, 15, textPaleBlue, 11);
    } else {
        if (!hunt.stopText.empty())
            drawTextShrunk((zh ? "停止原因: " : "멈춘 이유: ") + hunt.stopText, x0 + 30, 462, 520, 16, textGrey, 12);
        if (run.lastRunSeconds > 0)
            drawTextShrunk((zh ? "上次 · " : "지난 사냥 · ") + autoHuntSummary(summary), x0 + 30, 483, 520, 15,
                           textGrey, 11);
    }
    button(Rect{x0 + 130, 506, 320, 56},
           hunt.running ? (zh ? "停止自动打怪" : "자동 사냥 멈추기") : (zh ? "开始自动打怪" : "자동 사냥 시작"),
           hunt.running);
}

bool Game::onAutoHuntPanelClick(uint64_t packed) {
    reportWindowClick("autoHunt");
    UiScaleScope units;
    const Point p = pixelsToUnits(unpackClick(packed));
    const PanelInputs in = panelInputs(*this);
    const int32_t count = clampPage(*this, in);
    // A reference to the stored page, so the arrow cases below change it in place. The rows were
    // built for the old page and serve this click only.
    int32_t& page = control.autoHuntPanelPage;
    const std::vector<AwRow> rows = rowsOf(*this, in);
    const AwHit hit = autoHuntPanelHit(p, ScreenMetrics::width, rows, autoHuntRowHeightFor(rows.size()));
    switch (hit.kind) {
    case AwHit::close:
        control.autoHuntPanelOpen = false;
        control.autoHuntPanelIntro = false;
        break;
    // Adding count before the modulo keeps the result from going negative: with five pages, left
    // from page 0 gives 4, and right from page 4 gives 0.
    case AwHit::left: page = (page - 1 + count) % count; break;
    case AwHit::right: page = (page + 1) % count; break;
    case AwHit::minus: rows[static_cast<size_t>(hit.row)].change(-1); break;
    case AwHit::plus: rows[static_cast<size_t>(hit.row)].change(1); break;
    // Only switch rows report a toggle, so a stepper is never called with 0, which would save
    // without changing anything.
    case AwHit::toggle: rows[static_cast<size_t>(hit.row)].change(0); break;
    case AwHit::startStop: {
        // Read before toggleAutoHunt, because afterwards the flag could no longer tell a start
        // from a stop.
        const bool wasRunning = control.autoHunt.running;
        control.autoHuntPanelIntro = false;
        toggleAutoHunt();
        // A start that went out to the server closes the window; a stop leaves it open.
        if (!wasRunning && options.toggles[4]) control.autoHuntPanelOpen = false;
        break;
    }
    case AwHit::none: break;
    }
    // Every click is reported as handled, including one that hits nothing.
    return true;
}

}  // namespace kovrane
