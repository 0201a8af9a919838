/*
 * Draws the gacha window from improve.gacha, taking rectangles and enabling rules from GachaLayout
 * and wording from GachaTexts. drawGachaWindow lays down the frame, tabs and ticket count, then
 * either the collection page or a grade page with its grid, detail panel, synthesis row and draw
 * buttons. What must lie on top comes last: the message, the probability sheet, the reveal. The
 * code here only reads the gacha state, and it measures horizontal positions from the safe-area
 * edges L and R.
 */
#include "assets/Assets.h"
#include "core/Language.h"
#include "core/Game.h"
#include "improve/GachaLayout.h"
#include "improve/GachaTexts.h"
#include "ui/Fill.h"
#include "ui/Kit.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/TapBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The gacha window: grade pages with the grid, detail and synthesis, the draw buttons, the keep-look switch,
// the probability sheet and the collection page.
namespace kovrane {

namespace {

constexpr uint32_t kGachaWhite = packTextColor(244, 247, 250);
constexpr uint32_t kGachaGrey = packTextColor(138, 148, 163);
constexpr uint32_t kGachaGold = packTextColor(255, 210, 90);
constexpr uint32_t kGachaGreen = packTextColor(124, 242, 154);
constexpr uint32_t kGachaLightBlue = packTextColor(143, 203, 255);
constexpr uint32_t kGachaPale = packTextColor(201, 210, 220);
constexpr uint32_t kGachaRed = packTextColor(255, 77, 94);
// Passed as the tint of a selected cell's picture, not as a text colour.
constexpr uint32_t kGachaSelectedTint = packTextColor(255, 220, 160);

const std::string& gachaKindName(const Game& g, const TransformKind& k) {
    return pickLanguage(g.language, k.nameKo, k.nameZh);
}

// format may take one or two ints; a one-number format ignores b. Text beyond 63 bytes is cut.
std::string gachaCountText(const char* format, int32_t a, int32_t b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Shared by the synthesis slots and the collection rows. silhouette is how a kind the player does
// not own is shown.
void drawGachaLook(Game& g, const TransformKind& kind, Rect box, float time, int32_t direction, bool silhouette) {
    Game::drawLookPreview(g.world.looks, g.assets, g.renderer, g.transformLookSpec(kind), box, time, direction, 1.0f,
                          255, "idle", 1.6f, silhouette, 0);
}

// One box per catalogue grade, so a three-grade catalogue gives three boxes. gradeColour gets the
// raw k because it converts to the effective grade itself.
void drawGachaProbabilitySheet(Game& g) {
    const GachaState& s = g.improve.gacha;
    const bool zh = g.language == 1;
    const Rect sheet = gachaProbabilitySheetRect(ScreenMetrics::width);
    g.drawWindowFrame(sheet, pickLanguage(g.language, "확률", "概率"));
    for (int32_t k = 1; k <= s.gradeCount; ++k) {
        const Rect box = gachaProbabilityBoxRect(sheet, k, s.gradeCount);
        g.drawSectionPanel(box, false);
        g.drawTextFit(gachaProbabilityHeader(s, k, zh), Rect{box.x + 14, box.y + 6, box.w - 28, 26}, 18,
                      g.gradeColour(k), textAlignLeft, 12);
        g.drawTextFit(gachaProbabilitySynthesisLine(s, k, zh), Rect{box.x + 14, box.y + 34, box.w - 28, 22}, 14,
                      kGachaLightBlue, textAlignLeft, 9);
        std::vector<const TransformKind*> entries;
        // Scans the whole catalogue instead of using gachaPageEntries, which stops at twelve: a
        // larger grade would lose entries here and show too high a share for the rest.
        for (const TransformKind& kind : s.catalogue)
            if (kind.grade == k) entries.push_back(&kind);
        const int32_t n = static_cast<int32_t>(entries.size());
        // An empty grade keeps its two heading lines, and the division below never sees zero.
        if (n == 0) continue;
        // An equal share in whole parts per million: 8 entries give 125000, shown as 12.5, and 3
        // give 333333, shown as 33.3333.
        const std::string each = formatRatePercent(1000000 / n);
        char text[96];
        std::snprintf(text, sizeof text, zh ? "合成获得时 各 %s%%" : "합성으로 나올 때 각 %s%%", each.c_str());
        g.drawTextFit(text, Rect{box.x + 14, box.y + 56, box.w - 28, 22}, 14, kGachaGrey, textAlignLeft, 9);
        const int32_t line = gachaProbabilityLineHeight(box.h, n);
        const int32_t cc = gachaProbabilityColumnWidth(box);
        const std::string rate = gachaProbabilityEntryRate(s, k, n);
        // The entries of a box share one rate text, so a single measurement sets the right-hand
        // edge, and each name gets the rest of the column less a gap of 6.
        const int32_t rw = g.assets.measureText(rate, 13);
        for (int32_t j = 0; j < n; ++j) {
            const Point at = gachaProbabilityEntryPoint(box, j, line);
            g.drawTextFit(gachaKindName(g, *entries[static_cast<size_t>(j)]), Rect{at.x, at.y, cc - rw - 6, line}, 14,
                          kGachaWhite, textAlignLeft, 9);
            g.assets.drawText(rate, at.x + cc - rw, at.y + 3, kGachaPale, 13);
        }
    }
}

}  // namespace

// Without the kit picture the fallback word is right-aligned in rect, so a word wider than the
// icon grows to the left, away from the number that callers put on its right. alpha applies to the
// picture.
void Game::drawTicketIcon(Rect rect, const std::string& fallback, uint8_t alpha) {
    if (kitHasPiece(ui.kit, "gacha_ticket")) {
        ui.kit.draw("gacha_ticket", rect, alpha);
        return;
    }
    assets.drawText(fallback, rect.x + rect.w - assets.measureText(fallback, 14), rect.y + (rect.h - 18) / 2,
                    kGachaGold, 14, false, true);
}

void Game::drawGachaWindow() {
    reportWindowDraw("gacha");
    GachaState& s = improve.gacha;
    if (!s.open) return;
    const bool zh = language == 1;
    const int32_t L = safeLeftEdge(), R = safeRightEdge();
    drawWindowFrame(gachaWindowRect(L, R), pickLanguage(language, "변신", "变身"));

    // Includes the collection tab when there is one, so the grade tabs are laid out with its place
    // left free. A count above gradeCount is also what tells below that it exists.
    const int32_t tabs = gachaTabCount(s);
    for (int32_t k = 1; k <= s.gradeCount; ++k) {
        int32_t owned = 0, all = 0;
        for (const TransformKind& kind : s.catalogue) {
            if (kind.grade != k) continue;
            ++all;
            // Counts kinds, not copies: three copies of one transform add 1.
            owned += kind.owned > 0;
        }
        const Rect tab = gachaTabRect(L, R, k, tabs);
        // gradeName expects an effective grade, so the second tab of a three-grade catalogue reads
        // "영웅" and not "고급".
        const std::string name = gradeName(effectiveGrade(k), zh);
        windowButton(tab, name + " " + gachaCountText("%d/%d", owned, all), s.tab == k, true);
        // gradeColour is given k as it is. Passing effectiveGrade(k) would convert twice, turning
        // 4 into 6 in a three-grade catalogue.
        fillRectBlended(renderer, Rect{tab.x + 12, tab.y + tab.h - 7, tab.w - 24, 3},
                        withAlpha(gradeColour(k), s.tab == k ? 255 : 150));
    }
    if (tabs > s.gradeCount) {
        int32_t complete = 0;
        for (const CollectionSet& set : s.sets) complete += collectionSetComplete(set);
        // The tab's place and its number differ: with three grades it is drawn fourth, while s.tab
        // holds 9 for it.
        windowButton(gachaTabRect(L, R, s.gradeCount + 1, tabs),
                     std::string(pickLanguage(language, "도감", "图鉴")) + " " +
                         gachaCountText("%d/%d", complete, static_cast<int32_t>(s.sets.size())),
                     s.tab == gachalayout::collectionTab, true);
    }
    // Disabled on the collection page, where the sheet is not drawn either.
    windowButton(gachaProbabilityButtonRect(R), pickLanguage(language, "확률", "概率"), false,
                 s.tab != gachalayout::collectionTab);
    const std::string tickets = std::to_string(s.tickets);
    const int32_t tw = assets.measureText(tickets, 22);
    // The count ends at R - 150 and the icon is placed from its width, so more digits push the
    // icon left: a count 40 wide puts it at R - 234.
    assets.drawText(tickets, R - 150 - tw, 82, kGachaGold, 22, false, true);
    drawTicketIcon(Rect{R - 194 - tw, 76, 38, 38}, pickLanguage(language, "뽑기권", "抽取券"), 255);

    if (s.tab == gachalayout::collectionTab) {
        drawCollectionPage();
    } else {
        // The grid of the page's grade.
        const std::vector<size_t> page = gachaPageEntries(s, s.tab);
        for (size_t i = 0; i < page.size(); ++i) {
            // i is the cell on the page and page[i] the index in the catalogue; the two differ as
            // soon as another grade's kind comes earlier.
            const TransformKind& kind = s.catalogue[page[i]];
            const Rect cell = gachaCellRect(L, R, static_cast<int32_t>(i));
            const bool selected = kind.id == s.selectedId, owned = kind.owned > 0;
            // Lives until the end of the loop body, so it spans everything drawn for this cell.
            PressScope press(*this, cell);
            // With the picture, the tint tells selection or grade and the opacity tells ownership.
            // The plain panel shows the selection alone.
            if (kitHasPiece(ui.kit, "hud_more_panel"))
                ui.kit.draw("hud_more_panel", cell, kind.owned != 0 ? 255 : 150,
                            selected ? kGachaSelectedTint : gachaCellTint(effectiveGrade(kind.grade)));
            else
                drawSectionPanel(cell, selected);
            // Each cell's clock runs 0.37 seconds ahead of the one before, so the idle animations
            // do not move in step.
            drawLookPreview(world.looks, assets, renderer, transformLookSpec(kind),
                            Rect{cell.x + 4, cell.y + 4, cell.w - 8, cell.h - 28}, now + 0.37f * static_cast<float>(i),
                            1, 1.0f, 255, "idle", 1.6f, kind.owned <= 0, 0);
            drawTextFit(gachaKindName(*this, kind), Rect{cell.x + 6, cell.y + cell.h - 26, cell.w - 12, 22}, 15,
                        owned ? kGachaWhite : kGachaGrey, textAlignCentre, 11);
            // The stats take the 18 units above the name, from h - 44 to h - 26. The look box
            // reaches down to h - 24, so they must be drawn after the look to stay readable.
            if (!kind.stats.empty())
                drawTextFit(statLines(kind.stats, zh, " "), Rect{cell.x + 4, cell.y + cell.h - 44, cell.w - 8, 18}, 13,
                            owned ? kGachaGold : kGachaGrey, textAlignCentre, 9);
            if (kind.owned > 1) {
                const std::string copies = gachaCountText("x%d", kind.owned);
                assets.drawText(copies, cell.x + cell.w - 8 - assets.measureText(copies, 15), cell.y + 6, kGachaGold,
                                15);
            }
            if (kind.id == s.currentTransform)
                assets.drawText(pickLanguage(language, "변신 중", "变身中"), cell.x + 8, cell.y + 6, kGachaGreen, 14);
        }

        // The detail panel.
        const Rect P = gachaDetailPanelRect(L, R);
        drawSectionPanel(P, false);
        // When the selected id is not in the catalogue, the panel says "내 모습" if nothing is worn
        // and otherwise stays empty.
        if (const TransformKind* kind = gachaFind(s, s.selectedId)) {
            const bool worn = kind->id == s.currentTransform, owned = kind->owned > 0;
            // bottom is where the look box may begin. It starts at the first line's place, for a
            // kind without stats, and moves down 21 per line: three lines give P.y + 109. sw
            // collects the widest line, for a look placed beside the stats.
            int32_t sw = 0, bottom = P.y + 46;
            for (size_t i = 0; i < kind->stats.size(); ++i) {
                const std::string line = gachaDetailStatLine(kind->stats[i], zh);
                const int32_t y = P.y + 46 + 21 * static_cast<int32_t>(i);
                assets.drawText(line, P.x + 16, y, worn ? kGachaGreen : owned ? kGachaGold : kGachaGrey, 16);
                sw = std::max(sw, assets.measureText(line, 16));
                bottom = y + 21;
            }
            // The look turns one of eight directions every 1.4 seconds, a full round in 11.2. It
            // is drawn before the name, grade and owned count so that these stay in front.
            drawLookPreview(world.looks, assets, renderer, transformLookSpec(*kind), gachaDetailLookBox(P, bottom, sw),
                            now, static_cast<int32_t>(now / 1.4f) % 8, 1.0f, 255, "idle", 1.6f, !owned, 0);
            drawTextFit(gachaKindName(*this, *kind), Rect{P.x + 14, P.y + 10, P.w - 98, 32}, 22, kGachaGold,
                        textAlignLeft, 14);
            drawTextFit(gradeName(effectiveGrade(kind->grade), zh), Rect{P.x + P.w - 84, P.y + 12, 70, 28}, 18,
                        gradeColour(kind->grade), textAlignRight, 12);
            assets.drawText(gachaCountText(zh ? "拥有 %d" : "보유 %d", kind->owned), P.x + 16, P.y + P.h - 94,
                            owned ? kGachaWhite : kGachaGrey, 17);
            // One button serves both ways: it reads "해제" for the worn kind and "변신" for another.
            windowButton(gachaWearButtonRect(P), worn ? pickLanguage(language, "해제", "解除") : pickLanguage(language, "변신", "变身"),
                         !worn, gachaWearEnabled(s, *kind));
            windowButton(gachaAddToSynthesisRect(P), pickLanguage(language, "합성에 넣기", "放入合成"), false,
                         gachaCanAddToSynthesis(s, *kind));
        } else if (s.currentTransform == 0) {
            drawTextFit(pickLanguage(language, "내 모습", "本来样子"), Rect{P.x + 14, P.y + 10, P.w - 28, 32}, 20, kGachaGrey,
                        textAlignLeft, 14);
        }

        // The keep-own-look switch.
        if (s.keepLookOffered) {
            const Rect row = gachaKeepLookRowRect(R);
            PressScope press(*this, row);
            drawListRow(row, s.keepLook);
            drawTextFit(pickLanguage(language, "원래 모습 유지", "保留角色原貌"), Rect{R - 308, 564, 190, 23}, 18,
                        s.keepLook ? kGachaGreen : kGachaLightBlue, textAlignLeft, 12);
            drawTextFit(pickLanguage(language, "곰·늑대 변신 제외", "熊、狼变身除外"), Rect{R - 308, 587, 190, 19}, 14, kGachaGrey,
                        textAlignLeft, 11);
            toggleSwitch(Rect{R - 120, 569, 84, 32}, s.keepLook);
        }

        // The synthesis row.
        drawListRow(gachaSynthesisAreaRect(L, R), false);
        assets.drawText(pickLanguage(language, "합성", "合成"), L + 42, 501, kGachaLightBlue, 19);
        // A synthesis count of 6 still draws four slots, while a count of 2 draws two.
        const int32_t slots = std::min(s.synthesisCount, gachalayout::synthesisSlots);
        for (int32_t j = 0; j < slots; ++j) {
            const Rect slot = gachaSynthesisSlotRect(L, j);
            // The selection fills from the front: slot j shows selection[j], and slots past its
            // end are empty.
            const bool filled = j < static_cast<int32_t>(s.selection.size());
            // An empty slot is passed as Passive, like a draw button whose cost the tickets do not
            // cover.
            PressScope press(*this, slot, filled ? 0 : Passive);
            drawWindowItemSlot(slot, nullptr, false);
            if (!filled) continue;
            if (const TransformKind* kind = gachaFind(s, s.selection[static_cast<size_t>(j)]))
                drawGachaLook(*this, *kind, Rect{slot.x + 4, slot.y + 2, 56, 60}, now, 1, false);
        }
        windowButton(gachaSynthesisButtonRect(L, R), gachaSynthesisButtonText(s, zh), true, gachaSynthesisReady(s));
        if (selectionBreaksCollection())
            drawTextFit(pickLanguage(language, "도감 해제", "图鉴失效"), gachaCollectionWarningRect(L, R), 16, kGachaRed,
                        textAlignRight, 11);

        // The draw buttons with their cost.
        for (int32_t k = 0; k < 2; ++k) {
            // Button 0 draws once and button 1 as often as the state reply's multi-draw count. A
            // draw costs one ticket, so n is both the number in the label and the price.
            const int32_t n = k == 0 ? 1 : s.multiDrawCount;
            const bool affordable = s.tickets >= n;
            const Rect button = gachaDrawButtonRect(P, k);
            // The press area is the 80-high tap rectangle, not just the drawn button.
            PressScope press(*this, gachaDrawTapRect(P, k), affordable ? 0 : Passive);
            windowButton(button, gachaCountText(zh ? "抽取%d次" : "%d회 뽑기", n), k == 1, affordable);
            const std::string cost = std::to_string(n);
            const int32_t cw = assets.measureText(cost, 15);
            // The 20 wide icon, a gap of 4 and the number are centred as one group: in a button
            // 160 wide with a number 16 wide, 60 stays free on either side.
            const Rect icon{button.x + (button.w - cw - 24) / 2, 533, 20, 20};
            drawTicketIcon(icon, pickLanguage(language, "뽑기권", "抽取券"), affordable ? 255 : 120);
            assets.drawText(cost, icon.x + 24, 534, affordable ? kGachaGold : kGachaGrey, 15);
        }
    }

    // The text is not cleared after its three seconds, it just stops being drawn. A new refusal
    // sets a new messageTime and so shows for the full time, even with the same words.
    if (!s.message.empty() && now - s.messageTime < gachalayout::messageSeconds)
        drawTextFit(s.message, gachaMessageLineRect(L, R), 18, kGachaRed, textAlignCentre, 12);
    // The flag alone is not enough: on the collection page the sheet stays hidden even while
    // probabilityOpen is set.
    if (s.tab != gachalayout::collectionTab && s.probabilityOpen) drawGachaProbabilitySheet(*this);
    // Last of all, so that whatever the reveal draws lies over the window and the sheet.
    if (!s.revealCards.empty()) drawReveal();
}

// Draws one row per set, with name, progress, member looks and bonus, then a fixed panel below
// with the owned kinds, the count bonuses and the total. The row height depends on the number of
// sets, so positions inside a row are derived from h.
void Game::drawCollectionPage() {
    const GachaState& s = improve.gacha;
    const bool zh = language == 1;
    const int32_t L = safeLeftEdge(), R = safeRightEdge();
    const int32_t sets = static_cast<int32_t>(s.sets.size());
    for (int32_t i = 0; i < sets; ++i) {
        const CollectionSet& set = s.sets[static_cast<size_t>(i)];
        const bool complete = collectionSetComplete(set);
        const Rect row = gachaCollectionRowRect(L, R, i, sets);
        const int32_t h = row.h;
        drawSectionPanel(row, complete);
        drawTextFit(pickLanguage(zh, set.nameKo, set.nameZh), Rect{L + 38, row.y, 110, h}, 18, complete ? kGachaGold : kGachaWhite,
                    textAlignLeft, 12);
        int32_t have = 0;
        // A member missing from the catalogue counts as not owned, yet still counts in the total
        // after the slash.
        for (int32_t id : set.members)
            if (const TransformKind* k = gachaFind(s, id); k && k->owned > 0) ++have;
        assets.drawText(gachaCountText("%d/%d", have, static_cast<int32_t>(set.members.size())), L + 152,
                        row.y + (h - 20) / 2, complete ? kGachaGold : kGachaGrey, 16);
        // Follows the end of the member boxes, one row height plus 14 each, so the bonus text
        // knows where it may begin. An unknown member draws nothing but keeps its place.
        int32_t x = L + 210;
        for (size_t m = 0; m < set.members.size(); ++m) {
            const Rect box = gachaCollectionMemberRect(L, row, static_cast<int32_t>(m));
            if (const TransformKind* k = gachaFind(s, set.members[m]))
                drawGachaLook(*this, *k, box, now, 1, k->owned <= 0);
            x = box.x + h + 14;
        }
        const std::string bonus = statLines(set.stats, zh, "  ");
        const int32_t sw = assets.measureText(bonus, 17);
        // A bonus that fits starts its own width left of R - 40. A longer one starts 8 past x and
        // ends at R - 40: with R = 1280, x = 900 and a text 400 wide, the box starts at 908 and is
        // 332 wide.
        drawTextFit(bonus, Rect{std::max(x + 8, R - 40 - sw), row.y, std::min(R - 48 - x, sw + 4), h}, 17,
                    complete ? kGachaGold : kGachaGrey, textAlignRight, 11);
    }

    drawSectionPanel(Rect{L + 24, 522, R - L - 48, 90}, false);
    const int32_t have = gachaOwnedKinds(s);
    assets.drawText(gachaCountText(zh ? "拥有 %d种" : "보유 %d종", have), L + 38, 532, kGachaWhite, 18);
    int32_t x = L + 154;
    for (const CountBonus& b : s.countBonuses) {
        const std::string text = gachaCountText(zh ? "%d种 " : "%d종 ", b.kinds) + statLines(b.stats, zh, " ");
        const int32_t w = assets.measureText(text, 15);
        // Stops at the first bonus that would pass R - 34, so no text runs over the panel's edge.
        if (x + w > R - 34) break;
        // have counts different kinds, not copies, so a bonus for 10 kinds turns gold at the tenth
        // different transform.
        assets.drawText(text, x, 534, have >= b.kinds ? kGachaGold : kGachaGrey, 15);
        x += w + 22;
    }
    const std::vector<StatBonus> total = gachaCollectionTotal(s);
    // While no set or count bonus is met the total is empty, and a grey dash stands in its place.
    const std::string sum = total.empty() ? std::string("-") : statLines(total, zh, "  ");
    drawTextFit(std::string(pickLanguage(language, "합계  ", "合计  ")) + sum, Rect{L + 38, 568, R - L - 76, 32}, 19,
                total.empty() ? kGachaGrey : kGachaGreen, textAlignLeft, 12);
}

}  // namespace kovrane
