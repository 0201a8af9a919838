/*
 * Checks which trade-family window gets a tap and which one the back key acts on, given the set of
 * open ones. Both answers come from plain functions over a TradeFamilyOpen value, so no Game is
 * needed. The two differ only when a request is waiting: the back key then goes to the request,
 * even over the trade window, while taps stay with the open window.
 */
#include "trade/TradeFamily.h"

#include <gtest/gtest.h>

// One owner among the trade-family windows for taps and for the back key.
namespace kovrane::test {
namespace {

using FamilyPart = TradeFamilyPart;

// The open flags are filled by position in the table below, so reordering the bools of
// TradeFamilyOpen would still compile and quietly change the cases.
struct FamilyCase {
    const char* what;
    TradeFamilyOpen open;
    FamilyPart tap, back;
};

TEST(TradeFamilyRouting, TheTradeWindowFirstThenGuildHouseBoardMailboxStorage) {
    // Fields: trade, shared storage, mailbox, board, guild house, request waiting.
    const FamilyCase cases[] = {
        {"none open", {}, FamilyPart::none, FamilyPart::none},
        {"storage alone", {false, true, false, false, false, false}, FamilyPart::sharedStorage, FamilyPart::sharedStorage},
        {"mailbox over storage", {false, true, true, false, false, false}, FamilyPart::mailbox, FamilyPart::mailbox},
        {"board over mailbox", {false, true, true, true, false, false}, FamilyPart::board, FamilyPart::board},
        {"guild house over all", {false, true, true, true, true, false}, FamilyPart::guildHouse, FamilyPart::guildHouse},
        {"trade over mailbox", {true, false, true, false, false, false}, FamilyPart::trade, FamilyPart::trade},
        {"trade over all", {true, true, true, true, true, false}, FamilyPart::trade, FamilyPart::trade},
        {"request, none open", {false, false, false, false, false, true}, FamilyPart::none, FamilyPart::request},
        {"request over mailbox", {false, false, true, false, false, true}, FamilyPart::mailbox, FamilyPart::request},
        {"request over trade", {true, false, false, false, false, true}, FamilyPart::trade, FamilyPart::request},
    };
    for (const FamilyCase& c : cases) {
        EXPECT_EQ(tradeFamilyTapOwner(c.open), c.tap) << c.what;
        EXPECT_EQ(tradeFamilyBackStep(c.open), c.back) << c.what;
    }
}

TEST(TradeFamilyRouting, ClosingTheMailboxHandsTapsToTheStorage) {
    TradeFamilyOpen o;
    o.mailbox = o.sharedStorage = true;
    EXPECT_EQ(tradeFamilyTapOwner(o), FamilyPart::mailbox);
    // Ownership is worked out afresh from the flags, so clearing one flag is enough to pass taps
    // on.
    o.mailbox = false;
    EXPECT_EQ(tradeFamilyTapOwner(o), FamilyPart::sharedStorage);
}

}  // namespace
}  // namespace kovrane::test
