// A sound file read and refused (junk, or cut short) is read again only when new bytes for it come and is
// named once for each content of it, however often it is played across the look-agains for missing files;
// sounds that were missing are still looked for, and the look-again's line counts only those.
#include "platform/Files.h"
#include "tests/sound/SoundFixture.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

// Tunes open when their file starts as an MP3 file does.
struct TuneMixer : RecordingMixer {
    std::deque<std::string> tunes;  // kept, so the handles stay valid
    Mix_Music* loadMusic(const char* path) override {
        record({"LoadMUS", -1, 0, 0, nullptr, path});
        if (platform::readWholeFile(path).rfind("ID3", 0) != 0) return nullptr;
        tunes.emplace_back(path);
        return reinterpret_cast<Mix_Music*>(&tunes.back());
    }
};

struct RefusedSounds : SoundFixture {
    void SetUp() override {
        SoundFixture::SetUp();
        mixer = std::make_unique<TuneMixer>();
        content.write("sounds/sounds.json", R"({"sfx": ["efbad", "efgone"]})");
        ASSERT_TRUE(Audio::open(*assets));
    }
    // New bytes as the content module puts them in place: a whole new file renamed over the old one.
    void deliver(const std::string& name, const std::string& bytes) const {
        const std::string path = content.dir.file(name);
        std::ofstream(path + ".part", std::ios::binary) << bytes;
        std::filesystem::rename(path + ".part", path);
    }
    // The "[sound]" lines' messages that start with `start`.
    std::vector<std::string> messages(const std::string& start) const {
        std::vector<std::string> out;
        for (const std::string& l : soundLog())
            if (const size_t at = l.find(" ms "); at != std::string::npos && l.compare(at + 4, start.size(), start) == 0)
                out.push_back(l.substr(at + 4));
        return out;
    }
    size_t reads(const std::string& name) const {
        std::lock_guard guard(mixer->lock);
        return static_cast<size_t>(std::count(mixer->loadedPaths.begin(), mixer->loadedPaths.end(), content.dir.file(name)));
    }
    // One second of the game: an effect played, its file answered when it was asked for, the frame's pump.
    void playFor(const char* effect) {
        driven.advanceMs(1000);
        Audio::playEffect(effect, 0, 0, 0, 100);
        if (!Audio::effects.count(effect)) {
            ASSERT_TRUE(pumpUntilAnswered(effect));
        }
        Audio::pump();
    }
    // A look-again, then the frames until the wanted tune's file is answered and the music advanced.
    void lookAgain() {
        driven.advanceMs(1000);
        Audio::retryMissing();
        if (!Audio::wantedTune.empty()) {
            ASSERT_TRUE(pumpUntilAnswered("m:" + Audio::wantedTune));
        }
        Audio::pump();
    }
};

TEST_F(RefusedSounds, ABadEffectPlayedEverySecondIsReadAndNamedOnce) {
    content.write("sounds/sfx/efbad.ogg", "junk, not a sound");
    for (int second = 1; second <= 60; ++second) {
        ASSERT_NO_FATAL_FAILURE(playFor("efbad"));
        ASSERT_NO_FATAL_FAILURE(playFor("efgone"));  // no file at all
        if (second % 5 == 0) Audio::retryMissing();
    }
    EXPECT_EQ(reads("sounds/sfx/efbad.ogg"), 1u);
    EXPECT_EQ(messages("missing or bad effect efbad"), std::vector<std::string>{"missing or bad effect efbad"});
    // The missing one is looked for at each look-again, and only it is counted.
    const std::vector<std::string> counts = messages("");
    EXPECT_EQ(std::count(counts.begin(), counts.end(), "1 sounds not found before are looked for again"), 12);
    EXPECT_EQ(messages("2 sounds"), std::vector<std::string>{});
    EXPECT_TRUE(mixer->named("PlayChannel").empty());

    // Good bytes renamed into place are read at the next look-again and played.
    deliver("sounds/sfx/efbad.ogg", "OggS a sound");
    Audio::retryMissing();
    ASSERT_NO_FATAL_FAILURE(playFor("efbad"));
    ASSERT_NE(Audio::effects["efbad"], nullptr);
    const std::vector<MixCall> played = mixer->named("PlayChannel");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].chunk, Audio::effects["efbad"]);
    EXPECT_EQ(reads("sounds/sfx/efbad.ogg"), 2u);
    EXPECT_EQ(messages("missing or bad effect efbad").size(), 1u);
}

TEST_F(RefusedSounds, ABadTuneIsReadOnceAndNamedByItsContentName) {
    content.write("sounds/music/city.mp3", "junk, not music");
    Audio::playMusic("city", 1.0f, true);
    ASSERT_TRUE(pumpUntilAnswered("m:city"));
    Audio::pump();
    for (int i = 0; i < 12; ++i) ASSERT_NO_FATAL_FAILURE(lookAgain());  // a minute of look-agains

    EXPECT_EQ(mixer->named("LoadMUS").size(), 1u);
    EXPECT_EQ(messages("tune "), std::vector<std::string>{"tune sounds/music/city.mp3: no such device"});
    EXPECT_EQ(messages("1 sounds not found"), std::vector<std::string>{}) << "nothing was missing";
    for (const std::string& line : soundLog())
        EXPECT_EQ(line.find(content.dir.path), std::string::npos) << line;
    EXPECT_EQ(Audio::playingTune, "");

    deliver("sounds/music/city.mp3", "ID3 a tune");
    ASSERT_NO_FATAL_FAILURE(lookAgain());
    EXPECT_EQ(Audio::playingTune, "city");
    EXPECT_EQ(mixer->named("FadeInMusic").size(), 1u);
    EXPECT_EQ(messages("tune ").size(), 1u);
}

TEST_F(RefusedSounds, AMissingTuneThatArrivesPlays) {
    Audio::playMusic("music05", 1.0f, true);
    ASSERT_TRUE(pumpUntilAnswered("m:music05"));
    ASSERT_NO_FATAL_FAILURE(lookAgain());
    EXPECT_EQ(messages("missing tune music05").size(), 2u) << "looked for at the look-again";
    EXPECT_EQ(Audio::playingTune, "");

    content.write("sounds/music/music05.mp3", "ID3 a tune");
    ASSERT_NO_FATAL_FAILURE(lookAgain());
    EXPECT_EQ(Audio::playingTune, "music05");
    EXPECT_EQ(mixer->named("FadeInMusic").size(), 1u);
}

}  // namespace
}  // namespace kovrane::test
