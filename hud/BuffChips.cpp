/*
 * Builds the list of buff chips from worn items, the guardian, boosts and psionic buffs, then lays
 * it out and hands each visible chip to drawBuffChip. Nothing is kept between frames but the
 * shared HUD state: the list, the tap areas and buffOverflow are made anew on each draw. A chip's
 * priority decides who stays when the row is short, with lower numbers kept first. Those that do
 * not fit go to buffOverflow behind a "+N" chip, while the desktop layout uses a fixed grid
 * instead.
 */
#include "hud/BuffChips.h"
#include "core/Language.h"

#include "core/Game.h"
#include "hud/HudBuffRows.h"
#include "hud/HudLayout.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudSolverMath.h"
#include "hud/HudWidgets.h"
#include "ui/Kit.h"
#include "ui/Present.h"
#include "ui/Scopes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The buff chip list: built from game state every frame, ordered when the row is short, drawn chip by chip.
namespace kovrane {

namespace hud {

// Holds copies of the chips that found no place in the last touch layout draw. drawBuffChips
// empties and refills it, so nothing should keep references into it.
std::vector<BuffChip> buffOverflow;

void resetBuffChips() { buffOverflow.clear(); }

// Returns indices into chips, in list order. With priorities 3, 0, 2, 3, -1 and room 3, the sort
// puts index 4 and then 1 first; two are kept, and the second sort returns them as 1, 4.
std::vector<size_t> chipRowOrder(const std::vector<BuffChip>& chips, int32_t room) {
    std::vector<size_t> order(chips.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (room < 1) room = 1;
    if (static_cast<size_t>(room) >= chips.size()) return order;
    // The sort is stable so that among equal priorities the earlier chip stays, and the choice
    // does not flicker from frame to frame.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return chips[a].priority < chips[b].priority; });
    // One place is held back for the "+N" chip. With room 1 the row is therefore empty and that
    // chip stands alone.
    order.resize(static_cast<size_t>(room - 1));
    std::sort(order.begin(), order.end());
    return order;
}

// Minutes are not turned into hours: 59 gives "59", 75 gives "1:15" and 3600 gives "60:00".
std::string shortClock(int64_t seconds) {
    char text[32];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(seconds));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace hud

namespace {

// The format must hold exactly the placeholders its overload fills, here a single %s. Text beyond
// 511 bytes is cut off, not written past the buffer.
std::string chipText(const char* format, const std::string& a) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

// Takes %s and then %lld. The long long parameter widens the callers' smaller integers, so the
// value fits the placeholder.
std::string chipText(const char* format, const std::string& a, long long n) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), n);
    return text;
}

std::string chipText(const char* format, const std::string& a, const std::string& b) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// The loop runs to the end, so with a repeated id the last row wins; null means the id has no row.
const PsiRow* chipPsiRow(const GameData& data, int32_t id) {
    const PsiRow* found = nullptr;
    for (const PsiRow& row : data.psiRows)
        if (row.id == id) found = &row;
    return found;
}

}  // namespace

// The order of the blocks is the order on screen. Priority -1 is for transformations, 0 for
// notices and harmful effects, 2 for things about to run out and timed buffs, and 3 for what can
// wait.
std::vector<BuffChip> Game::buildBuffChips() {
    // This comes first because the blocks below read hud.usedUpItems.
    syncUsedUpFile(false);
    const bool zh = language == 1;
    const auto say = [this](const char* korean, const char* chinese) { return std::string(pickLanguage(language, korean, chinese)); };
    std::vector<BuffChip> chips;

    // Counted worn items: their uses left, or the notice that one ran out.
    for (const auto& [a, b] : hud::countedWornItems) {
        int32_t first = -1;
        int64_t uses = 0;
        for (const ItemRecord& r : items.worn) {
            if (r.itemId < 0 || r.count <= 0 || (r.itemId != a && r.itemId != b)) continue;
            if (first < 0) first = r.itemId;
            // A negative durability counts as 0, so it cannot eat into the uses of another item.
            uses += std::max(r.durability, 0);
        }
        BuffChip chip;
        if (first >= 0) {
            chip.icon = hud::itemIconPath(data, first);
            chip.timeText = hud::compactNumber(uses, language);
            // With 0 or 1 use left the time is red and the priority rises to 2; from 2 uses on it
            // is white with priority 3.
            chip.timeColour = uses < 2 ? hud::chipRed : hud::white;
            chip.priority = uses > 1 ? 3 : 2;
            // The notice shows only while neither item is worn, so a fresh one hides it without
            // clearing the set.
            chip.tooltip = chipText(zh ? "%s - 剩余 %lld 次" : "%s - 남은 횟수 %lld번", itemName(first), uses);
        } else if (hud.usedUpItems.count(a) || hud.usedUpItems.count(b)) {
            const int32_t m = hud.usedUpItems.count(a) ? a : b;
            chip.icon = hud::itemIconPath(data, m);
            chip.timeText = "0";
            chip.timeColour = hud::chipRed;
            chip.dim = chip.badge = 1;
            // The item id is what lets a second tap clear this notice.
            chip.itemId = m;
            chip.priority = 0;
            chip.tooltip = chipText(zh ? "%s - 已用完" : "%s - 다 썼어요", itemName(m));
        } else {
            continue;
        }
        chips.push_back(std::move(chip));
    }

    // The guardian protector: its days, or the notice that they ran out. Bit 0 of the gear record says how the
    // guardian companion is drawn, not whether a protector is on.
    const int32_t days = items.guardianDays;
    // Days left win over a stored notice, so a renewed protector shows its time even if the notice
    // is still in the set.
    if (days > 0 || hud.usedUpItems.count(hud::protectorItem)) {
        BuffChip chip;
        chip.icon = hud::itemIconPath(data, hud::protectorItem);
        chip.shortName = say("천사", "天使");
        if (days > 0) {
            // The cast comes before the multiplication: in 32 bits the product would overflow from
            // 24856 days on.
            chip.timeText = hud::remainingTime(static_cast<int64_t>(days) * 86400, language);
            chip.timeColour = days < 2 ? hud::chipRed : hud::white;
            chip.priority = days > 1 ? 3 : 2;
            chip.tooltip = chipText(zh ? "%s - 剩 %lld 天" : "%s - %lld일 남음", itemName(hud::protectorItem), days);
        } else {
            chip.timeText = hud::remainingTime(0, language);
            chip.timeColour = hud::chipRed;
            chip.dim = chip.badge = 1;
            chip.itemId = hud::protectorItem;
            chip.priority = 0;
            chip.tooltip = chipText(zh ? "%s - 已结束" : "%s - 끝났어요", itemName(hud::protectorItem));
        }
        chips.push_back(std::move(chip));
    }

    // The guardian and its energy.
    const ItemRecord& guardian = items.bodySlots[4];
    if (!guardian.isEmpty()) {
        const int32_t energy = guardian.durability;
        BuffChip chip;
        chip.icon = hud::itemIconPath(data, guardian.itemId);
        chip.shortName = say("가디언", "守护");
        chip.timeText = hud::compactNumber(energy, language);
        // An empty guardian ranks with the notices and gets their badge, but no itemId is set, so
        // a tap shows its text and does not clear anything.
        chip.priority = energy >= 1 ? 3 : 0;
        if (energy < 1) {
            chip.timeColour = hud::chipRed;
            chip.dim = chip.badge = 1;
        }
        chip.tooltip = chipText(zh ? "%s - 能源 %lld" : "%s - 에너지 %lld", itemName(guardian.itemId), energy);
        chips.push_back(std::move(chip));
    }

    // The transformation worn.
    if (improve.gacha.currentTransform != 0) {
        // A transformation without a known kind gets no chip, as there would be no name for its
        // text.
        if (const TransformKind* kind = findTransformKind(improve.gacha.currentTransform)) {
            BuffChip chip;
            if (const KitPiece* piece = ui.kit.find("hud_icon_transform")) chip.icon = piece->file;
            chip.timeText = textByLanguage("변신 중", "变身中", "變身中");
            // At -1 this chip is kept ahead of even the urgent ones at 0 when the row is short.
            chip.priority = -1;
            chip.tooltip = chip.timeText + " · " + (zh ? kind->nameZh : kind->nameKo);
            chips.push_back(std::move(chip));
        }
    }

    // The account's boosts, by kind.
    static const char* const transformLabel[3] = {"변신", "变身", "變身"};
    for (const auto& [kind, boost] : hud.boosts) {
        float left = boost.secondsLeft;
        // Only a running boost counts down from when its figure arrived: 90 s received at 100
        // leaves 59.5 at 130.5, shown as 60. A paused one keeps its figure and is drawn in slate.
        if (boost.running) left -= now - boost.receivedAt;
        const int64_t u = static_cast<int64_t>(std::ceil(left));
        // Rounding up keeps a boost visible through its last part of a second; after that it is
        // skipped here but stays in hud.boosts.
        if (u <= 0) continue;
        BuffChip chip;
        chip.icon = hud::itemIconPath(data, boost.itemId);
        chip.timeText = hud::remainingTime(u, language);
        chip.timeColour = boost.running ? hud::white : hud::chipSlate;
        std::string kindText = kind == 1 ? say("경험치 2배", "经验两倍") : kind == 2 ? say("좋은 물건 확률 증가", "好装备掉率提高") : "";
        std::string name = itemName(boost.itemId);
        // Kind 3 has no kindText, so the head below has no colon, and its label is drawn on the
        // chip itself.
        if (kind == 3) {
            chip.label = !zh ? transformLabel[0] : traditional ? transformLabel[2] : transformLabel[1];
            chip.priority = -1;
            if (boost.itemId == 1028)
                name = textByLanguage("늑대 변신", "狼变身", "狼變身");
            else if (boost.itemId == 1029)
                name = textByLanguage("곰 변신", "熊变身", "熊變身");
            else
                name = std::string(chip.label) + " · " + name;
        }
        const std::string head = name + (kindText.empty() ? "" : ": ") + kindText;
        const std::string paused = boost.running ? "" : say(" (멈춤)", "（暂停）");
        chip.tooltip = chipText(zh ? "%s - 剩 %s" : "%s - %s 남음", head, hud::remainingTimeTwoUnits(u, language)) + paused;
        // Only these three kinds can be asked for by holding; the kind, not the item id, goes into
        // the request.
        if (kind >= 1 && kind <= 3) {
            chip.holdCategory = 2;
            chip.holdId = kind;
        }
        chips.push_back(std::move(chip));
    }

    // Psionic buffs and debuffs on the own character, by kind.
    const bool debuffSkinOwn = kitHasPiece(ui.kit, "hud_buff_chip_debuff");
    // A psionic without a row gives 0, which is neither 1 nor 2, so a timed one is treated below
    // as harmful.
    const auto target = [this](int32_t id) {
        const PsiRow* row = chipPsiRow(data, id);
        return row ? row->target : 0;
    };
    const auto needsPlayer = [this](int32_t id) {
        const Psionic* known = findPsionic(id);
        return known && known->kind == 15;
    };
    const auto ownBuffs = combat.buffs.find(ownId);
    if (ownBuffs != combat.buffs.end()) {
        for (const auto& [k, times] : ownBuffs->second) {
            const float d = times.end;
            // Entries past their end are only skipped, not removed from combat.buffs.
            if (d <= now) continue;
            const bool endless = d >= endlessBuff;
            // Rounding up means a timed buff never shows 0: with 0.2 s left it still shows 1.
            // Endless ones get 0, which is not displayed.
            const int64_t s = endless ? 0 : static_cast<int64_t>(std::ceil(d - now));
            BuffChip chip;
            // The stun has its own key in the map and borrows the picture of psionic 60.
            if (k == stunBuff) {
                chip.psionicId = 60;
                chip.timeColour = hud::chipRed;
                chip.priority = 0;
                if (debuffSkinOwn) chip.skin = "hud_buff_chip_debuff";
                chip.timeText = std::to_string(s);
                chip.tooltip = say("기절 - 잠깐 움직이거나 공격할 수 없고 물약도 못 써요", "眩晕 - 暂时无法移动、攻击和使用药水");
            } else if (k == 250) {
                chip.icon = hud::itemIconPath(data, 35);
                chip.timeColour = hud::chipRed;
                chip.priority = 0;
                if (ui.kit.find("hud_buff_chip_debuff")) chip.skin = "hud_buff_chip_debuff";
                chip.timeText = hud::shortClock(s);
                chip.tooltip = chipText(zh ? "中毒 - 剩 %s (每隔几秒 HP 减少, 解毒剂可以解毒)"
                                            : "중독 - %s 남음 (몇 초마다 HP가 줄어요, 해독제로 풀려요)",
                                         hud::remainingTimeTwoUnits(s, language));
            } else {
                chip.psionicId = k;
                // The time turns red from 9 s down; an endless buff stays white.
                chip.timeColour = !endless && s < 10 ? hud::chipRed : hud::white;
                chip.priority = endless ? 3 : 2;
                const int32_t t = target(k);
                // A timed effect counts as harmful unless its target is 1 or 2, it is not 17 and
                // its known kind is not 15. It then ranks as urgent; endless ones keep priority 3
                // and the plain skin.
                if (!endless && ((t != 1 && t != 2) || k == 17 || needsPlayer(k))) {
                    chip.priority = 0;
                    if (debuffSkinOwn) chip.skin = "hud_buff_chip_debuff";
                }
                if (!endless) chip.timeText = hud::shortClock(s);
                // Without a table row, one holding just the id is passed on, and an empty name
                // falls back to "PSI" and the number.
                PsiRow row;
                row.id = k;
                if (const PsiRow* known = chipPsiRow(data, k)) row = *known;
                std::string name = psionicName(row);
                if (name.empty()) name = "PSI " + std::to_string(k);
                chip.tooltip = endless ? name
                                       : chipText(zh ? "%s - 剩 %s" : "%s - %s 남음", name,
                                                   hud::remainingTimeTwoUnits(s, language));
            }
            chips.push_back(std::move(chip));
        }
        // A timed beneficial psionic buff can be asked for again by holding its chip.
        for (BuffChip& chip : chips) {
            const int32_t p = chip.psionicId;
            if (p < 0) continue;
            // The chip is matched back to its buff by psionic id, so endless and expired entries
            // drop out. The test below is the reverse of the harmful one above: no chip gets both
            // the debuff skin from it and a hold.
            const auto entry = ownBuffs->second.find(p);
            if (entry == ownBuffs->second.end() || entry->second.end >= endlessBuff || entry->second.end <= now) continue;
            const int32_t t = target(p);
            if ((t == 1 || t == 2) && p != 17 && !needsPlayer(p)) {
                chip.holdCategory = 1;
                chip.holdId = p;
            }
        }
    }
    return chips;
}

void Game::drawBuffChips() {
    std::vector<BuffChip> chips = buildBuffChips();
    // drawBuffChip appends to this list, so it must be emptied before the first chip, or taps
    // would still find chips of earlier frames.
    hud.usedUpNotices.clear();
    hud::buffOverflow.clear();
    size_t n = chips.size();

    if (pcLayout) {
        // The grid holds three rows of five: 7 chips give (7 + 4) / 5 = 2 rows. Chips past the
        // 15th are left out, without a "+N" chip.
        n = std::min<size_t>(n, 15);
        hud::buffRows = std::min<int32_t>(3, static_cast<int32_t>((n + 4) / 5));
        for (size_t i = 0; i < n; ++i) {
            const Rect slot = hud::buffChipPlacedRect(static_cast<int32_t>(i));
            // The 30 by 30 face sits 4 in from the slot's left edge, while the whole slot takes
            // the tap.
            drawBuffChip(chips[i], Rect{slot.x + 4, slot.y, 30, 30}, slot, 0);
        }
        return;
    }

    hud::buffRows = n > 0 ? 1 : 0;
    const int32_t room = std::max(1, hud::buffChipCount());
    const std::vector<size_t> row = hud::chipRowOrder(chips, room);
    if (row.size() < n) {
        // One cursor is enough because chipRowOrder returns rising indices: with a row of 1, 4 out
        // of five chips, 0, 2 and 3 go to the overflow.
        size_t next = 0;
        for (size_t i = 0; i < n; ++i) {
            if (next < row.size() && row[next] == i)
                ++next;
            else
                hud::buffOverflow.push_back(chips[i]);
        }
    }

    // With the "more" menu open its buttons cover chips: those are neither drawn nor tapped.
    std::vector<Rect> obstacles;
    if (hud.moreMenuOpen) {
        const int32_t shift = hud::dailyShown ? 1 : 0;
        for (int32_t s : {4, 0, 1, 2, 3}) obstacles.push_back(hud::menuSlotRect(s + shift));
        if (hud::dailyShown) obstacles.push_back(hud::dailyRect());
        // Hidden buttons are dropped before the rects grow, because growing moves the corner that
        // marks them.
        std::erase_if(obstacles, [](Rect r) { return isHiddenPoint(r); });
        // The margin is 4 on the left, top and right but 20 below: a 40 by 40 button becomes 48 by
        // 64.
        for (Rect& r : obstacles) r = Rect{r.x - 4, r.y - 4, r.w + 8, r.h + 24};
    }
    const auto covered = [&](Rect slot) {
        return std::any_of(obstacles.begin(), obstacles.end(), [&](Rect o) { return hud::geom::intersects(o, slot); });
    };

    for (size_t k = 0; k < row.size(); ++k) {
        const Rect slot = hud::buffChipPlacedRect(static_cast<int32_t>(k));
        // Places are numbered with covered chips included, so the others stay where they are and a
        // covered one leaves a gap. It does not move to the overflow.
        if (!covered(slot)) drawBuffChip(chips[row[k]], Rect{slot.x + 4, slot.y, 30, 30}, slot, 0);
    }

    if (hud::buffOverflow.empty()) {
        // Closing the list here keeps it from opening by itself when chips overflow again later.
        hud.buffOverflowOpen = false;
        return;
    }
    // With an overflow the row holds room - 1 chips, so the last place is free: with room 6 the
    // chips take 0 to 4 and this one 5.
    const Rect slot = hud::buffChipPlacedRect(room - 1);
    if (covered(slot)) return;
    const Rect face{slot.x + 4, slot.y, 30, 30};
    {
        UiFadeScope fade(*this, slot);
        PressScope press(*this, face, 0);
        if (!drawSkinPiece("hud_buff_chip", face)) drawMobilePicture("item_slot", face);
        // Only priority 0 turns the count red; a hidden chip at -1 does not.
        const bool urgent = std::any_of(hud::buffOverflow.begin(), hud::buffOverflow.end(),
                                        [](const BuffChip& c) { return c.priority == 0; });
        TextStyle style;
        style.fontKind = 2;
        style.size = 13;
        style.outlineWidth = 2;
        style.outlineColor = TextColor{5, 7, 10, 191};
        const uint32_t colour = urgent ? hud::chipRed : hud.buffOverflowOpen ? hud::white : hud::chipGold;
        style.color = TextColor{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                static_cast<uint8_t>(colour >> 16), 255};
        const std::string text = "+" + std::to_string(hud::buffOverflow.size());
        const int32_t width = assets.measureStyledText(text, style);
        // The offset 19 is the middle of the face, 4 + 15, so the count stays centred whatever its
        // width.
        assets.drawStyledText(text, slot.x + 19 - width / 2, slot.y + 7, style);
    }
    // Kind 1 makes tapUsedUpNotice toggle the list before it reaches the text, so the empty text
    // is never shown.
    hud.usedUpNotices.push_back(ChipTap{slot, "", 0, 0, 1});
}

}  // namespace kovrane
