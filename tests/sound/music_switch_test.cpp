// Music on the driven clock through a mixer whose tunes fade as the real one's do: the 800 ms cross-fade,
// the restart on a map entry, the zone check, tunes that are missing or do not open, and zone grids that
// come for a map already left.

#include "core/Clock.h"
#include "core/Game.h"
#include "sound/Audio.h"
#include "sound/Music.h"
#include "tests/sound/RecordingMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// Tunes play until a fade-out has run its time on the test's clock.
struct FadingMusicMixer : test::RecordingMixer {
    bool musicOn = false;
    uint32_t fadeEnds = 0;  // 0: no fade-out running
    std::vector<std::string> unopenable;
    // A deque doesn't move its elements when it grows at the end. In a vector a later load could
    // move the strings and leave earlier handles dangling.
    std::deque<std::string> names;  // the opened tunes, kept so their handles stay valid

    // The handle is really a pointer to the stored path, which lets fadeInMusic name the tune it
    // is given. The call is recorded before the refusal, so a failed try shows in the calls too.
    Mix_Music* loadMusic(const char* path) override {
        record({"LoadMUS", -1, 0, 0, nullptr, path});
        if (std::find(unopenable.begin(), unopenable.end(), path) != unopenable.end()) return nullptr;
        names.emplace_back(path);
        return reinterpret_cast<Mix_Music*>(&names.back());
    }
    // Starting a tune also cancels a fade-out still running; otherwise its old end time would
    // silence the new tune.
    int fadeInMusic(Mix_Music* m, int loops, int ms) override {
        record({"FadeInMusic", -1, loops, ms, nullptr, *reinterpret_cast<std::string*>(m)});
        musicOn = true;
        fadeEnds = 0;
        return 0;
    }
    // A fade-out asked for while one runs is recorded but leaves the end time as it was. Begun at
    // tick 51000 with 800 ms, it ends at 51800.
    int fadeOutMusic(int ms) override {
        record({"FadeOutMusic", -1, ms, static_cast<int>(clock::ticks())});
        if (musicOn && !fadeEnds) fadeEnds = clock::ticks() + static_cast<uint32_t>(ms);
        return 1;
    }
    // No timer ends a fade: it ends when this is asked at or after the end tick, so a tune counts
    // as playing until the first such look.
    int playingMusic() override {
        if (fadeEnds && clock::ticks() >= fadeEnds) musicOn = false, fadeEnds = 0;
        return musicOn;
    }
};

constexpr LocalDate msJune{6, 10};
constexpr LocalDate msChristmas{12, 25};
// Read through msTestDay at each call, so a test can change the day between two map entries.
LocalDate msToday = msJune;
LocalDate msTestDay() { return msToday; }

struct MusicSwitchTest : ::testing::Test {
    FadingMusicMixer mixer;
    clock::Driven clockNow;
    std::unique_ptr<Game> g = std::make_unique<Game>();

    void SetUp() override {
        clock::drive(&clockNow);
        clockNow.advanceMs(50000);
        msToday = msJune;
        localDateSource = msTestDay;
        // Audio::open is not run here. The flag and the filed paths stand in for it and for the
        // loader's answers, so these tunes are ready without a request.
        Audio::opened = true;
        for (const char* t : {"city", "battle_field", "music03", "music05", "login_sound"})
            Audio::tunes[t] = std::string("/tunes/") + t + ".mp3";
        g->screen = 3;
        g->ownId = 1;
        Entity& own = g->entities[1];
        own.id = 1;
        own.lookId = 1u << 24;
    }
    // Runs before the fixture's members are destroyed, so the clock is let go while clockNow still
    // exists.
    void TearDown() override { clock::drive(nullptr); }

    // Whole 16 ms frames, rounded up, with the clock moved before each pump: 800 makes 50 frames,
    // 784 makes 49, and 100 makes 7, which is 112 ms.
    void pumpFor(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 16) {
            clockNow.advanceMs(16);
            Audio::pump();
        }
    }
    static std::string tuneOf(const std::string& path) { return path.substr(7, path.size() - 7 - 4); }  // "/tunes/", ".mp3"
    // The music calls since the last look: "FadeOut 800", "FadeIn city", "Load city", "Free".
    std::vector<std::string> musicCalls() {
        std::vector<std::string> out;
        for (const test::MixCall& c : mixer.calls) {
            if (c.op == "FadeOutMusic") out.push_back("FadeOut " + std::to_string(c.a));
            if (c.op == "FadeInMusic") out.push_back("FadeIn " + tuneOf(c.text) + " " + std::to_string(c.b));
            if (c.op == "LoadMUS") out.push_back("Load " + tuneOf(c.text));
            if (c.op == "FreeMusic") out.push_back("Free");
        }
        // Clearing makes each look start afresh; tests also call this just to drop the calls of
        // their setup.
        mixer.clearCalls();
        return out;
    }
    size_t gridRequests(int32_t map) {
        return static_cast<size_t>(std::count(Audio::requests.begin(), Audio::requests.end(), "g:" + std::to_string(map)));
    }
    // Builds the file's bytes: width and height as four bytes each, low byte first, then runs of a
    // two-byte cell count, walk and zone. Just the low byte of a size is written, so sizes go up
    // to 255. The run {10, 0, 1, 4} is 10 cells of walk 1 in zone 4.
    std::vector<uint8_t> grid(int32_t w, int32_t h, std::vector<std::array<uint8_t, 4>> runs) {
        std::vector<uint8_t> b = {static_cast<uint8_t>(w), 0, 0, 0, static_cast<uint8_t>(h), 0, 0, 0};
        for (const auto& r : runs) b.insert(b.end(), r.begin(), r.end());
        return b;
    }
};

using Calls = std::vector<std::string>;

TEST_F(MusicSwitchTest, CrossingIntoTheFieldFadesTheTownTuneOverAndBack) {
    g->startMapAudio(1);
    Audio::fileGrid(1, grid(10, 2, {{10, 0, 1, 4}, {10, 0, 1, 3}}));  // row 0 the town, row 1 the field
    g->updateSounds();
    EXPECT_EQ(musicCalls(), (Calls{"Load battle_field", "FadeIn battle_field 800"}))
        << "map 1 starts with zone 0's tune; nothing to fade out yet";
    g->updateSounds();  // from its second frame in view the own cell's zone chooses
    EXPECT_EQ(Audio::zone, 4);
    EXPECT_EQ(Audio::wantedTune, "city");
    pumpFor(800);
    EXPECT_EQ(Audio::playingTune, "city");
    musicCalls();

    // Cell (0, 1): drawn (-0.5, -0.25).
    g->entities[1].drawnX = -0.5f;
    g->entities[1].drawnY = -0.25f;
    g->updateSounds();
    EXPECT_EQ(Audio::wantedTune, "battle_field");
    // The new tune is opened before the old one starts to fade, so one that fails to open costs no
    // silence.
    EXPECT_EQ(musicCalls(), (Calls{"Load battle_field", "FadeOut 800"}));
    // 49 frames end 16 ms short of the fade's end; the single frame after them lands exactly on
    // it.
    pumpFor(784);
    EXPECT_EQ(musicCalls(), Calls{}) << "the town tune still fades";
    EXPECT_EQ(Audio::playingTune, "city");
    pumpFor(16);
    EXPECT_EQ(musicCalls(), (Calls{"Free", "FadeIn battle_field 800"}));
    EXPECT_EQ(Audio::playingTune, "battle_field");
    EXPECT_EQ(Audio::nextMusic, nullptr);
}

TEST_F(MusicSwitchTest, AWishChangedDuringASwitchWaitsForItsEnd) {
    g->startMapAudio(2);  // battle_field
    Audio::pump();
    musicCalls();
    Audio::playMusic("city", 1.0f, false);
    Audio::pump();
    Audio::playMusic("music05", 1.0f, false);
    // 51 frames: the fade-out to city is over at the 50th, and one more leaves room for the switch
    // to music05 to begin.
    pumpFor(816);
    // The switch to city completes, then the next frames switch on to the newest wish.
    EXPECT_EQ(musicCalls(), (Calls{"Load city", "FadeOut 800", "Free", "FadeIn city 800", "Load music05", "FadeOut 800"}));
    pumpFor(800);
    EXPECT_EQ(Audio::playingTune, "music05");
}

TEST_F(MusicSwitchTest, EnteringTheSameMapRestartsItsTuneButKeepsItsGrid) {
    g->startMapAudio(20);
    Audio::pump();
    EXPECT_EQ(gridRequests(20), 1u);
    musicCalls();
    g->startMapAudio(20);
    // Has the fade-out begun before the clock moves, so that the 50 frames below reach its end.
    Audio::pump();
    pumpFor(800);
    EXPECT_EQ(gridRequests(20), 1u);
    EXPECT_EQ(musicCalls(), (Calls{"Load city", "FadeOut 800", "Free", "FadeIn city 800"}));
}

TEST_F(MusicSwitchTest, TheWinterTuneComesByTheDateOfTheEntry) {
    msToday = msChristmas;
    g->startMapAudio(5);
    EXPECT_EQ(Audio::wantedTune, "music03");
    msToday = {12, 31};
    // The same map again, so the date alone makes the difference.
    g->startMapAudio(5);
    EXPECT_EQ(Audio::wantedTune, "city");
}

TEST_F(MusicSwitchTest, AMissingOrUnopenableTuneLeavesTheOldOnePlaying) {
    g->startMapAudio(2);
    Audio::pump();
    musicCalls();
    // An empty path marks a tune as missing; the pump then doesn't even try to open it.
    Audio::tunes["city"] = "";  // the loader found no file
    Audio::playMusic("city", 1.0f, false);
    pumpFor(1000);
    EXPECT_EQ(musicCalls(), Calls{});
    EXPECT_EQ(Audio::playingTune, "battle_field");

    mixer.unopenable.push_back("/tunes/music05.mp3");
    Audio::playMusic("music05", 1.0f, false);
    pumpFor(100);
    EXPECT_EQ(musicCalls(), Calls{"Load music05"}) << "tried once, then counted as missing";
    // The refused path is replaced by the missing mark, which is why seven frames gave one load.
    EXPECT_EQ(Audio::tunes["music05"], "");
    EXPECT_EQ(Audio::playingTune, "battle_field");
}

TEST_F(MusicSwitchTest, AnEmptyWishFadesOutOverSixHundredMilliseconds) {
    g->startMapAudio(2);
    Audio::pump();
    musicCalls();
    Audio::playMusic("", 1.0f, false);
    // No pump came between: playMusic starts this fade itself and empties playingTune at once,
    // while the mixer is still fading.
    EXPECT_EQ(musicCalls(), Calls{"FadeOut 600"});
    EXPECT_EQ(Audio::playingTune, "");
}

TEST_F(MusicSwitchTest, AGridForAMapAlreadyLeftIsDropped) {
    g->startMapAudio(17);
    g->startMapAudio(18);
    EXPECT_EQ(gridRequests(17), 1u);
    EXPECT_EQ(gridRequests(18), 1u);
    // The request for map 17 stays queued after the move to 18, so its answer can still come late.
    Audio::fileGrid(17, grid(4, 4, {{16, 0, 2, 4}}));
    EXPECT_EQ(Audio::gridLoadedId, 0);
    EXPECT_EQ(Audio::zoneRunAt(0, 0), nullptr);
    Audio::fileGrid(18, grid(4, 4, {{16, 0, 5, 3}}));
    EXPECT_EQ(Audio::gridLoadedId, 18);
    // Cell (3, 3) is the last of the 16, index 3 * 4 + 3 = 15, so the one run just covers it.
    ASSERT_NE(Audio::zoneRunAt(3, 3), nullptr);
    EXPECT_EQ(Audio::zoneRunAt(3, 3)->walk, 5);
    // Seven bytes can't hold the eight of the two sizes; the grid already filed must survive.
    Audio::fileGrid(18, std::vector<uint8_t>(7, 1));
    EXPECT_EQ(Audio::zoneRunAt(3, 3)->walk, 5) << "a short file changes nothing";
}

TEST_F(MusicSwitchTest, AMapEntryWarmsTheOwnCombatSounds) {
    for (const char* n : {"efatfw00", "efatgw03", "efatsmf0", "efatswf0", "efatfm00", "efse023", "efatgczer"})
        Audio::knownEffects.insert(n);
    g->ownLooks[0] = 1;
    g->startMapAudio(2);
    std::vector<std::string> asked;
    for (const std::string& r : Audio::requests)
        if (r.rfind("s:", 0) == 0) asked.push_back(r.substr(2));
    // efatfm00 is known too but is not asked for, so being known is not enough. The comparison
    // also fixes the order of the requests.
    EXPECT_EQ(asked, (std::vector<std::string>{"efatfw00", "efatgw03", "efatsmf0", "efatswf0", "efatgczer", "efse023"}));
}

}  // namespace
}  // namespace kovrane
