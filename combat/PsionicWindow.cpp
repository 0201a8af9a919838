// The psionics window: the own list with its details, use button and quick-slot row, and a teacher's
// learn list with the requirements and the learn button. Logical view units, one modal window.

#include "combat/PsionicWindow.h"
#include "core/Language.h"

#include "assets/Assets.h"
#include "assets/Json.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"
#include "ui/WindowManager.h"
#include "ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

constexpr uint32_t psiDark = packTextColor(10, 30, 50);

// The mode's list length.
int32_t psiRowCount(const Game& g) {
    return static_cast<int32_t>(g.combat.learnListShown ? g.combat.learnList.size() : g.combat.psionics.size());
}

// Returns a reference, so drawing and clicks change the selection of whichever mode is showing.
int32_t& psiSelection(Game& g) { return g.combat.learnListShown ? g.combat.selectedLearnRow : g.combat.selectedPsiRow; }

// Drawing and click handling both take their layout from here, which keeps the hit areas under the
// pictures.
PsiWindowGeometry psiGeometryOf(const Game& g) {
    return psiWindowGeometry(g.combat.learnListShown != 0, psiRowCount(g), ScreenMetrics::width);
}

// The right and bottom edges are excluded, so a point on the border of two touching rectangles
// belongs to one of them.
bool psiHit(Rect r, Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// The psionic of the mode's row i.
int32_t psiRowId(const Game& g, int32_t i) {
    // There is no bounds check here; callers must pass an index below psiRowCount.
    return g.combat.learnListShown ? g.combat.learnList[static_cast<size_t>(i)].psionic
                                   : g.combat.psionics[static_cast<size_t>(i)].id;
}

const char* psiTargetLabel(const Game& g, int32_t target) {
    switch (target) {
        case 1: return pickLanguage(g.language, "나에게", "自己");
        case 2: return pickLanguage(g.language, "나 또는 동료에게", "自己或队友");
        case 3: return pickLanguage(g.language, "적 하나에게", "单个敌人");
        case 5: return pickLanguage(g.language, "주변 모두에게", "周围全部");
        // Other target types, 4 among them, show no label.
        default: return "";
    }
}

// The header's field, the kit's bar when it has one.
void drawPsiField(Game& g, Rect r) {
    if (g.drawSkinPiece("hud_chat_bar", r)) return;
    if (Picture* field = g.mobileImage("field"); field && field->texture)
        g.drawNineSlice(field, r, std::min(field->width, field->height) / 8);
}

// The detail pane's button; a refused learn shows the kit's off look, else the older disabled picture.
void drawPsiAction(Game& g, Rect r, const std::string& text, bool enabled) {
    // The kit button is also used for the enabled state when the kit has no off look, because only
    // a disabled button needs the older picture.
    if (enabled || g.ui.kit.find("win_btn_off") || g.ui.kit.find("hud_more_item")) {
        g.windowButton(r, text, false, enabled);
        return;
    }
    Rect hit;
    PressScope press(g, r, Passive, hit);
    if (Picture* off = g.mobileImage("btn_disabled"); off && off->texture) g.drawNineSlice(off, r, off->height / 3);
    const int32_t size = g.fitText(text, std::min(2 * r.h / 5, 20), r.w - 16);
    g.assets.drawText(text, r.x + r.w / 2, r.y + (r.h - 4 * size / 3) / 2, textGrey, size, true, true);
}

}  // namespace

// A document of the wrong shape yields an empty map rather than an error, and the window then
// leaves out the texts it would have supplied.
std::map<int32_t, PsiTextRow> readPsiText(const nlohmann::json& doc) {
    std::map<int32_t, PsiTextRow> rows;
    if (!doc.is_object()) return rows;
    const auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return rows;
    for (const nlohmann::json& item : *items) {
        // An entry without an integer id is skipped alone; the others still load.
        if (!item.is_object() || !jsonHas(item, "id") || !item["id"].is_number_integer()) continue;
        PsiTextRow row;
        row.target = jsonInt(item, "target", 0);
        row.hold = jsonInt(item, "hold", 0);
        row.range = jsonInt(item, "range", 0);
        row.timeMs = jsonInt(item, "timeMs", 0);
        row.descKo = jsonString(item, "descKo");
        row.descZh = jsonString(item, "descZh");
        // When an id occurs twice, the later entry replaces the earlier one.
        rows[jsonInt(item, "id", 0)] = std::move(row);
    }
    return rows;
}

// Twelve is what the own list holds at normal size: (404 - 12) / 114 gives 3 rows of 4. The
// thirteenth psionic needs a fourth row, which the tighter pitch of 95 makes possible. A teacher's
// list grows in height instead.
bool psiListCompact(bool learn, int32_t n) { return !learn && n >= 13; }

PsiWindowGeometry psiWindowGeometry(bool learn, int32_t n, int32_t viewWidth) {
    PsiWindowGeometry g;
    g.learn = learn;
    g.rows = std::max(n, 0);
    g.compact = psiListCompact(learn, g.rows);
    // Rounds up to whole rows of four, so 5 psionics take 2 rows; an empty list still counts as
    // one.
    const int32_t cellRows = std::max(1, (g.rows + 3) / 4);
    // A teacher's list is at least three rows high, 3 * 114 + 22 = 364, and four rows make it 478.
    // The own list has a fixed height unless it is empty.
    g.listHeight = g.rows == 0 ? 130 : learn ? std::max(364, cellRows * 114 + 22) : 404;
    // The own list with rows adds 196 instead of 104, which leaves space for the quick-slot row
    // under the panes.
    const int32_t height = learn || g.rows == 0 ? g.listHeight + 104 : 404 + 196;
    // Centres the window in a view 640 high: the 600 of the own list gives a top of 20. A taller
    // teacher's window is held at 14 instead of starting above the view.
    int32_t y = (640 - height) / 2;
    if (y < 15) y = 14;
    const int32_t x = viewWidth / 2 - 430;
    g.window = Rect{x, y, 860, height};
    g.header = Rect{x + 28, y + 13, 296, 42};
    g.list = Rect{x + 24, y + 74, 452, g.listHeight};
    g.detail = Rect{x + 488, y + 74, 348, g.listHeight};
    g.close = Rect{x + 860 - 140, y + 14, 118, 50};
    g.action = Rect{g.detail.x + 18, g.detail.y + g.detail.h - 70, 312, 56};
    // Filled in for every mode, but used only when the own list has rows; the other paths return
    // before they reach it.
    g.slotPanel = Rect{x + 24, y + height - 112, 812, 96};
    return g;
}

Rect psiCellRect(const PsiWindowGeometry& g, int32_t i) {
    const int32_t pitch = g.compact ? 95 : 114;
    // Cells run left to right, four to a row. Cell 5 at normal size is column 1 of row 1, so it
    // lies 106 + 14 = 120 right of the list's left edge and 12 + 114 = 126 below its top.
    return Rect{g.list.x + (i % 4) * 106 + 14, g.list.y + 12 + (i / 4) * pitch, 102, g.compact ? 92 : 110};
}

int32_t psiVisibleCells(const PsiWindowGeometry& g) {
    const int32_t pitch = g.compact ? 95 : 114;
    // Counts only whole rows that fit, and both drawing and clicks stop at this number. The
    // compact own list holds (404 - 12) / 95 = 4 rows, at most 16 cells; a teacher's list is sized
    // to hold all its rows.
    return std::min(g.rows, std::max(0, (g.listHeight - 12) / pitch) * 4);
}

Rect psiSlotCellRect(const PsiWindowGeometry& g, int32_t k) {
    const int32_t bottom = g.window.y + g.window.h;
    // Cells 0 to 4 are the quick slots, 98 apart. Cell 5 is the attack button and stands a little
    // further off, since regular spacing would put it at 726 instead of 738.
    return Rect{k < 5 ? g.window.x + 236 + k * 98 : g.window.x + 738, bottom - 102, 76, 76};
}

std::string withThousands(int64_t value) {
    const bool negative = value < 0;
    // Adding one before negating keeps the smallest int64 from overflowing; the unsigned one then
    // restores the magnitude. For -1234 this is 1233 + 1 = 1234.
    std::string digits = std::to_string(negative ? -(value + 1) + 1ull : static_cast<uint64_t>(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: 1234567 gets
        // them before the 2 and the 5. The test on i keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// The payload is 5 bytes, the teacher's id and then the psionic.
Packet learnPsionicRequest(uint32_t teacher, uint8_t psionic) {
    std::vector<uint8_t> payload;
    putU32(payload, teacher);
    payload.push_back(psionic);
    return makePacket(msg::LearnPsionicRequest, payload);
}

bool Game::isPsionicWindowOpen() const { return combat.learnListShown || combat.psiWindowOpen; }

std::string Game::psiLabel(int32_t psionic) const {
    for (const PsiRow& row : data.psiRows)
        if (row.id == psionic) return psionicName(row);
    // A psionic without a data row still gets a readable label, such as PSI 21.
    return "PSI " + std::to_string(psionic);
}

bool Game::canLearnPsionic(const LearnablePsionic& row) const {
    // Each limit is inclusive, so exactly enough money will do. The cell colours, the learn button
    // and the click handler share this test and must agree.
    return items.level >= row.level && combat.combatXp >= row.combatXp && items.money >= row.price;
}

const PsiTextRow* Game::psiText(int32_t psionic) {
    if (!combat.psiTextLoaded) {
        combat.psiText = readPsiText(loadJson("Data/psi_text.json"));
        // Set whatever the file held, so a missing or malformed file is not read again on each
        // frame.
        combat.psiTextLoaded = 1;
    }
    auto it = combat.psiText.find(psionic);
    return it == combat.psiText.end() ? nullptr : &it->second;
}

// Called every frame; it decides itself whether to draw.
void Game::drawPsionicWindow() {
    reportWindowDraw("psionics");
    if (!isPsionicWindowOpen()) return;
    const bool learn = combat.learnListShown != 0;
    const PsiWindowGeometry geo = psiGeometryOf(*this);
    const int32_t n = geo.rows;
    int32_t& selected = psiSelection(*this);
    // Written through the reference, so the state itself is repaired. Closing sets the selection
    // to -1, and the next frame with the window open picks the first row here. Everything below
    // relies on a valid index when n is above 0.
    if (selected < 0 || selected >= n) selected = n > 0 ? 0 : -1;

    drawModalWindow(geo.window, learn ? pickLanguage(language, "사이오닉 연구소", "魔法研究所") : pickLanguage(language, "사이오닉", "魔法"), 100);
    drawPsiField(*this, geo.header);
    char text[160];
    const char* xpLabel = pickLanguage(language, "XP", "战斗经验");
    if (learn)
        std::snprintf(text, sizeof text, "%s %d     %s DN", xpLabel, combat.combatXp,
                      withThousands(items.money).c_str());
    else
        std::snprintf(text, sizeof text, "%s %d", xpLabel, combat.combatXp);
    drawTextFit(text, Rect{geo.header.x + 14, geo.header.y, geo.header.w - 28, geo.header.h}, 18, textGold,
                textAlignLeft, 13);

    drawSectionPanel(geo.list, false);
    if (n == 0) {
        const Rect both{geo.list.x, geo.list.y, geo.detail.x + geo.detail.w - geo.list.x, geo.list.h};
        const char* empty = learn ? pickLanguage(language, "배울 수 있는 사이오닉이 없어요", "没有可以学习的魔法")
                                  : pickLanguage(language, "아직 배운 사이오닉이 없어요", "还没有学会魔法");
        int32_t y = geo.list.y + 30;
        for (const std::string& line : wrapText(assets, empty, both.w - 60, 18)) {
            assets.drawText(line, geo.list.x + 30, y, textWhite, 18, false, true);
            y += 28;
        }
        // Returning here also keeps the detail code from indexing an empty list with -1.
        return;
    }
    drawSectionPanel(geo.detail, false);

    // The cells of the list.
    const int32_t visible = psiVisibleCells(geo);
    // The smaller picture leaves space for the name in a compact cell: 92 - 4 - 56 - 2 = 30 for
    // the text, against 38 at normal size.
    const int32_t side = geo.compact ? 56 : 64, top = geo.compact ? 4 : 6;
    for (int32_t i = 0; i < visible; ++i) {
        const Rect cell = psiCellRect(geo, i);
        const int32_t id = psiRowId(*this, i);
        if (hasWinPanel()) drawSectionPanel(cell, i == selected);
        else drawMobilePicture(i == selected ? "slot_square" : "item_slot", cell);
        const LearnablePsionic* row = learn ? &combat.learnList[static_cast<size_t>(i)] : nullptr;
        // The flag reflects the level alone, while the red name below covers experience and money
        // as well.
        drawSkillSlot(id, Rect{cell.x + (cell.w - side) / 2, cell.y + top, side, side},
                      row && items.level < row->level);
        uint32_t colour = i == selected ? textGold : textWhite;
        // Comes after the selection colour, so an unmet requirement shows even on the selected
        // row.
        if (row && !canLearnPsionic(*row)) colour = textRed;
        drawTextBlock(psiLabel(id), Rect{cell.x + 2, cell.y + top + side + 2, cell.w - 4, cell.y + cell.h - (cell.y + top + side + 2)},
                      15, colour, textAlignCentre, 2, 11);
        if (learn) continue;
        // Badges of the quick slots and the attack button that hold it.
        int32_t badges = 0;
        // Index 5 stands for the attack button, here and in the slot row. Badges fill from the
        // right edge leftwards, 30 apart, so a psionic in slot 2 that is also on the attack button
        // shows both.
        for (int32_t k = 0; k <= 5; ++k) {
            const bool holds = k < 5 ? combat.psiSlots[static_cast<size_t>(k)] == id : combat.attackPsionicId == id;
            if (!holds) continue;
            const Rect badge{cell.x + cell.w - 28 - badges * 30, cell.y, 28, 28};
            ++badges;
            if (!drawSkinPiece("hud_menu_btn_on", badge)) drawMobilePicture("radio_on", badge);
            const std::string mark = k < 5 ? std::to_string(k + 1) : pickLanguage(language, "공", "攻");
            assets.drawText(mark, badge.x + 14, badge.y + 14 - 2 * 16 / 3, hasWinPanel() ? textGold : psiDark, 16,
                            true, false);
        }
    }

    // The detail pane of the selected row.
    const int32_t id = psiRowId(*this, selected);
    const LearnablePsionic* row = learn ? &combat.learnList[static_cast<size_t>(selected)] : nullptr;
    // Exactly one of row and own is set, depending on the mode, so each may only be used under the
    // matching branch.
    const Psionic* own = learn ? nullptr : &combat.psionics[static_cast<size_t>(selected)];
    const PsiTextRow* info = psiText(id);
    const Rect pane = geo.detail;
    drawSkillSlot(id, Rect{pane.x + 18, pane.y + 18, 96, 96}, false);
    drawTextShrunk(psiLabel(id), pane.x + 128, pane.y + 26, pane.w - 146, 24, textGold, 15);
    // A teacher's row carries no target type, so it comes from the text table; without an entry, 0
    // gives an empty label.
    const int32_t target = learn ? (info ? info->target : 0) : own->targetType;
    assets.drawText(psiTargetLabel(*this, target), pane.x + 128, pane.y + 64, textPaleBlue, 16, false, true);
    const int32_t ppCost = learn ? row->ppCost : own->ppCost;
    if (learn) {
        // The requirements in one line, each red when the character falls short of it.
        const bool okLevel = items.level >= row->level, okXp = combat.combatXp >= row->combatXp,
                   okMoney = items.money >= row->price;
        int32_t x = pane.x + 18;
        const int32_t y = pane.y + 126;
        // Each part starts where the last one ended, because x advances by the width drawText
        // returns.
        auto part = [&](const std::string& s, uint32_t colour) { x += assets.drawText(s, x, y, colour, 17, false, true); };
        part("Lv " + std::to_string(row->level), okLevel ? textWhite : textRed);
        part("  ·  ", textGrey);
        part(pickLanguage(language, "경험 ", "经验 ") + std::to_string(row->combatXp), okXp ? textWhite : textRed);
        part("  ·  ", textGrey);
        part(withThousands(row->price) + " DN", okMoney ? textWhite : textRed);
        const std::string pp = "PP " + std::to_string(ppCost);
        // Aligned to the right by its measured width; the size measured must match the size drawn.
        assets.drawText(pp, pane.x + pane.w - 18 - assets.measureText(pp, 14), y + 2, textWhite, 14, false, true);
    }

    // The info cells.
    struct InfoCell {
        std::string label, value;
        uint32_t colour;
    };
    std::vector<InfoCell> cells;
    if (learn) {
        cells.push_back({pickLanguage(language, "필요 레벨", "需要等级"), std::to_string(row->level),
                         items.level >= row->level ? textWhite : textRed});
        cells.push_back({pickLanguage(language, "XP", "战斗经验"), std::to_string(row->combatXp),
                         combat.combatXp >= row->combatXp ? textWhite : textRed});
        cells.push_back({pickLanguage(language, "비용", "费用"), withThousands(row->price) + " DN",
                         items.money >= row->price ? textWhite : textRed});
        cells.push_back({pickLanguage(language, "정신(PP)", "精神"), std::to_string(ppCost), textWhite});
    } else {
        // Red when the character has too few points for one cast.
        cells.push_back({pickLanguage(language, "정신(PP)", "精神"), std::to_string(ppCost), items.pp < ppCost ? textRed : textWhite});
        // Milliseconds become seconds with one decimal, so 1500 shows as 1.5.
        std::snprintf(text, sizeof text, "%.1f%s", own->cooldownMs / 1000.0, pickLanguage(language, "초", "秒"));
        cells.push_back({pickLanguage(language, "캐스팅 시간", "施放时间"), text, textWhite});
        if (own->range > 0)
            cells.push_back({pickLanguage(language, "거리", "距离"), std::to_string(own->range) + pickLanguage(language, "칸", "格"), textWhite});
        if (info && info->hold > 0)
            cells.push_back({pickLanguage(language, "지속", "持续"), std::to_string(info->hold) + pickLanguage(language, "초", "秒"), textWhite});
    }
    // The extra 36 clears the requirements line, which only the teacher's list draws.
    const int32_t cellsTop = pane.y + 122 + (learn ? 36 : 0);
    Picture* field = mobileImage("field");
    for (size_t k = 0; k < cells.size(); ++k) {
        // Two columns, 161 apart, with rows 50 apart: the fourth cell, k = 3, sits in the right
        // column of the second row.
        const Rect c{pane.x + 18 + static_cast<int32_t>(k % 2) * 161, cellsTop + static_cast<int32_t>(k / 2) * 50, 151,
                     46};
        if (!drawSkinPiece("field", c) && field && field->texture)
            drawNineSlice(field, c, std::min(field->width, field->height) / 8);
        drawTextFit(cells[k].label, Rect{c.x + 8, c.y + 2, c.w - 16, 16}, 12, textGrey, textAlignLeft, 10);
        drawTextFit(cells[k].value, Rect{c.x + 8, c.y + 18, c.w - 16, 26}, 19, cells[k].colour, textAlignLeft, 13);
    }

    // The description, while it keeps clear of the action button.
    int32_t lineTop = cellsTop + static_cast<int32_t>((cells.size() + 1) / 2) * 50 + 6;
    if (info) {
        // The Chinese text also serves as the fallback when the Korean one is empty.
        const std::string& desc = language == 1 || info->descKo.empty() ? info->descZh : info->descKo;
        size_t start = 0;
        while (start <= desc.size() && lineTop <= geo.action.y - 28) {
            // Takes one paragraph at a time. Without a further newline, end is the text's size, so
            // start becomes size + 1 and the loop ends.
            const size_t end = std::min(desc.find('\n', start), desc.size());
            for (const std::string& line : wrapText(assets, desc.substr(start, end - start), pane.w - 40, 16)) {
                // Leaves only the inner loop, but the outer condition tests the same limit and
                // stops as well.
                if (lineTop > geo.action.y - 28) break;
                assets.drawText(line, pane.x + 20, lineTop, textWhite, 16, false, true);
                lineTop += 23;
            }
            start = end + 1;
        }
    }
    const int32_t room = geo.action.y - lineTop - 8;
    // Drawn only when the description has left enough height. The last argument adds the id to a
    // fixed base, so it differs from psionic to psionic.
    if (room > 63) drawPsiPreview(Rect{pane.x + 18, lineTop + 2, pane.w - 36, room}, id, 0x5053490000000000ll + id);

    if (learn)
        drawPsiAction(*this, geo.action, pickLanguage(language, "배우기", "学习"), canLearnPsionic(*row));
    else
        drawPsiAction(*this, geo.action, pickLanguage(language, "사용", "使用"), true);
    if (learn) return;

    // The quick-slot row.
    drawSectionPanel(geo.slotPanel, false);
    assets.drawText(pickLanguage(language, "단축 버튼", "快捷按钮"), geo.slotPanel.x + 20, geo.slotPanel.y + 34, textGold, 21,
                    false, true);
    for (int32_t k = 0; k <= 5; ++k) {
        const Rect c = psiSlotCellRect(geo, k);
        const int32_t held = k < 5 ? combat.psiSlots[static_cast<size_t>(k)] : combat.attackPsionicId;
        // A slot may hold an id that is not in the known list; it is drawn empty while the stored
        // value stays untouched.
        const bool known = held >= 0 && findPsionic(held);
        drawSkillSlot(known ? held : -1, c, false);
        const bool holdsSelected = held == id;
        const Rect badge{c.x + c.w - 26, c.y - 4, 28, 28};
        if (!drawSkinPiece(holdsSelected ? "hud_menu_btn_on" : "hud_menu_btn", badge))
            drawMobilePicture(holdsSelected ? "radio_on" : "radio_off", badge);
        const uint32_t colour = !holdsSelected ? textWhite : hasWinPanel() ? textGold : psiDark;
        // When the kit supplies the attack icon it replaces the letter, so the text below is
        // skipped.
        if (k == 5 && drawSkinPiece("hud_icon_attack", badge, 255, colour)) continue;
        const std::string mark = k < 5 ? std::to_string(k + 1) : pickLanguage(language, "공", "攻");
        assets.drawText(mark, badge.x + 14, badge.y + 14 - 2 * 16 / 3, colour, 16, true, false);
    }
}

// Answers true for any click while the window is open, even one that hits nothing; false is
// returned only when it is closed.
bool Game::onPsionicWindowClick(uint64_t packed) {
    reportWindowClick("psionics");
    if (!isPsionicWindowOpen()) return false;
    const Point p = unpackClick(packed);
    const bool learn = combat.learnListShown != 0;
    const PsiWindowGeometry geo = psiGeometryOf(*this);
    // Tested before the selection is checked, so an empty list can be closed too.
    if (psiHit(geo.close, p)) {
        if (learn) {
            combat.learnListShown = 0;
            combat.selectedLearnRow = -1;
        } else {
            combat.psiWindowOpen = 0;
            combat.selectedPsiRow = -1;
        }
        return true;
    }
    int32_t& selected = psiSelection(*this);
    for (int32_t i = 0; i < psiVisibleCells(geo); ++i)
        if (psiHit(psiCellRect(geo, i), p)) {
            selected = i;
            return true;
        }
    // An empty list, or a click before drawing has repaired the selection, ends here, ahead of the
    // indexing below.
    if (selected < 0 || selected >= geo.rows) return true;
    if (learn) {
        const LearnablePsionic& row = combat.learnList[static_cast<size_t>(selected)];
        // The server decides; the client only keeps a request it would refuse off the link.
        if (psiHit(geo.action, p) && canLearnPsionic(row))
            send(learnPsionicRequest(static_cast<uint32_t>(combat.teacherId), static_cast<uint8_t>(row.psionic)));
        // Ends the teacher's mode, so the slot and attack areas below respond only for the own
        // list.
        return true;
    }
    const int32_t s = combat.psionics[static_cast<size_t>(selected)].id;
    for (int32_t k = 0; k < 5; ++k) {
        if (!psiHit(psiSlotCellRect(geo, k), p)) continue;
        const size_t slot = static_cast<size_t>(k);
        // Must be read before the loop below, which clears this slot too when it holds s.
        const bool held = combat.psiSlots[slot] == s;
        // A psionic sits in one quick slot at most.
        for (int32_t& other : combat.psiSlots)
            if (other == s) other = -1;
        // The loop has already emptied the slot, so a click on the slot that held s just removes
        // it. With slots 4, -1, 7, -1, -1 and s = 7, a click on the first gives 7, -1, -1, -1, -1,
        // and a second click empties it.
        if (!held) {
            combat.psiSlots[slot] = s;
        } else if (combat.psiAuto[slot]) {
            // An emptied slot loses its automatic use; the flags have a file of their own and need
            // a separate save.
            combat.psiAuto[slot] = 0;
            savePsiAuto();
        }
        savePsiSlots();
        return true;
    }
    if (psiHit(psiSlotCellRect(geo, 5), p)) {
        // A second click takes the psionic off the button again. The quick slots are not touched,
        // so it may sit in one of them as well.
        combat.attackPsionicId = combat.attackPsionicId == s ? -1 : s;
        savePsiSlots();
        return true;
    }
    if (psiHit(geo.action, p)) {
        combat.psiWindowOpen = 0;
        combat.selectedPsiRow = -1;
        // s is a copy of the id, so it is unaffected by the window state being reset before the
        // cast.
        castPsionic(s);
    }
    return true;
}

}  // namespace kovrane
