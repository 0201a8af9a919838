// Frame pictures: x4, HD and plain choice, recolouring, held frames and urgency.
#include "LookFixture.h"
#include "world/FramePictures.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Checks the choice, recolouring, warming and holding of look frames, from raw bytes up to whole
// lookups. The first two tests need no cache; the rest share a fixture that puts small PNG files
// in a content folder and looks them up through one Assets object. Each lookup reports through its
// result, a scale, a resolved name and a pending flag, so the tests read these together. Load time
// is held back or released between lookups, and the lookFrameStats counters add up within a test,
// so the order of calls matters.
TEST(TintPixels, RecolourTable) {
    // Tints 1 to 5 only reorder the colour channels, 6 mixes them (pure red becomes 131, 82, 82),
    // and 0 and 7 change nothing. Alpha is kept in each case; alpha 9 is still recoloured, alpha 0
    // is not.
    struct Case {
        int tint;
        uint8_t in[4], out[4];
    } cases[] = {
        {1, {10, 20, 30, 255}, {20, 10, 30, 255}},  {2, {10, 20, 30, 255}, {30, 20, 10, 255}},
        {3, {10, 20, 30, 255}, {10, 30, 20, 255}},  {4, {10, 20, 30, 255}, {30, 10, 20, 255}},
        {5, {10, 20, 30, 255}, {20, 30, 10, 255}},  {6, {255, 0, 0, 255}, {131, 82, 82, 255}},
        {6, {40, 40, 40, 9}, {41, 41, 41, 9}},      {3, {10, 20, 30, 0}, {10, 20, 30, 0}},  // transparent: left alone
        {7, {10, 20, 30, 255}, {10, 20, 30, 255}},  {0, {10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        // Two pixels in a row with padding: the pitch is honoured.
        uint8_t px[12] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[0], c.in[1], c.in[2], c.in[3], 1, 2, 3, 4};
        tintPixels(px, 1, 2, 4, c.tint);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i) EXPECT_EQ(px[row * 4 + i], c.out[i]) << "tint " << c.tint << " channel " << i;
        // Two rows at pitch 4 take 8 bytes, so byte 8 is the first one past the picture; a change
        // here would mean a write beyond the last row.
        EXPECT_EQ(px[8], 1);
    }
}

// Only the leading folder changes between variants, the rest of the path is kept. The frame number
// is padded to three digits and comes with its own slash.
TEST(FrameNames, Variants) {
    EXPECT_EQ(hdLookName("looks/orc/idle/f003.png"), "looks_hd/orc/idle/f003.png");
    EXPECT_EQ(x4LookName("looks/_player/000/walk/f010.png"), "looks_x4/_player/000/walk/f010.png");
    EXPECT_EQ(frameFileName(7), "/f007.png");
}

struct FramePictures : ::testing::Test, test::LookFixture {
    const std::string plain = "looks/orc/idle/f000.png";
    const std::string hd = "looks_hd/orc/idle/f000.png";
    const std::string x4 = "looks_x4/orc/idle/f000.png";
    // Picture pixels per plain pixel: 4 for x4, 2 for HD, 1 for plain. find() does not reset it,
    // so it keeps the last lookup's value.
    int32_t scale = 0;
    bool pending = false;
    std::string resolved;

    Picture* find(bool tryX4, bool urgent = false) {
        resolved.clear();
        // Starts as true so that a false afterwards proves the lookup itself cleared it.
        pending = true;
        return findLookPicture(assets, plain, scale, tryX4, pending, &resolved, urgent);
    }
};

TEST_F(FramePictures, LargestVariantThatIsThereWins) {
    ASSERT_NO_FATAL_FAILURE(png(plain, 8, 8));
    ASSERT_NO_FATAL_FAILURE(png(hd, 16, 16));
    ASSERT_NO_FATAL_FAILURE(png(x4, 32, 32));
    ASSERT_NE(find(true), nullptr);
    EXPECT_EQ(scale, 4);
    EXPECT_EQ(resolved, x4);
    // Without tryX4 the x4 picture is passed over, even though the lookup before has just returned
    // it.
    ASSERT_NE(find(false), nullptr);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(resolved, hd);
    EXPECT_FALSE(pending);
}

TEST_F(FramePictures, WithoutHdThePlainPictureIsUsedAndTheHdNameRemembered) {
    ASSERT_NO_FATAL_FAILURE(png(plain, 8, 8));
    ASSERT_NE(find(false), nullptr);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(resolved, plain);
    EXPECT_TRUE(assets.isKnownMissing(hd));
    // Nothing at all: not pending, nothing to wait for.
    std::string other = "looks/orc/idle/f001.png";
    // This lookup bypasses find(), so the flag is set by hand; otherwise a false left by the
    // earlier lookup would hide a missing write.
    pending = true;
    EXPECT_EQ(findLookPicture(assets, other, scale, false, pending, nullptr, false), nullptr);
    EXPECT_FALSE(pending);
}

TEST_F(FramePictures, PlainStandsInWhileHdIsMadeAndNothingMadeIsPending) {
    ASSERT_NO_FATAL_FAILURE(png(plain, 8, 8));
    ASSERT_NO_FATAL_FAILURE(png(hd, 16, 16));
    holdLoads();
    // Neither made: none, pending, and the HD picture asked for.
    EXPECT_EQ(find(false), nullptr);
    EXPECT_TRUE(pending);
    EXPECT_EQ(assets.pictureState(hd), 'U');
    EXPECT_EQ(assets.pictureState(plain), '-');  // the plain picture is only peeked at
    // The plain picture made (an earlier lookup): it stands in at scale 1.
    make(plain);
    // The hold must be in force again here: with time to load, the lookup could make the HD
    // picture and answer scale 2 instead of falling back.
    holdLoads();
    ASSERT_NE(find(false), nullptr);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(resolved, plain);
    EXPECT_FALSE(pending);
    // An urgent lookup makes the HD picture now, whatever the frame's time.
    ASSERT_NE(find(false, true), nullptr);
    // The hold is still on, so scale 2 can only come from the urgent flag.
    EXPECT_EQ(scale, 2);
}

TEST_F(FramePictures, NoHdSwitchNeverAsksForLargerPictures) {
    ASSERT_NO_FATAL_FAILURE(png(plain, 8, 8));
    ASSERT_NO_FATAL_FAILURE(png(hd, 16, 16));
    ASSERT_NO_FATAL_FAILURE(png(x4, 32, 32));
    noHdLooks = true;
    ASSERT_NE(find(true), nullptr);
    EXPECT_EQ(scale, 1);
    int32_t s = 0;
    ASSERT_NE(lookPicture(assets, plain, s, 2, nullptr, &resolved, false), nullptr);
    EXPECT_EQ(resolved, plain + "#tint2");
    // Hides the fixture's string of the same name for the rest of this test. It starts as true so
    // that the false below is warmFramePath's own answer.
    bool hd = true;
    EXPECT_EQ(warmFramePath(assets, "orc/idle", 0, hd), plain);
    EXPECT_FALSE(hd);
    // Both larger files exist, so an entry under either folder would mean that some lookup got
    // past the switch.
    for (const auto& [name, picture] : assets.textures) {
        EXPECT_FALSE(name.starts_with("looks_hd/")) << name;
        EXPECT_FALSE(name.starts_with("looks_x4/")) << name;
    }
    EXPECT_TRUE(queue(assets.urgentQueue).empty());
}

TEST_F(FramePictures, TintIsMadeFromTheVariantFound) {
    ASSERT_NO_FATAL_FAILURE(png(plain, 8, 8, 0, 0xFF0A141Eu));  // (10, 20, 30)
    ASSERT_NO_FATAL_FAILURE(png(hd, 16, 16, 0, 0xFF0A141Eu));
    int32_t s = 0;
    bool waiting = true;
    Picture* p = lookPicture(assets, plain, s, 3, &waiting, &resolved, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(resolved, hd + "#tint3");
    // The recoloured picture is a cache entry of its own, named after the variant it was made from
    // plus the tint.
    EXPECT_EQ(p, assets.peekTexture(hd + "#tint3"));
    EXPECT_EQ(p->width, 16);
    // Its pixels carry the recolouring: green and blue swapped.
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_Rect dst{0, 0, 16, 16};
    SDL_RenderCopy(sdl.renderer, p->texture, nullptr, &dst);
    // The mask drops alpha. Tint 3 turns (10, 20, 30) into (10, 30, 20), which is 0x0A1E14.
    EXPECT_EQ(sdl.pixel(5, 5) & 0xFFFFFFu, 0x0A1E14u);

    // With the frame's time spent the recoloured picture is queued: none, pending.
    holdLoads();
    // Tint 3 and its HD source are already made, but tint 5 is a separate entry and still has to
    // be made.
    p = lookPicture(assets, "looks/orc/idle/f000.png", s, 5, &waiting, &resolved, false);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(assets.pictureState(hd + "#tint5"), 'U');
}

TEST_F(FramePictures, HeldFrameStandsInAndIsCounted) {
    DrawItem item;
    HeldFrame held;
    // Never had a picture: waiting; no record: skipped.
    EXPECT_FALSE(holdLastFrame(assets, &held, true, item));
    EXPECT_FALSE(holdLastFrame(assets, nullptr, true, item));
    EXPECT_EQ(lookFrameStats.waiting, 1u);
    EXPECT_EQ(lookFrameStats.skipped, 1u);

    ASSERT_NO_FATAL_FAILURE(png(hd, 16, 12));
    make(hd);
    held = HeldFrame{hd, 2, 3.5f, 9, true};
    ASSERT_TRUE(holdLastFrame(assets, &held, true, item));
    EXPECT_EQ(item.texture, textureOf(hd));
    // The drawn size is the picture's divided by the held scale: 16 / 2 = 8 and 12 / 2 = 6. The
    // source rectangle below stays in picture pixels, 16 by 12.
    EXPECT_EQ(item.w, 8);
    EXPECT_EQ(item.h, 6);
    EXPECT_EQ(item.src[2], 16);
    EXPECT_EQ(item.src[3], 12);
    EXPECT_FLOAT_EQ(item.pivotX, 3.5f);
    EXPECT_EQ(item.additive, 1);
    EXPECT_EQ(lookFrameStats.held, 1u);

    // Known missing: the record is cleared and nothing counted.
    EXPECT_FALSE(holdLastFrame(assets, &held, false, item));
    EXPECT_TRUE(held.name.empty());
    // One waiting, one skipped and one held from the calls above make 3; the clearing call added
    // to none of them.
    EXPECT_EQ(lookFrameStats.held + lookFrameStats.skipped + lookFrameStats.waiting, 3u);

    // The held picture evicted meanwhile: skipped, with its name.
    held.name = hd;
    // The record holds a name, not a pointer, so a removed entry is noticed when the name is
    // looked up. The name had to be set again because the call before cleared it.
    assets.removeEntry(assets.textures.find(hd));
    EXPECT_FALSE(holdLastFrame(assets, &held, true, item));
    EXPECT_EQ(lookFrameStats.skipped, 2u);
    EXPECT_EQ(lookFrameStats.lastSkipped, hd);
}

TEST_F(FramePictures, HeldTextureByName) {
    const std::string a = "effects/Effect/eff901/f000.png", b = "effects/Effect/eff901/f001.png";
    ASSERT_NO_FATAL_FAILURE(png(a, 8, 8));
    ASSERT_NO_FATAL_FAILURE(png(b, 8, 8));
    std::string heldName;
    Picture* pa = heldTexture(assets, a, heldName);
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(heldName, a);
    holdLoads();
    // The record keeps naming the picture really shown, so it moves on to b only once b can be
    // drawn.
    EXPECT_EQ(heldTexture(assets, b, heldName), pa);  // b on its way: a stands in
    EXPECT_EQ(lookFrameStats.held, 1u);
    EXPECT_EQ(heldName, a);
    // Own character's first picture: urgent, made at once.
    std::string fresh;
    drawingOwnLook = true;
    EXPECT_NE(heldTexture(assets, b, fresh), nullptr);
    EXPECT_EQ(fresh, b);
    // The flag outlives the call that uses it, so it is reset to keep the lookups below ordinary
    // ones.
    drawingOwnLook = false;
    // Missing: cleared.
    loadFreely();
    EXPECT_EQ(heldTexture(assets, "effects/Effect/eff901/f009.png", heldName), nullptr);
    EXPECT_TRUE(heldName.empty());
    EXPECT_EQ(heldTexture(assets, "effects/Effect/eff901/f008.png", heldName), nullptr);
    EXPECT_EQ(lookFrameStats.waiting, 0u);  // known missing is not waiting
}

TEST_F(FramePictures, WarmPathDecidesHdOnTheFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(png("looks_hd/orc/walk/f000.png", 4, 4));
    bool hd = false;
    EXPECT_EQ(warmFramePath(assets, "orc/walk", 0, hd), "looks_hd/orc/walk/f000.png");
    EXPECT_TRUE(hd);
    // Frame 5 has no file, yet gets the HD path: only frame 0 checks for HD, later frames trust
    // the flag. Callers must therefore ask for frame 0 first.
    EXPECT_EQ(warmFramePath(assets, "orc/walk", 5, hd), "looks_hd/orc/walk/f005.png");
    EXPECT_EQ(warmFramePath(assets, "orc/idle", 0, hd), "looks/orc/idle/f000.png");
    EXPECT_FALSE(hd);
    hd = true;  // later frames keep the caller's answer
    EXPECT_EQ(warmFramePath(assets, "orc/idle", 3, hd), "looks_hd/orc/idle/f003.png");
}

// With 64 frames a direction has 64 / 8 = 8, so direction 3 covers 24 to 31. With fewer than 8
// frames a direction gets the one frame of its own number, or none if that is past the end: 6 of 5
// gives nothing, while 11 & 7 = 3 gives frame 3.
TEST_F(FramePictures, WarmLayerFramesAsksForOneDirectionsBlock) {
    struct Case {
        int32_t frames, direction;
        bool all;
        std::vector<int> want;
    } cases[] = {
        {64, 3, false, {24, 25, 26, 27, 28, 29, 30, 31}},
        {5, 3, false, {3}},
        {5, 6, false, {}},
        {5, 11, false, {3}},  // only the low three bits count
        {5, 0, true, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A new cache for each case, so that the queue holds only the names this case asked for.
        Assets fresh;
        looks.warmLayerFrames(fresh, "orc/idle", c.frames, 0, c.direction, c.all);
        std::vector<std::string> want;
        for (int k : c.want) want.push_back(test::frame("looks/orc/idle", k));
        EXPECT_EQ(std::vector<std::string>(fresh.warmQueue.begin(), fresh.warmQueue.end()), want) << c.frames;
    }
    // Tinted: the recoloured names, each with its recipe.
    Assets fresh;
    looks.warmLayerFrames(fresh, "orc/idle", 16, 3, 1, false);
    EXPECT_EQ(std::vector<std::string>(fresh.warmQueue.begin(), fresh.warmQueue.end()),
              (std::vector<std::string>{"looks/orc/idle/f002.png#tint3", "looks/orc/idle/f003.png#tint3"}));
    // Asserted before the lines below, since operator[] would quietly insert an empty recipe for a
    // missing name.
    ASSERT_TRUE(fresh.variants.count("looks/orc/idle/f002.png#tint3"));
    EXPECT_EQ(fresh.variants["looks/orc/idle/f002.png#tint3"].recolourArg, 3);
    EXPECT_EQ(fresh.variants["looks/orc/idle/f002.png#tint3"].source, "looks/orc/idle/f002.png");
}

}  // namespace
}  // namespace kovrane
