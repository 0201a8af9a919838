// Every five seconds while content may still come from the content server, the frame looks for the
// missing pictures and sounds again.
#include "content/Content.h"
#include "core/Game.h"
#include "tests/sound/SoundFixture.h"

namespace kovrane::test {
namespace {

struct MissingRetry : SoundFixture {
    Game g;
    void SetUp() override {
        SoundFixture::SetUp();
        ASSERT_TRUE(Audio::open(*assets));
    }
    void TearDown() override {
        phone::setRemoteContent(false);
        SoundFixture::TearDown();
    }
    // Frames of dt seconds until the game clock has gone `seconds` on.
    void run(float seconds, float dt = 0.25f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) g.update(dt);
    }
};

TEST_F(MissingRetry, EveryFiveSecondsWhileContentMayCome) {
    phone::setRemoteContent(true);
    g.update(0.25f);  // the countdown runs from the first frame on
    Audio::effects["efmissing"] = nullptr;
    run(4.5f);
    EXPECT_TRUE(Audio::effects.count("efmissing")) << "4.75 s in";
    run(0.25f);
    EXPECT_FALSE(Audio::effects.count("efmissing")) << "5 s in";
    Audio::effects["efmissing"] = nullptr;
    run(4.75f);
    EXPECT_TRUE(Audio::effects.count("efmissing"));
    run(0.25f);
    EXPECT_FALSE(Audio::effects.count("efmissing")) << "and again 5 s later";
}

TEST_F(MissingRetry, NeverWithLocalContent) {
    g.update(0.25f);
    Audio::effects["efmissing"] = nullptr;
    run(12);
    EXPECT_TRUE(Audio::effects.count("efmissing"));
}

}  // namespace
}  // namespace kovrane::test
