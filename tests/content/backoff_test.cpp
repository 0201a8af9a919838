// The wait before a failed download is asked for again: doubling from 5 s to a cap of 5 minutes, less a
// drawn part of at most a quarter; another copy asks at once; the failure is named once per run.
#include "content/Backoff.h"
#include "content/Listing.h"
#include "core/Clock.h"

#include <gtest/gtest.h>

namespace kovrane::phone {
namespace {

TEST(AskAgainDelay, DoublesFromFiveSecondsToTheCapLessTheDraw) {
    // The wait is 5000 ms doubled for each failure after the first, held to 300000, less a quarter
    // of itself times the draw. Three failures with draw 1 give 20000 - 5000 = 15000. Seven would
    // give 320000 and are capped first, so draw 1 leaves 225000. The very large counts make sure
    // that the doubling cannot overflow into a short wait.
    const struct {
        uint32_t failures;
        double draw;
        uint32_t ms;
    } cases[] = {
        {1, 0.0, 5000},       {2, 0.0, 10000},   {3, 0.0, 20000},   {4, 0.0, 40000},
        {6, 0.0, 160000},     {7, 0.0, 300000},  {8, 0.0, 300000},  {1000, 0.0, 300000},
        {0, 0.0, 5000},       // no failure yet counts as the first
        {1, 0.5, 4375},       {3, 1.0, 15000},   {7, 1.0, 225000},  {4294967295u, 0.5, 262500},
        {2, -3.0, 10000},     {2, 7.0, 7500},    // a draw outside [0, 1] is held to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.failures << " failures, draw " << c.draw);
        EXPECT_EQ(askAgainDelayMs(c.failures, c.draw), c.ms);
    }
}

TEST(AskAgainDelay, EveryDrawStaysWithinThreeQuartersAndTheWholeWait) {
    // Twelve failures reach well past the cap, which begins at the seventh.
    for (uint32_t failures = 1; failures <= 12; ++failures) {
        // A draw of 0 takes nothing off, so this is the full wait the others are measured against.
        const uint32_t whole = askAgainDelayMs(failures, 0.0);
        EXPECT_LE(whole, retryCapMs);
        for (double draw : {0.1, 0.37, 0.5, 0.93, 0.999}) {
            const uint32_t ms = askAgainDelayMs(failures, draw);
            EXPECT_LT(ms, whole);
            // Even 0.999 stays above the floor: 5000 less 24.975 percent is about 3751, against
            // 3750.
            EXPECT_GE(ms, whole * 3 / 4);
        }
    }
}

TEST(FailRunRule, WaitsAfterAFailureAndAsksAtOnceForAnotherCopy) {
    // A copy is known by its size and time together, so a change in either one makes it another
    // copy.
    const ListingEntry copy{1200, 1700000000}, newer{1300, 1700000100}, sameSizeNewer{1200, 1700000100};
    FailRun run;
    EXPECT_TRUE(askDue(run, copy, 0)) << "nothing failed yet";

    // The failure at 1000 sets a wait of 5000, which ends exactly at 6000: 5999 is too early and
    // 6000 is due.
    run = afterFailure(run, copy, 1000, 0.0);
    EXPECT_EQ(run.failures, 1u);
    EXPECT_FALSE(askDue(run, copy, 1000)) << "just failed";
    EXPECT_FALSE(askDue(run, copy, 5999));
    EXPECT_TRUE(askDue(run, copy, 6000));
    EXPECT_TRUE(askDue(run, newer, 1001)) << "the listing names another copy";
    EXPECT_TRUE(askDue(run, sameSizeNewer, 1001)) << "another time is another copy";

    // The second failure in a row doubles the wait to 10000, counted from this failure at 6000 and
    // not from the first.
    run = afterFailure(run, copy, 6000, 0.0);
    EXPECT_EQ(run.failures, 2u);
    EXPECT_FALSE(askDue(run, copy, 15999));
    EXPECT_TRUE(askDue(run, copy, 16000));

    run = afterFailure(run, newer, 16000, 0.0);
    EXPECT_EQ(run.failures, 1u) << "a failure of another copy begins a new run";
    EXPECT_TRUE(askDue(run, newer, 21000));

    // The ticks wrap after 49 days: the wait still ends 5 s on.
    run = afterFailure(FailRun{}, copy, 0xFFFFF000u, 0.0);
    // 0xFFFFF000 is 4096 ticks before the wrap, so a wait of 5000 ends at 904 on the new round.
    // The time passed must be taken as an unsigned difference: comparing the ticks themselves
    // would go wrong on one side of the wrap.
    EXPECT_FALSE(askDue(run, copy, 0xFFFFFFFFu));
    EXPECT_FALSE(askDue(run, copy, 900));
    EXPECT_TRUE(askDue(run, copy, 5000 - 0x1000));
}

TEST(FailedAsks, NamesAFailureOncePerRunAndWaitsOnTheClock) {
    clock::Driven now;
    now.advanceMs(50000);
    // The clock now reads from a local variable, so it has to be handed back at the end of the
    // test, before that variable is gone.
    clock::drive(&now);
    FailedAsks asks;
    // A fixed draw of 0 keeps the waits at exactly 5000 and 10000 ms, which the steps below rely
    // on.
    asks.setDraw([] { return 0.0; });
    const ListingEntry copy{10, 20}, newer{10, 21};
    const std::string key = fileKey("ui/cursor/pic1.png");

    // The result of failed() says whether this failure should be named; the call also starts the
    // wait that due() reads.
    EXPECT_TRUE(asks.failed(key, copy)) << "the first failure is named";
    EXPECT_FALSE(asks.due(key, copy));
    now.advanceMs(5000);
    EXPECT_TRUE(asks.due(key, copy));
    EXPECT_FALSE(asks.failed(key, copy)) << "the second is not";
    now.advanceMs(9999);
    EXPECT_FALSE(asks.due(key, copy)) << "the wait doubled";
    now.advanceMs(1);
    EXPECT_TRUE(asks.due(key, copy));
    EXPECT_TRUE(asks.due(packKey("ui/cursor"), ListingEntry{})) << "keys apart";

    // This third failure starts a wait of 20000 for the old copy, and the clock does not move
    // before the newer one is found due.
    EXPECT_FALSE(asks.failed(key, copy));
    EXPECT_TRUE(asks.due(key, newer)) << "a newer copy is asked for at once";
    EXPECT_TRUE(asks.failed(key, newer)) << "and its failure named";

    asks.succeeded(key);
    EXPECT_TRUE(asks.due(key, newer));
    // The same copy was named just before, so only the success in between can make it named again.
    EXPECT_TRUE(asks.failed(key, newer)) << "a success ends the run";
    clock::drive(nullptr);
}

TEST(FailedAsks, APackIsAnotherCopyWhenAnyFileOfItsListingChanges) {
    std::shared_ptr<Listing> a = parseListing("ui", "a.png\t10\t100\nb.png\t20\t200\n");
    std::shared_ptr<Listing> newerB = parseListing("ui", "a.png\t10\t100\nb.png\t20\t201\n");
    // The sizes change places while their sum stays 30 and the times stay the same, so a summary
    // made of totals alone would miss it.
    std::shared_ptr<Listing> swapped = parseListing("ui", "a.png\t20\t100\nb.png\t10\t200\n");
    ASSERT_TRUE(a && newerB && swapped);
    const ListingEntry pack = packCopy(*a);
    EXPECT_EQ(pack.size, 30);
    // The wait runs to tick 5000, so at tick 10 only a different copy can be due.
    FailRun run = afterFailure(FailRun{}, pack, 0, 0.0);
    EXPECT_FALSE(askDue(run, packCopy(*a), 10));
    EXPECT_TRUE(askDue(run, packCopy(*newerB), 10));
    EXPECT_TRUE(askDue(run, packCopy(*swapped), 10));
}

}  // namespace
}  // namespace kovrane::phone
