// The texture table: lookups, main-thread loads, known-missing pictures and refused files,
// byte counting, tinted pictures, prefix drops and the device reset.

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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

    // The look-again for missing pictures leaves it: nothing new came for the file.
    uint32_t generation = assets.generation;
    assets.forgetMissing();
    EXPECT_EQ(assets.generation, generation);
    EXPECT_TRUE(assets.isKnownMissing("ui_new/bad.png"));
    EXPECT_EQ(assets.texture("ui_new/bad.png"), nullptr);
    EXPECT_EQ(content.log().size(), 1u);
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

// A picture file that was read and refused (larger than a texture may be, or no picture at all) is not
// one that is missing: the look-again for missing pictures leaves it until new bytes for it come, and
// each content of the file is named in the log once.

struct Refusals : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    test::PictureContent content;

    // New bytes as the content module puts them in place: a whole new file renamed over the old one.
    void deliver(const std::string& name, const std::string& bytes) {
        const std::string path = content.prepare(name);
        std::ofstream(path + ".part", std::ios::binary) << bytes;
        std::filesystem::rename(path + ".part", path);
    }
    void deliverGood(const std::string& name, uint32_t argb) {
        ASSERT_NO_FATAL_FAILURE(content.png("staging.png", 8, 8, [argb](int, int) { return argb; }));
        std::filesystem::rename(content.dir.file("staging.png"), content.dir.file(name));
    }
    size_t linesNaming(const std::string& name) const {
        const std::vector<std::string> log = content.log();
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(" " + name + ":") != std::string::npos || l.find(" " + name + " could not") != std::string::npos;
        }));
    }
    // The pixel a made picture draws at the middle of the window.
    uint32_t drawnPixel(const Picture& p) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_Rect dst{0, 0, 64, 64};
        renderCopy(sdl.renderer, p.texture, nullptr, &dst);
        return sdl.pixel(32, 32);
    }
};

enum class Way { mainThread, decoder, tinted };

// The picture asked for as drawing code of that kind asks, frame after frame until the cache has an
// entry for it; the entry's picture when made.
Picture* lookUp(Assets& assets, Way way, const std::string& name) {
    const Recolour keep = [](uint8_t*, int, int, int, int) {};
    const std::string key = way == Way::tinted ? name + "#kept" : name;
    const auto ask = [&]() -> Picture* {
        assets.syncLoadTicks = 0;  // a new frame
        switch (way) {
        case Way::mainThread: return assets.texture(name, true);
        case Way::decoder: return assets.textureNoWait(name);
        case Way::tinted: return assets.tintedTexture(name, "kept", keep, 0);
        }
        return nullptr;
    };
    Picture* p = ask();
    if (!p && !assets.isKnownMissing(key))
        test::pumpUntil(assets, [&] { return (p = ask()) != nullptr || assets.isKnownMissing(key); });
    return p;
}

TEST_F(Refusals, ARefusedFileIsReadAgainOnlyForNewBytesAndEachContentIsNamedOnce) {
    const struct {
        const char* kind;
        std::string first, second;  // two refused contents of one file
    } refusals[] = {
        {"too large", test::pngClaiming(60000, 60000), test::pngClaiming(70000, 70000)},
        {"no picture", "not a picture at all", "still not a picture, longer"},
    };
    const struct {
        const char* how;
        Way way;
    } ways[] = {{"on the main thread", Way::mainThread}, {"by a decoder", Way::decoder}, {"tinted", Way::tinted}};
    int n = 0;
    for (const auto& r : refusals) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(r.kind) + ", " + w.how);
            const std::string name = "items/refused" + std::to_string(n++) + ".png";
            const std::string key = w.way == Way::tinted ? name + "#kept" : name;
            Assets assets;  // one of its own, so no line budget is shared between the cases
            assets.start(sdl.renderer, content.dir.path);

            deliver(name, r.first);
            EXPECT_EQ(lookUp(assets, w.way, name), nullptr);
            ASSERT_TRUE(assets.isKnownMissing(key));
            EXPECT_EQ(linesNaming(name), 1u);

            // The look-again for missing pictures, three times over: nothing new came, nothing is read.
            for (int i = 0; i < 3; ++i) assets.forgetMissing();
            EXPECT_TRUE(assets.isKnownMissing(key)) << "kept through the look-again";

            // Whatever else makes the cache read the file again, the same content is not named again.
            assets.onDeviceReset();
            EXPECT_EQ(lookUp(assets, w.way, name), nullptr);
            EXPECT_TRUE(assets.isKnownMissing(key));
            EXPECT_EQ(linesNaming(name), 1u) << "the same content named once";

            // Other bytes, refused too: read at the next look-again and named.
            deliver(name, r.second);
            assets.forgetMissing();
            EXPECT_FALSE(assets.isKnownMissing(key)) << "new bytes are looked at";
            EXPECT_EQ(lookUp(assets, w.way, name), nullptr);
            EXPECT_TRUE(assets.isKnownMissing(key));
            EXPECT_EQ(linesNaming(name), 2u) << "a new content is named";

            // A good picture in its place is drawn after the next look-again.
            ASSERT_NO_FATAL_FAILURE(deliverGood(name, 0xFF3366CCu));
            assets.forgetMissing();
            Picture* good = lookUp(assets, w.way, name);
            ASSERT_NE(good, nullptr);
            EXPECT_EQ(drawnPixel(*good), 0xFF3366CCu);
            EXPECT_EQ(linesNaming(name), 2u);
        }
    }
}

// New bytes are told by any one part of what lies on disk: a file put in place anew with the same length and
// time (as the content module renames a copy with the listed time over the old one) is another file; a
// file rewritten in place with the same length has another time; one rewritten at the same time, another
// length.
TEST_F(Refusals, EachPartOfTheFileStampAloneTellsNewBytes) {
    const auto setTime = [](const std::string& path, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    const auto inode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const time_t listed = 1600000000;
    const std::string first = test::pngClaiming(60000, 60000);
    const struct {
        const char* what;
        std::string bytes;
        bool inPlace;
        time_t time;
    } cases[] = {
        {"another file, same length and time", test::pngClaiming(50000, 50000), false, listed},
        {"rewritten in place, same length", test::pngClaiming(50000, 50000), true, listed + 1},
        {"rewritten in place, same time", first + "tail", true, listed},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "items/stamped" + std::to_string(n++) + ".png";
        const std::string path = content.dir.file(name);
        Assets assets;
        assets.start(sdl.renderer, content.dir.path);
        deliver(name, first);
        ASSERT_TRUE(setTime(path, listed));
        EXPECT_EQ(lookUp(assets, Way::mainThread, name), nullptr);
        ASSERT_EQ(linesNaming(name), 1u);
        const auto firstInode = inode(path);

        if (c.inPlace) std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        else deliver(name, c.bytes);
        ASSERT_TRUE(setTime(path, c.time));
        const int same = (inode(path) == firstInode) + (std::filesystem::file_size(path) == first.size()) + (c.time == listed);
        ASSERT_EQ(same, 2) << "one part of the stamp differs";

        assets.forgetMissing();
        EXPECT_FALSE(assets.isKnownMissing(name)) << "new bytes are looked at";
        EXPECT_EQ(lookUp(assets, Way::mainThread, name), nullptr);
        EXPECT_EQ(linesNaming(name), 2u) << "and named";
    }
}

// A file that is missing is still looked for again, and so is a picture whose file read well (its
// texture could not be made, say): only a file read and refused is kept.
TEST_F(Refusals, TheLookAgainStillForgetsPicturesThatWereNotRefused) {
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    EXPECT_EQ(lookUp(assets, Way::mainThread, "items/notYet.png"), nullptr);
    ASSERT_TRUE(assets.isKnownMissing("items/notYet.png"));
    ASSERT_NO_FATAL_FAILURE(content.png("items/made.png", 4, 4));
    assets.put("items/made.png", Picture{}, 1);  // as when SDL could not make its texture

    assets.forgetMissing();
    EXPECT_FALSE(assets.isKnownMissing("items/notYet.png"));
    EXPECT_FALSE(assets.isKnownMissing("items/made.png"));

    // A file refused once and then read well is a good file: a later failure of its texture is forgotten too.
    deliver("items/mended.png", test::pngClaiming(60000, 60000));
    EXPECT_EQ(lookUp(assets, Way::mainThread, "items/mended.png"), nullptr);
    ASSERT_NO_FATAL_FAILURE(deliverGood("items/mended.png", 0xFF20A040u));
    assets.forgetMissing();
    ASSERT_NE(lookUp(assets, Way::mainThread, "items/mended.png"), nullptr);
    assets.put("items/mended.png", Picture{}, 1);
    assets.forgetMissing();
    EXPECT_FALSE(assets.isKnownMissing("items/mended.png"));
    EXPECT_EQ(content.log().size(), 1u) << "only the first content of mended.png was named";
}

}  // namespace
}  // namespace kovrane
