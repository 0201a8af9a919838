/*
 * Carries out the server's event values for the bag tools, words their refusals and keeps the lock
 * that holds item requests back while an operation waits. A sale preview is collected in
 * pendingList and copied to shownList when its total arrives, so a half-received list is not
 * shown. The lock follows items.bagToolPending: 0 is free, and 2 means the server accepted and the
 * changed bag is awaited. It is released by a refusal, by the end of the operation or by a
 * timeout.
 */
#include "items/BagTools.h"
#include "core/Language.h"

#include "core/Clock.h"
#include "core/Game.h"
#include "core/Log.h"
#include "net/Messages.h"
#include "ui/ValueWidgets.h"

#include <algorithm>
#include <cstdio>

// The bag tools' event values, their refusals and the item-operation lock.
namespace kovrane {

// The value goes low byte first: sub-command 3 with 0x0102 gives FF FF 03 02 01.
std::vector<uint8_t> bagToolPayload(uint8_t subCommand, uint16_t value) {
    return {0xFF, 0xFF, subCommand, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

// The item id is the low 16 bits in both forms. Code 210 trades grade bits for cell bits:
// 0x0FF20123 is cell 255, grade 2, item 291. Under code 209, 0x05020123 is cell 5, grade 2, item
// 291.
SellEntry previewEntry(int32_t code, uint32_t value) {
    SellEntry e;
    e.itemId = static_cast<int32_t>(value & 0xFFFF);
    if (code == 210) {
        e.cell = static_cast<int32_t>(value >> 20);
        e.grade = static_cast<int32_t>((value >> 16) & 0xF);
    } else {
        e.cell = static_cast<int32_t>((value >> 24) & 0x7F);
        e.grade = static_cast<int32_t>((value >> 16) & 0xFF);
    }
    return e;
}

std::string bagToolRefusalText(int32_t reason, int32_t features, int32_t language, bool traditional) {
    auto pick = [&](const char* korean, const char* chinese) { return std::string(pickLanguage(language, korean, chinese)); };
    switch (reason) {
        case 1:
            return pick("사용 불가", "无法使用");
        case 2:
            return pick("다른 창 사용 중", "其他窗口使用中");
        case 3:
            return pick("잠시 뒤 다시", traditional ? "請稍後再試" : "请稍后再试");
        case 4:
            // Bits 8 and 9 of the features choose the wording: 2 names shops, any other value
            // towns.
            return ((features >> 8) & 3) == 2 ? pick("상점에서만", "仅限商店") : pick("마을에서만", "仅限城镇");
        case 6:
            return pick("다시 확인", "请重新确认");
        case 7:
            return pick("팔 물건 없음", "没有可出售的物品");
        case 10:
            return pick("보호 중", "保护中");
        default:
            return {};
    }
}

ItemRecord previewRecord(const ItemRecord* bag, const SellEntry& e, int32_t fullDurability) {
    ItemRecord r;
    // The range test is needed because a 12-bit cell reaches 4095, far beyond the bag array.
    const ItemRecord* own = e.cell >= 0 && e.cell < bagCells ? &bag[e.cell] : nullptr;
    if (own && !own->isEmpty() && own->itemId == e.itemId && own->grade == e.grade) {
        r = *own;
    } else {
        r.itemId = e.itemId;
        r.grade = e.grade;
        r.durability = fullDurability;
    }
    r.count = 1;
    return r;
}

int32_t previewShownCount(int32_t entries, int32_t selected) {
    // With 30 entries, 21 selected pieces show 21 and 22 selected show 20.
    const int32_t cap = selected < bagtool::previewCells + 1 ? bagtool::previewCells : bagtool::previewCells - 1;
    return std::min(std::max(entries, 0), cap);
}

void Game::sendBagTool(int32_t subCommand, int32_t value) {
    send(makePacket(msg::SellItemRequest,
                    bagToolPayload(static_cast<uint8_t>(subCommand), static_cast<uint16_t>(value))));
}

namespace {

// The server took the operation and will send the changed bag. The lock keeps the time it was first set.
void holdBagToolLock(Game& g) {
    if (g.items.bagToolPending == 0) g.items.bagTools.pendingSentTicks = clock::ticks();
    // The state decides who may free the lock: a refusal frees only 1, endItemOperation only 2,
    // and expireItemOperation both.
    g.items.bagToolPending = 2;
    g.net.link.itemOpLock = true;
}

void refuseBagTool(Game& g, int32_t reason) {
    BagTools& t = g.items.bagTools;
    // Reason 11 is no refusal: it takes the lock just as event 206 does, and shows no text.
    if (reason == 11) {
        holdBagToolLock(g);
        return;
    }
    if (g.items.bagToolPending == 1) {
        g.items.bagToolPending = 0;
        g.net.link.itemOpLock = false;
    }
    for (uint32_t& ticks : g.items.sortSentAt) ticks = 0;

    const bool inventory = g.items.inventoryWindow.open;
    if (reason == 8) {
        // The money limit: the server's own notice already says it.
        if (inventory && !g.noticeText.empty()) g.setNoticeText(g.noticeText, 2.5f);
    } else if (const std::string text = bagToolRefusalText(reason, t.features, g.language, g.traditional); !text.empty()) {
        g.addChatNotice(text, 1);
        if (inventory)
            g.setNoticeText(text, 2.5f);
        else
            g.notify(text, 3.0f);
    }
    t.lastConfirmTicks = 0;

    if (!t.sellOpen) return;
    // The shown list no longer fits the bag, so it is emptied and asked for again while the panel
    // stays open. Reasons 3, 7, 8 and 10 keep the panel and its list; the others close it.
    if (reason == 6) {
        t.sellTotal = -1;
        t.shownList.clear();
        g.sendBagTool(bagtool::subList, t.categories);
    } else if (reason != 3 && reason != 7 && reason != 8 && reason != 10) {
        t.sellOpen = false;
    }
}

}  // namespace

// The order of events matters: 201 for category 0 starts a new list, 209 and 210 add to it, and
// 202 publishes it with the total. Likewise 207 must precede 203, whose text uses the count. False
// means the code is not one of the bag tools'.
bool Game::onBagToolValue(int32_t code, uint32_t value) {
    BagTools& t = items.bagTools;
    switch (code) {
        case 200:
            t.features = static_cast<int32_t>(value);
            return true;
        case 201: {
            // The top byte is the category and the low 24 bits the count: 0x02000005 sets category
            // 2 to 5.
            const uint32_t i = (value >> 24) & 3;
            t.categoryCounts[i] = static_cast<int32_t>(value & 0xFFFFFF);
            if (i == 0) t.pendingList.clear();
            return true;
        }
        case 202:
            t.sellTotal = static_cast<int32_t>(value);
            t.shownList = t.pendingList;
            return true;
        case 203: {
            char text[128];
            std::snprintf(text, sizeof text, pickLanguage(language, "판매 %d개 · +%s DN", "出售 %d个 · +%s DN"), t.soldCount,
                          formatNumber(value).c_str());
            addChatNotice(text, 1);
            notify(text, 3.0f);
            t.sellOpen = false;
            t.lastConfirmTicks = 0;
            return true;
        }
        case 204:
            refuseBagTool(*this, static_cast<int32_t>(value));
            return true;
        case 205:
            // The top byte picks a word of 24 cells, and an index past the array is ignored. Bit 3
            // of word 2 is cell 51.
            if ((value >> 24) < t.protectedCells.size()) t.protectedCells[value >> 24] = value & 0xFFFFFF;
            return true;
        case 206:
            holdBagToolLock(*this);
            return true;
        case 207:
            t.soldCount = static_cast<int32_t>(value);
            return true;
        case 208:
            t.protectedWorn = value;
            return true;
        case 209:
        case 210:
            // Entries beyond the limit are dropped, so the list may be shorter than the category
            // counts.
            if (t.pendingList.size() < static_cast<size_t>(bagtool::previewLimit))
                t.pendingList.push_back(previewEntry(code, value));
            return true;
        case 219:
            items.sortSentAt[(value >> 24) & 3] = 0;
            return true;
        default:
            return false;
    }
}

void Game::endItemOperation() {
    // A bag that arrives before the server has accepted does not end the wait.
    if (items.bagToolPending != 2) return;
    items.bagToolPending = 0;
    net.link.itemOpLock = false;
    sendBagTool(bagtool::subEnded, 0);
    // An accepted sale ends here, with the changed bag: the panel's pieces and total are gone, and another press
    // would only sell nothing. (While the panel is open, the sale is the only operation that can wait.)
    BagTools& t = items.bagTools;
    t.sellOpen = false;
    t.lastConfirmTicks = 0;
}

// No waiting state holds the lock for good: without an answer the item requests flow again after 3 s, also when
// the server took the operation and its bag never came.
void Game::expireItemOperation() {
    if (items.bagToolPending == 0) return;
    // holdBagToolLock stamps the time only when it starts from state 0. Code that sets state 1
    // must therefore stamp pendingSentTicks itself, or the wait is measured from an older
    // operation.
    if (clock::ticks() - items.bagTools.pendingSentTicks <= bagtool::lockExpiryMs) return;
    if (items.bagToolPending == 2) logf("[net] the bag operation's inventory did not come in 3000 ms: item requests flow again");
    items.bagToolPending = 0;
    net.link.itemOpLock = false;
}

bool Game::bagToolsUsable() const {
    // bagToolKind is not 0 while an upgrade board is open, so the tools rest then too.
    return items.inventoryWindow.open && !items.bankWindow.open && !items.shopWindow.open && items.bagToolKind == 0 &&
           !items.identifyBar && !items.stoneBar && !tradeWindowOpen() && !trade.exchange.open &&
           !trade.legionStorage.open && !items.bagExpansionOpen;
}

bool Game::isProtectedCell(int32_t cell) const { return items.bagTools.cellBit(cell); }

}  // namespace kovrane
