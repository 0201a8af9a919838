// Combat texts and stun marks: adding and staggering texts, the popups of an attack result (with a
// special hit waiting for its shot), level-up counting, frozen poses, star geometry, and the
// floating-text pass on a headless renderer (label and notice avoidance, outline, digit pictures).

#include "support/LastOf.h"
#include "combat/CombatTexts.h"
#include "combat/HitFeel.h"
#include "hud/HudBanner.h"
#include "tests/assets/text_draw_fixture.h"
#include "tests/world/GameFixture.h"
#include "ui/Scopes.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace kovrane::test {
namespace {

// Calls the Game methods that report hits, level-ups and stuns, then reads what they leave behind:
// floatingTexts, scheduledHits and frozenPoses in g->combat, and the lists of pending hp losses. A
// text joins the back of its list with an age, negative while it waits its turn; updates raise the
// age and drop the text at the end of its life. The CombatTexts tests stay with these lists, while
// the TextPass tests draw one frame at a time and judge it by finding or counting pixels of a
// chosen colour. HitFeel's settings are static, so both fixtures reset them before and after a
// test.
constexpr int32_t own = 1, monster = 500, archer = 600;

struct CombatTexts : ::testing::Test {
    std::unique_ptr<Game> g = worldGame();

    CombatTexts() {
        HitFeel::resetUnit();
        g->ownId = own;
        g->now = 10;
        place(own, KindPlayer, 1, 2);
        place(monster, KindMonster, 3, 4);
        place(archer, KindMonster, 8, 4);
    }
    ~CombatTexts() override { HitFeel::resetUnit(); }
    // A new text appears at the drawn position, and the three entities stand apart, so a text's x
    // and y tell whose it is.
    Entity& place(int32_t id, uint8_t kind, float x, float y) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = kind;
        e.drawnX = x;
        e.drawnY = y;
        e.hp = 100;
        return e;
    }
    const FloatingText& last() const { return test::lastOf(g->combat.floatingTexts, "floating text"); }
};

TEST_F(CombatTexts, TextsOfOneEntityWaitTheirTurnAndTheOldestGoesPastForty) {
    for (const char* t : {"a", "b", "c"}) g->addFloatingText(monster, t, 0xFFFFFFFFu, 18);
    g->addFloatingText(own, "d", 0xFFFFFFFFu, 18);
    const std::vector<FloatingText>& texts = g->combat.floatingTexts;
    ASSERT_EQ(texts.size(), 4u);
    // "a", "b" and "c" share the monster and start 0.35 s apart; "d" belongs to another entity and
    // need not wait.
    const float ages[] = {0, -0.35f, -0.7f, 0};
    for (size_t i = 0; i < 4; ++i) {
        // The wait is also added to the life: "c" starts at age -0.7 with a life of 1.8.
        EXPECT_FLOAT_EQ(texts[i].age, ages[i]) << i;
        EXPECT_FLOAT_EQ(texts[i].life - (-texts[i].age), 1.1f) << "each visible 1.1 s once shown";
    }
    EXPECT_FLOAT_EQ(texts[0].x, 3);
    EXPECT_FLOAT_EQ(texts[0].y, 4);
    g->addFloatingText(999, "away", 0xFFFFFFFFu, 18);
    EXPECT_FLOAT_EQ(last().x, 0) << "an entity out of view: at (0, 0) until it comes";

    // Through the real update: the texts age and leave on time.
    g->update(0.1f);
    EXPECT_EQ(g->combat.floatingTexts.size(), 5u);
    for (int i = 0; i < 14; ++i) g->update(0.1f);  // 1.5 s: the first ones are over, the third shows on
    // A text goes when its age reaches its life. After 1.5 s "b" is at -0.35 + 1.5 = 1.15 of 1.45
    // and "c" at 0.8 of 1.8, while the three that did not wait have passed their 1.1.
    ASSERT_EQ(g->combat.floatingTexts.size(), 2u);
    EXPECT_EQ(g->combat.floatingTexts[0].text, "b");
    for (int i = 0; i < 11; ++i) g->update(0.1f);  // 2.6 s: the third (shown from 0.7 s) is over too
    // "c" is the last to go: after 2.6 s its age is 1.9, past its life of 1.8.
    ASSERT_EQ(g->combat.floatingTexts.size(), 0u);

    // The ids all differ, so no text waits for another. 45 texts overrun the limit of 40 by five,
    // and "0" to "4" are dropped from the front.
    for (int i = 0; i < 45; ++i) g->addFloatingText(i + 1000, std::to_string(i), 0xFFFFFFFFu, 18);
    ASSERT_EQ(g->combat.floatingTexts.size(), 40u);
    EXPECT_EQ(g->combat.floatingTexts.front().text, "5");
    EXPECT_EQ(last().text, "44");
}

TEST_F(CombatTexts, OnlyATextYoungerThanThreeTenthsOfASecondIsWaitedFor) {
    struct Case {
        float age;
        float wait;
    } cases[] = {{0.29f, 0.35f}, {0.31f, 0}};
    for (const Case& c : cases) {
        // Texts from the case before belong to the same monster and would add to the wait.
        g->combat.floatingTexts.clear();
        g->addFloatingText(monster, "a", 0xFFFFFFFFu, 18);
        g->combat.floatingTexts[0].age = c.age;
        g->addFloatingText(monster, "b", 0xFFFFFFFFu, 18);
        // The wait is a full step, not what is left of one: behind a text aged 0.29 the new one
        // starts at -0.35, not at -0.06.
        EXPECT_FLOAT_EQ(last().age, -c.wait) << c.age;
        EXPECT_FLOAT_EQ(last().life, 1.1f + c.wait) << c.age;
    }
}

TEST_F(CombatTexts, PopupsOfAnAttackResult) {
    // The stun flag 0x80 hides the amount, so the 30 is not shown. Flag 0x04 gives "-55" on the
    // own character but a plain "55" on a monster. Large numbers are shortened by ten thousands:
    // 2500000 / 10000 = 250.
    struct Case {
        int32_t attacker, target;
        uint32_t amount;
        uint8_t flags;
        const char* text;
        uint32_t colour;
        int32_t kind;
        int32_t size;  // as drawn: the number kind's size
    } cases[] = {
        {monster, own, 30, 0x80, "기절!", packTextColor(255, 225, 60), 0, 26},
        {own, monster, 0, 0x01, "MISS", packTextColor(200, 200, 210), 7, 16},
        {monster, own, 55, 0x08, "+55", packTextColor(120, 255, 140), 6, 22},
        {monster, own, 55, 0x04, "-55", packTextColor(255, 90, 80), 3, 22},
        {own, monster, 55, 0x04, "55", packTextColor(150, 210, 255), 4, 24},
        {own, monster, 1500, 0x10, "필살 1500", packTextColor(255, 150, 30), 5, 34},
        {own, monster, 2500000, 0x10, "필살 250만", packTextColor(255, 150, 30), 5, 34},
    };
    // No shot is flying, so each popup is added at once and is the last one; those of earlier
    // cases can stay.
    for (const Case& c : cases) {
        g->showHitPopups(c.attacker, c.target, c.amount, c.flags);
        ASSERT_FALSE(g->combat.floatingTexts.empty());
        EXPECT_EQ(last().text, c.text);
        EXPECT_EQ(last().entityId, c.target) << c.text;
        EXPECT_EQ(last().colour, c.colour) << c.text;
        EXPECT_EQ(last().kind, c.kind) << c.text;
        EXPECT_EQ(last().size, c.size) << c.text;
    }
    g->language = 1;
    g->showHitPopups(monster, own, 0, 0x80);
    EXPECT_EQ(last().text, "眩晕!");
    // 0x18 is 0x10 and 0x08 together. The special flag decides the kind, 5 instead of the heal's
    // 6, and the heal flag adds the plus sign.
    g->showHitPopups(own, monster, 7, 0x18);
    EXPECT_EQ(last().text, "必杀 +7") << "a special heal";
    EXPECT_EQ(last().kind, 5);
}

TEST_F(CombatTexts, ASpecialHitWaitsForItsShotAndAnnouncesTheLoss) {
    g->options.shake = true;
    PlayingEffect shot;
    shot.definition = 121;
    shot.sourceId = archer;
    shot.targetId = own;
    shot.targetX = 1.5f;
    shot.targetY = 2.5f;
    shot.travel = 0.5f;
    // 0.2 s of the 0.5 s flight are over, so the shot lands 0.3 s from now, at 10.3.
    shot.age = 0.2f;
    PlayingEffect viaStart = shot;
    viaStart.viaStartEffect = 1;  // started by startEffect: never waited for
    g->combat.projectiles = {viaStart, shot};
    // Earlier than the landing, so the hit has to move it from 10.1 to 10.3.
    g->entities[own].reactionDue = 10.1f;
    g->hp = 500;

    g->showHitPopups(archer, own, 80, 0x10);
    EXPECT_TRUE(g->combat.floatingTexts.empty()) << "nothing shows while the shot flies";
    ASSERT_EQ(g->combat.scheduledHits.size(), 1u);
    const ScheduledHit& h = g->combat.scheduledHits[0];
    EXPECT_FLOAT_EQ(h.due, 10.3f);
    EXPECT_EQ(h.text, "필살 -80");
    EXPECT_EQ(h.size, 34);
    EXPECT_EQ(h.special, 1);
    EXPECT_EQ(h.attacker, static_cast<uint32_t>(archer));
    // The text belongs at the shot's target point, not at the entity's own position (1, 2).
    EXPECT_FLOAT_EQ(h.x, 1.5f);
    EXPECT_FLOAT_EQ(h.y, 2.5f);
    // The loss is recorded at once, before the number shows, and carries the same landing time as
    // the text.
    ASSERT_EQ(g->pendingHp.size(), 1u);
    EXPECT_EQ(g->pendingHp[0].amount, 80);
    EXPECT_FLOAT_EQ(g->pendingHp[0].until, 10.3f);
    EXPECT_FLOAT_EQ(g->entities[own].reactionDue, 10.3f) << "the hit lands with the shot";

    // The combat tick shows it when the shot lands, as a special number with the shake.
    g->combat.projectiles.clear();
    // The scheduled hit has its own due time and no longer needs the projectile. One step before
    // that time it must still be hidden.
    g->now = 10.29f;
    g->updateCombat(0.01f);
    EXPECT_TRUE(g->combat.floatingTexts.empty());
    g->now = 10.3f;
    g->updateCombat(0.01f);
    ASSERT_EQ(g->combat.floatingTexts.size(), 1u);
    EXPECT_EQ(last().kind, 5);
    EXPECT_EQ(last().text, "필살 -80");
    EXPECT_TRUE(g->combat.scheduledHits.empty());

    // A shot from someone else, or one already landed, is not waited for.
    shot.sourceId = monster;
    // Copied after the source was changed, so each shot fails for one reason: `shot` comes from
    // the wrong entity, and `landed` has the right source but its age has reached its travel.
    PlayingEffect landed = shot;
    landed.sourceId = archer;
    landed.age = 0.5f;
    g->combat.projectiles = {shot, landed};
    g->showHitPopups(archer, own, 80, 0x04);
    EXPECT_TRUE(g->combat.scheduledHits.empty());
    EXPECT_EQ(last().kind, 3);
}

TEST_F(CombatTexts, AHealWaitingForItsShotAnnouncesNoLoss) {
    PlayingEffect shot;
    shot.sourceId = archer;
    shot.targetId = monster;
    shot.travel = 1;
    g->combat.projectiles = {shot};
    g->showHitPopups(archer, monster, 40, 0x08);
    ASSERT_EQ(g->combat.scheduledHits.size(), 1u);
    EXPECT_EQ(g->combat.scheduledHits[0].text, "+40");
    // Checked before the lookup with [monster] below, which would itself add an entry. A heal
    // takes no hp, so there is no loss to record.
    EXPECT_TRUE(g->pendingMonsterHp.empty());
    g->showHitPopups(archer, monster, 40, 0x04);
    // A monster's losses are kept under its id, apart from the own character's g->pendingHp. The
    // shot is still flying, so this hit waits too.
    ASSERT_EQ(g->pendingMonsterHp[monster].size(), 1u);
    EXPECT_EQ(g->pendingMonsterHp[monster][0].amount, 40);
}

TEST_F(CombatTexts, LevelUpsAreCountedOnOneText) {
    g->showLevelUp();
    ASSERT_EQ(g->combat.floatingTexts.size(), 1u);
    EXPECT_EQ(last().text, "LEVEL UP!");
    EXPECT_EQ(last().colour, packTextColor(255, 210, 60));
    EXPECT_EQ(last().size, 28);
    // Moved away from 0, so that a restarted text can be told from one left alone.
    g->combat.floatingTexts[0].age = 0.5f;
    g->showLevelUp();
    ASSERT_EQ(g->combat.floatingTexts.size(), 1u);
    EXPECT_EQ(last().text, "LEVEL UP! x2");
    EXPECT_FLOAT_EQ(last().age, 0) << "restarted";
    g->showLevelUp();
    EXPECT_EQ(last().text, "LEVEL UP! x3");
    // Through the game-event notice of a level-up.
    g->showEventMessage(1, 12);
    // The event shares its count with the direct calls above, so x3 is followed by x4.
    EXPECT_EQ(g->combat.floatingTexts.back().text, "LEVEL UP! x4");
}

TEST_F(CombatTexts, AStunnedEntityKeepsThePoseItHadWhenTheStunBegan) {
    std::string action = "walk";
    int32_t frame = 3, direction = 2, look = 7;
    EXPECT_FALSE(g->freezeStunnedPose(monster, action, frame, direction, &look));
    g->combat.buffs[monster][stunBuff] = BuffTimes{10, 12};
    // The stun runs from 10 to 12 and it is 10 now. This first call stores the pose; later ones
    // write it back over whatever the caller passes in.
    EXPECT_TRUE(g->freezeStunnedPose(monster, action, frame, direction, &look));
    action = "idle";
    frame = 0;
    direction = 6;  // told to turn
    look = 9;
    EXPECT_TRUE(g->freezeStunnedPose(monster, action, frame, direction, &look));
    EXPECT_EQ(action, "walk");
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(direction, 2);
    EXPECT_EQ(look, 7);
    std::string a2 = "idle";
    int32_t f2 = 1, d2 = 1;
    // The stun is still on, so without a record the next call stores a new pose, this time with no
    // look because the pointer is null.
    g->combat.frozenPoses.clear();
    EXPECT_TRUE(g->freezeStunnedPose(monster, a2, f2, d2, nullptr));
    int32_t other = 4;
    EXPECT_TRUE(g->freezeStunnedPose(monster, a2, f2, d2, &other));
    EXPECT_EQ(other, 4) << "no look kept: the given one stays";
    g->now = 12.5f;
    // Nothing has removed the buff here; having passed its end at 12 is enough to free the pose.
    EXPECT_FALSE(g->freezeStunnedPose(monster, a2, f2, d2, &other));
    EXPECT_FALSE(g->combat.frozenPoses.count(monster)) << "dropped once the stun is over";
}

TEST(StunStars, FourStarsCircleThirtyWideNineHighTheFarOnesDimmerAndFirst) {
    const auto stars = stunStars(0, 100, 50, 1);
    // At time 0: angles 0, 90, 180, 270 degrees; sines 0, 1, 0, -1.
    int32_t dim = 0;
    // When the dim stars fill the slots from 0 on, the index of each equals the number of dim ones
    // before it.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i].alpha == 170) {
            EXPECT_EQ(i, static_cast<size_t>(dim)) << "the far half is drawn first";
            ++dim;
        }
    // A sine of 0 counts as far, so only the star at 90 degrees is near, and it takes the last
    // slot.
    EXPECT_EQ(dim, 3);
    const StunStar& near = stars[3];
    EXPECT_EQ(near.alpha, 255);
    EXPECT_EQ(near.size, 25);
    // x and y are the star's top left corner, hence half of its size 25 is taken off. The 0.6
    // leaves room for rounding.
    EXPECT_NEAR(near.x, 100 - 12.5, 0.6);  // straight below the centre, 9 lower
    EXPECT_NEAR(near.y, 9 + 50 - 12.5, 0.6);
    EXPECT_EQ(stars[0].size, 20);
    // 100 + 30 - 20 / 2 = 120.
    EXPECT_EQ(stars[0].x, 120) << "angle 0: 30 to the right";
    // Scale 2 doubles the sizes and radii; a quarter turn later the stars have moved on.
    EXPECT_EQ(stunStars(0, 100, 50, 2)[0].size, 40);
    const auto later = stunStars(1.1f / 4, 100, 50, 1);
    EXPECT_NE(later[3].x, near.x);
}

TEST(TextBoxes, LabelsPushTheBoxUpInRoundsAndNoticeUnitsBecomePixels) {
    Rect box{100, 100, 40, 22};
    // The second label ends at y 90, clear of the box at 100, and gets in the way only after the
    // first lift.
    const std::vector<Rect> labels{{90, 110, 60, 20}, {95, 70, 50, 20}};
    // Up to 2 px above the first label (y 86), then above the second (y 46).
    EXPECT_EQ(raiseClearOfLabels(box, labels), 54);
    // The box itself is moved and the total lift returned: 110 - 2 - 22 = 86, then 70 - 2 - 22 =
    // 46, and 100 - 46 = 54.
    EXPECT_EQ(box.y, 46);
    Rect free{0, 0, 10, 10};
    EXPECT_EQ(raiseClearOfLabels(free, labels), 0);
    // The corner is cut down and the size rounded up: x 14.4 becomes 14, and 14 + 145 = 159 still
    // reaches past the scaled right edge at 158.4.
    EXPECT_EQ(unitsToViewPixels({10, 20, 100, 30}, 1.44f), (Rect{14, 28, 145, 44}));
}

// ---- The floating-text pass on a headless renderer ----

struct TextPass : GameFixture {
    TextPass() : GameFixture(960, 640) {}
    MetricsGuard metrics;
    // Read while the fixture is built, before SetUp points the folder elsewhere, so TearDown can
    // put it back.
    std::string savedAssets = phone::module().assetsFolder;
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        phone::module().assetsFolder = generatedFontFolder();  // the generated fonts
        // A fatal failure inside a called function leaves only that function; the macro makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(GameFixture::SetUp());
        HitFeel::resetUnit();
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        ScreenMetrics::uiScale = 1;
        g->ownId = own;
        g->now = 5;
        // With the camera also at (0, 0), the monster stands in the middle of the 960 x 640
        // picture, so its texts are looked for around x 480.
        Entity& m = g->entities[monster];
        m.id = monster;
        m.kind = KindMonster;
        m.drawnX = 0;
        m.drawnY = 0;
        g->cameraX = 0;
        g->cameraY = 0;
    }
    void TearDown() override {
        HitFeel::resetUnit();
        GameFixture::TearDown();
        phone::module().assetsFolder = savedAssets;
    }
    // Each pass has to start from black, or pixels of the one before would be counted again.
    void clear() {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // Rows (top, bottom) holding pixels of a colour channel in a column band.
    std::pair<int, int> rowsLit(int x0, int x1, uint32_t mask, uint32_t minimum) {
        // Both stay -1 when nothing matches, so callers check top first. The channel is compared
        // in its place within the pixel, so the minimum is shifted like the mask: 0x008000 is half
        // of full green.
        int top = -1, bottom = -1;
        const std::vector<uint32_t> px = sdl.readPixels();
        for (int y = 0; y < 640; ++y)
            for (int x = x0; x < x1; ++x)
                if ((px[static_cast<size_t>(y) * 960 + x] & mask) >= minimum) {
                    // One lit pixel is enough for a row. The first such row sets top, and bottom
                    // moves on to the last.
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return {top, bottom};
    }
};

TEST_F(TextPass, ATextStaysClearOfNameLabelsAndRemembersTheLift) {
    g->addFloatingText(monster, "123", packTextColor(0, 255, 0), 24);
    const ScreenPoint sp = g->worldToScreen(0, 0);
    clear();
    g->drawFloatingTexts({});
    const auto [top, bottom] = rowsLit(400, 560, 0x00FF00u, 0x008000u);
    ASSERT_GE(top, 0) << "the text is drawn";
    // The entity's size in the world divided by the view scale is its height in pixels; the text's
    // box begins 44 px above that.
    const int32_t height = static_cast<int32_t>(std::lround(g->entityVisualSize(g->entities[monster]) / g->viewScale()));
    const int32_t boxTop = static_cast<int32_t>(sp.y) - height - 44;
    EXPECT_GE(top, boxTop - 2);
    // A text of size 24 has a box 24 + 4 = 28 px high, with 2 px allowed on top.
    EXPECT_LE(bottom, boxTop + 24 + 4 + 2);

    // A name label across the box: the text goes above it and keeps the lift next frame.
    const Rect label{static_cast<int32_t>(sp.x) - 80, boxTop + 10, 160, 20};
    clear();
    g->drawFloatingTexts({label});
    const int32_t lift = g->combat.floatingTexts[0].shift;
    // The label starts 10 px into the box, whose bottom must end 2 px above it: boxTop - (boxTop +
    // 10 - 2 - 28) = 20.
    EXPECT_EQ(lift, (boxTop) - (label.y - 2 - 28));
    const auto [top2, bottom2] = rowsLit(400, 560, 0x00FF00u, 0x008000u);
    EXPECT_LT(bottom2, label.y);
    clear();
    g->drawFloatingTexts({});
    // If the lift were not kept in the text, it would drop back in the first frame without the
    // label.
    EXPECT_EQ(g->combat.floatingTexts[0].shift, lift);
    EXPECT_EQ(rowsLit(400, 560, 0x00FF00u, 0x008000u).first, top2) << "stays raised without the label";
}

TEST_F(TextPass, ACentredNoticeStripPushesTextsBelowItInViewPixels) {
    g->addFloatingText(monster, "77", packTextColor(0, 255, 0), 24);
    // At a scale of 1, UI units and view pixels are equal and mixing them up would go unnoticed.
    ScreenMetrics::uiScale = 1.44f;
    g->noticeText = "notice";
    g->noticeCentred = true;
    Rect strip;
    {
        // The notice is measured in UI units, so this happens inside the scope, which ends before
        // anything is drawn.
        UiScaleScope units;
        strip = unitsToViewPixels(hud::noticeRect(g->cachedTextWidth("notice", 22)), ScreenMetrics::uiScale);
    }
    // Put the text's anchor where its box meets the strip (in view pixels, not in UI units).
    const int32_t height = static_cast<int32_t>(std::lround(g->entityVisualSize(g->entities[monster]) / g->viewScale()));
    // Solves worldToScreen for the camera, with 64 / viewScale() px to a world unit. Screen y
    // grows with cameraY while screen x shrinks with cameraX, hence the opposite signs. The box's
    // top comes out at strip.y + 10, inside the strip.
    g->cameraY = static_cast<float>(strip.y + 10 + height + 44 - 320) * g->viewScale() / 64;
    g->cameraX = static_cast<float>(480 - (strip.x + strip.w / 2)) * g->viewScale() / 64;
    clear();
    g->drawFloatingTexts({});
    const ScreenPoint sp = g->worldToScreen(0, 0);
    const auto [top, bottom] = rowsLit(static_cast<int>(sp.x) - 40, static_cast<int>(sp.x) + 40, 0x00FF00u, 0x008000u);
    ASSERT_GE(top, 0);
    EXPECT_GE(top, strip.y + strip.h + 2 - 2) << "below the strip";
    // Unlike the lift over labels, the push below a notice is not remembered, so the same text
    // goes back up.
    g->noticeCentred = false;
    clear();
    g->drawFloatingTexts({});
    EXPECT_LT(rowsLit(static_cast<int>(sp.x) - 40, static_cast<int>(sp.x) + 40, 0x00FF00u, 0x008000u).first,
              strip.y + strip.h) << "no centred notice: where it was";
}

TEST_F(TextPass, BigTextsGetADarkOutlineAndWaitingTextsAreNotDrawn) {
    g->addFloatingText(monster, "A", packTextColor(255, 255, 255), 34);
    g->addFloatingText(monster, "B", packTextColor(255, 255, 255), 34);  // waits 0.35 s
    clear();
    g->drawFloatingTexts({});
    const std::vector<uint32_t> px = sdl.readPixels();
    int outline = 0, white = 0;
    for (uint32_t p : px) {
        const uint32_t r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
        // The ranges leave some room around the outline's colour for blending at the glyph edges.
        if (r >= 30 && r <= 50 && gr >= 5 && gr <= 15 && b <= 5) ++outline;
        if (r > 240 && gr > 240 && b > 240) ++white;
    }
    EXPECT_GT(outline, 0) << "the (40, 10, 0) outline";
    EXPECT_GT(white, 0);
    // The waiting one draws nothing: one letter's worth of white only.
    g->combat.floatingTexts.erase(g->combat.floatingTexts.begin());
    clear();
    g->drawFloatingTexts({});
    // "B" is now the only text and its age is still -0.35, so the whole picture must be black
    // apart from the alpha byte, which the mask leaves out.
    for (uint32_t p : sdl.readPixels()) ASSERT_EQ(p & 0xFFFFFFu, 0u);
}

TEST_F(TextPass, DigitPicturesWithTheFontAsFallback) {
    for (int d = 0; d < 10; ++d) {
        // f012 to f021 are the ordinary digits, white so that they take the text's colour; f000 to
        // f009 are the big set, in red. An ordinary 4 is f016.
        ASSERT_NO_FATAL_FAILURE(png("ui_res/nRes/number/f0" + std::to_string(12 + d) + ".png", 16, 24, 0, 0xFFFFFFFFu));
        ASSERT_NO_FATAL_FAILURE(png("ui_res/nRes/number/f00" + std::to_string(d) + ".png", 16, 24, 0, 0xFFFF0000u));
    }
    HitFeel::useSprites = true;
    g->addFloatingText(monster, "42", packTextColor(0, 0, 255), 20);
    ASSERT_FALSE(g->combat.floatingTexts.empty());
    HitFeel::spawnNumber(*g, g->combat.floatingTexts.back(), 4, 42);
    // Points into the vector, so no text may be added while n is in use.
    FloatingText& n = g->combat.floatingTexts.back();
    n.age = 0.3f;  // settled: scale 1
    n.seed = 0;
    n.side = 0;
    clear();
    g->drawFloatingTexts({});
    // Two blue cells of 16 x 24 (size 24 x 8 / 12 wide), the white pictures tinted by the text's colour.
    const ScreenPoint sp = g->worldToScreen(0, 0);
    int blue = 0, other = 0;
    for (uint32_t p : sdl.readPixels()) {
        if ((p & 0xFFFFFFu) == 0x0000FFu) ++blue;
        else if ((p & 0xFFFFFFu) != 0) ++other;
    }
    EXPECT_EQ(blue, 2 * 16 * 24);
    EXPECT_EQ(other, 0);
    // Two cells of 16 px centred on the anchor reach from 16 px left of it to 16 px right.
    const auto [top, bottom] = rowsLit(static_cast<int>(sp.x) - 16, static_cast<int>(sp.x) + 16, 0xFFu, 0xF0u);
    EXPECT_EQ(bottom - top + 1, 24);

    // A critical "!" is not all digits: the font draws it.
    n.text = "42!";
    clear();
    g->drawFloatingTexts({});
    int blueAfter = 0;
    for (uint32_t p : sdl.readPixels())
        if ((p & 0xFFu) > 0x80 && ((p >> 16) & 0xFF) < 0x40) ++blueAfter;
    EXPECT_GT(blueAfter, 0);
    // Two full cells would be 768 blue pixels; glyphs leave gaps and stay below that.
    EXPECT_LT(blueAfter, 2 * 16 * 24) << "glyphs, not the two cells";
    // A missing picture: false, the cells drawn so far stay (the pass then draws the font over them).
    std::remove(content.dir.file("ui_res/nRes/number/f019.png").c_str());
    // The removed f019 is the 7, as 12 + 7 = 19. It has not been drawn before in this test, while
    // the picture of the 4 is still there.
    n.text = "47";
    clear();
    EXPECT_FALSE(HitFeel::drawSpriteDigits(*g, n, 480, 100, 24, packTextColor(0, 0, 255)));
    int exact = 0;
    for (uint32_t p : sdl.readPixels())
        if ((p & 0xFFFFFFu) == 0x0000FFu) ++exact;
    EXPECT_EQ(exact, 16 * 24) << "the 4 was drawn before the 7 turned out missing";
    // The big set for a special number: the red pictures, not tinted.
    n.kind = 5;
    // The same digit now comes from f002. Blue is passed in again, so a red result shows that the
    // tint is ignored.
    n.text = "2";
    clear();
    EXPECT_TRUE(HitFeel::drawSpriteDigits(*g, n, 480, 100, 24, packTextColor(0, 0, 255)));
    // A single 16 px cell is centred on x 480, so this point lies inside the digit.
    EXPECT_EQ(sdl.pixel(480, 110) & 0xFFFFFFu, 0xFF0000u);
}

}  // namespace
}  // namespace kovrane::test
