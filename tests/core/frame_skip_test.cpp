// The frame loop leaves out the frames that would draw just what the last present showed. A scripted
// run through the pre-game screens of the generated world (a blinking caret, typing, a button's press
// animation, messages that change the screen, the new character's bars filling and moving, a window
// resize) shows, frame by frame,
// the same pictures with the skipping on and off, and the skipping leaves out the idle frames.

#include "core/FrameRecord.h"
#include "core/Prefs.h"
#include "net/ServerList.h"
#include "support/GeneratedWorld.h"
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
        ASSERT_TRUE(copyGeneratedWorld(content.dir.path));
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
        int focusedAt = -1, typedAt = -1, languageAt = -1, screenOneAt = -1, screenTwoAt = -1, rolledAt = -1;
    };

    static std::vector<uint8_t> loginReply(const std::vector<std::pair<std::string, uint16_t>>& characters) {
        MessageWriter w(msg::LoginReply);
        w.u8(1).u8(static_cast<uint8_t>(characters.size()));
        for (const auto& [name, level] : characters) w.str(name).u8(0).u16(level).u32(0);
        return w.bytes;
    }
    static std::vector<uint8_t> abilityRoll(std::vector<uint8_t> values) {
        MessageWriter w(msg::AbilityRollReply);
        for (uint8_t v : values) w.u8(v);
        return w.bytes;
    }

    // A fresh client on the login screen, drawing into the test's window, paced without vsync.
    Game& freshGame() {
        game = std::make_unique<Game>();
        Game& g = *game;
        g.window = sdl.window;
        g.renderer = sdl.renderer;
        g.assets.renderer = sdl.renderer;
        g.assets.syncLoadBudget = ~0ull;
        g.ui.kit.assets = &g.assets;
        g.ui.kit.renderer = sdl.renderer;
        g.assets.forgetMissing();
        g.ui.kit.load(g.assets, sdl.renderer);
        g.loadWindowAssets();
        SDL_SetWindowSize(sdl.window, 960, 640);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        g.windowW = 960;
        g.windowH = 640;
        g.vsyncOn = false;
        g.net.loginFields[1].masked = true;
        g.screen = 0;
        return g;
    }

    // The loop of a fresh client on the login screen for `frames` frames, with the script's events
    // and messages at fixed frames.
    Run play(bool skip, int frames) {
        clock::Driven driven;
        clock::drive(&driven);
        Game& g = freshGame();
        g.skipUnchanged = skip;
        Run run;
        std::map<int, std::vector<std::vector<uint8_t>>> messages{
            {100, {loginReply({{"first", 3}, {"second", 9}})}},  // to the server list
            {130, {loginReply({{"kv", 12}})}},                    // to the characters
            {150, {loginReply({{"kv", 40}})}},                    // the same character, other values
            {185, {abilityRoll({10, 12, 14, 16, 18})}},          // the new character's bars fill
            {200, {abilityRoll({20, 5, 9, 3, 25})}},             // and move
        };
        std::map<int, std::vector<SDL_Event>> events{
            {20, {mouseButton(true, 480, 240), mouseButton(false, 480, 240)}},  // the account field
            {45, {textInput("k")}},
            {47, {textInput("v")}},
            {70, {mouseButton(true, 480, 380)}},  // the language button, held
            {76, {mouseButton(false, 480, 380)}},
            {165, {mouseButton(true, 100, 354), mouseButton(false, 100, 354)}},  // new character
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
                if (run.screenTwoAt < 0 && g.screen == 2) run.screenTwoAt = frame;
                if (run.rolledAt < 0 && g.net.abilitiesRolled && g.net.rolledAbilities[4] == 25) run.rolledAt = frame;
                for (const SDL_Event& e : events[frame]) sdl.pushEvent(e);
                inbox = messages[frame];
                if (frame == 215) SDL_SetWindowSize(sdl.window, 1100, 700);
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
    const int frames = 250;
    Run off = play(false, frames);
    Run on = play(true, frames);

    // The script did what it says, at the same frames in both runs.
    EXPECT_GT(off.focusedAt, 20);
    EXPECT_GT(off.typedAt, 47);
    EXPECT_GT(off.languageAt, 70);
    EXPECT_GT(off.screenOneAt, 130);
    EXPECT_GT(off.screenTwoAt, 165);
    EXPECT_GT(off.rolledAt, 200);
    EXPECT_EQ(on.focusedAt, off.focusedAt);
    EXPECT_EQ(on.typedAt, off.typedAt);
    EXPECT_EQ(on.languageAt, off.languageAt);
    EXPECT_EQ(on.screenOneAt, off.screenOneAt);
    EXPECT_EQ(on.screenTwoAt, off.screenTwoAt);
    EXPECT_EQ(on.rolledAt, off.rolledAt);

    ASSERT_EQ(on.shown.size(), off.shown.size());
    for (size_t i = 0; i < on.shown.size(); ++i) EXPECT_EQ(on.shown[i], off.shown[i]) << "frame " << i;
    // Many different pictures went by: caret, text, press, screens, bars, size.
    EXPECT_GT(std::set<uint64_t>(off.shown.begin(), off.shown.end()).size(), 10u);

    EXPECT_EQ(off.skipped, 0);
    EXPECT_EQ(off.presents, frames + 1);
    EXPECT_GT(on.skipped, frames / 2) << "the idle frames between the changes are left out";
    EXPECT_EQ(on.presents + on.skipped, frames + 1);
}

// A picture written under the same handle (as a strip upload does) draws the next frame again.
TEST_F(FrameSkip, APictureWrittenUnderItsHandleIsDrawnAgain) {
    Game& g = freshGame();
    g.render();
    // The first frames bring the screen's pictures in; then nothing changes.
    int drawn = 0;
    while (drawn < 10 && g.renderIfChanged()) ++drawn;
    ASSERT_LT(drawn, 10);
    const std::vector<uint32_t> before = sdl.readPixels();
    EXPECT_FALSE(g.renderIfChanged()) << "nothing changed";
    Picture* gold = g.ui.kit.texture("win_btn_gold");  // the login button's piece
    ASSERT_TRUE(gold && gold->texture);
    Uint32 format = 0;
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(gold->texture, &format, nullptr, &w, &h), 0);
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->BytesPerPixel, 4);
    std::vector<uint32_t> blue(static_cast<size_t>(w) * h, SDL_MapRGBA(f, 0, 0, 255, 255));
    SDL_FreeFormat(f);
    ASSERT_EQ(frameRecord::updateTexture(gold->texture, nullptr, blue.data(), w * 4), 0);

    EXPECT_TRUE(g.renderIfChanged()) << "the same handle with other pixels";
    const std::vector<uint32_t> after = sdl.readPixels();
    EXPECT_NE(after, before);
    g.render();
    EXPECT_EQ(sdl.readPixels(), after) << "what a frame drawn anyway shows";
    EXPECT_FALSE(g.renderIfChanged());
    g.window = nullptr;
}

// After a window event (here: exposed) the next frame is drawn, whatever it records.
TEST_F(FrameSkip, AWindowEventDrawsTheNextFrame) {
    DrivenClock clock;
    Game& g = freshGame();
    std::vector<int64_t> presents;  // presents so far, at the start of each frame
    g.net.linkHooks.poll = [&](std::vector<uint8_t>&) {  // no messages: one call a frame
        presents.push_back(g.shownFrame.presents);
        if (presents.size() == 10) {
            SDL_Event exposed{};
            exposed.type = SDL_WINDOWEVENT;
            exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
            exposed.window.windowID = SDL_GetWindowID(sdl.window);
            sdl.pushEvent(exposed);
        }
        if (presents.size() == 20) g.quitRequested = true;
        return false;
    };
    g.run();
    g.window = nullptr;
    ASSERT_EQ(presents.size(), 20u);
    // The first frames bring the screen's pictures in and by frame 5 nothing changes; the event, pushed
    // during frame 9's update, is taken at the start of frame 10, which presents; then nothing changes.
    std::string seen;
    for (int64_t p : presents) seen += std::to_string(p) + " ";
    EXPECT_EQ(presents[10], presents[5]) << seen;
    EXPECT_EQ(presents[11], presents[10] + 1) << seen;
    EXPECT_EQ(presents[19], presents[11]) << seen;
}

}  // namespace
}  // namespace kovrane::test
