// The gacha reveal drawn on the software renderer on a stepped clock: the dim, the fly-in and flip rects, the
// glows and frames with their fallbacks, the myth crack's tint, the impact flash, the timed events and their
// sounds, and the buttons' tap boxes. Also its two drawing primitives.

#include "improve/RevealDraw.h"
#include "support/GeneratedWorld.h"
#include "tests/sound/HeardSounds.h"
#include "tests/ui/kit_fixture.h"
#include "ui/TapBox.h"

#include <cstdlib>

namespace kovrane::test {
namespace {

// Sets the reveal's state and clock by hand, draws one frame on a headless renderer and reads back
// pixels, tap boxes and requested sounds. The main fixture fixes the screen size and grade count,
// deal() lays out cards, and a test then writes turn times, show times or tuning before it calls
// frame(). Drawing also moves the reveal on, since settling, shows and sounds are triggered inside
// drawReveal, so the order of frames and clock changes matters. Pieces are added before loadKit
// and later erased from the kit to reach the fallbacks. The last fixture tests the two drawing
// primitives without a reveal.
bool revealNear(uint32_t argbPixel, int r, int g, int b, int tolerance = 2) {
    // The alpha byte is left out of the comparison. The tolerance of 2 absorbs rounding in the
    // blends.
    const int pr = static_cast<int>(argbPixel >> 16 & 255), pg = static_cast<int>(argbPixel >> 8 & 255),
              pb = static_cast<int>(argbPixel & 255);
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}

// A 1136 x 640 view with 48-unit insets: cx = 568. Default timings unless a test changes the tuning.
struct RevealDrawTest : KitFixture {
    // Kept as a member so that it lasts as long as the test whose sounds go through it.
    test::RecordingMixer mixer;
    RevealDrawTest() : KitFixture(1136, 640) {}
    void SetUp() override {
        KitFixture::SetUp();
        ScreenMetrics::width = 1136;
        ScreenMetrics::height = 640;
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        ScreenMetrics::uiScale = 1;
        game->uiScale = 1;
        // Marks the tuning as already read, so no file is looked for and changes made through
        // tuning() stay in force.
        game->improve.revealTuningRead = true;
        // With six grades a card's grade is used as it stands. With three, grades 1, 2 and 3 stand
        // for 1, 4 and 6.
        game->improve.gacha.gradeCount = 6;
        // The names are registered in mixed case but come back from soundsHeard in lower case,
        // which is how the tests list them.
        test::hearSounds(mixer, {"SelectCharChange", "EFFTRANS00000", "EFFTRANS00002", "EFFTRANS00003", "ButtonSound"});
    }
    GachaState& gacha() { return game->improve.gacha; }
    RevealConfig& tuning() { return game->improve.revealTuning; }
    // Replaces the cards and the start time and nothing else. A show, a burst or a ticket count
    // set earlier in the test carries over into the new deal.
    void deal(std::initializer_list<int32_t> grades, float startedAt) {
        gacha().revealCards.clear();
        for (int32_t grade : grades) {
            RevealCard card;
            card.grade = grade;
            // Ids run from 100 in deal order, so a catalogue entry with id 100 describes the first
            // card.
            card.id = 100 + static_cast<int32_t>(gacha().revealCards.size());
            gacha().revealCards.push_back(card);
        }
        // The dim and the flights are timed from here. Most tests deal at 0 and put the clock at
        // several seconds, when every card has landed.
        gacha().revealStartedAt = startedAt;
    }
    void frame() {
        clear();
        // Without this, boxes from an earlier frame would still be found by hasBox.
        game->ui.tapBoxes.clear();
        game->drawReveal();
    }
    // A black veil can't be measured on the black that frame() clears to, so tests of the dim draw
    // over white.
    void whiteScreen() {
        SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // Blockers are passed over, because they swallow taps and are not buttons. The rect must match
    // exactly.
    bool hasBox(Rect r) const {
        for (const TapBox& b : game->ui.tapBoxes)
            if (b.rect == r && !b.blocker) return true;
        return false;
    }
};

TEST_F(RevealDrawTest, TheDimFadesInOverItsTime) {
    deal({1, 1}, 0);
    game->now = 0.125f;  // half of 0.25 s: alpha 100
    whiteScreen();
    game->drawReveal();
    // Alpha 100 of black leaves 255 - 100 = 155 of the white.
    EXPECT_TRUE(revealNear(px(5, 5), 155, 155, 155)) << std::hex << px(5, 5);
    EXPECT_TRUE(revealNear(px(1130, 630), 155, 155, 155));
    game->now = 1;
    whiteScreen();
    game->drawReveal();
    EXPECT_TRUE(revealNear(px(5, 5), 55, 55, 55)) << "alpha 200 once faded in: " << std::hex << px(5, 5);
    // With the dim's alpha at 0 the white must come through unchanged.
    tuning().dimAlpha = 0;
    whiteScreen();
    game->drawReveal();
    EXPECT_EQ(px(5, 5), kWhite);
    ASSERT_FALSE(game->ui.tapBoxes.empty());
    EXPECT_EQ(game->ui.tapBoxes.front().rect, (Rect{0, 0, 1136, 640})) << "the whole view is blocked first";
    EXPECT_TRUE(game->ui.tapBoxes.front().blocker);
}

TEST_F(RevealDrawTest, CardsRiseFromBelowTheCentreIntoTheirSlots) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_card_back", kRed));
    loadKit();
    deal({1, 1}, 0);
    // The dim takes 0.25 s and the flight 0.38 s, so half way is 0.25 + 0.19 = 0.44. The ease is 1
    // - 0.5 cubed = 0.875.
    game->now = 0.44f;  // card 0 half way: ease 0.875, scale 0.93125
    frame();
    // At scale 0.93125 the 128 x 178 card is about 119 x 165, which gives columns 508 to 626. An
    // eighth of the rise is still to go, so the card sits about 70 units below its slot, whose top
    // is at 74.
    EXPECT_EQ(px(508, 150), kRed);
    EXPECT_EQ(px(626, 314), kRed);
    EXPECT_NE(px(507, 200), kRed);
    EXPECT_NE(px(627, 200), kRed);
    EXPECT_NE(px(560, 149), kRed);
    EXPECT_NE(px(560, 316), kRed);
    game->now = 0.2f;
    frame();
    EXPECT_NE(px(560, 200), kRed) << "before the dim is done no card is drawn";
    EXPECT_NE(px(560, 639), kRed);
    // The second card leaves 0.07 s after the first and lands at 0.70 s, so both are at rest here.
    game->now = 2;
    frame();
    // Two cards form one column centred on x 568, with a gap of 24 between 252 and 276. The corner
    // pixels and their outer neighbours pin the edges to the pixel.
    for (const Rect& r : {Rect{504, 74, 128, 178}, Rect{504, 276, 128, 178}}) {
        EXPECT_EQ(px(r.x, r.y), kRed);
        EXPECT_EQ(px(r.x + r.w - 1, r.y + r.h - 1), kRed);
        EXPECT_NE(px(r.x - 1, r.y + 5), kRed);
        EXPECT_NE(px(r.x + r.w, r.y + 5), kRed);
    }
    EXPECT_TRUE(hasBox(Rect{504, 74, 128, 178})) << "a landed face-down card takes taps";
}

TEST_F(RevealDrawTest, AFlipNarrowsTheCardAndShowsItsFrameFromHalfWay) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_card_back", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_frame_1", kGreen));
    loadKit();
    deal({1, 1}, 0);
    game->now = 5;
    // shown is what the settling at half flip sets. Setting it by hand keeps the settling's sounds
    // and shows out of the picture.
    gacha().revealCards[0].shown = true;
    // The flip lasts 0.36 s and the width follows the cosine of the half turn: 128 x 0.707 is
    // about 90, columns 523 to 612.
    gacha().revealCards[0].revealedAt = 5 - 0.09f;  // a quarter of the flip: width x 0.707
    frame();
    EXPECT_EQ(px(523, 100), kRed);
    EXPECT_EQ(px(612, 100), kRed);
    EXPECT_NE(px(522, 100), kRed);
    EXPECT_NE(px(613, 100), kRed);
    // At three quarters the cosine has the same size with the other sign, so the same columns are
    // covered, now by the face.
    gacha().revealCards[0].revealedAt = 5 - 0.27f;  // three quarters: the face
    frame();
    EXPECT_EQ(px(523, 100), kGreen);
    EXPECT_EQ(px(612, 100), kGreen);
    EXPECT_NE(px(522, 100), kGreen);
    EXPECT_NE(px(613, 100), kGreen);
    EXPECT_EQ(px(504, 300), kRed) << "the other card is still face down";
}

TEST_F(RevealDrawTest, TheGradeFrameFallsBackToGradeOneThenTheStandInFrame) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_frame_2", kBlue));  // effective grade 4's frame, fit 1.067
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_frame_1", kWhite));
    ASSERT_NO_FATAL_FAILURE(kitPiece("hud_more_panel", kWhite));
    loadKit();
    deal({4, 1}, 0);
    game->now = 5;
    gacha().revealCards[0].shown = true;
    // One second after the turn the flip is over and the card has its full width.
    gacha().revealCards[0].revealedAt = 4;
    frame();
    // 128 x 1.067 and 178 x 1.067 round to 137 and 190, so the frame reaches past the card on
    // every side while staying centred on it.
    EXPECT_EQ(px(500, 68), kBlue) << "137 x 190 about the 128 x 178 card";
    EXPECT_EQ(px(636, 257), kBlue);
    EXPECT_NE(px(499, 100), kBlue);
    EXPECT_NE(px(637, 100), kBlue);
    EXPECT_NE(px(560, 67), kBlue);

    // Erasing the entry makes the kit behave as if the piece had never been supplied. The
    // replacement frames are white, so the pixel read back is the tint itself, and they keep to
    // the card's own 128 x 178.
    game->ui.kit.pieces.erase("gacha_frame_2");
    frame();
    EXPECT_TRUE(revealNear(px(504, 74), 255, 96, 84))
        << "grade 1's frame in the window colour: " << std::hex << px(504, 74);
    EXPECT_TRUE(revealNear(px(631, 251), 255, 96, 84));
    EXPECT_FALSE(revealNear(px(503, 100), 255, 96, 84));

    game->ui.kit.pieces.erase("gacha_frame_1");
    frame();
    EXPECT_TRUE(revealNear(px(504, 74), 255, 170, 160))
        << "the stand-in frame in the fallback tint: " << std::hex << px(504, 74);
}

TEST_F(RevealDrawTest, TheCardBackFallsBackToTheTintedStandInThenAPanel) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_card_back", kRed));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", kWhite));
    loadKit();
    deal({1, 1}, 0);
    game->now = 3;
    frame();
    EXPECT_EQ(px(560, 150), kRed);
    game->ui.kit.pieces.erase("gacha_card_back");
    frame();
    EXPECT_TRUE(revealNear(px(560, 150), 70, 80, 110)) << std::hex << px(560, 150);
    game->ui.kit.pieces.erase("win_panel");
    // On black the last fallback would be invisible. On white the dim leaves 55, and alpha 170
    // keeps a third of that, about 18.
    whiteScreen();
    game->drawReveal();
    EXPECT_TRUE(revealNear(px(560, 150), 18, 18, 18))
        << "a black panel at alpha 170 over the dim: " << std::hex << px(560, 150);
}

TEST_F(RevealDrawTest, TheGlowShowsTheGradeBeforeTheTurnAndDropsToAFractionAfter) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_glow", kWhite));
    loadKit();
    deal({4, 1}, 0);
    // 1.6 x 2.5 is four whole turns, so the pulse adds nothing and the alpha is the plain 170. At
    // any other phase the expected colour would shift.
    game->now = 2.5f;  // the pulse of card 0 is at its rest: sin(2 pi 1.6 x 2.5) = 0
    frame();
    // The sample at y 40 lies above the card's top at 74, where the glow is not covered. The
    // channels are 255, 70 and 60 times 170 / 255.
    EXPECT_TRUE(revealNear(px(470, 40), 170, 46, 40)) << "red (255, 70, 60) at alpha 170: " << std::hex << px(470, 40);
    EXPECT_EQ(px(455, 40), kBlack) << "224 wide from 456";
    // Turning the card brings the alpha down to 170 x 0.45, about 76, which is also the red
    // channel here.
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    frame();
    EXPECT_TRUE(revealNear(px(470, 40), 76, 20, 17)) << "45 %: " << std::hex << px(470, 40);
}

TEST_F(RevealDrawTest, WithoutTheGlowPieceTheGlowEffectFramesAreDrawn) {
    // The sequence has a single frame, which lasts 1/12 s at 12 frames a second. It still shows at
    // 2.5 s because the glow loops.
    file("effects/effects.json", R"([{"name": "eff013", "ani": {"slots": [{"fps": 12, "seq": [[0]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(solid("effects/Effect/eff013/f000.png", 16, 16, kWhite));
    loadKit();
    deal({4, 1}, 0);
    game->now = 2.5f;
    frame();
    // The same colour as with the kit piece: tint and alpha don't depend on which picture is used.
    // The shape does, since the square starts at x 428 and the piece at 456.
    EXPECT_TRUE(revealNear(px(470, 40), 170, 46, 40)) << std::hex << px(470, 40);
    EXPECT_EQ(px(420, 40), kBlack) << "a square 280 high about x 568";
}

// A hero card settling: its burst 1.6 x 178 square about the card, tinted, fading over 0.7 s.
TEST_F(RevealDrawTest, TheSettleBurstIsTheKitPieceOrElseTheHeroBurstFrames) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_burst", kWhite));
    loadKit();
    TransformKind kind;
    kind.id = 100;
    kind.grade = 4;
    // The id ties this entry to the card dealt next, whose id is 100.
    gacha().catalogue = {kind};
    deal({4, 1}, 0);
    game->now = 5;
    gacha().revealCards[0].revealedAt = 4.5f;
    gacha().revealCards[0].shown = true;
    // The card is already marked as shown, so no settling will start the burst. It is started by
    // hand at the current time.
    gacha().burstCard = 0;
    gacha().burstAt = 5;
    frame();
    EXPECT_EQ(px(426, 21), argb(255, 70, 60)) << "284 square from (426, 20)";
    EXPECT_EQ(px(709, 303), argb(255, 70, 60));
    EXPECT_NE(px(425, 100), argb(255, 70, 60));
    EXPECT_NE(px(710, 100), argb(255, 70, 60));
    // 0.35 of 0.7 s leaves half the alpha, so the tint (255, 70, 60) is read at about half
    // strength over black.
    game->now = 5.35f;  // half its time: alpha 127
    frame();
    EXPECT_TRUE(revealNear(px(430, 30), 127, 34, 29)) << std::hex << px(430, 30);
    game->now = 5.7f;
    frame();
    EXPECT_EQ(px(430, 30), kBlack) << "over";

    game->ui.kit.pieces.erase("gacha_burst");
    file("effects/effects.json", R"([{"name": "eff216", "ani": {"slots": [{"seq": [[0]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(solid("effects/Effect/eff216/f000.png", 16, 16, kWhite));
    game->now = 5;
    frame();
    EXPECT_TRUE(revealNear(px(430, 30), 255, 70, 60)) << "the frames, centred: " << std::hex << px(430, 30);
    // 0.06 x 20 = 1.2 gives frame 1, and the list has just frame 0. The kit piece would still be
    // bright at this time, since it fades over 0.7 s.
    game->now = 5.06f;  // 20 frames a second: frame 1 does not exist
    frame();
    EXPECT_EQ(px(430, 30), kBlack) << "played once";
}

TEST_F(RevealDrawTest, TheShowsCardReachesTheMiddleAt230WideIn045Seconds) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_card_back", kRed));
    loadKit();
    // The card of the show is the second one, so the first can be checked in its slot behind it.
    deal({1, 6}, 0);
    gacha().revealCards[1].revealedAt = 1;
    gacha().revealCards[1].shown = true;
    gacha().showIndex = 1;
    game->now = 30;
    // Exactly the length of the move, so the card has just arrived at its full size.
    gacha().showStartedAt = 30 - 0.45f;
    frame();
    // 230 x 320 about (568, 300), give or take the charge's jitter of 1.3 units.
    EXPECT_EQ(px(456, 300), kRed);
    EXPECT_EQ(px(680, 300), kRed);
    EXPECT_EQ(px(568, 143), kRed);
    EXPECT_EQ(px(568, 457), kRed);
    EXPECT_NE(px(450, 300), kRed);
    EXPECT_NE(px(686, 300), kRed);
    EXPECT_NE(px(568, 137), kRed);
    EXPECT_NE(px(568, 463), kRed);
    // 240 x 0.9 = 216 of black over the red card leaves 255 - 216 = 39.
    EXPECT_TRUE(revealNear(px(505, 76), 39, 0, 0)) << "the other card stays in its slot, darkened to 240 x 0.9: "
                                                   << std::hex << px(505, 76);
}

TEST_F(RevealDrawTest, AMythChargesInTheLegendColourUntilItsCrack) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_glow", kWhite));
    loadKit();
    // Turns the sparks off so that none can cross the sampled pixel.
    tuning().sparks = 0;
    deal({6}, 0);
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    gacha().showIndex = 0;
    game->now = 20;
    // The crack comes at 0.55 of the charge: 1.9 x 0.55 = 1.045 s. At 1.0 s the myth still wears
    // grade 5's colour.
    gacha().showStartedAt = 19;  // 1.0 s into the 1.9 s charge; the crack is at 1.045 s
    frame();
    EXPECT_TRUE(revealNear(px(368, 300), 138, 65, 186)) << "(190, 90, 255) at 186: " << std::hex << px(368, 300);
    // The show was set up by hand, so the sound that goes with its start is not heard and the
    // crack's will be the first.
    EXPECT_TRUE(test::soundsHeard().empty());
    // 1.405 s into the show, 0.36 s after the crack, so the white of its flash no longer mixes
    // with the glow.
    game->now = 20.405f;  // past the crack's 0.35 s flash
    frame();
    EXPECT_TRUE(revealNear(px(368, 300), 217, 166, 59)) << "(255, 196, 70) at 217: " << std::hex << px(368, 300);
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"efftrans00002"}));
    // The crack is now noted as done, which keeps later frames from playing it again.
    EXPECT_EQ(gacha().showStages, 1);
}

TEST_F(RevealDrawTest, TheImpactFlashIsTheGradeColourNearWhiteAndStartsAtLeastAt250) {
    loadKit();
    // Even a tuned alpha of 0 leaves the impact flash at its floor of 250.
    tuning().flashAlpha = 0;
    deal({6}, 0);
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    gacha().showIndex = 0;
    game->now = 50;
    gacha().showStartedAt = 50 - 2.36f;  // just past the impact at 2.35 s
    // Marks the crack and the start of the fall as done, so that the impact is the one event still
    // due in this frame.
    gacha().showStages = 3;
    frame();
    // The flash counts from the frame that noticed the impact, not from 2.35 s itself, so a late
    // frame still shows it at full strength.
    EXPECT_FLOAT_EQ(gacha().flashAt, 50);
    EXPECT_TRUE(revealNear(px(5, 5), 250, 240, 220)) << "(255, 245, 224) at 250: " << std::hex << px(5, 5);
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"efftrans00002"}));
    // The fade is squared: half the time left gives 0.5 x 0.5 = 0.25, and 250 x 0.25 is about 62.
    game->now = 50.225f;  // half the flash: alpha 250 x 0.25
    frame();
    EXPECT_TRUE(revealNear(px(5, 5), 62, 60, 55)) << std::hex << px(5, 5);
    game->now = 50.46f;
    frame();
    EXPECT_EQ(px(5, 5), kBlack) << "over after 0.45 s";
    EXPECT_EQ(test::soundsHeard().size(), 1u) << "the impact plays once";
}

// Half way down the drop of a myth's pillar: its bottom at (1 - 0.25) x 360 - 20 = 250, 570 high.
TEST_F(RevealDrawTest, ThePillarIsTheKitPieceTintedOrElseThePillarEffectOnItsPivot) {
    // The 10 x 100 picture keeps its proportions: 570 high makes it 57 wide.
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_pillar", kWhite, "", 10, 100));
    loadKit();
    deal({6}, 0);
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    gacha().showIndex = 0;
    // As the crack and the fall are already noted, no sound or flash of theirs joins this frame.
    gacha().showStages = 3;
    game->now = 40;
    // Half the drop's time gives 0.5 squared = 0.25 in the pillar's height above its resting
    // place.
    gacha().showStartedAt = 40 - 2.125f;  // the 1.9 s charge and half the 0.45 s drop
    frame();
    EXPECT_EQ(px(540, 200), argb(255, 196, 70)) << "57 wide from 539, in the myth colour";
    EXPECT_EQ(px(595, 246), argb(255, 196, 70));
    EXPECT_NE(px(538, 200), argb(255, 196, 70));
    EXPECT_NE(px(596, 200), argb(255, 196, 70));
    EXPECT_NE(px(560, 254), argb(255, 196, 70)) << "it ends at its bottom";

    game->ui.kit.pieces.erase("gacha_pillar");
    file("effects/effects.json", R"([{"name": "eff1000", "ani": {"slots": [{"seq": [[0]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(solid("effects/Effect/eff1000/f000.png", 10, 100, kWhite));
    // At one frame a second, 0.225 s into the drop is still frame 0, the one frame this effect
    // has. A faster rate could run past it and draw nothing.
    tuning().mythPillarFps = 1;
    frame();
    // Scale 5.7: the anchor (5, 80) of the picture on (568, 250).
    EXPECT_TRUE(revealNear(px(541, 300), 255, 196, 70)) << std::hex << px(541, 300);
    EXPECT_TRUE(revealNear(px(595, 360), 255, 196, 70));
    EXPECT_FALSE(revealNear(px(560, 368), 255, 196, 70)) << "the picture ends 114 below the anchor";
    EXPECT_FALSE(revealNear(px(538, 300), 255, 196, 70));
}

TEST_F(RevealDrawTest, ALegendFallsWithItsBoltUntintedAndStampsOnItsBanner) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("legend_bolt", kBlue, "", 10, 100));
    ASSERT_NO_FATAL_FAILURE(kitPiece("gacha_pillar", kWhite, "", 10, 100));
    ASSERT_NO_FATAL_FAILURE(kitPiece("banner_legend", kGreen));
    loadKit();
    TransformKind kind;
    kind.id = 100;
    // The banner is chosen through the catalogue entry, so the entry needs the legend grade as
    // well as the card.
    kind.grade = 5;
    gacha().catalogue = {kind};
    deal({5}, 0);
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    gacha().showIndex = 0;
    gacha().showStages = 3;
    game->now = 40;
    // A legend charges for 1.3 s instead of the myth's 1.9. Half of the 0.45 s drop makes 1.525.
    gacha().showStartedAt = 40 - 1.525f;  // the 1.3 s charge and half the drop
    frame();
    const uint32_t bolt = px(545, 200);
    // Red and green must be exactly 0, while blue is given a lower bound and may stay short of
    // full.
    EXPECT_TRUE((bolt & 0xFFFF00u) == 0 && (bolt & 0xFF) >= 185) << "the bolt, untinted: " << std::hex << bolt;
    game->ui.kit.pieces.erase("legend_bolt");
    frame();
    EXPECT_EQ(px(545, 200), argb(190, 90, 255)) << "the pillar in the legend colour";

    // The legend's impact is at 1.3 + 0.45 = 1.75 s.
    gacha().showStartedAt = 40 - 1.75f - 1.2f;  // 1.2 s after the impact: the title stamped, its shake over
    gacha().showStages = 7;                      // the impact and its flash are past
    frame();
    // The banner covers x 318 to 817 and y 36 to 173, checked at two opposite corners and just
    // outside three sides.
    EXPECT_EQ(px(318, 36), kGreen) << "500 x 138 about (568, 105)";
    EXPECT_EQ(px(817, 173), kGreen);
    EXPECT_NE(px(317, 100), kGreen);
    EXPECT_NE(px(818, 100), kGreen);
    EXPECT_NE(px(568, 174), kGreen);
    game->ui.kit.pieces.erase("banner_legend");
    frame();
    EXPECT_NE(px(568, 100), kGreen) << "without it two soft glows (none here) stand in";
    gacha().catalogue.clear();
    game->ui.kit.pieces["banner_legend"] = KitPiece{};
    frame();
    EXPECT_NE(px(568, 100), kGreen) << "a transformation missing from the catalogue shows no title";
}

// A myth card tapped and left to play: every sound once, in order, at its time.
TEST_F(RevealDrawTest, AMythShowPlaysItsSoundsInOrderAndClosesTwelveSecondsAfterItsImpact) {
    loadKit();
    TransformKind kind;
    kind.id = 100;
    kind.grade = 6;
    kind.nameKo = "용";
    // Two stats are given, and the list of expected sounds ends in two buttonsounds.
    kind.stats = {{33, 120}, {104, 5}};
    gacha().catalogue = {kind};
    deal({6}, 0);
    std::vector<std::pair<std::string, float>> heard;
    float showStart = -1, showEnd = -1;
    const float step = 1.0f / 60;
    // 17 s leaves room for the tap at 1 s, half a flip of 0.18 s and a show of 14.35 s.
    for (int i = 0; i <= 60 * 17; ++i) {
        // The time is worked out from the step number, not added up, so rounding errors don't
        // gather over a thousand frames.
        game->now = static_cast<float>(i) * step;
        // Counted before the tap, so that a sound the tap itself makes is recorded with this
        // frame's time.
        const size_t before = test::soundsHeard().size();
        if (i == 60) {
            const Rect r = game->revealCardRect(0, 1);
            game->onRevealClick(r.x + r.w / 2, r.y + r.h / 2);
        }
        frame();
        for (size_t k = before; k < test::soundsHeard().size(); ++k)
            heard.emplace_back(test::soundsHeard()[k], game->now);
        // The show opens once the flip is half done, not at the tap, so its start and end are
        // caught by watching showIndex.
        if (showStart < 0 && gacha().showIndex == 0) showStart = game->now;
        if (showStart >= 0 && showEnd < 0 && gacha().showIndex < 0) showEnd = game->now;
    }
    std::vector<std::string> names;
    for (const auto& h : heard) names.push_back(h.first);
    EXPECT_EQ(names, (std::vector<std::string>{"selectcharchange", "efftrans00000", "efftrans00002", "efftrans00002",
                                               "efftrans00002", "efftrans00003", "selectcharchange", "buttonsound",
                                               "buttonsound"}));
    // Has to be an ASSERT: the loop below indexes times with k and would run past its end if more
    // sounds were heard.
    ASSERT_EQ(heard.size(), 9u);
    ASSERT_GE(showStart, 1.0f);
    const float times[] = {0, 0, 1.045f, 1.9f, 2.35f, 2.8f, 3.15f, 3.6f, 3.76f};  // after the show's start
    // Sound 0 belongs to the flip and comes before the show starts, so it has no time to check.
    for (size_t k = 1; k < heard.size(); ++k) {
        // An event fires in the first frame at or after its time. It can be up to one step late
        // but never early.
        EXPECT_GE(heard[k].second - showStart, times[k] - 1e-3f) << heard[k].first << " #" << k;
        EXPECT_LT(heard[k].second - showStart, times[k] + step + 1e-3f) << heard[k].first << " #" << k;
    }
    // The 12 is the default hold, counted from the impact at 1.9 + 0.45 = 2.35 s.
    EXPECT_NEAR(showEnd - showStart, 2.35f + 12, step + 1e-3f);
    EXPECT_EQ(gacha().revealCards.size(), 1u) << "the reveal waits for its confirm";
}

TEST_F(RevealDrawTest, OpenAllPausesDuringAShowAndTheNextMythGetsItsOwn) {
    loadKit();
    deal({1, 6, 6, 1}, 0);
    gacha().openAll = true;
    gacha().nextOpenAt = 0.3f;
    // The dim is over but card 0 flies until 0.63 s, so it is turned in mid-air.
    game->now = 0.3f;
    frame();
    EXPECT_FLOAT_EQ(gacha().revealCards[0].revealedAt, 0.3f) << "open all turns cards still flying";
    // 0.3 + 0.22 = 0.52 is already past at 0.53, and the turn is stamped with the frame's time,
    // not the due time.
    game->now = 0.53f;  // the next turn is due 0.22 s after the first
    frame();
    EXPECT_FLOAT_EQ(gacha().revealCards[1].revealedAt, 0.53f);
    EXPECT_EQ(gacha().showIndex, 1) << "a myth starts its show at once";
    game->now = 3;
    frame();
    // A negative revealedAt means the card has not been turned.
    EXPECT_LT(gacha().revealCards[2].revealedAt, 0) << "no turns while a show runs";
    game->onRevealClick(568, 300);  // 2.47 s in: after the impact, before the end of the light-up + 0.4 s
    // The tap is ignored: an early tap must not cut the show short before its result has been
    // seen.
    EXPECT_EQ(gacha().showIndex, 1);
    // 3.67 s into the show a tap closes it at once, without waiting for the next frame.
    game->now = 4.2f;
    game->onRevealClick(568, 300);
    EXPECT_EQ(gacha().showIndex, -1);
    game->now = 4.21f;
    frame();
    // The next turn fell due long ago, so it happens in the first frame after the show. The myth
    // it turns up halts the run again, and card 3 has to wait.
    EXPECT_FLOAT_EQ(gacha().revealCards[2].revealedAt, 4.21f);
    EXPECT_EQ(gacha().showIndex, 2) << "the second myth gets its own show";
    EXPECT_LT(gacha().revealCards[3].revealedAt, 0);
    EXPECT_FLOAT_EQ(gacha().showStartedAt, 4.21f);
}

TEST_F(RevealDrawTest, AThreeGradeCatalogueSettlesOnceWithTheGradesItStandsFor) {
    loadKit();
    gacha().gradeCount = 3;
    deal({1, 2, 3}, 0);
    game->now = 5;
    // The turn is 0.2 s old against a half flip of 0.18 s, so one frame settles all three cards.
    for (RevealCard& card : gacha().revealCards) card.revealedAt = 4.8f;  // past half the flip
    frame();
    // Settling goes in card order: the hero's burst sound first, then the one that opens the
    // myth's show.
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"efftrans00002", "efftrans00000"}))
        << "grade 1 silent, grade 2 as a hero, grade 3 as a myth";
    EXPECT_EQ(gacha().burstCard, 1);
    EXPECT_FLOAT_EQ(gacha().heroShakeAt, 5);
    EXPECT_EQ(gacha().showIndex, 2);
    for (const RevealCard& card : gacha().revealCards) EXPECT_TRUE(card.shown);
    frame();
    EXPECT_EQ(test::soundsHeard().size(), 2u) << "settling happens once";

    // Back to six grades, where 3 no longer stands for a myth.
    gacha().gradeCount = 6;
    deal({3, 2}, 0);
    // Empties the recorded sounds, so the next checks see this deal's sounds alone.
    Audio::pending.clear();
    gacha().revealCards[0].revealedAt = 4.9f;  // 0.1 s: not yet half the flip
    frame();
    EXPECT_TRUE(test::soundsHeard().empty());
    // 0.2 s after the turn the halfway mark has passed and the settling fires.
    game->now = 5.1f;
    frame();
    EXPECT_EQ(test::soundsHeard(), (std::vector<std::string>{"selectcharchange"})) << "a rare card flips again";
    EXPECT_EQ(gacha().burstCard, 0);
}

TEST_F(RevealDrawTest, TheButtonsFollowTheTurnTheTicketsAndTheSynthesis) {
    loadKit();
    // A lone button is centred on 568. A pair is 220 + 24 + 220 = 464 wide and so begins at 336.
    // The middle rect serves both open-all and the lone confirm, so a hit tells the place and not
    // which button it is.
    const Rect openAll{458, 554, 220, 60}, confirmLeft{336, 554, 220, 60}, again{580, 554, 220, 60};
    deal({1, 1}, 0);
    // Just short of 0.25 + 0.38 = 0.63 s, when the first card lands.
    game->now = 0.62f;
    frame();
    EXPECT_FALSE(hasBox(openAll)) << "not before the first flight ends";
    game->now = 0.64f;
    frame();
    EXPECT_TRUE(hasBox(openAll));
    for (RevealCard& card : gacha().revealCards) card.revealedAt = 0.1f, card.shown = true;
    // Two tickets match the two cards dealt, which is enough for another go. One is not.
    gacha().tickets = 2;
    frame();
    EXPECT_TRUE(hasBox(confirmLeft));
    EXPECT_TRUE(hasBox(again));
    EXPECT_FALSE(hasBox(openAll));
    gacha().tickets = 1;
    frame();
    EXPECT_TRUE(hasBox(openAll)) << "the confirm alone sits in the middle";
    EXPECT_FALSE(hasBox(again));
    // Many tickets make no difference here: a synthesis result offers no repeat.
    gacha().tickets = 99;
    gacha().revealIsSynthesis = 1;
    frame();
    EXPECT_TRUE(hasBox(openAll));
    EXPECT_FALSE(hasBox(again));
    gacha().showIndex = 0;
    frame();
    EXPECT_FALSE(hasBox(openAll)) << "no buttons during a single show";
}

// Pixels near a colour inside a box.
int revealCountNear(const HeadlessSdl& screen, Rect box, int r, int g, int b) {
    // Letters have blended edges and no fixed pixel to sample, so the tests count matches in a
    // box. The right and bottom edges of the box are not included.
    int count = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (revealNear(screen.pixel(x, y), r, g, b, 2)) ++count;
    return count;
}

// Texts need the generated world's fonts.
struct RevealTextTest : RevealDrawTest {
    // Taken when the fixture is built, before SetUp changes the folder. The folder is shared
    // state, and without the restore in TearDown later tests would read from the generated world.
    std::string savedAssets = phone::module().assetsFolder;
    void SetUp() override {
        RevealDrawTest::SetUp();
        phone::module().assetsFolder = generatedWorld();
    }
    void TearDown() override {
        RevealDrawTest::TearDown();
        phone::module().assetsFolder = savedAssets;
    }
};

TEST_F(RevealTextTest, ASynthesisResultSaysSoAboveItsCardWithOnlyTheConfirm) {
    loadKit();
    deal({1}, 0);
    gacha().revealIsSynthesis = 1;
    gacha().synthesisOutcome = 0;
    // Enough tickets for a repeat, so the missing second button is due to the synthesis.
    gacha().tickets = 10;
    game->now = 5;
    gacha().revealCards[0].revealedAt = 1;
    gacha().revealCards[0].shown = true;
    frame();
    // The box is 520 wide about x 568 and starts at 120 - 52 = 68.
    const Rect line{308, 68, 520, 40};  // 52 above the single card's top at 120
    EXPECT_GT(revealCountNear(sdl, line, 138, 148, 163), 20) << "the grey failure line";
    // The strip just above must stay empty, which pins the line's height on the screen.
    EXPECT_EQ(revealCountNear(sdl, Rect{308, 20, 520, 46}, 138, 148, 163), 0);
    EXPECT_TRUE(hasBox(Rect{458, 554, 220, 60}));
    EXPECT_FALSE(hasBox(Rect{580, 554, 220, 60}));
    gacha().synthesisOutcome = 1;
    frame();
    EXPECT_GT(revealCountNear(sdl, line, 255, 210, 90), 20) << "the gold success line";
    EXPECT_EQ(revealCountNear(sdl, line, 138, 148, 163), 0);
    gacha().synthesisOutcome = -1;
    frame();
    EXPECT_EQ(revealCountNear(sdl, line, 255, 210, 90), 0) << "no outcome told, no line";
}

TEST_F(RevealTextTest, AStyledLabelIsCentredScaledAndShadowed) {
    loadKit();
    const uint32_t fill = packTextColor(255, 246, 200), shadow = packTextColor(255, 168, 36);
    clear();
    const int32_t w = game->drawStyledLabel("신화", 4, 40, fill, shadow, 4, 300, 150, 1, 255);
    // The width sizes the search box below, so a label that drew nothing has to end the test here.
    ASSERT_GT(w, 20);
    const Rect around{300 - w, 150 - 60, 2 * w, 120};
    EXPECT_GT(revealCountNear(sdl, around, 255, 246, 200), 10) << "the fill";
    // The shadow's (255, 168, 36) at 200 / 255 over black gives (200, 131, 28).
    EXPECT_GT(revealCountNear(sdl, around, 200, 131, 28), 3) << "the shadow at alpha 200 below it";
    int left = 9999, right = -1;
    // Finds the outermost columns with any ink, shadow and blended edges included, which is why
    // the centre gets a tolerance of 3.
    for (int y = around.y; y < around.y + around.h; ++y)
        for (int x = around.x; x < around.x + around.w; ++x)
            if (px(x, y) != kBlack) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2.0, 300, 3) << "centred on x";
    clear();
    // The returned width is that of scale 1 even when 2 is asked for, so a caller has to multiply
    // it by the scale itself.
    EXPECT_EQ(game->drawStyledLabel("신화", 4, 40, fill, shadow, 4, 300, 150, 2, 0), w) << "alpha 0: measured only";
    EXPECT_EQ(revealCountNear(sdl, Rect{0, 0, 600, 300}, 255, 246, 200), 0);
    game->drawStyledLabel("신화", 4, 40, fill, shadow, 4, 300, 150, 2, 255);
    left = 9999, right = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 640; ++x)
            if (px(x, y) != kBlack) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR(right - left, 2 * w, 8) << "scale 2 doubles it";
}

struct RevealPrimitiveTest : KitFixture {
    RevealPrimitiveTest() : KitFixture(240, 200) {}
};

TEST_F(RevealPrimitiveTest, AGlowPieceIsAdditiveTintedAndKeepsItsAspect) {
    // A mid-grey piece keeps the sums below 255, so additive drawing can be told from plain
    // drawing.
    ASSERT_NO_FATAL_FAILURE(kitPiece("ray", argb(100, 100, 100), "", 20, 10));
    loadKit();
    // The background of 50 has to show up in the result: 50 + 100 red, 50 + 50 green and 50 + 0
    // blue give (150, 100, 50).
    SDL_SetRenderDrawColor(sdl.renderer, 50, 50, 50, 255);
    SDL_RenderClear(sdl.renderer);
    EXPECT_TRUE(drawKitPieceGlow(game->ui.kit, sdl.renderer, "ray", 100, 100, 40, 0, 255, packTextColor(255, 128, 0)));
    EXPECT_TRUE(revealNear(px(61, 81), 150, 100, 50)) << "80 x 40 about (100, 100): " << std::hex << px(61, 81);
    EXPECT_TRUE(revealNear(px(138, 118), 150, 100, 50));
    EXPECT_EQ(px(59, 100), argb(50, 50, 50));
    EXPECT_EQ(px(100, 121), argb(50, 50, 50));
    // A glow without height and an unknown piece both report false. Nothing is drawn, and the
    // caller can turn to a fallback.
    EXPECT_FALSE(drawKitPieceGlow(game->ui.kit, sdl.renderer, "ray", 100, 100, 0, 0, 255, 0xFFFFFFFFu));
    EXPECT_FALSE(drawKitPieceGlow(game->ui.kit, sdl.renderer, "missing", 100, 100, 40, 0, 255, 0xFFFFFFFFu));
    const Picture* ray = game->ui.kit.texture("ray");
    ASSERT_NE(ray, nullptr);
    // The kit hands out one texture for a piece, so a tint or alpha left on it would colour
    // whatever draws it next.
    SDL_Texture* t = ray->texture;
    uint8_t a = 0, r = 0, g = 0, b = 0;
    SDL_GetTextureAlphaMod(t, &a);
    SDL_GetTextureColorMod(t, &r, &g, &b);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(r + g + b, 3 * 255) << "alpha and tint restored";
}

TEST_F(RevealPrimitiveTest, AnEffectFrameIsPickedByTimeAndPlacedByCentreOrPivot) {
    file("effects/effects.json", R"([{"name": "eff300", "ani": {"slots": [{"seq": [[0, 1]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(solid("effects/Effect/eff300/f000.png", 10, 20, kRed));
    ASSERT_NO_FATAL_FAILURE(solid("effects/Effect/eff300/f001.png", 10, 20, kGreen));
    // At 10 frames a second 0.05 s is frame 0. The 10 x 20 picture at height 40 becomes 20 x 40,
    // centred on (100, 100).
    game->drawEffectFrameAt(300, 0.05f, 10, 100, 100, 40, 0xFFFFFFFFu, 255, false, false);
    EXPECT_EQ(px(90, 80), kRed) << "20 x 40 centred";
    EXPECT_EQ(px(109, 119), kRed);
    EXPECT_EQ(px(89, 100), kBlack);
    EXPECT_EQ(px(110, 100), kBlack);
    clear();
    game->drawEffectFrameAt(300, 0.15f, 10, 100, 100, 40, 0xFFFFFFFFu, 255, false, false);
    EXPECT_EQ(px(100, 100), kGreen) << "frame 1";
    clear();
    // 0.25 x 10 gives index 2, past the two frames. Unlooped that draws nothing, while looped it
    // wraps to 2 - 2 = 0.
    game->drawEffectFrameAt(300, 0.25f, 10, 100, 100, 40, 0xFFFFFFFFu, 255, false, false);
    EXPECT_EQ(px(100, 100), kBlack) << "played once: past the end nothing";
    game->drawEffectFrameAt(300, 0.25f, 10, 100, 100, 40, packTextColor(128, 255, 255), 255, true, false);
    EXPECT_TRUE(revealNear(px(100, 100), 128, 0, 0)) << "looped back to frame 0, tinted: " << std::hex << px(100, 100);
    clear();
    // The default anchor: the middle, a fifth above the bottom; (5, 16) of the picture lands on the point.
    game->drawEffectFrameAt(300, 0, 10, 100, 100, 40, 0xFFFFFFFFu, 128, false, true);
    // At scale 2 the anchor (5, 16) moves the picture 10 left and 32 up from (100, 100), so it
    // covers y 68 to 107 instead of 80 to 119.
    EXPECT_TRUE(revealNear(px(90, 68), 128, 0, 0)) << "additive at alpha 128: " << std::hex << px(90, 68);
    EXPECT_EQ(px(90, 67), kBlack);
    EXPECT_TRUE(revealNear(px(109, 107), 128, 0, 0));
    EXPECT_EQ(px(109, 108), kBlack);
    clear();
    // Looping is on in these three calls, so an ended sequence can't be the reason for the empty
    // picture.
    game->drawEffectFrameAt(300, -0.1f, 10, 100, 100, 40, 0xFFFFFFFFu, 255, true, false);
    game->drawEffectFrameAt(300, 0, 10, 100, 100, 0, 0xFFFFFFFFu, 255, true, false);
    game->drawEffectFrameAt(301, 0, 10, 100, 100, 40, 0xFFFFFFFFu, 255, true, false);
    EXPECT_EQ(px(100, 100), kBlack) << "negative time, no height, an unknown effect: nothing";
}

}  // namespace
}  // namespace kovrane::test
