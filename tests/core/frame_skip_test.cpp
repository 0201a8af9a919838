// The frame loop leaves out the frames that would draw just what the last present showed. A scripted
// run through the pre-game screens of the generated world (a blinking caret, typing, a button's press
// animation, messages that change the screen and its bars, a window resize) shows, frame by frame,
// the same pictures with the skipping on and off, and the skipping leaves out the idle frames.

#include "core/Prefs.h"
#include "net/ServerList.h"
#include "tests/ui/kit_fixture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace kovrane::test {
namespace {

struct FrameSkip : KitFixture {
    FrameSkip() : KitFixture(960, 640) {}
    TempDir prefs, work;
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{work.path};
    void SetUp() override {
        KitFixture::SetUp();
        resetPrefsFolderForTest();
        ProgramRun run = runProgram({KOVRANE_CONTENTGEN, content.dir.path}, {}, content.dir.path, 120);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        buildServerList("127.0.0.1", 7000, {});
    }
    void TearDown() override {
        KitFixture::TearDown();
        resetPrefsFolderForTest();
    }

    static uint64_t pictureHash(const std::vector<uint32_t>& pixels) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (uint32_t p : pixels) h = (h ^ p) * 0x100000001b3ull;
        return h ^ pixels.size();
    }

    struct Run {
        std::vector<uint64_t> shown;  // what the window shows at the start of each frame, and at the end
        int64_t presents = 0, skipped = 0;
        int focusedAt = -1, typedAt = -1, languageAt = -1, screenOneAt = -1;
    };

    static std::vector<uint8_t> loginReply(const std::vector<std::pair<std::string, uint16_t>>& characters) {
        MessageWriter w(msg::LoginReply);
        w.u8(1).u8(static_cast<uint8_t>(characters.size()));
        for (const auto& [name, level] : characters) w.str(name).u8(0).u16(level).u32(0);
        return w.bytes;
    }

    // The loop of a fresh client on the login screen for `frames` frames of the no-vsync pacing,
    // with the script's events and messages at fixed frames.
    Run play(bool skip, int frames) {
        clock::Driven driven;
        clock::drive(&driven);
        game = std::make_unique<Game>();
        Game& g = *game;
        g.window = sdl.window;
        g.renderer = sdl.renderer;
        g.assets.renderer = sdl.renderer;
        g.assets.syncLoadBudget = ~0ull;
        g.ui.kit.assets = &g.assets;
        g.ui.kit.renderer = sdl.renderer;
        g.assets.forgetMissing();
        g.loadWindowAssets();
        SDL_SetWindowSize(sdl.window, 960, 640);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        g.windowW = 960;
        g.windowH = 640;
        g.vsyncOn = false;
        g.skipUnchanged = skip;
        g.net.loginFields[1].masked = true;
        g.screen = 0;

        Run run;
        std::map<int, std::vector<std::vector<uint8_t>>> messages{
            {100, {loginReply({{"first", 3}, {"second", 9}})}},  // to the server list
            {130, {loginReply({{"kv", 12}})}},                    // to the characters
            {160, {loginReply({{"kv", 40}})}},                    // the same character, other values
        };
        std::map<int, std::vector<SDL_Event>> events{
            {20, {mouseButton(true, 480, 240), mouseButton(false, 480, 240)}},  // the account field
            {45, {textInput("k")}},
            {47, {textInput("v")}},
            {70, {mouseButton(true, 480, 380)}},  // the language button, held
            {76, {mouseButton(false, 480, 380)}},
        };
        int frame = -1;
        bool inFrame = false;
        std::vector<std::vector<uint8_t>> inbox;
        g.net.linkHooks.isConnected = [] { return true; };
        g.net.linkHooks.send = [](const Packet&) {};
        g.net.linkHooks.close = [] {};
        g.net.linkHooks.poll = [&](std::vector<uint8_t>& message) {
            if (!inFrame) {
                inFrame = true;
                ++frame;
                run.shown.push_back(pictureHash(sdl.readPixels()));
                if (run.focusedAt < 0 && g.net.loginFields[0].focused) run.focusedAt = frame;
                if (run.typedAt < 0 && g.net.loginFields[0].text == "kv") run.typedAt = frame;
                if (run.languageAt < 0 && g.language == 1) run.languageAt = frame;
                if (run.screenOneAt < 0 && g.screen == 1) run.screenOneAt = frame;
                for (const SDL_Event& e : events[frame]) sdl.pushEvent(e);
                inbox = messages[frame];
                if (frame == 190) SDL_SetWindowSize(sdl.window, 1100, 700);
                if (frame == frames) g.quitRequested = true;
            }
            if (inbox.empty()) {
                inFrame = false;
                return false;
            }
            message = std::move(inbox.front());
            inbox.erase(inbox.begin());
            return true;
        };
        g.run();
        run.shown.push_back(pictureHash(sdl.readPixels()));
        run.presents = g.shownFrame.presents;
        run.skipped = g.shownFrame.skipped;
        g.window = nullptr;
        clock::drive(nullptr);
        return run;
    }
};

TEST_F(FrameSkip, ScriptedPreGameRunShowsTheSameFramesWithAndWithoutSkipping) {
    ScopedJitter shifted{{0, 4, 7, 7, 7}};  // a frame shift of (-2, 2): the oversize target is in use
    const int frames = 230;
    Run off = play(false, frames);
    Run on = play(true, frames);

    // The script did what it says, at the same frames in both runs.
    EXPECT_GT(off.focusedAt, 20);
    EXPECT_GT(off.typedAt, 47);
    EXPECT_GT(off.languageAt, 70);
    EXPECT_GT(off.screenOneAt, 130);
    EXPECT_EQ(on.focusedAt, off.focusedAt);
    EXPECT_EQ(on.typedAt, off.typedAt);
    EXPECT_EQ(on.languageAt, off.languageAt);
    EXPECT_EQ(on.screenOneAt, off.screenOneAt);

    ASSERT_EQ(on.shown.size(), off.shown.size());
    for (size_t i = 0; i < on.shown.size(); ++i) EXPECT_EQ(on.shown[i], off.shown[i]) << "frame " << i;
    // Many different pictures went by: caret, text, press, screens, bars, size.
    EXPECT_GT(std::set<uint64_t>(off.shown.begin(), off.shown.end()).size(), 10u);

    EXPECT_EQ(off.skipped, 0);
    EXPECT_EQ(off.presents, frames + 1);
    EXPECT_GT(on.skipped, frames / 2) << "the idle frames between the changes are left out";
    EXPECT_EQ(on.presents + on.skipped, frames + 1);
}

}  // namespace
}  // namespace kovrane::test
