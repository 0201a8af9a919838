// The sound loader: one request per new file, the files it asks for, results filed by the pump,
// missing files logged once and looked for again after retryMissing, and a game that goes while a
// load is under way.
#include "core/Game.h"
#include "sound/SoundLoader.h"
#include "tests/sound/SoundFixture.h"

#include <thread>

namespace kovrane::test {
namespace {

TEST(SoundRequests, FileNamesByKind) {
    struct Case {
        const char* request;
        const char* file;
    } cases[] = {
        {"s:efat0000", "sounds/sfx/efat0000.ogg"},
        {"m:music03", "sounds/music/music03.mp3"},
        {"g:17", "sounds/maps/MAP0017.bin"},
        {"g:12345", "sounds/maps/MAP12345.bin"},  // all five digits
        {"g:0", "sounds/maps/MAP0000.bin"},
        {"g:x", "sounds/maps/MAP0000.bin"},  // no number reads as 0
        {"x:efat0000", ""},
        {"s", ""},
        {"sefat", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(soundRequestFile(c.request), c.file) << c.request;
}

struct SoundLoader : SoundFixture {
    void SetUp() override {
        SoundFixture::SetUp();
        content.write("sounds/sounds.json", R"({"sfx": ["efat0000", "efmv01", "efpt39"]})");
        ASSERT_TRUE(Audio::open(*assets));
    }
};

TEST_F(SoundLoader, FivePlaysOfANewNameInOneFrameQueueOneRequest) {
    // The loader is kept busy, so the request stays queued to be counted.
    auto held = holdLoader();
    for (int i = 0; i < 5; ++i) Audio::playEffect(i % 2 ? "EFAT0000" : "efat0000", 64, 0, 0, 100);
    Audio::preloadEffect("EfAt0000");
    Audio::preloadEffect("efnone");  // not in the table: never asked for
    EXPECT_EQ(queuedRequests(), (std::vector<std::string>{"s:efat0000"}));
    EXPECT_EQ(Audio::pending.size(), 5u);
    EXPECT_EQ(Audio::requested, (std::unordered_set<std::string>{"efat0000"}));
}

TEST_F(SoundLoader, AnEffectIsLoadedOnTheLoaderAndFiledByThePump) {
    effectFile("efat0000");
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    ASSERT_TRUE(pumpUntilAnswered("efat0000"));
    ASSERT_NE(Audio::effects["efat0000"], nullptr);
    EXPECT_TRUE(Audio::requested.empty());
    EXPECT_EQ(mixer->loadedPaths, (std::vector<std::string>{content.dir.file("sounds/sfx/efat0000.ogg")}));
    // Loaded in the same frame it was due: it plays.
    EXPECT_EQ(mixer->named("PlayChannel").size(), 1u);
    // A loaded effect is never asked for again.
    Audio::playEffect("efat0000", 0, 0, 0, 100);
    EXPECT_TRUE(queuedRequests().empty());
}

TEST_F(SoundLoader, AMissingEffectIsLoggedOnceAndLookedForAgainAfterRetry) {
    Audio::playEffect("efpt39", 0, 0, 0, 100);
    ASSERT_TRUE(pumpUntilAnswered("efpt39"));
    EXPECT_EQ(Audio::effects["efpt39"], nullptr);
    // Later plays of the missing name ask for nothing and play nothing.
    for (int i = 0; i < 3; ++i) Audio::playEffect("efpt39", 0, 0, 0, 100);
    EXPECT_TRUE(queuedRequests().empty());
    Audio::pump();
    EXPECT_TRUE(Audio::pending.empty());
    EXPECT_TRUE(mixer->named("PlayChannel").empty());

    // The file comes to the content; the retry forgets the missing entry and the next play brings it.
    effectFile("efpt39");
    Audio::retryMissing();
    EXPECT_FALSE(Audio::effects.count("efpt39"));
    Audio::playEffect("efpt39", 0, 0, 0, 100);
    ASSERT_TRUE(pumpUntilAnswered("efpt39"));
    ASSERT_NE(Audio::effects["efpt39"], nullptr);
    EXPECT_EQ(mixer->named("PlayChannel").size(), 1u);
    Audio::retryMissing();  // nothing missing now: no line
    const auto lines = soundLog();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "[sound]   1000 ms missing or bad effect efpt39");
    EXPECT_EQ(lines[2], "[sound]   1000 ms 1 sounds not found before are looked for again");
}

TEST_F(SoundLoader, ABadFileIsMissingToo) {
    content.write("sounds/sfx/efmv01.ogg", "not a sound");
    Audio::preloadEffect("efmv01");
    ASSERT_TRUE(pumpUntilAnswered("efmv01"));
    EXPECT_EQ(Audio::effects["efmv01"], nullptr);
    ASSERT_FALSE(soundLog().empty());
    EXPECT_EQ(soundLog().back(), "[sound]   1000 ms missing or bad effect efmv01");
}

TEST_F(SoundLoader, TunesResolveToPathsAndMissingOnesCountInTheRetry) {
    content.write("sounds/music/city.mp3", "ID3");
    for (const char* tune : {"city", "music03"}) {
        Audio::requested.insert(std::string("m:") + tune);
        Audio::pushRequest(std::string("m:") + tune);
    }
    ASSERT_TRUE(pumpUntilAnswered("m:city"));
    ASSERT_TRUE(pumpUntilAnswered("m:music03"));
    EXPECT_EQ(Audio::tunes["city"], content.dir.file("sounds/music/city.mp3"));
    EXPECT_EQ(Audio::tunes["music03"], "");
    EXPECT_TRUE(Audio::requested.count("m:city")) << "an answered tune keeps its key";

    // A missing effect and a missing tune, the tune the wanted one: it is asked for again at once.
    Audio::effects["efmv01"] = nullptr;
    Audio::wantedTune = "music03";
    auto held = holdLoader();
    Audio::retryMissing();
    EXPECT_FALSE(Audio::tunes.count("music03"));
    EXPECT_TRUE(Audio::tunes.count("city"));
    EXPECT_FALSE(Audio::effects.count("efmv01"));
    EXPECT_TRUE(Audio::requested.count("m:music03"));
    EXPECT_EQ(queuedRequests(), (std::vector<std::string>{"m:music03"}));
    ASSERT_FALSE(soundLog().empty());
    EXPECT_EQ(soundLog().back(), "[sound]   1000 ms 2 sounds not found before are looked for again");
}

TEST_F(SoundLoader, TheGameGoesWhileALoadIsUnderWay) {
    effectFile("efat0000");
    Audio::reset();
    mixer = std::make_unique<RecordingMixer>();
    Audio::openTried = false;
    auto g = std::make_unique<Game>();
    g->updateAudio(0.016f);
    ASSERT_TRUE(Audio::opened);
    ASSERT_EQ(Audio::assets, &g->assets);

    // The loader is inside a load for this game when it goes: the game waits for it to end.
    auto held = holdLoader();
    std::atomic<bool> released{false};
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
        held.unlock();
    });
    g.reset();
    EXPECT_TRUE(released) << "the game went while its assets were in use";
    release.join();
    EXPECT_EQ(Audio::assets, nullptr);

    // Later requests are taken and dropped: nothing is loaded without the assets.
    Audio::pushRequest("s:efat0000");
    for (int i = 0; i < 500 && !queuedRequests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Audio::pump();
    EXPECT_FALSE(Audio::effects.count("efat0000"));
    EXPECT_FALSE(Audio::effects.count("efhold")) << "the load under way is not filed either";
}

}  // namespace
}  // namespace kovrane::test
