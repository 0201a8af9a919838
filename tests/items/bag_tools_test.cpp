// The bag tools: the event values the server steers them with, the refusals, the item-operation lock and its
// releases, the bar's and the sell panel's clicks with their guards, and the storage windows' sort request.

#include "items/BagTools.h"
#include "items/InventoryClicks.h"
#include "tests/support/Harness.h"
#include "tests/ui/window_support.h"

#include <functional>

namespace kovrane::test {
namespace {

// Builds the whole frame the client is expected to send for one sub-command, so tests compare
// complete packets with link.sent rather than picking out single bytes.
Packet bagToolFrame(uint8_t sub, uint16_t value) { return makePacket(msg::SellItemRequest, bagToolPayload(sub, value)); }

// Runs one game whose packets are collected in link.sent and whose time moves only through clock.
// work must stay declared before cwd, because cwd is built from work.path and members are
// destroyed in reverse order.
struct BagToolsTest : WindowFixture {
    TempDir work;
    ScopedCwd cwd{work.path};  // client.log goes here
    DrivenClock clock;

    void SetUp() override {
        WindowFixture::SetUp();
        // Starting at 50000 ms puts a time stamp of 0 far outside the guards of 2000 to 4000 ms,
        // so a first press is not held back by them.
        clock.advanceMs(50000);
        g->items.inventoryWindow.open = true;
        g->items.bagRows = 5;
        g->items.bagRowLimit = 5;
        ItemInfo sword;
        sword.sid = 70;
        sword.wear = 1;
        g->data.items[70] = sword;
    }
    // Hands a code and value straight to the handler, without a packet. The result says whether
    // the tools took the code, not whether anything changed.
    bool event(int32_t code, uint32_t value) { return g->onBagToolValue(code, value); }
    // Clicks the middle of an element. True means only that the click was taken: a guarded or
    // unavailable button also returns true, so tests must look at link.sent to learn whether a
    // request went out.
    bool clickKind(int32_t kind) {
        const Rect r = g->bagToolRect(kind);
        return click(r.x + r.w / 2, r.y + r.h / 2);
    }
    // The tools on with the sort button and categories 0 and 2 offered.
    void toolsOn() { event(200, 1 | 2 | 1 << 4 | 1 << 6); }
};

// Runs a table of codes, each against its own game seeded with one protected cell, one pending
// preview entry and two sort stamps. The seeds let a check tell replaced, appended and untouched
// state apart.
TEST_F(BagToolsTest, EveryEventCodeOfTheToolsIsTakenAndApplied) {
    struct Case {
        const char* what;
        int32_t code;
        uint32_t value;
        std::function<void(Game&)> check;
    };
    const std::vector<Case> cases = {
        {"features", 200, 0x0A31u, [](Game& g) { EXPECT_EQ(g.items.bagTools.features, 0x0A31); }},
        {"count of category 2", 201, 2u << 24 | 77, [](Game& g) {
             // The top byte names the category and the low 24 bits hold the count, so 2u << 24 |
             // 77 gives category 2 a count of 77.
             EXPECT_EQ(g.items.bagTools.categoryCounts[2], 77);
             EXPECT_EQ(g.items.bagTools.pendingList.size(), 1u) << "only category 0 starts a new preview";
         }},
        {"count of category 0 starts a preview", 201, 0x00FFFFFFu, [](Game& g) {
             // A top byte of 0 with all 24 low bits set is the largest count the value can carry,
             // 16777215. The seeded pending entry must be gone, since this category's count opens
             // a new list.
             EXPECT_EQ(g.items.bagTools.categoryCounts[0], 0xFFFFFF);
             EXPECT_TRUE(g.items.bagTools.pendingList.empty());
         }},
        {"the top byte's category is taken mod 4", 201, 7u << 24 | 5, [](Game& g) {
             EXPECT_EQ(g.items.bagTools.categoryCounts[3], 5);
         }},
        {"total shows the preview", 202, 4321u, [](Game& g) {
             // The total closes the list: the seeded pending entry with item 300 now stands in
             // shownList. Until this event, incoming entries stay in pendingList.
             EXPECT_EQ(g.items.bagTools.sellTotal, 4321);
             ASSERT_EQ(g.items.bagTools.shownList.size(), 1u);
             EXPECT_EQ(g.items.bagTools.shownList[0].itemId, 300);
         }},
        {"protect word 1", 205, 1u << 24 | 0b101, [](Game& g) {
             // Each word covers 24 cells, so word 1 starts at cell 24. Bits 0 and 2 of 0b101
             // therefore protect cells 24 and 26 and leave the rest of 24 to 47 open.
             for (int32_t c = 24; c < 48; ++c) EXPECT_EQ(g.isProtectedCell(c), c == 24 || c == 26) << c;
             EXPECT_TRUE(g.isProtectedCell(3)) << "word 0 is untouched";
         }},
        {"protect word 25 is ignored", 205, 25u << 24 | 0xFFFFFF, [](Game& g) {
             // Word 25 would start at cell 25 * 24 = 600, one past the bag's last cell, 599. It
             // must change nothing, neither by wrapping round to word 0 nor by spilling into word
             // 24.
             EXPECT_TRUE(g.isProtectedCell(3));
             EXPECT_FALSE(g.isProtectedCell(599));
         }},
        {"accepted", 206, 0u, [](Game& g) {
             // Acceptance sets state 2 and the lock even when no request was waiting, as here,
             // where the game starts idle.
             EXPECT_EQ(g.items.bagToolPending, 2);
             EXPECT_TRUE(g.net.link.itemOpLock);
         }},
        {"sold count", 207, 12u, [](Game& g) { EXPECT_EQ(g.items.bagTools.soldCount, 12); }},
        {"protected worn", 208, 1u << 4 | 1u << 14, [](Game& g) {
             // Low bits stand for the position of the same number, but bit 14 stands for worn
             // position 38, which is 24 higher. Position 34 stays clear because its bit was not
             // sent.
             EXPECT_TRUE(g.items.bagTools.wornBit(4));
             EXPECT_TRUE(g.items.bagTools.wornBit(38));
             EXPECT_FALSE(g.items.bagTools.wornBit(34));
         }},
        {"narrow preview entry", 209, 0xFF0A0123u, [](Game& g) {
             // 0xFF0A0123 splits into a cell byte, a grade byte and a 16-bit item id. The top bit
             // of the cell byte is dropped, so 0xFF becomes cell 0x7F, or 127. A size of 2 shows
             // that entries are appended.
             ASSERT_EQ(g.items.bagTools.pendingList.size(), 2u);
             const SellEntry e = g.items.bagTools.pendingList[1];
             EXPECT_EQ(e.cell, 0x7F);
             EXPECT_EQ(e.grade, 10);
             EXPECT_EQ(e.itemId, 0x123);
         }},
        {"wide preview entry", 210, 500u << 20 | 10u << 16 | 291, [](Game& g) {
             ASSERT_EQ(g.items.bagTools.pendingList.size(), 2u);
             const SellEntry e = g.items.bagTools.pendingList[1];
             // The wide form gives the cell the top 12 bits, the grade the next 4 and the item id
             // the low 16. Cell 500 would not fit the narrow form, which reaches only 127.
             EXPECT_EQ(e.cell, 500);
             EXPECT_EQ(e.itemId, 291);
             EXPECT_EQ(e.grade, 10);
         }},
        {"a storage sort finished", 219, 2u << 24, [](Game& g) {
             // The top byte names the storage window that finished. Only its stamp goes back to 0,
             // and a sort running in window 1 keeps its own.
             EXPECT_EQ(g.items.sortSentAt[2], 0u);
             EXPECT_NE(g.items.sortSentAt[1], 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each case keeps one event's effects out of the next check.
        auto game = worldGame();
        ScriptedLink quiet;
        quiet.install(*game);
        game->items.bagTools.protectedCells[0] = 1u << 3;
        game->items.bagTools.pendingList.push_back({1, 300, 0});
        game->items.sortSentAt[1] = game->items.sortSentAt[2] = 40000;
        EXPECT_TRUE(game->onBagToolValue(c.code, c.value));
        c.check(*game);
    }
    // Codes beside the handled ones, and small unrelated ones, must return false so that the
    // caller can treat them as ordinary notices.
    for (int32_t other : {199, 211, 215, 218, 220, 5, 7}) EXPECT_FALSE(event(other, 1)) << other;
}

TEST_F(BagToolsTest, TheEventNoticeReachesTheToolsBeforeTheNotices) {
    MessageWriter preview(msg::EventNotice), word(msg::EventNotice);
    // On the wire a notice is a 16-bit code followed by a 32-bit value. This one names cell 500,
    // grade 3 and item 291.
    preview.u16(210).u32(500u << 20 | 3u << 16 | 291);
    word.u16(205).u32(0u << 24 | 1);
    link.inbox.push_back(preview.bytes);
    link.inbox.push_back(word.bytes);
    g->update(0.016f);
    ASSERT_EQ(g->items.bagTools.pendingList.size(), 1u);
    EXPECT_EQ(g->items.bagTools.pendingList[0].cell, 500);
    EXPECT_TRUE(g->isProtectedCell(0));
    // Codes taken by the tools must not also appear to the player as a text notice.
    EXPECT_TRUE(g->noticeText.empty());
}

TEST_F(BagToolsTest, ThePreviewKeepsThirtyTwoEntries) {
    // Entry i names cell i. The first 32 are kept and later ones dropped, so the last entry left
    // is cell 31, not cell 39.
    for (uint32_t i = 0; i < 40; ++i) event(209, i << 24 | 100);
    ASSERT_EQ(g->items.bagTools.pendingList.size(), 32u);
    EXPECT_EQ(g->items.bagTools.pendingList.back().cell, 31);
}

// Each refusal clears the confirmation and storage sort stamps, so the player can try again
// without waiting out those guards. The reasons differ in their text, in whether the panel closes
// and, for 6, in asking for a new preview.
TEST_F(BagToolsTest, RefusalsSayWhyAndKeepOrCloseTheSellPanel) {
    struct Case {
        uint32_t reason;
        const char* text;  // Korean; empty: none
        bool panelStays;
    };
    const Case cases[] = {
        {1, "사용 불가", false}, {2, "다른 창 사용 중", false}, {3, "잠시 뒤 다시", true}, {4, "마을에서만", false},
        {6, "다시 확인", true},  {7, "팔 물건 없음", true},      {8, "", true},             {9, "", false},
        {10, "보호 중", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        auto game = worldGame();
        ScriptedLink out;
        out.install(*game);
        BagTools& t = game->items.bagTools;
        t.features = 1 | 1 << 4;
        t.sellOpen = true;
        t.categories = 1;
        t.sellTotal = 500;
        t.shownList.push_back({1, 2, 3});
        t.lastConfirmTicks = 49000;
        game->items.sortSentAt[3] = 49000;
        game->onBagToolValue(204, c.reason);
        EXPECT_EQ(t.sellOpen, c.panelStays);
        // A stamp of 0 counts as no earlier confirmation.
        EXPECT_EQ(t.lastConfirmTicks, 0u);
        EXPECT_EQ(game->items.sortSentAt[3], 0u);
        EXPECT_EQ(game->noticeText, c.text);
        // Reason 6 makes the shown preview stale. The client asks for the list again with the same
        // category mask, and a total of -1 marks the price as unknown until the server answers.
        if (c.reason == 6) {
            EXPECT_EQ(out.sent, std::vector<Packet>{bagToolFrame(bagtool::subList, 1)}) << "the preview starts over";
            EXPECT_EQ(t.sellTotal, -1);
            EXPECT_TRUE(t.shownList.empty());
        } else {
            EXPECT_TRUE(out.sent.empty());
            EXPECT_EQ(t.sellTotal, 500);
        }
    }
}

// The arguments are the reason, the feature word, the language and the script choice. Bits 8 and 9
// of the features pick the place named by reason 4: 2 << 8 gives the shop text, 1 << 8 the town
// text. The script flag matters only for language 1, as the Korean text stays the same with it
// set.
TEST(BagToolTexts, PlaceAndScriptOfTheRefusalTexts) {
    EXPECT_EQ(bagToolRefusalText(4, 2 << 8, 0, false), "상점에서만");
    EXPECT_EQ(bagToolRefusalText(4, 1 << 8, 0, false), "마을에서만");
    EXPECT_EQ(bagToolRefusalText(4, 2 << 8, 1, false), "仅限商店");
    EXPECT_EQ(bagToolRefusalText(3, 0, 1, false), "请稍后再试");
    EXPECT_EQ(bagToolRefusalText(3, 0, 1, true), "請稍後再試");
    EXPECT_EQ(bagToolRefusalText(3, 0, 0, true), "잠시 뒤 다시");
    EXPECT_EQ(bagToolRefusalText(11, 0, 0, false), "");
}

// The same kind of refusal is shown in two ways: for 3 seconds while the inventory is closed, and
// centred for 2.5 seconds while it is open.
TEST_F(BagToolsTest, RefusalTextGoesToTheChatAndOffTheWindowForThreeSeconds) {
    g->items.inventoryWindow.open = false;
    event(204, 7);
    EXPECT_EQ(g->noticeText, "팔 물건 없음");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 3.0f);
    g->items.inventoryWindow.open = true;
    g->now += 1;
    event(204, 1);
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    EXPECT_TRUE(g->noticeCentred);
}

// Reason 8 has no text of its own. The notice already present is kept and its time is raised from
// 1 second to 2.5.
TEST_F(BagToolsTest, TheMoneyLimitShowsTheServersNoticeAgain) {
    g->setNoticeText("한도 초과", 1.0f);
    event(204, 8);
    EXPECT_EQ(g->noticeText, "한도 초과");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
}

// Reason 11 acts like an acceptance: state 2 and the lock are set. Unlike the other refusals it
// leaves the sort stamps alone.
TEST_F(BagToolsTest, RefusalElevenHoldsTheLockAndDoesNothingElse) {
    g->items.bagTools.sellOpen = true;
    g->items.sortSentAt[1] = 49000;
    event(204, 11);
    EXPECT_EQ(g->items.bagToolPending, 2);
    EXPECT_TRUE(g->net.link.itemOpLock);
    EXPECT_TRUE(g->items.bagTools.sellOpen);
    EXPECT_EQ(g->items.sortSentAt[1], 49000u);
    EXPECT_TRUE(g->noticeText.empty());
}

// State 1 is a sort sent but not answered, and a refusal ends it. State 2 is an operation the
// server has accepted, so a refusal belongs to some other request and must not release its lock.
TEST_F(BagToolsTest, ARefusalReleasesAWaitingSortButNotAnAcceptedOperation) {
    g->items.bagToolPending = 1;
    g->net.link.itemOpLock = true;
    event(204, 3);
    EXPECT_EQ(g->items.bagToolPending, 0);
    EXPECT_FALSE(g->net.link.itemOpLock);

    event(206, 0);
    event(204, 3);
    EXPECT_EQ(g->items.bagToolPending, 2);
    EXPECT_TRUE(g->net.link.itemOpLock);
}

// endItemOperation acts only on state 2. In state 1 it must leave the lock and send nothing,
// because an inventory update may arrive before the server has accepted the sort.
TEST_F(BagToolsTest, TheInventoryAnswerEndsAnAcceptedOperationWithSubCommandFive) {
    g->items.bagToolPending = 1;
    g->endItemOperation();
    EXPECT_TRUE(link.sent.empty()) << "a sort waits for its own end";
    EXPECT_EQ(g->items.bagToolPending, 1);

    event(206, 0);
    MessageWriter m(msg::InventoryNotice);
    m.u8(0).u8(0);
    link.inbox.push_back(m.bytes);
    g->update(0.016f);
    EXPECT_EQ(g->items.bagToolPending, 0);
    EXPECT_FALSE(g->net.link.itemOpLock);
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent[0], bagToolFrame(bagtool::subEnded, 0));
    // Byte 2 of a frame is its message type. The end is reported once, so no later frame in this
    // update may be another tool request.
    for (size_t i = 1; i < link.sent.size(); ++i) EXPECT_NE(link.sent[i][2], msg::SellItemRequest);
}

// Without an answer the lock lets go 3000 ms after it was set, whether the sort waits or the server accepted.
TEST_F(BagToolsTest, TheLockExpiresThreeSecondsAfterItWasSetInEitherWaitingState) {
    for (int32_t pending : {1, 2}) {
        SCOPED_TRACE(pending);
        // The first round starts with a real sort press, the second with a bare acceptance, so the
        // lock is set by two different paths.
        if (pending == 1) {
            toolsOn();
            ASSERT_TRUE(clickKind(bagtool::sortButton));
            ASSERT_EQ(g->items.bagToolPending, 1);
        } else {
            event(206, 0);
        }
        ASSERT_TRUE(g->net.link.itemOpLock);
        clock.advanceMs(2000);
        // Acceptance moves state 1 to 2 without restarting the time. The lock set at 0 ms still
        // ends just after 3000 ms, not 3000 ms after the acceptance at 2000.
        if (pending == 1) event(206, 0);  // accepted late: the lock keeps the time it was set
        clock.advanceMs(1000);
        g->update(0.016f);
        EXPECT_TRUE(g->net.link.itemOpLock) << "at 3000 ms";
        // The limit is exclusive: at exactly 3000 ms the lock still holds, and one millisecond
        // more releases it on the next update.
        clock.advanceMs(1);
        g->update(0.016f);
        EXPECT_FALSE(g->net.link.itemOpLock) << "after 3000 ms";
        EXPECT_EQ(g->items.bagToolPending, 0);
        clock.advanceMs(5000);
    }
    // The log lands in the temporary directory because cwd made it the working directory. Both
    // rounds are in state 2 when they expire, so each writes one line.
    const auto log = readLines(work.file("client.log"));
    ASSERT_EQ(log.size(), 2u) << "both expiries found the operation accepted";
    EXPECT_NE(log[0].find("[net] the bag operation's inventory did not come in 3000 ms"), std::string::npos);
}

// Entering the game drops both the lock and the state. If the state stayed at 2, the first
// inventory of the new session would report the end of an operation that belongs to the old one.
TEST_F(BagToolsTest, EnteringTheGameReleasesTheLock) {
    event(206, 0);
    g->net.characters.resize(1);
    g->net.characters[0].name = "하늘";
    g->net.selectedCharacter = 0;
    g->sendEnterGame();
    EXPECT_FALSE(g->net.link.itemOpLock);
    EXPECT_EQ(g->items.bagToolPending, 0);
    link.sent.clear();
    g->endItemOperation();
    EXPECT_TRUE(link.sent.empty()) << "no stale operation ends after the entry";
}

// Two separate things hold the sort button: 2000 ms since the last press, and an operation still
// waiting. The test lifts one at a time to show that each is enough alone.
TEST_F(BagToolsTest, SortPressLocksAndIsGuarded) {
    toolsOn();
    ASSERT_TRUE(clickKind(bagtool::sortButton));
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subSort, 0)});
    EXPECT_EQ(g->items.bagToolPending, 1);
    EXPECT_TRUE(g->net.link.itemOpLock);
    EXPECT_EQ(g->items.bagTools.lastSortTicks, clock.ticks());

    link.sent.clear();
    // The refusal clears the waiting state but not lastSortTicks, so a refused sort cannot be
    // repeated at once.
    event(204, 3);  // refused: no longer pending, the press guard still holds
    clock.advanceMs(1999);
    EXPECT_TRUE(clickKind(bagtool::sortButton));
    EXPECT_TRUE(link.sent.empty());
    clock.advanceMs(1);
    // The 2000 ms have now passed, so the accepted operation is the only thing left that can hold
    // the next press.
    event(206, 0);
    EXPECT_TRUE(clickKind(bagtool::sortButton));
    EXPECT_TRUE(link.sent.empty()) << "an operation waits";
    g->endItemOperation();
    // Ending the operation sent its own frame, which has to go before the next comparison.
    link.sent.clear();
    EXPECT_TRUE(clickKind(bagtool::sortButton));
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subSort, 0)});
}

TEST_F(BagToolsTest, NoSortButtonWithoutItsFeatureAndNoToolsWithoutTheirs) {
    event(200, 1);
    // Whether something else at that spot takes the click is left open. What counts is that no
    // request goes out.
    EXPECT_FALSE(clickKind(bagtool::sortButton) && !link.sent.empty());
    EXPECT_TRUE(link.sent.empty());
    event(200, 0);
    const Rect r = g->bagToolRect(bagtool::cleanUpButton);
    click(r.x + 5, r.y + 5);
    EXPECT_FALSE(g->items.bagTools.sellOpen);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(BagToolsTest, ProtectTogglesTheSelectedEquipmentWithATwoSecondGuard) {
    toolsOn();
    // Cell 26 lies in protect word 1 at bit 2, since 26 - 24 = 2. The event below uses exactly
    // that bit to mark it protected.
    g->items.bag[26] = ItemRecord{70, 1};
    g->items.selectedBagCell = 26;
    g->items.dropArmed = true;
    ASSERT_TRUE(clickKind(bagtool::protectButton));
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subProtect, 26)});
    // Pressing protect also disarms a drop that was waiting for its confirmation.
    EXPECT_FALSE(g->items.dropArmed);
    // The server's word decides the direction of the next press: with the cell marked protected,
    // the button sends subUnprotect instead of subProtect.
    event(205, 1u << 24 | 1u << 2);
    clock.advanceMs(1999);
    clickKind(bagtool::protectButton);
    EXPECT_EQ(link.sent.size(), 1u);
    clock.advanceMs(1);
    clickKind(bagtool::protectButton);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), bagToolFrame(bagtool::subUnprotect, 26));
}

TEST_F(BagToolsTest, APotionHasNoProtectButton) {
    toolsOn();
    ItemInfo potion;
    potion.sid = 60;
    potion.wear = 101;
    potion.hp = 30;
    g->data.items[60] = potion;
    ASSERT_TRUE(g->isUsableItem(60));
    g->items.bag[2] = ItemRecord{60, 5};
    g->items.selectedBagCell = 2;
    clickKind(bagtool::protectButton);
    // Another button may stand in this place for a usable item and send its own request, so only
    // the protect frame is ruled out.
    for (const Packet& p : link.sent) EXPECT_NE(p, bagToolFrame(bagtool::subProtect, 2));
}

TEST_F(BagToolsTest, APointOffTheGridAndButtonsClearsTheSelection) {
    toolsOn();
    g->items.bag[4] = ItemRecord{70, 1};
    g->items.selectedBagCell = 4;
    const Rect P = g->equipPanelRect(1);
    EXPECT_TRUE(click(P.x + 10, P.y + 600));
    EXPECT_EQ(g->items.selectedBagCell, -1);
}

// Follows a sale from opening the panel to the result: choose categories, receive counts, entries
// and total, confirm, then take the sold count and the money.
TEST_F(BagToolsTest, TheSellRunAndItsGuards) {
    toolsOn();
    ASSERT_TRUE(clickKind(bagtool::cleanUpButton));
    BagTools& t = g->items.bagTools;
    ASSERT_TRUE(t.sellOpen);
    EXPECT_EQ(t.categories, 1) << "category 0 is offered";
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subList, 1)});

    // A category not offered takes the click and does nothing; an offered one toggles and asks again.
    link.sent.clear();
    EXPECT_TRUE(clickKind(bagtool::firstCategory + 1));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(clickKind(bagtool::firstCategory + 2));
    // Opening chose category 0, bit 0, and the click adds bit 2, giving 0b101. The whole mask is
    // sent, not just the change.
    EXPECT_EQ(t.categories, 0b101);
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subList, 0b101)});

    // Nothing to sell until the server has counted and priced.
    link.sent.clear();
    EXPECT_TRUE(clickKind(bagtool::sellButton));
    EXPECT_TRUE(link.sent.empty());
    // Category 0's count must come before the entry because it empties the pending list. The total
    // must come last because it moves that list into view; in another order the preview would lose
    // the entry.
    event(201, 0u << 24 | 3);
    event(201, 2u << 24 | 0);
    event(209, 4u << 24 | 70);
    event(202, 900);
    ASSERT_EQ(t.shownList.size(), 1u);
    EXPECT_TRUE(clickKind(bagtool::sellButton));
    EXPECT_EQ(link.sent, std::vector<Packet>{bagToolFrame(bagtool::subSell, 0b101)});

    // A second confirmation waits 4000 ms, a second sale 2000 ms.
    clock.advanceMs(3999);
    clickKind(bagtool::sellButton);
    EXPECT_EQ(link.sent.size(), 1u);
    clock.advanceMs(1);
    clickKind(bagtool::sellButton);
    EXPECT_EQ(link.sent.size(), 2u);
    // The sold count comes first because event 203 closes the panel and builds the notice from
    // both numbers, 3 pieces and 900.
    event(207, 3);
    event(203, 900);
    EXPECT_FALSE(t.sellOpen);
    EXPECT_EQ(g->noticeText, "판매 3개 · +900 DN");
}

TEST_F(BagToolsTest, TheOpenPanelTakesEveryClickAndClosesOutside) {
    toolsOn();
    clickKind(bagtool::cleanUpButton);
    g->items.bag[3] = ItemRecord{70, 1};
    const Rect panel = g->bagToolRect(bagtool::sellPanel);
    const Rect cell = g->bagCellRect(3);
    // Proves that the cell really lies under the panel; otherwise the check on the selection would
    // pass without testing anything.
    ASSERT_TRUE(panel.contains(cell.x + 5, cell.y + 5));
    EXPECT_TRUE(click(cell.x + 5, cell.y + 5));
    EXPECT_EQ(g->items.selectedBagCell, -1) << "the bag cell under the panel sees nothing";
    EXPECT_TRUE(g->items.bagTools.sellOpen);
    EXPECT_TRUE(clickKind(bagtool::cancelButton));
    EXPECT_FALSE(g->items.bagTools.sellOpen);
    clickKind(bagtool::cleanUpButton);
    // A click 20 pixels left of the panel closes it and is still taken, so it does not reach
    // whatever lies there.
    EXPECT_TRUE(click(panel.x - 20, panel.y + 100));
    EXPECT_FALSE(g->items.bagTools.sellOpen);
}

// P is the inventory panel and A, B and C are button places. Kinds 0 and 1 share the row from A to
// B: 1059 - 679 = 380, less a gap of 10, gives 185 each. Previews 100 to 120 form 7 columns and 3
// rows at a step of 52, so cell 120 is at 689 + 6 * 52 = 1001 and 256 + 2 * 52 = 360. Kinds 11 and
// 121 give an empty rectangle.
TEST(BagToolRules, ElementRectanglesFromTheButtonRow) {
    const Rect P{649, 4, 439, 632}, A{679, 508, 120, 52}, B{939, 508, 120, 52}, C{809, 508, 120, 52};
    struct Case {
        int32_t kind;
        Rect r;
    };
    const Case cases[] = {
        {0, {679, 508, 185, 52}},   {1, {874, 508, 185, 52}},   {2, C},
        {3, {665, 74, 407, 492}},   {4, {689, 144, 175, 48}},   {7, {872, 198, 175, 48}},
        {8, {689, 417, 359, 46}},   {9, {689, 484, 172, 58}},   {10, {876, 484, 172, 58}},
        {100, {689, 256, 47, 47}},  {120, {1001, 360, 47, 47}},  {11, {}},
        {121, {}},
    };
    for (const Case& c : cases) {
        const Rect r = bagToolRect(c.kind, P, A, B, C);
        EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}), (std::vector<int32_t>{c.r.x, c.r.y, c.r.w, c.r.h})) << c.kind;
    }
    // Button ids run in three groups: 10 to 12 map to kinds 0 to 2, 20 to 23 to the categories 4
    // to 7, and 30 and 31 to 9 and 10. Ids just outside each group give -1.
    EXPECT_EQ(bagToolKindOfButton(10), 0);
    EXPECT_EQ(bagToolKindOfButton(12), 2);
    EXPECT_EQ(bagToolKindOfButton(20), 4);
    EXPECT_EQ(bagToolKindOfButton(23), 7);
    EXPECT_EQ(bagToolKindOfButton(30), 9);
    EXPECT_EQ(bagToolKindOfButton(31), 10);
    for (int32_t none : {9, 13, 19, 24, 29, 32}) EXPECT_EQ(bagToolKindOfButton(none), -1) << none;
}

// A wide preview entry names a cell in 12 bits; only the bag's 600 cells can match it.
TEST(BagToolRules, APreviewCellOfSixHundredOrMoreMatchesNoBagCell) {
    // Every record, including the one at index 600, has the wanted item and grade with durability
    // 40. A result of 100 therefore proves that the record was not used.
    std::vector<ItemRecord> cells(601, ItemRecord{291, 7, 40, 0, 10});  // one past the bag, to see it is not read
    const ItemRecord inside = previewRecord(cells.data(), SellEntry{599, 291, 10}, 100);
    EXPECT_EQ(inside.durability, 40) << "the bag's own record";
    // The bag holds 7, but a preview shows a single piece, so the count becomes 1.
    EXPECT_EQ(inside.count, 1);
    const ItemRecord outside = previewRecord(cells.data(), SellEntry{600, 291, 10}, 100);
    EXPECT_EQ(outside.durability, 100) << "new, at full durability";
    EXPECT_EQ(outside.itemId, 291);
    EXPECT_EQ(outside.grade, 10);
    EXPECT_EQ(outside.count, 1);
    // The cell's record is used only if the grade matches as well. Otherwise the preview falls
    // back to a new piece at the given durability.
    EXPECT_EQ(previewRecord(cells.data(), SellEntry{599, 291, 9}, 100).durability, 100) << "another grade";
    EXPECT_EQ(previewRecord(cells.data(), SellEntry{-1, 291, 10}, 100).durability, 100);
}

TEST(BagToolRules, PreviewCellsLeaveTheLastForTheRestWhenMoreAreSelected) {
    // The arguments are the entries at hand and the number selected. There are 21 cells: 21
    // selected fill them all, while 22 or more leave the last one for the "+N". With only 5
    // entries at hand, 5 are shown whatever the selection.
    EXPECT_EQ(previewShownCount(30, 25), 20);
    EXPECT_EQ(previewShownCount(30, 22), 20);
    EXPECT_EQ(previewShownCount(30, 21), 21);
    EXPECT_EQ(previewShownCount(5, 25), 5);
}

// The storage windows' sort: bank 1, shared storage 2, legion storage 3.
TEST_F(BagToolsTest, TheStorageSortSendsEachWindowsRequestOnceInThreeSeconds) {
    // A selection and a quantity away from their defaults make it visible that a sent request
    // resets them to -1 and 1.
    g->items.bankSelection = 7;
    g->items.quantity = 5;
    g->sendSortRequest(1);
    EXPECT_TRUE(link.sent.empty()) << "no storage sorts without feature bit 11";
    event(200, 1 << 11);
    g->sendSortRequest(1);
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(msg::BankRequest, {5, 0, 0, 0, 0})});
    EXPECT_EQ(g->items.bankSelection, -1);
    EXPECT_EQ(g->items.quantity, 1);
    EXPECT_TRUE(g->sortPending(1));

    clock.advanceMs(2999);
    g->trade.sharedStorage.selected = 3;
    // Window 2 has sent nothing yet, but window 1's request 2999 ms ago still blocks it: the wait
    // is shared, while sortPending answers for each window separately.
    g->sendSortRequest(2);
    EXPECT_EQ(link.sent.size(), 1u) << "any sort waits 3000 ms after the last";
    EXPECT_TRUE(g->sortPending(1));
    clock.advanceMs(1);
    EXPECT_FALSE(g->sortPending(1));
    g->sendSortRequest(2);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(msg::SharedStorageRequest, {4}));
    EXPECT_EQ(g->trade.sharedStorage.selected, -1);

    event(219, 2u << 24);
    EXPECT_FALSE(g->sortPending(2)) << "the server said it finished";
    clock.advanceMs(3000);
    g->trade.legionStorage.selection = 9;
    g->sendSortRequest(3);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent.back(), frameOf(msg::LegionStorageRequest, {5}));
    EXPECT_EQ(g->trade.legionStorage.selection, -1);

    // The shared wait is over, so silence from windows 0 and 4 can only come from their numbers
    // being refused.
    clock.advanceMs(3000);
    const size_t before = link.sent.size();
    g->sendSortRequest(0);
    g->sendSortRequest(4);
    EXPECT_EQ(link.sent.size(), before) << "window 0 and unknown windows send nothing";
    EXPECT_FALSE(g->sortPending(0));
    EXPECT_FALSE(g->sortPending(4));
}

}  // namespace
}  // namespace kovrane::test
