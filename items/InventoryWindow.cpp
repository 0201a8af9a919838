#include "items/InventoryWindow.h"
#include "core/Language.h"
#include "improve/Boards.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "items/InventoryClicks.h"
#include "assets/Draw.h"
#include "ui/Fill.h"
#include "ui/ItemGrid.h"
#include "ui/ItemSlots.h"
#include "ui/Present.h"
#include "ui/Scopes.h"
#include "ui/ValueWidgets.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cstdio>

// The equipment and inventory window: the equipment plate on the left, the bag on the right.
namespace kovrane {

namespace {

constexpr uint32_t invLabelColour = textGrey;
constexpr uint32_t invChangedStat = packTextColor(150, 170, 255);

const ItemInfo* invInfo(const Game& g, const ItemRecord& r) { return r.isEmpty() ? nullptr : g.data.findItem(r.itemId); }
int32_t invWear(const Game& g, const ItemRecord& r) {
    const ItemInfo* info = invInfo(g, r);
    return info ? info->wear : -1;
}
bool invWithin(int32_t v, int32_t a, int32_t b) { return v >= a && v <= b; }

// The record a selection names: a bag cell, a worn slot or an E-BODY slot; null for none.
const ItemRecord* invSelectedRecord(const Game& g) {
    const int32_t sel = g.items.selectedBagCell;
    if (sel >= 0 && sel < bagCells) return &g.items.bag[static_cast<size_t>(sel)];
    if (invWithin(sel, slotSelectionBase, slotSelectionBase + wornSlots - 1))
        return &g.items.worn[static_cast<size_t>(sel - slotSelectionBase)];
    if (invWithin(sel, slotSelectionBase + 34, slotSelectionBase + 38))
        return &g.items.bodySlots[static_cast<size_t>(sel - slotSelectionBase - 34)];
    return nullptr;
}

bool invIsEquipment(const Game& g, int32_t wear) {
    return invWithin(wear, 1, 8) || (g.items.eBodyEnabled && (invWithin(wear, 122, 125) || wear == 130));
}

struct InvWornLabel {
    const char* korean;
    const char* chinese;
    int32_t column, row;
};
constexpr InvWornLabel invWornTable[wornSlots] = {
    {"머리", "头盔", 1, 0},     {"상의", "上衣", 1, 1}, {"액세서리", "饰品", 0, 0}, {"목걸이", "项链", 0, 1},
    {"무기", "武器", 0, 4},     {"예비", "备用", 1, 4}, {"반지", "戒指", 0, 2},     {"반지", "戒指", 0, 3},
    {"하의", "下装", 1, 2},     {"신발", "鞋子", 1, 3},
};
constexpr const char* invBodyLabels[5][2] = {{"E-BODY\n머리", "机械头"},
                                          {"E-BODY\n몸통", "机械衣"},
                                          {"E-BODY\n팔", "机械臂"},
                                          {"E-BODY\n다리", "机械裤"},
                                          {"가디언", "守护"}};

}  // namespace

const char* wornSlotLabel(int32_t slot, int32_t language) {
    if (slot < 0 || slot >= wornSlots) return "";
    return pickLanguage(language, invWornTable[slot].korean, invWornTable[slot].chinese);
}
const char* equipPageTabText(int32_t tab, int32_t language) {
    static constexpr const char* texts[3][2] = {{"장비", "装备"}, {"E-BODY · 가디언", "机械身体 · 守护"}, {"룬", "符文"}};
    if (tab < 0 || tab > 2) return "";
    return pickLanguage(language, texts[tab][0], texts[tab][1]);
}
const char* eBodySlotLabel(int32_t slot, int32_t language) {
    if (slot < 0 || slot > 4) return "";
    return pickLanguage(language, invBodyLabels[slot][0], invBodyLabels[slot][1]);
}

Rect equipSlotRect(int32_t slot) {
    if (slot < 0 || slot >= wornSlots) return Rect{};
    const InvWornLabel& w = invWornTable[slot];
    return Rect{w.column == 1 ? 376 : 71, 84 + 64 * w.row, 58, 58};
}

Rect Game::equipPanelRect(int32_t page) const { return page == 0 ? Rect{33, 4, 439, 632} : Rect{rightColumnX(), 4, 439, 632}; }

Rect Game::bagCellRect(int32_t visible) const {
    return Rect{rightColumnX() + 40 + 60 * (visible % 6), 82 + 60 * (visible / 6), 56, 56};
}

int32_t Game::visibleBagCells() const {
    const bool beside = items.bankWindow.open || items.shopWindow.open || tradeWindowOpen() || trade.exchange.open ||
                        trade.legionStorage.open;
    return items.inventoryWindow.open && !beside ? 42 : 24;
}

bool Game::bagOnlyView() const {
    return items.inventoryWindow.open && items.inventorySecondPage && items.bagToolKind == 0 && !items.identifyBar &&
           !items.stoneBar;
}

int32_t firstVisibleBagCell(const Game& g) {
    const float row = static_cast<float>(std::max(g.items.bagScroll.rowHeight, 1));
    return 6 * static_cast<int32_t>(g.items.bagScroll.scroll / row);
}

int64_t shownDefence(const Game& g) {
    return g.items.statusSheetReceived ? g.items.statusSheet.defence : g.items.defence;
}

int32_t refineLimit(const Game& g, int32_t cell) {
    if (cell < 0 || cell >= bagCells) return 0;
    const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
    const ItemInfo* info = invInfo(g, r);
    if (!info) return 0;
    if (info->sid == 712) return r.count >= 10 ? 10 : 0;
    if (info->wear == 107) return r.count / 10 * 10;
    return 0;
}

Rect Game::bagPageButtonRect(Rect panel, int32_t which) const {
    Rect base{panel.x + panel.w - 156, panel.y + 40, 116, 32};
    if (hasWinPanel()) {
        const Rect t = windowTitleRect(panel, 80);
        const bool bagOnly = bagOnlyView() && panel.x == rightColumnX() && panel.y == 4;
        const int32_t f = bagOnly ? std::min(panel.x + panel.w - t.x - 82, t.w) : t.w;
        base = Rect{t.x + f - t.h / 2 - 126, t.y + 6, 116, t.h - 12};
    }
    if (which == 0) return base;
    return Rect{base.x + (which == 2 ? 78 : 0), base.y - 6, 38, base.h + 12};
}

bool Game::hitRect(const std::string& id, Rect& out) const {
    const int32_t bx = rightColumnX();
    int32_t n = -1;
    auto numbered = [&](const char* prefix, int32_t lo, int32_t hi) {
        const size_t len = std::char_traits<char>::length(prefix);
        if (id.compare(0, len, prefix) != 0 || id.size() == len || id.size() > len + 4) return false;
        int32_t v = 0;
        for (size_t i = len; i < id.size(); ++i) {
            if (id[i] < '0' || id[i] > '9') return false;
            v = v * 10 + (id[i] - '0');
        }
        n = v;
        return v >= lo && v <= hi;
    };
    const bool open = items.inventoryWindow.open;
    const bool plate = open && !bagOnlyView();
    if (numbered("cell:", 0, 41)) {
        out = bagCellRect(n);
        return open;
    }
    if (numbered("bagpg:", 0, 1)) {
        out = bagPageButtonRect(equipPanelRect(1), n + 1);
        return open;
    }
    if (numbered("bagask:", 0, 1)) {
        out = Rect{bx + (n == 0 ? 58 : 227), 316, 153, 56};
        return open && items.bagExpansionOpen;
    }
    if (numbered("worn:", 0, 38)) {
        if (n <= 9) {
            out = equipSlotRect(n);
            return plate && items.inventoryPage == 0;
        }
        if (n >= 34) {
            out = eBodySlotRect(n - 34);
            return plate && items.inventoryPage == 1 && items.eBodyEnabled;
        }
        return false;
    }
    if (numbered("equippage:", 0, 2)) {
        out = equipPageTabRect(n);
        return plate && items.eBodyEnabled;
    }
    if (numbered("itembtn:", 0, 2)) {
        out = inventoryButtonRect(n);
        return open;
    }
    if (numbered("rune:", 0, 5)) {
        runeSlotRect(n, Point{33, 4}, out);
        return plate && items.eBodyEnabled && items.inventoryPage == 2;
    }
    std::string name = id;
    if (name.compare(0, 9, "guardwin:") == 0) name = "stonewin:" + name.substr(9);
    const bool stone = name.compare(0, 9, "stonewin:") == 0, acc = name.compare(0, 7, "accwin:") == 0;
    if (stone || acc) {
        const std::string part = name.substr(stone ? 9 : 7);
        int32_t m = -1;
        if (part.size() == 4 && part.compare(0, 3, "mat") == 0 && part[3] >= '0' && part[3] <= (stone ? '3' : '1'))
            m = part[3] - '0';
        if (m >= 0)
            out = Rect{m <= 1 ? 85 : 348, m % 2 == 0 ? 138 : 226, 72, 72};
        else if (part == "ok")
            out = Rect{70, 532, 170, 60};
        else if (part == "cancel")
            out = Rect{264, 532, 170, 60};
        else if (part == "piece")
            out = Rect{202, 168, 100, 100};
        else if (stone && part == "close")
            out = Rect{332, 18, 118, 50};
        else if (acc && part == "gem")
            out = Rect{348, 182, 72, 72};
        else
            return false;
        return open && items.bagToolKind != 0;
    }
    return bagToolHitRect(id, out);
}

void Game::drawEquippedMark(Rect rect) {
    TextStyle style;
    style.size = 13;
    style.color = TextColor{255, 214, 90, 255};
    style.outlineWidth = 1;
    style.outlineColor = TextColor{0, 0, 0, 255};
    style.align = textAlignRight;
    assets.drawStyledText("E", rect.x + rect.w - 5, rect.y + 2, style);
}

void Game::drawWornCell(Rect rect, const ItemRecord& record) {
    drawItemSlot(rect, record.isEmpty() ? -1 : record.itemId, record.count, false);
    if (record.isEmpty()) return;
    drawSocketRing(rect, record.grade);
    drawDurabilityBar(ui.kit, renderer, rect, data.findItem(record.itemId), record);
}

void Game::drawItemCell(Rect rect, int32_t itemId, const ItemRecord* record, const std::string& title) {
    drawSectionPanel(rect, false);
    if (itemId >= 0 && data.findItem(itemId)) {
        const Rect anchor = ui.itemTip.anchorShown ? ui.itemTip.anchorRect : rect;
        showItemTip(anchor, true, itemId, record, Rect{});
    }
    const int32_t width = rect.w - 32;
    const int32_t size = fitText(title, 16, width);
    drawTextFit(title, Rect{rect.x + 16, rect.y + 10, width, 4 * std::max(size, 11) / 3}, std::max(size, 11), textGold,
                textAlignLeft, 11);
    const int32_t titleBottom = rect.y + 10 + 4 * std::max(size, 11) / 3;
    const int32_t remaining = rect.y + rect.h - titleBottom;
    if (itemId >= 0 && itemPreviewKind(itemId) != 0 && remaining >= 72)
        drawItemArt(Rect{rect.x + 10, titleBottom, rect.w - 20, remaining - 8}, itemId);
}

std::vector<ItemButton> inventoryButtons(const Game& g) {
    std::vector<ItemButton> out;
    if (g.items.identifyBar) {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag) n += !r.isEmpty() && r.itemId == 908;
        if (n >= 1) out.push_back({3, pickLanguage(g.language, "모두 감정", "全部鉴定"), true});
        return out;
    }
    if (g.items.stoneBar) return out;
    if (g.items.bagToolKind != 0) {
        const std::string text = bagUpgradeView(g).button;
        if (!text.empty()) out.push_back({3, text, true});
        return out;
    }
    const ItemRecord* r = invSelectedRecord(g);
    if (!r || !invInfo(g, *r)) return out;
    const int32_t sel = g.items.selectedBagCell;
    if (sel >= slotSelectionBase) {
        out.push_back({0, pickLanguage(g.language, "벗기", "卸下"), true});
        const int32_t slot = sel - slotSelectionBase;
        if (slot == 4 || slot == 5) out.push_back({1, pickLanguage(g.language, "손 바꾸기", "换手"), false});
        if (slot == 6 || slot == 7) out.push_back({1, pickLanguage(g.language, "옮기기", "换位"), false});
        return out;
    }
    if (invIsEquipment(g, invWear(g, *r))) {
        out.push_back({0, pickLanguage(g.language, "장착", "装备"), true});
    } else if (g.isUsableItem(r->itemId)) {
        out.push_back({0, pickLanguage(g.language, "사용", "使用"), true});
        bool quick = false;
        for (size_t k = 3; k <= 5; ++k) quick = quick || g.hud.quickSlotItems[k] == r->itemId;
        out.push_back({1, pickLanguage(g.language, "단축", "快捷"), !quick});
    }
    if (g.items.dropArmed)
        out.push_back({2, pickLanguage(g.language, "정말 버려요?", "真的扔掉？"), true});
    else
        out.push_back({2, pickLanguage(g.language, "버리기", "扔掉"), false});
    return out;
}

namespace {

// The filled slot's extras: grade glow, durability bar.
void invSlotExtras(Game& g, Rect rect, const ItemRecord& r, bool glow) {
    if (r.isEmpty()) return;
    if (glow) g.drawSocketRing(rect, r.grade);
    drawDurabilityBar(g.ui.kit, g.renderer, rect, g.data.findItem(r.itemId), r);
}

void invWornSlots(Game& g) {
    for (int32_t s = 0; s < wornSlots; ++s) {
        const Rect rect = equipSlotRect(s);
        const ItemRecord& r = g.items.worn[static_cast<size_t>(s)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, g.items.selectedBagCell == slotSelectionBase + s);
        if (r.isEmpty()) {
            g.assets.drawText(wornSlotLabel(s, g.language), rect.x + 29, rect.y + 19, invLabelColour, 13, true, true);
            continue;
        }
        invSlotExtras(g, rect, r, true);
        g.drawEquippedMark(rect);
    }
}

void invBodySlots(Game& g) {
    for (int32_t i = 0; i < bodySlotCount; ++i) {
        const Rect rect = eBodySlotRect(i);
        const ItemRecord& r = g.items.bodySlots[static_cast<size_t>(i)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, g.items.selectedBagCell == slotSelectionBase + 34 + i);
        if (r.isEmpty()) {
            const std::string label = eBodySlotLabel(i, g.language);
            const size_t cut = label.find('\n');
            if (cut == std::string::npos) {
                g.assets.drawText(label, rect.x + 29, rect.y + 20, invLabelColour, 12, true, true);
            } else {
                g.assets.drawText(label.substr(0, cut), rect.x + 29, rect.y + 12, invLabelColour, 12, true, true);
                g.assets.drawText(label.substr(cut + 1), rect.x + 29, rect.y + 28, invLabelColour, 12, true, true);
            }
            continue;
        }
        invSlotExtras(g, rect, r, false);
        g.drawEquippedMark(rect);
    }
    std::string line;
    auto join = [&](const std::string& part) { line += (line.empty() ? "" : "   ") + part; };
    char buffer[96];
    if (g.items.guardianDays >= 1) {
        std::snprintf(buffer, sizeof buffer, pickLanguage(g.language, "가디언프로텍터 %d일 남음", "守护天使剩余%d天"), g.items.guardianDays);
        join(buffer);
    }
    bool allParts = true;
    for (int32_t i = 0; i < 4; ++i) allParts = allParts && !g.items.bodySlots[static_cast<size_t>(i)].isEmpty();
    if (allParts && g.items.bodySlots[2].itemId == 987) join(pickLanguage(g.language, "E-BODY 스킬 사용 가능", "可以使用必杀"));
    if (!g.items.bodySlots[4].isEmpty() && !g.ownGuardianEnergy()) join(pickLanguage(g.language, "가디언 에너지 없음", "守护没有能源"));
    if (!line.empty()) g.assets.drawText(line, 71, 484, textGold, 14, false, true);
}

void invValues(Game& g) {
    char buffer[96];
    auto text = [&](int32_t x, int32_t y, uint32_t colour, int32_t size) {
        return g.assets.drawText(buffer, x, y, colour, size, false, true);
    };
    std::snprintf(buffer, sizeof buffer, "%s %d / %d", pickLanguage(g.language, "생명", "生命"), appearScaled(g, g.hp), g.maxHp);
    text(71, 416, textWhite, 16);
    std::snprintf(buffer, sizeof buffer, "%s %d / %d", pickLanguage(g.language, "정신", "精神"), appearScaled(g, g.items.pp), g.items.maxPp);
    text(271, 416, textWhite, 16);
    std::snprintf(buffer, sizeof buffer, "%s %d~%d", pickLanguage(g.language, "공격", "攻击"),
                  appearScaled(g, static_cast<int32_t>(g.items.attackMin)), appearScaled(g, static_cast<int32_t>(g.items.attackMax)));
    text(71, 442, textWhite, 16);
    std::snprintf(buffer, sizeof buffer, "%s %d", pickLanguage(g.language, "방어", "防御"),
                  appearScaled(g, static_cast<int32_t>(shownDefence(g))));
    text(271, 442, textWhite, 16);

    static constexpr const char* korean[5] = {"힘", "건강", "민첩", "의지", "지혜"};
    static constexpr const char* chinese[5] = {"力", "体", "敏", "智慧", "智力"};
    const bool effective = g.items.combatValues[0] != 0;
    int32_t x = 71;
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t value = effective ? g.items.combatValues[i] : g.items.stats[i];
        const uint32_t colour = effective && value != g.items.stats[i] ? invChangedStat : textPaleBlue;
        std::snprintf(buffer, sizeof buffer, "%s ", pickLanguage(g.language, korean[i], chinese[i]));
        x += text(x, 468, textPaleBlue, 15);
        std::snprintf(buffer, sizeof buffer, "%d", value);
        x += text(x, 468, colour, 15) + (g.language == 1 ? 8 : 14);
    }
    std::snprintf(buffer, sizeof buffer, "Lv %d", g.items.level);
    text(71, 494, textGold, 16);
}

}  // namespace

void drawEquipPlatePicture(Game& g, Rect picture, int32_t page) {
    const char* piece = page == 0 ? "win_equip_plate" : "win_equip_plate_plain";
    if (!kitHasPiece(g.ui.kit, piece) || !g.ui.kit.draw(piece, picture)) {
        const char* file = page == 0 ? "ui_new/kit2026/hud/equip_plate.png" : "ui_new/kit2026/hud/equip_plate_plain.png";
        if (Picture* p = g.assets.texture(file, false); p && p->texture) {
            const SDL_Rect dst{picture.x, picture.y, picture.w, picture.h};
            renderCopy(g.renderer, p->texture, nullptr, &dst);
        }
    }
}

namespace {

void invPlate(Game& g) {
    if (!g.items.eBodyEnabled) g.items.inventoryPage = 0;
    const int32_t page = g.items.inventoryPage;
    g.drawModalWindow(Rect{33, 4, 439, 632}, page == 2 ? pickLanguage(g.language, "룬", "符文") : pickLanguage(g.language, "장비", "装备"), 130);
    g.button(Rect{55, 18, 100, 50}, pickLanguage(g.language, "자세히", "详细"), false);
    if (page == 2) {
        g.drawRuneRing(Rect{33, 4, 439, 632});
    } else {
        drawEquipPlatePicture(g, Rect{143, 78, 219, 330}, page);
        if (auto own = g.entities.find(g.ownId); own != g.entities.end())
            g.drawAvatarPreview(own->second.lookId, 252, 334, 1.7f, nullptr, false);
        if (page == 0) {
            invWornSlots(g);
            invValues(g);
        } else {
            invBodySlots(g);
        }
    }
    if (g.items.eBodyEnabled) {
        for (int32_t i = 0; i < 3; ++i) g.tabButton(equipPageTabRect(i), equipPageTabText(i, g.language), page == i);
    }
}

// The mode line of the identify and refine panels; empty with neither.
std::string invModeLine(Game& g, uint32_t& colour) {
    char buffer[160];
    colour = textGold;
    if (g.items.identifyBar) {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag) n += !r.isEmpty() && r.itemId == 908;
        const int64_t count = std::max(n, 1);
        const std::string cost = formatNumber(count * g.items.identifyCost);
        const long long exp = count * g.items.identifyExp;
        if (n >= 1) {
            std::snprintf(buffer, sizeof buffer, pickLanguage(g.language, "베이스 %d개   %s DN · XP %lld", "未鉴定机械身体 %d个   %s DN · 战斗经验 %lld"), n,
                          cost.c_str(), exp);
        } else {
            colour = textPaleBlue;
            std::snprintf(buffer, sizeof buffer, pickLanguage(g.language, "1개   %s DN · XP %lld", "每个   %s DN · 战斗经验 %lld"), cost.c_str(), exp);
        }
        return buffer;
    }
    if (g.items.stoneBar) {
        const int32_t sel = g.items.selectedBagCell;
        const int32_t h = refineLimit(g, sel);
        g.items.stoneCount = std::clamp(g.items.stoneCount / 10 * 10, 10, std::max(h, 10));
        const ItemInfo* info = sel >= 0 && sel < bagCells ? invInfo(g, g.items.bag[static_cast<size_t>(sel)]) : nullptr;
        if (info && (info->wear == 107 || info->sid == 712) && h < 10) return pickLanguage(g.language, "10개 필요", "需要10个");
        return {};
    }
    if (g.items.bagToolKind != 0) return bagUpgradeView(g).line;
    return {};
}

void invButtons(Game& g, int32_t bx) {
    const int32_t h = g.items.stoneBar ? refineLimit(g, g.items.selectedBagCell) : 0;
    if (g.items.stoneBar && h >= 10) {
        const int32_t amount = g.items.stoneCount;
        g.button(stoneBarRect(0), "-10", amount >= 11);
        g.button(stoneBarRect(1), "+10", amount < h);
        g.assets.drawText(std::to_string(amount), bx + 147, 521, textGold, 21, true, true);
        g.button(stoneBarRect(2), pickLanguage(g.language, "제련", "制炼"), true);
        return;
    }
    for (const ItemButton& b : inventoryButtons(g))
        g.button(b.which == 3 ? Rect{bx + 30, 508, 379, 52} : inventoryButtonRect(b.which), b.text, b.gold);
}

// The item tip of the selection, while it can be seen where it sits.
void invSelectionTip(Game& g, int32_t bx) {
    int32_t sel = g.items.selectedBagCell;
    const ItemRecord* r = invSelectedRecord(g);
    if (g.items.bagToolKind != 0 && !g.items.identifyBar && !g.items.stoneBar) {
        // A board mode shows the details its upgrade names, in the bag.
        r = bagUpgradeView(g).detail;
        sel = r ? static_cast<int32_t>(r - g.items.bag.data()) : -1;
    }
    if (!r || r->isEmpty()) return;
    Rect cell;
    if (sel < bagCells) {
        const int32_t visible = sel - firstVisibleBagCell(g);
        if (visible < 0 || visible >= 42 || g.itemGridMoving(g.items.bagScroll)) return;
        cell = g.bagCellRect(visible);
    } else if (sel < slotSelectionBase + wornSlots) {
        if (g.bagOnlyView() || g.items.inventoryPage != 0) return;
        cell = equipSlotRect(sel - slotSelectionBase);
    } else {
        if (g.bagOnlyView() || g.items.inventoryPage != 1) return;
        cell = eBodySlotRect(sel - slotSelectionBase - 34);
    }
    g.showItemTip(cell, true, r->itemId, r, Rect{bx + 30, 508, 379, 52});
}

void invBagGrid(Game& g) {
    const int32_t offset = g.beginBagGrid(g.bagCellRect(0), g.bagCellRect(6), g.bagCellRect(41));
    const int32_t first = firstVisibleBagCell(g);
    const int32_t open = g.items.usableBagCells(), limit = g.bagGridCells();
    const uint32_t elapsed = clock::ticks() - g.items.bagFlash.ticks;
    const int32_t flashRow = g.items.bagFlash.ticks != 0 ? g.items.bagFlash.firstCell / 6 : -1;
    for (int32_t c = 0; c < 48; ++c) {
        const int32_t cell = c + first;
        Rect rect = g.bagCellRect(c);
        rect.y -= offset;
        if (cell >= limit || cell >= bagCells) break;
        if (g.cellClippedOut(rect)) continue;
        if (cell >= open) {
            g.plusSlotButton(rect);
            continue;
        }
        const ItemRecord& r = g.items.bag[static_cast<size_t>(cell)];
        PressScope press(g, rect);
        g.drawItemSlot(rect, r.isEmpty() ? -1 : r.itemId, r.count, g.items.selectedBagCell == cell);
        if (cell / 6 == flashRow)
            if (const int32_t alpha = slotFlashAlpha(elapsed); alpha > 0)
                fillRectBlended(g.renderer, rect, packTextColor(90, 160, 255, static_cast<uint8_t>(alpha)));
        invSlotExtras(g, rect, r, true);
        g.drawBagHighlights(cell, rect);
    }
    g.endBagGrid();
}

void invBagPanel(Game& g) {
    const int32_t bx = rightColumnX();
    const Rect panel{bx, 4, 439, 632};
    g.panel(panel);
    const char* title = g.items.identifyBar ? pickLanguage(g.language, "감정", "鉴定") : g.items.stoneBar ? pickLanguage(g.language, "제련", "制炼") : nullptr;
    std::string upgradeTitle;
    if (!title && g.items.bagToolKind != 0) upgradeTitle = g.bagUpgradeTitle();
    g.drawInventoryTitle(panel, title ? std::string(title) : !upgradeTitle.empty() ? upgradeTitle : pickLanguage(g.language, "인벤토리", "背包"));
    uint32_t colour = textGold;
    const std::string line = invModeLine(g, colour);
    invBagGrid(g);
    if (g.bagOnlyView()) g.closeButton(Rect{bx + 357, 12, 64, 60});
    g.drawMoneyWeightBar(Rect{bx + 30, 570, 379, 36});
    if (!line.empty()) g.drawTextFit(line, Rect{bx + 30, 61, 379, 20}, 15, colour, textAlignCentre, 11);
    invSelectionTip(g, bx);
    invButtons(g, bx);
    g.drawBagTools();
}

}  // namespace

void Game::drawInventory() {
    reportWindowDraw("inventory");
    if (items.bagToolKind != 0 && boardPickActive())
        drawUpgradeBoard();
    else if (!bagOnlyView())
        invPlate(*this);
    if (runePanelActive()) {
        drawRuneWindow(equipPanelRect(1));
        return;
    }
    invBagPanel(*this);
}

}  // namespace kovrane
