// Taps on the gacha reveal: landed cards turn, open all, the single show's skip and end, confirm and draw again.

#include "net/Messages.h"
#include "tests/sound/HeardSounds.h"
#include "tests/ui/window_support.h"

namespace kovrane::test {
namespace {

// cx = 568 on the fixture's 1136-wide view with 48-unit insets; default timings.
struct RevealClickTest : WindowFixture {
    test::RecordingMixer mixer;
    GachaState& gacha() { return g->improve.gacha; }
    void SetUp() override {
        WindowFixture::SetUp();
        ScreenMetrics::safeLeft = 48;
        g->improve.revealTuningRead = true;  // the built-in tuning, whatever content a test left
        // The times in these tests are on this clock: a reveal started at 100 has just begun.
        g->now = 100;
        test::hearSounds(mixer, {"SelectCharChange"});
    }
    // A new RevealCard is face down, with a negative revealedAt, so dealing again also undoes the
    // turns of the case before.
    void deal(int32_t n, float startedAt) {
        gacha().revealCards.assign(static_cast<size_t>(n), RevealCard{});
        gacha().revealStartedAt = startedAt;
    }
    // Sets the turn time directly, without taps or sounds, to reach the state after the cards are
    // open.
    void turnAll(float at) {
        for (RevealCard& card : gacha().revealCards) card.revealedAt = at;
    }
    bool tap(int32_t x, int32_t y) { return g->onRevealClick(x, y); }
};

TEST_F(RevealClickTest, OnlyALandedFaceDownCardTurns) {
    deal(10, 100);
    g->now = 100.66f;  // card 0 landed at 0.63 s, card 1 lands at 0.70 s
    EXPECT_TRUE(tap(400, 150)) << "card 1, still flying: the tap is taken all the same";
    EXPECT_LT(gacha().revealCards[1].revealedAt, 0);
    EXPECT_TRUE(test::soundsHeard().empty());
    EXPECT_TRUE(tap(350, 150)) << "between cards 0 and 1";
    EXPECT_LT(gacha().revealCards[0].revealedAt, 0);
    tap(230, 150);
    EXPECT_FLOAT_EQ(gacha().revealCards[0].revealedAt, 100.66f);
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"selectcharchange"}));
    g->now = 100.71f;
    tap(230, 150);
    EXPECT_FLOAT_EQ(gacha().revealCards[0].revealedAt, 100.66f) << "a turned card stays";
    tap(400, 150);
    EXPECT_FLOAT_EQ(gacha().revealCards[1].revealedAt, 100.71f) << "landed now";
    // Two turned cards, two sounds: the second tap on card 0 restarted neither its flip nor its
    // sound.
    EXPECT_EQ(test::soundsHeard().size(), 2u);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(RevealClickTest, TheTenthCardLandsAt1Point26Seconds) {
    deal(10, 100);
    // Landings are 0.07 s apart from 0.63 s on: 0.63 + 9 x 0.07 = 1.26, so the tries at 1.25 and
    // 1.27 lie on either side.
    g->now = 101.25f;
    tap(800, 300);  // card 9: (788, 276)
    EXPECT_LT(gacha().revealCards[9].revealedAt, 0);
    g->now = 101.27f;
    tap(800, 300);
    EXPECT_FLOAT_EQ(gacha().revealCards[9].revealedAt, 101.27f);
}

TEST_F(RevealClickTest, TheOpenAllButtonStartsThePacing) {
    struct Case {
        int32_t x, y;
        bool opens;
    };
    // The button covers x 458..677 and y 554..613, ends included, which is 220 x 60 around x 568.
    // Each case sits on an edge or one step past it.
    const Case cases[] = {{458, 554, true},  {677, 613, true},  {457, 580, false},
                          {678, 580, false}, {560, 553, false}, {560, 614, false}};
    for (const Case& c : cases) {
        deal(10, 100);
        gacha().openAll = false;
        gacha().nextOpenAt = 0;
        // At 0.3 s not even card 0 has landed, yet the button already answers, and the pacing
        // starts from the time of the tap.
        g->now = 100.3f;
        tap(c.x, c.y);
        EXPECT_EQ(gacha().openAll, c.opens) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(gacha().nextOpenAt, c.opens ? 100.3f : 0.0f);
    }
    deal(2, 100);
    g->now = 101;
    gacha().revealCards[0].revealedAt = 100.8f;  // turned 0.2 s ago: its flip is not over
    gacha().revealCards[1].revealedAt = 100;
    tap(560, 580);
    EXPECT_TRUE(gacha().openAll) << "until every flip has ended the open-all button answers";
}

TEST_F(RevealClickTest, DrawAgainNeedsTicketsForTheSameCount) {
    struct Case {
        int32_t n, tickets, synthesis, x;
        bool sends, closes;
    };
    // When the tickets cover the count there are two buttons, confirm on x 336..555 and draw again
    // on 580..799, with a dead gap of 24 between. With too few tickets, or after a synthesis, a
    // single confirm stands on 458..677, so x 700 does nothing with 9 tickets for 10 cards.
    const Case cases[] = {
        {10, 10, 0, 580, true, true},   {10, 10, 0, 799, true, true},   {10, 10, 0, 800, false, false},
        {10, 10, 0, 579, false, false}, {10, 10, 0, 336, false, true},  {10, 10, 0, 555, false, true},
        {10, 10, 0, 556, false, false}, {10, 10, 0, 335, false, false}, {3, 3, 0, 600, true, true},
        {10, 9, 0, 700, false, false},  {10, 9, 0, 458, false, true},   {10, 9, 0, 457, false, false},
        {1, 50, 1, 700, false, false},  {1, 50, 1, 336, false, false},  {1, 50, 1, 560, false, true},
    };
    for (const Case& c : cases) {
        deal(c.n, 90);
        // Turned at 95 with the clock at 100, the flips are over, and this row takes the place of
        // the open-all button.
        turnAll(95);
        gacha().tickets = c.tickets;
        gacha().revealIsSynthesis = c.synthesis;
        const size_t before = link.sent.size();
        tap(c.x, 580);
        const std::vector<Packet> sent = sentSince(before);
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u) << c.n << " x " << c.x;
            // The request repeats the count on show: the case with 3 cards sends 2, 3.
            EXPECT_EQ(sent[0], frameOf(msg::GachaRequest, {2, static_cast<uint8_t>(c.n)}));
        } else {
            EXPECT_TRUE(sent.empty()) << c.n << " x " << c.x;
        }
        EXPECT_EQ(gacha().revealCards.empty(), c.closes) << c.n << " tickets " << c.tickets << " x " << c.x;
    }
}

TEST_F(RevealClickTest, OffTheButtonRowNothingHappensOnceAllAreTurned) {
    deal(10, 90);
    turnAll(95);
    gacha().tickets = 20;
    // x 600 lies on draw again and 20 tickets would pay for it, so the height alone keeps these
    // taps off; 553 and 614 are one step outside the row.
    for (int32_t y : {553, 614, 100}) tap(600, y);
    EXPECT_EQ(gacha().revealCards.size(), 10u);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_FALSE(gacha().openAll);
}

TEST_F(RevealClickTest, ASingleShowSkipsEarlyEndsLateAndIgnoresTapsBetween) {
    // A myth: charge 1.9 s + drop 0.45 s = 2.35 s to the impact; a legend: 1.3 + 0.45 = 1.75 s.
    struct Case {
        int32_t grade;
        float elapsed;
        float wantElapsed;  // after the tap; -1: the show ended
        int32_t wantStages;
    };
    // An early tap jumps to 0.12 s before the impact: 2.35 - 0.12 = 2.23 for a myth, 1.75 - 0.12 =
    // 1.63 for a legend. From there until about 1.25 s after the impact, near 3.60 and 3.00, taps
    // change nothing; later ones end the show.
    const Case cases[] = {
        {6, 0.5f, 2.23f, 3}, {6, 2.2f, 2.23f, 3},  {6, 2.25f, 2.25f, 0}, {6, 3.59f, 3.59f, 0}, {6, 3.61f, -1, 0},
        {5, 1.0f, 1.63f, 3}, {5, 1.66f, 1.66f, 0}, {5, 2.99f, 2.99f, 0}, {5, 3.01f, -1, 0},
    };
    for (const Case& c : cases) {
        g->improve.gacha.gradeCount = 6;
        deal(2, 50);
        gacha().revealCards[1].grade = c.grade;
        gacha().showIndex = 1;
        // The start is set back and the clock stays put, so a skip shows as a moved start time.
        gacha().showStartedAt = g->now - c.elapsed;
        gacha().showStages = 0;
        EXPECT_TRUE(tap(568, 580));
        if (c.wantElapsed < 0) {
            EXPECT_EQ(gacha().showIndex, -1) << c.grade << " at " << c.elapsed;
        } else {
            EXPECT_EQ(gacha().showIndex, 1) << c.grade << " at " << c.elapsed;
            // Both times are floats near 100, so their difference carries some rounding.
            EXPECT_NEAR(g->now - gacha().showStartedAt, c.wantElapsed, 1e-4) << c.grade << " at " << c.elapsed;
        }
        // A skip sets the stages to 3; the other taps leave the 0 given above.
        EXPECT_EQ(gacha().showStages, c.wantStages) << c.grade << " at " << c.elapsed;
        EXPECT_FALSE(gacha().openAll) << "the show takes the tap before the buttons";
    }
}

}  // namespace
}  // namespace kovrane::test
