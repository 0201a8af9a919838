#include "LocalWorldFixture.h"

#include "hud/HudPieceRects.h"

#include "net/Messages.h"
#include "net/Packet.h"
#include "trade/Deal.h"
#include "trade/Mail.h"
#include "trade/MailboxWindow.h"
#include "trade/SharedStorage.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <optional>

// Person-to-person trade, mail and the shared storage end to end against the fake game server: Rowan's trade from
// his request to the exchange of items and DN, the mailbox read, taken from, returned to, cleaned and written from,
// and the shared storage opened, filled, emptied and sorted. Requests are compared byte for byte in the server's log;
// the bag, the purse, the storage and the chat show that the numbers add up on both sides.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct PostWorld : test::LocalWorldFixture {
    std::optional<FakeGameProcess> fake;

    bool settle(const std::function<bool()>& done) { return worldFramesUntil(done, 15000); }
    void enter(const std::vector<std::string>& args = {}) {
        fake.emplace(args);
        ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
        ASSERT_TRUE(settle([&] { return g.entities.count(1001) && g.items.money == 5000 && g.trade.mail.total == 7; }));
    }
    std::vector<std::string> requests(const std::string& opcodeAndStart, size_t count) const {
        return fake->waitFor("request " + opcodeAndStart, count, 10000);
    }
    std::string lastEvent(const std::string& prefix, size_t count = 1) const {
        const std::vector<std::string> lines = fake->waitFor("event " + prefix, count, 10000);
        return lines.size() < count ? std::string() : lines.back();
    }
    bool chatHolds(const std::string& text) const {
        for (const ChatLine& l : g.social.chatLog)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    int32_t bagCount(int32_t itemId) const {
        int32_t n = 0;
        for (const ItemRecord& r : g.items.bag) n += r.itemId == itemId ? r.count : 0;
        return n;
    }
    void sendTrade(std::vector<uint8_t> payload) { g.send(makePacket(msg::TradeRequest, payload)); }
    // The mailbox's places follow the view width of the last frame.
    int32_t viewWidth() const { return ScreenMetrics::width; }
    // A click on the middle of a rect of the view, as the player clicks it.
    void clickOn(Rect r) { clickAt(r.x + r.w / 2, r.y + r.h / 2); }
};

TEST_F(PostWorld, RowansTradeFromHisRequestToTheExchangeOfItemsAndDn) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const DealState& d = g.trade.deal;
    ASSERT_EQ(g.items.bag[2].itemId, 903);
    ASSERT_EQ(g.items.bag[2].count, 15);

    g.sendChatLine("/traderq");
    ASSERT_TRUE(settle([&] { return d.requesterId == 1001; }));
    EXPECT_EQ(d.requesterName, "Rowan");
    // Accepting opens the window empty; Rowan then puts in his sword and 1,500 DN, not yet confirmed.
    g.send(dealRequestPacket(2, 1001));
    EXPECT_EQ(requests("42 ", 1), std::vector<std::string>{"request 42 02e9030000"});
    ASSERT_TRUE(settle([&] { return d.windowOpen && d.partnerOffers.size() == 1; }));
    EXPECT_EQ(d.requesterId, 0);
    EXPECT_EQ(d.partnerName, "Rowan");
    EXPECT_EQ(d.partnerOffers[0].itemId, 922);
    EXPECT_EQ(d.partnerOffers[0].count, 1);
    EXPECT_EQ(d.partnerDn, 1500);
    EXPECT_FALSE(d.partnerConfirmed);
    EXPECT_TRUE(d.myOffers.empty());

    // Five PP potions of bag cell 2: the offer lists them from that cell, the bag keeps them until the end, and
    // Rowan confirms now that something comes his way.
    sendTrade({12, 2, 0, 5, 0});
    EXPECT_EQ(lastEvent("trade put "), "event trade put 2 903 5");
    ASSERT_TRUE(settle([&] { return d.myOffers.size() == 1 && d.partnerConfirmed; }));
    EXPECT_EQ(d.myOffers[0].bagCell, 2);
    EXPECT_EQ(d.myOffers[0].item.itemId, 903);
    EXPECT_EQ(d.myOffers[0].item.count, 5);
    EXPECT_EQ(g.items.bag[2].count, 15);
    // More than the cell still holds is refused and changes nothing.
    sendTrade({12, 2, 0, 11, 0});
    EXPECT_EQ(lastEvent("trade put refused"), "event trade put refused 2 11");
    ASSERT_TRUE(settle([&] { return chatHolds("더 올릴 수 없어요"); }));
    EXPECT_EQ(d.myOffers[0].item.count, 5);

    // 300 DN; more DN than the purse holds is refused.
    sendTrade({13, 0x2c, 0x01, 0, 0});
    ASSERT_TRUE(settle([&] { return d.myDn == 300; }));
    sendTrade({13, 0x89, 0x13, 0, 0});  // 5001
    EXPECT_EQ(lastEvent("trade dn refused"), "event trade dn refused 5001");
    ASSERT_TRUE(settle([&] { return chatHolds("DN이 모자라요"); }));
    EXPECT_EQ(d.myDn, 300);

    // Both confirmed: the potions and 300 DN go to Rowan, his sword and 1,500 DN come in, and the window closes on
    // the server's word.
    sendTrade({11});
    EXPECT_EQ(lastEvent("trade done"), "event trade done gave 1 dn 300 got 1 dn 1500 money 6200");
    ASSERT_TRUE(settle([&] { return !d.windowOpen; }));
    ASSERT_TRUE(settle([&] { return g.items.money == 6200 && bagCount(922) == 1 && g.items.bag[2].count == 10; }));
    EXPECT_TRUE(chatHolds("Rowan님과 거래했어요"));
    EXPECT_TRUE(d.myOffers.empty());
    EXPECT_TRUE(d.partnerOffers.empty());

    // A second trade is cancelled: the server ends it with its word, and nothing moves.
    g.sendChatLine("/traderq");
    ASSERT_TRUE(settle([&] { return d.requesterId == 1001; }));
    g.send(dealRequestPacket(2, 1001));
    ASSERT_TRUE(settle([&] { return d.windowOpen && d.partnerOffers.size() == 1; }));
    sendTrade({12, 0, 0, 3, 0});
    ASSERT_TRUE(settle([&] { return d.myOffers.size() == 1; }));
    // Asking him to trade meanwhile is refused and leaves the trade as it is.
    g.send(dealRequestPacket(1, 1001));
    ASSERT_TRUE(settle([&] { return chatHolds("Rowan님은 지금 거래할 수 없어요"); }));
    EXPECT_TRUE(d.windowOpen);
    sendTrade({10});
    EXPECT_EQ(requests("42 0a", 1), std::vector<std::string>{"request 42 0a"});
    ASSERT_TRUE(settle([&] { return !d.windowOpen; }));
    EXPECT_TRUE(chatHolds("거래를 취소했어요"));
    EXPECT_EQ(g.items.money, 6200);
    EXPECT_EQ(g.items.bag[0].count, 30);
    EXPECT_EQ(bagCount(922), 1);
}

TEST_F(PostWorld, TheMailboxIsReadTakenFromCleanedAndWrittenFrom) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const Mailbox& m = g.trade.mail;
    EXPECT_EQ(m.unread, 4) << "the HUD button's count";

    // The HUD mail button opens the mailbox and asks for the first page: five of seven, the newest first.
    worldFrame();
    Rect button;
    {
        UiScaleScope units;
        button = hud::mailButtonRect();
    }
    const float units = ScreenMetrics::uiScale;
    clickAt(static_cast<int32_t>(static_cast<float>(button.x + button.w / 2) * units),
            static_cast<int32_t>(static_cast<float>(button.y + button.h / 2) * units));
    ASSERT_TRUE(m.open);
    EXPECT_EQ(requests("44 ", 1), std::vector<std::string>{"request 44 0200000000"});
    ASSERT_TRUE(settle([&] { return m.entries.size() == 5; }));
    EXPECT_EQ(m.pageStart, 0);
    EXPECT_EQ(m.total, 7);
    EXPECT_EQ(m.entries[0].id, 7007u);
    EXPECT_EQ(m.entries[0].sender, "하람");
    EXPECT_TRUE(m.entries[0].hasAttachment);
    EXPECT_FALSE(m.entries[0].read);
    EXPECT_EQ(m.entries[1].sender, "Rowan");
    EXPECT_FALSE(m.entries[1].hasAttachment);
    clickOn(mailNextRect());
    ASSERT_TRUE(settle([&] { return m.pageStart == 5 && m.entries.size() == 2; }));
    EXPECT_EQ(m.entries[1].id, 7001u);
    clickOn(mailPrevRect());
    ASSERT_TRUE(settle([&] { return m.pageStart == 0 && m.entries.size() == 5; }));

    // Opening the newest mail marks it read: five potions and 2,000 DN, to take (the one action shown).
    clickOn(mailRowRect(0));
    EXPECT_EQ(requests("44 03", 1), std::vector<std::string>{"request 44 035f1b0000"});
    ASSERT_TRUE(settle([&] { return m.selectedId == 7007 && m.unread == 3; }));
    EXPECT_EQ(m.body, "창고 정리하다 나온 물약이에요. 사냥할 때 써요!");
    EXPECT_TRUE(m.hasAttachment);
    EXPECT_EQ(m.attachment.itemId, 902);
    EXPECT_EQ(m.attachment.count, 5);
    EXPECT_EQ(m.attachedDn, 2000);
    EXPECT_EQ(m.actions, 3);
    EXPECT_FALSE(m.taken);
    EXPECT_TRUE(m.entries[0].read);
    // Its delete button asks nothing while the attachment is there (the first delete below is another mail's).
    clickOn(mailDeleteRect(viewWidth()));
    EXPECT_EQ(m.selectedId, 7007u);

    // Taking it: the potions join the stack in bag cell 1, the DN the purse.
    clickOn(mailActionRect(viewWidth()));
    EXPECT_EQ(lastEvent("mail take "), "event mail take 7007 item 902 5 to 1 dn 2000 money 7000");
    ASSERT_TRUE(settle([&] { return m.taken && g.items.bag[1].count == 15 && g.items.money == 7000; }));
    EXPECT_FALSE(m.entries[0].hasAttachment);
    EXPECT_TRUE(settle([&] { return chatHolds("하람님이 보낸 것을 받았어요"); }));

    // 하람's 1,500 DN can only go back: the action button returns it, the DN goes back to her and never here, and
    // the mail, now without it, is deleted with its button.
    clickOn(mailRowRect(2));
    ASSERT_TRUE(settle([&] { return m.selectedId == 7005 && m.attachedDn == 1500; }));
    EXPECT_EQ(m.actions, 2);
    clickOn(mailActionRect(viewWidth()));
    EXPECT_EQ(requests("44 07", 1), std::vector<std::string>{"request 44 075d1b0000"});
    EXPECT_EQ(lastEvent("mail return"), "event mail return 7005 to 하람 item -1 dn 1500");
    ASSERT_TRUE(settle([&] { return chatHolds("하람님에게 물건을 돌려보냈어요") && !m.hasAttachment; }));
    EXPECT_EQ(g.items.money, 7000);
    clickOn(mailDeleteRect(viewWidth()));
    EXPECT_EQ(requests("44 04", 1), std::vector<std::string>{"request 44 045d1b0000"});
    EXPECT_EQ(lastEvent("mail delete "), "event mail delete 7005");
    ASSERT_TRUE(settle([&] { return m.total == 6 && m.entries.size() == 5; }));
    EXPECT_EQ(m.selectedId, 0u);

    // Mira's mail can only be discarded: two taps on its action button, and the discard takes the mail with it.
    ASSERT_EQ(m.entries[3].id, 7003u);
    clickOn(mailRowRect(3));
    ASSERT_TRUE(settle([&] { return m.selectedId == 7003; }));
    EXPECT_EQ(m.actions, 8);
    clickOn(mailActionRect(viewWidth()));
    EXPECT_TRUE(m.discardConfirm);
    clickOn(mailActionRect(viewWidth()));
    {
        const std::vector<std::string> lines = requests("44 04", 2);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "request 44 045b1b000001");
    }
    ASSERT_TRUE(settle([&] { return m.total == 5; }));
    // The taken mail is deleted with its button.
    clickOn(mailRowRect(0));
    ASSERT_TRUE(settle([&] { return m.selectedId == 7007 && m.taken; }));
    clickOn(mailDeleteRect(viewWidth()));
    ASSERT_TRUE(settle([&] { return m.total == 4 && m.entries.size() == 4; }));
    EXPECT_EQ(m.entries[0].id, 7006u);
    EXPECT_EQ(m.unread, 2);

    // A mail to a character that does not exist is refused: nothing leaves, and the text stays to be sent again.
    Mailbox& box = g.trade.mail;
    box.composing = true;
    box.recipientField.text = "유령";
    box.bodyField.text = "안녕";
    box.attachCell = 0;
    box.attachCount = 3;
    box.composeDn = 500;
    g.sendMail();
    EXPECT_EQ(requests("44 05", 1),
              std::vector<std::string>{"request 44 050600ec9ca0eba0b90600ec9588eb8595000300f4010000"});
    EXPECT_EQ(lastEvent("mail send refused"), "event mail send refused 37 유령");
    ASSERT_TRUE(settle([&] { return chatHolds("유령라는 캐릭터가 없어요"); }));
    EXPECT_EQ(m.bodyField.text, "안녕");
    EXPECT_EQ(g.items.bag[0].count, 30);
    EXPECT_EQ(g.items.money, 7000);

    // To Rowan: three potions and 500 DN leave the character, the server says it went, and Rowan answers.
    box.recipientField.text = "Rowan";
    box.attachCell = 0;
    box.attachCount = 3;
    box.composeDn = 500;
    g.sendMail();
    EXPECT_EQ(lastEvent("mail sent"), "event mail sent Rowan body 6 item 901 3 dn 500 money 6500");
    ASSERT_TRUE(settle([&] { return g.items.bag[0].count == 27 && g.items.money == 6500; }));
    ASSERT_TRUE(settle([&] { return m.bodyField.text.empty(); })) << "code 40 clears the text";
    EXPECT_TRUE(chatHolds("Rowan님에게 우편을 보냈어요"));
    EXPECT_EQ(m.recipientField.text, "Rowan");
    ASSERT_TRUE(settle([&] { return m.total == 5 && m.unread == 3; }));
    EXPECT_TRUE(settle([&] { return chatHolds("Rowan님에게서 우편이 왔어요"); }));
}

TEST_F(PostWorld, TheSharedStorageOpensOnTheWordAndMovesItemsAndDn) {
    ASSERT_NO_FATAL_FAILURE(enter());
    const SharedStorage& s = g.trade.sharedStorage;
    g.sendChatLine("/shared");
    ASSERT_TRUE(settle([&] { return s.open; }));
    EXPECT_EQ(s.dn, 12000);
    EXPECT_EQ(s.takeFee, 150);
    EXPECT_EQ(s.cells[0].itemId, 911);
    EXPECT_EQ(s.cells[0].count, 40);
    EXPECT_EQ(s.cells[1].itemId, 901);
    EXPECT_EQ(s.size.openCells, 150) << "the narrow protocol's storage";

    // Four of the ten dried meats: they land in the first free cell and leave the bag.
    g.pickSharedBagCell(3, false);
    g.items.quantity = 4;
    g.sharedStorageMovePicked();
    EXPECT_EQ(requests("43 ", 1), std::vector<std::string>{"request 43 01030400"});
    ASSERT_TRUE(settle([&] { return s.cells[2].itemId == 904 && s.cells[2].count == 4; }));
    ASSERT_TRUE(settle([&] { return g.items.bag[3].count == 6; }));

    // The 20 small potions out for the fee of 150 DN: they join the bag's stack of 30.
    g.pickSharedStorageCell(1);
    EXPECT_EQ(g.items.quantity, 20);
    g.sharedStorageMovePicked();
    EXPECT_EQ(requests("43 02", 1), std::vector<std::string>{"request 43 020101140000000000"});
    ASSERT_TRUE(settle([&] { return g.items.bag[0].count == 50 && g.items.money == 4850; }));
    EXPECT_TRUE(s.cells[1].isEmpty());

    // All the money in, then all out.
    g.sharedStorageDepositAll();
    ASSERT_TRUE(settle([&] { return g.items.money == 0 && s.dn == 16850; }));
    // With an empty purse the fee cannot be paid, and nothing moves.
    g.pickSharedStorageCell(0);
    g.sharedStorageMovePicked();
    EXPECT_EQ(lastEvent("shared take refused"), "event shared take refused 35 150");
    ASSERT_TRUE(settle([&] { return chatHolds("꺼내는 값 150 DN이 모자라요"); }));
    EXPECT_EQ(s.cells[0].count, 40);
    g.sharedStorageTakeAllMoney();
    {
        const std::vector<std::string> lines = requests("43 02", 3);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.back(), "request 43 0200d2410000");
    }
    ASSERT_TRUE(settle([&] { return g.items.money == 16850 && s.dn == 0; }));

    // Sorted by item: the stacks packed from cell 0.
    g.send(makePacket(msg::SharedStorageRequest, std::vector<uint8_t>{4}));
    ASSERT_TRUE(settle([&] { return s.cells[0].itemId == 845 && s.cells[1].itemId == 904; }));
    EXPECT_EQ(s.cells[2].itemId, 911);
    EXPECT_EQ(s.cells[3].itemId, 926);
    EXPECT_TRUE(s.cells[4].isEmpty());

    g.closeSharedStorage();
    EXPECT_EQ(lastEvent("shared close"), "event shared close");
    EXPECT_FALSE(s.open);
}

// With the wide protocol the storage tells its size and sells six more cells from the purse.
TEST_F(PostWorld, TheWideSharedStorageIsExpandedForItsPrice) {
    fake.emplace(std::vector<std::string>{"--inventory", "wide"});
    ASSERT_NO_FATAL_FAILURE(enterWorld(*fake));
    ASSERT_TRUE(settle([&] { return g.net.link.wideProtocol && g.items.money == 5000; }));
    const SharedStorage& s = g.trade.sharedStorage;
    g.sendChatLine("/shared");
    ASSERT_TRUE(settle([&] { return s.open; }));
    EXPECT_EQ(s.size.openCells, 150);
    EXPECT_EQ(s.size.cellLimit, 300);
    EXPECT_EQ(s.size.expandPrice, 3000);
    EXPECT_TRUE(s.size.expandable);
    g.send(makePacket(msg::BagExpandRequest, std::vector<uint8_t>{2}));
    ASSERT_TRUE(settle([&] { return s.size.openCells == 156 && g.items.money == 2000; }));
    EXPECT_EQ(s.size.expandPrice, 4000);
    // The next one costs more than the purse holds.
    g.send(makePacket(msg::BagExpandRequest, std::vector<uint8_t>{2}));
    EXPECT_EQ(lastEvent("shared expand refused"), "event shared expand refused 13 0");
    EXPECT_EQ(s.size.openCells, 156);
}

}  // namespace
}  // namespace kovrane
