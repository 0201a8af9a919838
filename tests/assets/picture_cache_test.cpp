// The texture table: lookups, main-thread loads, known-missing pictures,
// byte counting, tinted pictures, prefix drops and the device reset.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovrane {
namespace {

struct CacheTest : test::StartedCache<64, 64> {};

TEST_F(CacheTest, MainThreadLoadMakesTheEntry) {
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/a.png", 20, 10));
    ASSERT_NO_FATAL_FAILURE(content.png("items/b.png", 8, 6));
    Picture* a = assets.texture("ui_new/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 20);
    EXPECT_EQ(a->height, 10);
    EXPECT_EQ(a->downscale, 1);
    EXPECT_EQ(a->top, -1);
    EXPECT_EQ(a->drawn, 1);
    EXPECT_EQ(a->lastUsed, assets.frame);
    // Interface pictures carry their name, and their texture leads back to the entry.
    ASSERT_NE(a->name, nullptr);
    EXPECT_STREQ(a->name, "ui_new/a.png");
    EXPECT_EQ(SDL_GetTextureUserData(a->texture), a);

    assets.syncLoadTicks = 0;  // as in a new frame: a second main-thread load
    Picture* b = assets.texture("items/b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, nullptr);
    EXPECT_EQ(SDL_GetTextureUserData(b->texture), nullptr);
    EXPECT_EQ(assets.bytesInUse, 4 * 20 * 10 + 4 * 8 * 6);
    EXPECT_EQ(assets.textureCount(), 2);
    // The same lookup again answers from the table.
    EXPECT_EQ(assets.texture("ui_new/a.png"), a);
    EXPECT_EQ(assets.pictureState("ui_new/a.png"), 'T');
}

TEST_F(CacheTest, JpegAndLowBitDepthFilesAreConvertedToTheTextureFormat) {
    ASSERT_NO_FATAL_FAILURE(content.jpg("ui_new/photo.jpg", 16, 16, [](int, int) { return 0xFF20A040u; }));
    SDL_Surface* loaded = IMG_Load(content.dir.file("ui_new/photo.jpg").c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->format->BytesPerPixel, 3);
    SDL_Surface* prepared = assets.preparePicture(loaded, "ui_new/photo.jpg");
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->format->format, assets.textureFormat);
    freePictureSurface(prepared);
    EXPECT_NE(assets.texture("ui_new/photo.jpg"), nullptr);
}

TEST_F(CacheTest, UndecodableFileLogsOnceByNameAndStaysMissing) {
    content.prepare("ui_new/bad.png");
    content.dir.write("ui_new/bad.png", "this is not a picture");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(assets.texture("ui_new/bad.png"), nullptr);
        assets.pump(3);
    }
    auto lines = content.log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("IMG_Load failed ui_new/bad.png: ", 0), 0u) << lines[0];
    // The log's tail leaves the machine: no local path in it.
    EXPECT_EQ(lines[0].find(content.dir.path), std::string::npos) << lines[0];
    EXPECT_TRUE(assets.isKnownMissing("ui_new/bad.png"));
    EXPECT_EQ(assets.pictureState("ui_new/bad.png"), 'M');

    // Forgetting tries the file again, which logs again.
    uint32_t generation = assets.generation;
    assets.forgetMissing();
    EXPECT_GT(assets.generation, generation);
    EXPECT_FALSE(assets.isKnownMissing("ui_new/bad.png"));
    EXPECT_EQ(assets.texture("ui_new/bad.png"), nullptr);
    EXPECT_EQ(content.log().size(), 2u);
}

TEST_F(CacheTest, NamesTheContentDoesNotHaveBecomeKnownMissingWithoutALine) {
    for (const char* name : {"ui_new/none.png", "../outside.png", "/etc/passwd", "ui_new/../x.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(assets.texture(name), nullptr);
        ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.isKnownMissing(name); }));
    }
    EXPECT_TRUE(content.log().empty());
    EXPECT_EQ(assets.bytesInUse, 0);
}

TEST_F(CacheTest, PutReplacingATextureCorrectsTheByteCount) {
    SDL_Surface* big = test::makeSurface(30, 20, {});
    SDL_Surface* small = test::makeSurface(5, 4, {});
    Picture* first = assets.put("items/x.png", assets.makePicture(big), 1);
    EXPECT_EQ(assets.bytesInUse, 4 * 30 * 20);
    SDL_Texture* old = first->texture;
    Picture* second = assets.put("items/x.png", assets.makePicture(small), 1);
    EXPECT_EQ(second, first);  // the entry keeps its address
    EXPECT_NE(second->texture, old);
    EXPECT_EQ(assets.bytesInUse, 4 * 5 * 4);
    EXPECT_EQ(assets.textureCount(), 1);
}

TEST(PictureBytes, TrimmedAndHalvedEntries) {
    auto fake = reinterpret_cast<SDL_Texture*>(0x10);
    Picture trimmed;
    trimmed.texture = fake;
    trimmed.width = 200, trimmed.height = 300, trimmed.trimmed = 1, trimmed.keptW = 50, trimmed.keptH = 60;
    EXPECT_EQ(pictureBytes(trimmed), 12000);
    Picture halved;
    halved.texture = fake;
    halved.width = 1024, halved.height = 512, halved.downscale = 2;
    EXPECT_EQ(pictureBytes(halved), 524288);
    Picture odd;
    odd.texture = fake;
    odd.width = 101, odd.height = 51, odd.downscale = 2;
    EXPECT_EQ(pictureBytes(odd), 4 * 50 * 25);
    Picture missing;
    missing.width = 100, missing.height = 100;
    EXPECT_EQ(pictureBytes(missing), 0);
}

TEST_F(CacheTest, RemadeWithinSixHundredFramesCounts) {
    struct Case {
        uint32_t madeAt;
        int counted;
    };
    for (Case c : {Case{1600, 1}, Case{1601, 0}}) {
        assets.remadeCount = 0;
        assets.droppedAt["items/r.png"] = 1000;
        assets.frame = c.madeAt;
        assets.put("items/r.png", assets.makePicture(test::makeSurface(2, 2, {})), 1);
        EXPECT_EQ(assets.remadeCount, c.counted) << c.madeAt;
        EXPECT_EQ(assets.droppedAt.count("items/r.png"), 0u);
    }
}

TEST_F(CacheTest, CreateBudgetPostponesAllButInterfacePictures) {
    ASSERT_NO_FATAL_FAILURE(content.png("looks/m.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; }));
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/u.png", 8, 8));
    assets.queueDecode("looks/m.png", true);
    assets.queueDecode("ui_new/u.png", true);
    ASSERT_TRUE(test::waitDecoded(assets, "looks/m.png"));
    ASSERT_TRUE(test::waitDecoded(assets, "ui_new/u.png"));
    assets.createBudget = 10;
    assets.createTicks = 11;
    EXPECT_EQ(assets.texture("looks/m.png"), nullptr);
    EXPECT_EQ(assets.pictureState("looks/m.png"), 'R');
    EXPECT_NE(assets.texture("ui_new/u.png"), nullptr);
    // A forced lookup is never postponed.
    EXPECT_NE(assets.texture("looks/m.png", true), nullptr);
}

TEST_F(CacheTest, CreateBudgetIsNoLimitBeforeTheFirstPump) {
    EXPECT_EQ(assets.createBudget, 0u);
    ASSERT_NO_FATAL_FAILURE(content.png("looks/n.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; }));
    assets.queueDecode("looks/n.png", true);
    ASSERT_TRUE(test::waitDecoded(assets, "looks/n.png"));
    assets.createTicks = 1000000000;
    EXPECT_NE(assets.texture("looks/n.png"), nullptr);
}

TEST_F(CacheTest, PictureStateFollowsTheRequest) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/s.png", 4, 4));
    EXPECT_EQ(assets.pictureState("items/s.png"), '-');
    assets.queueDecode("items/s.png", true);
    ASSERT_TRUE(test::waitDecoded(assets, "items/s.png"));
    EXPECT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("items/s.png") == 'T'; }));
}

TEST_F(CacheTest, TintedPictureIsRecolouredOnTheMainThreadOrByADecoder) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/t.png", 4, 4, [](int, int) { return 0xFF808080u; }));
    Recolour toRed = [](uint8_t* px, int w, int h, int pitch, int arg) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = px + y * pitch + x * 4;
                p[0] = static_cast<uint8_t>(arg), p[1] = 0, p[2] = 0;  // R, G, B
            }
    };
    bool pending = true;
    Picture* now = assets.tintedTexture("items/t.png", "red", toRed, 250, &pending);
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(pending);
    EXPECT_EQ(assets.pictureState("items/t.png#red"), 'T');

    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_Rect dst{0, 0, 4, 4};
    renderCopy(sdl.renderer, now->texture, nullptr, &dst);
    EXPECT_EQ(sdl.pixel(1, 1), 0xFFFA0000u);

    // Over the load budget the recipe goes to a decoder.
    assets.syncLoadTicks = assets.syncLoadBudget + 1;
    EXPECT_EQ(assets.tintedTexture("items/t.png", "blue", toRed, 7, &pending), nullptr);
    EXPECT_TRUE(pending);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("items/t.png#blue") == 'T'; }));
    Picture* later = assets.tintedTexture("items/t.png", "blue", toRed, 7, &pending);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(pending);
    SDL_RenderClear(sdl.renderer);
    renderCopy(sdl.renderer, later->texture, nullptr, &dst);
    EXPECT_EQ(sdl.pixel(1, 1), 0xFF070000u);
}

TEST_F(CacheTest, WarmHoldsAMadePictureAndQueuesAMissingOne) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/w.png", 4, 4));
    ASSERT_NO_FATAL_FAILURE(content.png("items/v.png", 4, 4));
    Picture* w = test::madePicture(assets, "items/w.png");
    ASSERT_NE(w, nullptr);
    assets.frame = 40;
    assets.warm("items/w.png");
    EXPECT_EQ(w->heldAt, 40u);
    assets.warm("items/v.png");
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.pictureState("items/v.png") == 'T'; }));
    Picture* v = assets.peekTexture("items/v.png");
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->heldAt, 0u);  // made for a warm request: held like one
}

TEST_F(CacheTest, PeekAndNoWaitNeverLoadOnTheMainThread) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/p.png", 4, 4));
    EXPECT_EQ(assets.peekTexture("items/p.png"), nullptr);
    EXPECT_EQ(assets.pictureState("items/p.png"), '-');
    EXPECT_EQ(assets.textureNoWait("items/p.png"), nullptr);
    EXPECT_NE(assets.pictureState("items/p.png"), '-');
    ASSERT_TRUE(test::waitDecoded(assets, "items/p.png"));
    // Decoded: the next no-wait lookup makes it.
    EXPECT_NE(assets.textureNoWait("items/p.png"), nullptr);
}

TEST_F(CacheTest, AvailableAsksForMissingFiles) {
    ASSERT_NO_FATAL_FAILURE(content.png("items/here.png", 4, 4));
    EXPECT_TRUE(assets.available("items/here.png"));
    EXPECT_TRUE(assets.exists("items/here.png"));
    EXPECT_FALSE(assets.exists("items/gone.png"));
    EXPECT_EQ(assets.resolvePath("items/gone.png"), "");
    EXPECT_EQ(assets.resolvePath("../items/here.png"), "");
}

TEST_F(CacheTest, DropWithPrefixRemovesOnlyThoseEntries) {
    ASSERT_NO_FATAL_FAILURE(content.png("world_hd/g.png", 8, 8));
    ASSERT_NO_FATAL_FAILURE(content.png("items/k.png", 4, 4));
    ASSERT_NE(test::madePicture(assets, "world_hd/g.png"), nullptr);
    ASSERT_NE(test::madePicture(assets, "items/k.png"), nullptr);
    assets.queueStripUpload("world_hd/big.png", test::makeSurface(1100, 1000, {}), false, 1, 0);
    assets.queueStripUpload("items/big.png", test::makeSurface(1100, 1000, {}), false, 1, 0);
    uint32_t generation = assets.generation;
    assets.dropTexturesWithPrefix("world_hd/");
    EXPECT_EQ(assets.pictureState("world_hd/g.png"), '-');
    EXPECT_EQ(assets.pictureState("world_hd/big.png"), '-');
    EXPECT_EQ(assets.pictureState("items/k.png"), 'T');
    EXPECT_EQ(assets.pictureState("items/big.png"), 'S');
    EXPECT_EQ(assets.bytesInUse, 4 * 4 * 4);
    EXPECT_EQ(assets.generation, generation + 1);
}

TEST_F(CacheTest, DeviceResetDropsEverythingAndTheNextLookupsRebuild) {
    ASSERT_NO_FATAL_FAILURE(content.png("ui_new/r1.png", 8, 8, [](int, int) { return 0xFF0000FFu; }));
    ASSERT_NO_FATAL_FAILURE(content.png("items/r2.png", 8, 8));
    ASSERT_NE(test::madePicture(assets, "ui_new/r1.png"), nullptr);
    ASSERT_NE(test::madePicture(assets, "items/r2.png"), nullptr);
    assets.queueDecode("items/later.png", false);
    assets.queueStripUpload("items/big.png", test::makeSurface(1100, 1000, {}), false, 1, 0);
    uint32_t generation = assets.generation;

    assets.onDeviceReset();
    EXPECT_EQ(assets.textureCount(), 0);
    EXPECT_EQ(assets.bytesInUse, 0);
    EXPECT_GT(assets.generation, generation);
    EXPECT_TRUE(assets.stripUploads.empty());
    {
        std::lock_guard<std::mutex> held(assets.lock);
        EXPECT_TRUE(assets.requested.empty());
        EXPECT_TRUE(assets.lowQueue.empty());
        EXPECT_EQ(assets.pendingDecodedBytes, 0);
    }

    // What was lost comes back on the next lookup.
    Picture* again = test::madePicture(assets, "ui_new/r1.png");
    ASSERT_NE(again, nullptr);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_Rect dst{0, 0, 8, 8};
    renderCopy(sdl.renderer, again->texture, nullptr, &dst);
    EXPECT_EQ(sdl.pixel(3, 3), 0xFF0000FFu);
    EXPECT_EQ(assets.bytesInUse, 4 * 8 * 8);
}

TEST_F(CacheTest, DestructionJoinsDecodersWithWorkStillQueued) {
    auto other = std::make_unique<Assets>();
    other->start(sdl.renderer, content.dir.path);
    for (int i = 0; i < 20; ++i) {
        std::string name = "items/q" + std::to_string(i) + ".png";
        ASSERT_NO_FATAL_FAILURE(content.png(name, 64, 64));
        other->queueDecode(name, i % 2 == 0);
    }
    other.reset();  // must not hang or leak with results pending
    EXPECT_EQ(currentAssets, nullptr);
    assets.start(sdl.renderer, content.dir.path);
    EXPECT_EQ(currentAssets, &assets);
}

}  // namespace
}  // namespace kovrane
