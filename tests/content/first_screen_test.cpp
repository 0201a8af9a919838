/*
 * Tests the start-up screen at three levels: the rules that turn a view into texts, buttons and
 * hit areas, the painter, and the whole loop against a local content server. The rule and painter
 * tests fill in a few fields of a FirstScreenView and leave the rest at their defaults. The
 * painter draws plain one-colour pictures, so a pixel's exact value tells which part covers it. In
 * the loop tests the screen runs on the test's own thread, while a helper thread waits for a sign
 * of progress and pushes events. Some state lives outside the fixtures, so they reset it around
 * each test.
 */
#include "content/ContentFixture.h"
#include "content/SolidPicture.h"
#include "content/Content.h"
#include "content/FirstScreen.h"
#include "content/LoadingBar.h"
#include "content/LoadingKit.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/StartupWork.h"
#include "core/BuildConfig.h"
#include "core/Prefs.h"
#include "tests/assets/picture_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "Signer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// The painter tests open this system font directly and the loop tests copy it into their assets.
// The copy throws if the file is missing, so the loop tests need the font installed.
const char* const kKoreanFont = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
const char* const kChineseFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

using test::argb;
using test::solidPng;

TEST(FirstScreenRules, ButtonsByQuestionAndState) {
    // The language column picks the expected texts: 0 gives Korean, 1 simplified Chinese and 2
    // traditional Chinese.
    struct Case {
        int question, state;
        bool before;
        int language;
        int count;
        const char* first;
        const char* second;
    } cases[] = {
        {2, 1, false, 0, 2, "그래도 받기", "끝내기"},
        {2, 1, true, 0, 2, "그래도 받기", "받지 않고 시작"},
        {3, 0, false, 1, 2, "更新", "稍后"},
        {4, 0, false, 2, 2, "更新", "退出"},
        {5, 0, false, 2, 2, "重試", "稍後"},
        {6, 0, true, 0, 2, "다시 하기", "끝내기"},
        {0, 3, true, 0, 2, "다시 하기", "그냥 시작"},
        {0, 3, false, 1, 2, "重试", "退出"},
        {0, 1, true, 0, 0, "", ""},
        {0, 7, true, 0, 0, "", ""},
    };
    // A pending question decides the buttons by itself: question 2 in state 1 has two, while state
    // 1 without a question has none. With no question, state 3 offers a retry, and its second
    // button starts the game only if there are pictures from before, otherwise it quits.
    for (const auto& c : cases) {
        FirstScreenView v;
        v.question = c.question;
        v.state = c.state;
        v.picturesFromBefore = c.before;
        v.language = c.language;
        Choices ch = choiceButtons(v);
        EXPECT_EQ(ch.count, c.count) << c.question << "/" << c.state;
        // Rows with a count of 0 also demand empty texts, so no label is left behind for a button
        // that is not there.
        EXPECT_EQ(ch.first, c.first);
        EXPECT_EQ(ch.second, c.second);
    }
}

TEST(FirstScreenRules, ButtonGeometry) {
    // 1140 x 540: buttons 285 wide, gap 47, row centred, top 399, 60 high.
    Box first = buttonBox(1140, 540, 2, 0), second = buttonBox(1140, 540, 2, 1);
    // Two buttons and the gap take 570 + 47 = 617, which leaves 523. Integer division puts the
    // first button at 261, and the second then starts at 261 + 285 + 47 = 593.
    EXPECT_EQ(first.x, (1140 - 47 - 570) / 2);
    EXPECT_EQ(first.w, 285);
    EXPECT_EQ(second.x, first.x + 285 + 47);
    EXPECT_EQ(first.y, 399);
    EXPECT_EQ(first.h, 60);
    // In the large window a button is a quarter of the width and a ninth of the height. Here that
    // would be 100 by 33, so both minimums apply.
    EXPECT_EQ(buttonBox(400, 300, 2, 0).w, 160);  // at least 160 wide
    EXPECT_EQ(buttonBox(400, 300, 2, 0).h, 44);   // and 44 high
    FirstScreenView v;
    v.state = stateFailed;
    EXPECT_EQ(buttonAt(1140, 540, v, first.x, first.y), 0);
    // Boxes are half open: x + w - 1 is the last column inside, and x + w already belongs to the
    // gap. Here those are columns 545 and 546.
    EXPECT_EQ(buttonAt(1140, 540, v, first.x + first.w - 1, first.y + first.h - 1), 0);
    EXPECT_EQ(buttonAt(1140, 540, v, first.x + first.w, first.y), -1);  // in the gap
    EXPECT_EQ(buttonAt(1140, 540, v, second.x + 5, second.y + 5), 1);
    EXPECT_EQ(buttonAt(1140, 540, v, first.x, first.y - 1), -1);
    // The point tested next lies on button 0 of the failed state, so -1 shows that the hit test
    // follows the view and not just the geometry.
    v.state = stateDownloading;
    EXPECT_EQ(buttonAt(1140, 540, v, first.x + 5, first.y + 5), -1);  // no buttons, no answer
}

TEST(FirstScreenRules, DialogTexts) {
    FirstScreenView v;
    v.question = 2;
    v.freeMb = 0;
    v.bytesTotal = 1000;
    DialogText d = dialogText(v);
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.title, "저장 공간이 부족해요");
    EXPECT_EQ(d.line1, "남은 공간 0 MB, 받을 그림 1 MB");  // under 1 MiB shows as 1
    v.freeMb = 150;
    v.bytesTotal = 300ll << 20;
    v.language = 1;
    EXPECT_EQ(dialogText(v).line1, "剩余空间 150 MB，需要下载 300 MB");
    // Back to the defaults, because a question left over from above would decide the dialog
    // instead of the state.
    v = FirstScreenView();
    v.state = stateInstalling;
    v.text = "빌드 47";
    d = dialogText(v);
    EXPECT_EQ(d.title, "업데이트");
    EXPECT_EQ(d.line1, "빌드 47");
    EXPECT_EQ(choiceButtons(v).count, 0);  // installing: no buttons
    v = FirstScreenView();
    v.question = 6;
    v.failCode = 104;
    v.language = 2;
    EXPECT_EQ(dialogText(v).line1, "代碼 104");
    v = FirstScreenView();
    v.state = stateFailed;
    // The second line has to match the buttons: the text for pictures from before quotes the label
    // of the second button, which has that label only in this case.
    EXPECT_EQ(dialogText(v).line2, "처음 한 번은 그림을 받아야 시작할 수 있어요");
    v.picturesFromBefore = true;
    EXPECT_EQ(dialogText(v).line2, "'그냥 시작'은 폰에 있는 그림으로 시작해요");
    v = FirstScreenView();
    v.state = stateDownloading;
    EXPECT_FALSE(dialogText(v).shown);
    EXPECT_EQ(statusLabel(stateDownloading, 0), "그림 받는 중");
    EXPECT_EQ(statusLabel(stateTidying, 1), "正在整理资源");
    EXPECT_EQ(statusLabel(stateDone, 2), "準備完成");
    EXPECT_EQ(statusLabel(stateChecking, 0), "자료 확인 중");
    // A failure has its own dialog and no progress label, so the label falls back to the one for
    // checking.
    EXPECT_EQ(statusLabel(stateFailed, 0), "자료 확인 중");
    EXPECT_EQ(freedSpaceNote(12, 0), "오래된 그림 12 MB를 지워 자리를 만들었어요");
}

// The painter against a kit of plain colours, so every part can be found by its pixels.
struct Painter : ::testing::Test {
    test::TempDir assets;
    // The pixel positions in the painter tests are worked out for this window size. Changing it
    // means working them out again.
    test::HeadlessSdl sdl{1140, 540};
    TTF_Font* large = nullptr;
    TTF_Font* medium = nullptr;
    TTF_Font* small = nullptr;
    // These six colours differ from each other, so counting one exact value finds one part of the
    // screen. A new picture colour must stay distinct from them and from the text colours.
    const uint32_t background = argb(40, 80, 120);
    const uint32_t panel = argb(90, 60, 30);
    const uint32_t gold = argb(230, 190, 60);
    const uint32_t plain = argb(60, 90, 140);
    const uint32_t track = argb(20, 30, 40);
    const uint32_t fill = argb(250, 200, 50);

    void SetUp() override {
        TTF_Init();
        std::string folder = assets.file("loading");
        fs::create_directories(folder);
        koreanFontFile() = kKoreanFont;
        chineseFontFile() = kChineseFont;
        large = TTF_OpenFont(kKoreanFont, 60);
        medium = TTF_OpenFont(kKoreanFont, 22);
        small = TTF_OpenFont(kKoreanFont, 16);
        // The path is set before a picture exists there. Tests call kit() afterwards, which writes
        // the files and sets the path again.
        setLoadingBackground(folder + "/loading_bg.jpg");
        // The bar's shown fraction and its last tick are kept outside the fixture, so without this
        // a bar painted by an earlier test would affect where this one starts.
        shownFraction() = 0;
        lastBarTicks() = 0;
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the renderer and the asset folder
        // still exist while the picture and the fonts are let go.
        setLoadingBackground("");
        for (TTF_Font* f : {large, medium, small})
            if (f) TTF_CloseFont(f);
    }
    // A fatal assertion leaves only the function it is in. Callers therefore wrap kit() in
    // ASSERT_NO_FATAL_FAILURE, or a test would go on with half a kit.
    void kit(bool withBackground = true) {
        std::string f = assets.file("loading/");
        if (withBackground) {
            ASSERT_NO_FATAL_FAILURE(solidPng(f + "loading_bg.jpg", 64, 36, background));
        }
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "kit_glass.png", 200, 200, argb(0, 0, 0)));
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "kit_panel.png", 200, 200, panel));
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "kit_btn_gold.png", 120, 96, gold));
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "kit_btn.png", 120, 96, plain));
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "bar_track.png", 100, 64, track));
        ASSERT_NO_FATAL_FAILURE(solidPng(f + "bar_fill.png", 80, 48, fill));
        // Set even when the background was left out. The path then names a file that is not there,
        // which is the case the missing picture test needs.
        setLoadingBackground(f + "loading_bg.jpg");
    }
    // Paints one frame and saves it under the shot's name. Two paints with the same name end up at
    // the same path, so each shot needs a name of its own.
    void paint(const FirstScreenView& v, const std::string& shot) {
        paintLoadingScreen(sdl.renderer, 1140, 540, v, large, medium, small);
        // Kept beside the program for review, not in whatever folder the run started in.
        const fs::path folder = fs::path(KOVRANE_PROGRAM).parent_path() / "artefacts" / "content-screens";
        fs::create_directories(folder);
        sdl.savePng((folder / (shot + ".png")).string());
    }
};

TEST_F(Painter, DialogPanelAndButtons) {
    ASSERT_NO_FATAL_FAILURE(kit());
    FirstScreenView v;
    v.state = stateFailed;
    v.picturesFromBefore = true;
    v.trimmedMb = 5;
    paint(v, "failed");
    // The panel spans (136, 226) to (1002, 474): its top-left corner and the background just outside.
    EXPECT_EQ(sdl.pixel(137, 227), panel);
    // The far corner is half open too: with the panel ending at (1002, 474), its last pixel is
    // (1001, 473).
    EXPECT_EQ(sdl.pixel(1001, 473), panel);
    EXPECT_EQ(sdl.pixel(135, 227), background);
    EXPECT_EQ(sdl.pixel(137, 225), background);
    Box first = buttonBox(1140, 540, 2, 0), second = buttonBox(1140, 540, 2, 1);
    // The samples sit near the corners, away from the centred label, so they show the button
    // picture itself. The first choice gets the gold picture and the second the plain one.
    EXPECT_EQ(sdl.pixel(first.x + 1, first.y + 1), gold);
    EXPECT_EQ(sdl.pixel(second.x + second.w - 2, second.y + second.h - 2), plain);
    EXPECT_EQ(sdl.pixel(first.x - 1, first.y + 1), panel);  // the buttons sit on the panel
    // No bar in a dialog: the track's colour appears nowhere.
    auto pixels = sdl.readPixels();
    // The pixels come row by row, 1140 to a row, so row y starts at index y * 1140. The count
    // below uses this to look at rows 270 to 299 only.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), track), 0);
    // Some title text in orange-ish light over the panel.
    EXPECT_GT(std::count_if(pixels.begin() + 270 * 1140, pixels.begin() + 300 * 1140,
                            [](uint32_t p) { return ((p >> 16) & 0xff) > 200 && (p & 0xff) < 160; }),
              50);
}

TEST_F(Painter, UpdateQuestionsShowTheirTitleDetailAndTwoButtons) {
    ASSERT_NO_FATAL_FAILURE(kit());
    const uint32_t titleGold = argb(255, 217, 102), titleOrange = argb(255, 170, 120);
    const struct {
        int question;
        const char* shot;
        bool failed;
    } cases[] = {{questionUpdateOffered, "update-offered", false},
                 {questionUpdateRequired, "update-required", false},
                 {questionOfferedFailed, "update-offered-failed", true},
                 {questionRequiredFailed, "update-required-failed", true}};
    // Holds the pixels of each case's second button, so that labels can be compared without
    // reading text. The index is that of the case.
    std::vector<uint32_t> secondButtons[4];
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.shot);
        FirstScreenView v;
        v.question = c.question;
        v.text = "0.1.46  >  0.1.47    12.0 MB";
        v.failCode = 101;
        v.bytesTotal = 12 << 20;  // a dialog draws no bar, even with a size known
        paint(v, c.shot);
        auto pixels = sdl.readPixels();
        // Counts exact matches in full rows, from top up to but not including bottom. Blended
        // letter edges do not match, so the thresholds below stay small.
        auto band = [&](int top, int bottom, uint32_t colour) {
            return std::count(pixels.begin() + top * 1140, pixels.begin() + bottom * 1140, colour);
        };
        // The title at 50 % of the height, gold for an offer, orange for a failure.
        EXPECT_GT(band(265, 300, c.failed ? titleOrange : titleGold), 20);
        // The other title colour must be missing altogether, so an offer cannot pass with a
        // failure's title or the other way round.
        EXPECT_EQ(band(265, 300, c.failed ? titleGold : titleOrange), 0);
        // The detail line (or the code) in light blue below it.
        EXPECT_GT(band(308, 340, argb(190, 230, 255)), 20);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), track), 0);
        Box first = buttonBox(1140, 540, 2, 0), second = buttonBox(1140, 540, 2, 1);
        EXPECT_EQ(sdl.pixel(first.x + 1, first.y + 1), gold);
        EXPECT_EQ(sdl.pixel(second.x + 1, second.y + 1), plain);
        // The box, the button picture and the panel behind it are the same in the four cases, so a
        // difference between two copies comes from the label.
        for (int y = second.y; y < second.y + second.h; ++y)
            for (int x = second.x; x < second.x + second.w; ++x) secondButtons[i].push_back(sdl.pixel(x, y));
    }
    // "Later" and "quit" differ, as do the two failures' second buttons; the offer's and its failure's do not.
    EXPECT_NE(secondButtons[0], secondButtons[1]);
    EXPECT_NE(secondButtons[2], secondButtons[3]);
    EXPECT_EQ(secondButtons[0], secondButtons[2]);
    EXPECT_EQ(secondButtons[1], secondButtons[3]);
}

TEST_F(Painter, APressedButtonShrinksAndDarkens) {
    ASSERT_NO_FATAL_FAILURE(kit());
    FirstScreenView v;
    v.question = questionStorage;
    v.freeMb = 12;
    v.bytesTotal = 300ll << 20;
    // The index of the button held down, counted like the results of buttonAt: 0 is the first one.
    v.pressed = 0;
    paint(v, "storage-pressed");
    Box b = buttonBox(1140, 540, 2, 0);
    // The pressed button loses 3 % on each side: 285 * 0.03 = 8.55 rounds to 9 columns, and 60 *
    // 0.03 = 1.8 rounds to 2 rows.
    int dx = static_cast<int>(std::lround(b.w * 0.03)), dy = static_cast<int>(std::lround(b.h * 0.03));
    // Each channel is scaled by 204 / 255, that is 80 %, so gold (230, 190, 60) becomes (184, 152,
    // 48).
    uint32_t shaded = argb(230 * 204 / 255, 190 * 204 / 255, 60 * 204 / 255);
    EXPECT_EQ(sdl.pixel(b.x + dx - 1, b.y + dy + 3), panel);
    // The button also moves down by 2. It starts at 399, so its first row is 399 + 2 + 2 = 403 and
    // its last 458, while its columns run from 270 to 536. The checks around this one take a pixel
    // on each side of those edges.
    EXPECT_EQ(sdl.pixel(b.x + dx, b.y + dy + 2), shaded);
    EXPECT_EQ(sdl.pixel(b.x + dx, b.y + dy + 1), panel);
    EXPECT_EQ(sdl.pixel(b.x + b.w - dx - 1, b.y + b.h - dy + 1), shaded);
    EXPECT_EQ(sdl.pixel(b.x + b.w - dx, b.y + b.h - dy + 1), panel);
    Box other = buttonBox(1140, 540, 2, 1);
    // Only the pressed button changes: the other one still fills its box right up to the corner.
    EXPECT_EQ(sdl.pixel(other.x, other.y), plain);
}

TEST_F(Painter, ProgressShowsTheBarAndNoButtons) {
    ASSERT_NO_FATAL_FAILURE(kit());
    FirstScreenView v;
    v.state = stateDownloading;
    v.bytesDone = 3 << 20;
    v.bytesTotal = 12 << 20;
    // 3 of 12 MiB is 0.25, so the shown fraction already equals the real one and the front stands
    // at a quarter, with no distance left to catch up.
    shownFraction() = 0.25f;
    paint(v, "downloading");
    // The 64 is the height of the kit's bar_track.png. If that picture changes size, this argument
    // has to follow.
    BarLayout l = barLayout(1140, 540, 0, 0, 64);
    int front = l.x0 + static_cast<int>(std::lround(l.fw * 0.25));
    // One pixel on either side of the front is checked, which leaves the front column itself free
    // to round either way.
    EXPECT_EQ(sdl.pixel(front - 1, l.y0 + 1), fill);
    EXPECT_EQ(sdl.pixel(front + 1, l.y0 + 1), track);
    auto pixels = sdl.readPixels();
    for (uint32_t kitColour : {panel, gold, plain}) EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kitColour), 0);
    // The label and the amount in light grey under the bar.
    int light = 0;
    // Counts the exact text colour in the 16 rows around the label line, over the full width,
    // because the label and the amount stand in different places.
    for (int y = l.labelY - 8; y < l.labelY + 8; ++y)
        for (int x = 0; x < 1140; ++x) light += sdl.pixel(x, y) == argb(225, 232, 240);
    EXPECT_GT(light, 20);
}

TEST_F(Painter, CheckingSweepsAndTheTitleStandsInForAMissingPicture) {
    // The rest of the kit is written, only the background is missing. What follows is therefore
    // caused by that one picture.
    ASSERT_NO_FATAL_FAILURE(kit(false));
    FirstScreenView v;
    v.state = stateChecking;
    paint(v, "checking-no-picture");
    // Without the picture the window is filled with a plain dark colour, seen here in a corner
    // that nothing else covers.
    EXPECT_EQ(sdl.pixel(2, 2), argb(6, 8, 14));
    // The gold title in the upper part.
    auto pixels = sdl.readPixels();
    int goldish = static_cast<int>(std::count_if(pixels.begin() + 80 * 1140, pixels.begin() + 180 * 1140,
                                                 [](uint32_t p) { return p == argb(255, 217, 102); }));
    EXPECT_GT(goldish, 100);
    // A dialog without the picture has no panel.
    v.state = stateFailed;
    paint(v, "failed-no-picture");
    pixels = sdl.readPixels();
    // kit_panel.png is on disk, so a count of 0 means the painter chose not to draw the panel, not
    // that it failed to find it.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), panel), 0);
}

TEST_F(Painter, TheBarFontsFollowTheWindowHeight) {
    ASSERT_NO_FATAL_FAILURE(kit());
    FirstScreenView v;
    v.state = stateDone;
    // Rows with label ink near the label line, for a window height.
    auto labelRows = [&](const test::HeadlessSdl& target, int height) {
        BarLayout l = barLayout(1140, height, 0, 0, 64);
        int rows = 0;
        for (int y = l.labelY - 30; y < l.labelY + 30; ++y) {
            bool any = false;
            for (int x = l.x0; x < l.x0 + 200 && !any; ++x) any = target.pixel(x, y) == argb(225, 232, 240);
            rows += any;
        }
        return rows;
    };
    paint(v, "done");
    int at540 = labelRows(sdl, 540);
    test::HeadlessSdl tall{1140, 800};
    // SDL textures belong to the renderer that made them, so the background is set again before
    // painting with the second one.
    setLoadingBackground(assets.file("loading/loading_bg.jpg"));
    // The three fonts passed in are the same as before, so a taller label does not come from them.
    paintLoadingScreen(tall.renderer, 1140, 800, v, large, medium, small);
    int at800 = labelRows(tall, 800);
    // Makes sure the label was found at all. With 0 rows here, the comparison below would pass on
    // almost anything.
    EXPECT_GT(at540, 5);
    EXPECT_GT(at800, at540);  // reopened at the new height
}

// The first screen's loop, with a content server, SDL events pushed from a helper thread.
struct ScreenLoop : ::testing::Test {
    test::ContentTree tree{2};
    // The two members below take their paths from these folders, so they must stay declared after
    // them. Members are destroyed in reverse order, which ends both before the folders go.
    test::TempDir store, assets, prefs;
    test::ScopedCwd in{store.path};
    test::ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    void SetUp() override {
        // The members are built before SetUp runs, so KOVRANE_PREFS already names this test's
        // folder at the reset.
        resetPrefsFolderForTest();
        // With these options the screen logs language 0 and a mobile data answer of -1, as
        // DoneLeavesAndTheStartSetIsHere checks.
        prefs.write("options.txt", "lang 0\nmdata 7\n");
        fs::create_directories(assets.file("fonts"));
        fs::copy_file(kKoreanFont, assets.file("fonts/NotoSansKR-Medium.ttf"));
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The SDL event queue is shared by the whole process. A quit or a click left over from an
        // earlier test would otherwise answer this test's screen.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The disk query is kept outside the fixture, so a test's replacement must be taken out
        // before another test can ask it.
        setDiskSpaceQuery(nullptr);
        resetRun();
        resetPrefsFolderForTest();
    }
    // Needed before each firstScreen, and again after resetRun. It names the calling thread as the
    // game loop's, so call it from the thread that will run the screen, not from the helper.
    void prepare(uint16_t port) {
        test::setUpContent(store.path, port, assets.path);
        module().gameLoopThread = std::this_thread::get_id();
    }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    // Reads the log file afresh on each call, so it can be polled while the screen is still
    // writing to it.
    bool logged(const std::string& text) const {
        auto l = log();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
    }
    // SDL_Event is a union, so only the part that belongs to the type is filled in. SDL copies the
    // event into its queue and allows pushing from another thread, which the helpers rely on.
    static void push(Uint32 type, SDL_Keycode key = 0, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN) e.key.keysym.sym = key;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Two empty lists are enough for the start to count as having pictures from before. Call it
    // after the content folder is cleared and before the screen runs.
    void havePicturesFromBefore() {
        store.write("content/items.json", "[]");
        store.write("content/Data/psi.json", "[]");
    }
};

TEST_F(ScreenLoop, DoneLeavesAndTheStartSetIsHere) {
    test::ContentServerProcess server(tree.dir.path);
    prepare(server.port);
    firstScreen(640, 360);
    EXPECT_FALSE(quitRequested());
    EXPECT_EQ(store.read("content/ui/f0.png"), tree.dir.read("ui/f0.png"));
    EXPECT_TRUE(logged("[content] first screen: language 0, not metered (mobile data answer -1), pictures from before: no"));
    EXPECT_TRUE(logged("[content] loading screen: "));
    EXPECT_EQ(loadingFolder(), "") << "the loading picture is let go when the screen closes";
    // Nothing to bring: it leaves as soon as the worker is done.
    resetRun();
    prepare(server.port);
    // The second run finds the start set in the store, so the time limit shows that the screen
    // does not stay open for show.
    auto start = std::chrono::steady_clock::now();
    firstScreen(640, 360);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    // The log goes on from the first run, which said "no", so a "yes" can only come from the
    // second.
    EXPECT_TRUE(logged("pictures from before: yes"));
}

TEST_F(ScreenLoop, QuitDuringDownloadsEndsSoonWithoutAGameWindow) {
    // Six files of 400,000 bytes, served slowly, keep the download going long enough for the quit
    // to arrive in the middle of it.
    for (int i = 0; i < 6; ++i) tree.add("ui/big" + std::to_string(i) + ".png", std::string(400000, 'b'));
    test::ContentServerProcess server(tree.dir.path, {"--fault", "slow", "--slow-ms", "100"});
    prepare(server.port);
    std::chrono::steady_clock::time_point pushed;
    std::thread helper([&] {
        // Logged as the slow answer starts: the download is under way.
        test::waitUntil([&] { return server.count("/pack/ui") > 0; }, 20000);
        pushed = std::chrono::steady_clock::now();
        push(SDL_QUIT);
    });
    firstScreen(640, 360);
    // Taken before the join, so waiting for the helper is not counted. The helper's time is read
    // only after the join, when it is certain to be written.
    auto ended = std::chrono::steady_clock::now();
    helper.join();
    EXPECT_TRUE(quitRequested());
    EXPECT_LT(ended - pushed, std::chrono::seconds(2));
    // The pack was cut off, so none of its pictures may appear under its final name.
    EXPECT_FALSE(fs::exists(store.file("content/ui/big0.png")));
}

TEST_F(ScreenLoop, FailureOffersRetryThenQuitOrStartWithWhatIsHere) {
    // Each attempt's update check tries an unreachable server four times, about 14 s apart in all.
    test::DrivenClock clock;
    test::ContentServerProcess server(tree.dir.path, {"--fault", "refuse"});
    struct Case {
        bool before;
        const char* said;
        bool quit;
    } cases[] = {{false, "first screen: quit", true}, {true, "first screen: start with what is here", false}};
    for (const auto& c : cases) {
        // Each case starts without content and without a log. Otherwise the first case's pictures
        // would decide the second one, and its "again" line would be counted twice.
        fs::remove_all(store.file("content"));
        fs::remove(store.file("client.log"));
        if (c.before) havePicturesFromBefore();
        prepare(server.port);
        Box retry = buttonBox(640, 360, 2, 0);
        std::thread helper([&] {
            // The server lives through both cases and its count keeps rising, so attempts are
            // measured from this value: one more is the first attempt, two more the retry.
            size_t listed = server.count("/ls/Data");
            test::waitUntil([&] { return server.count("/ls/Data") > listed; }, 10000);
            // The listing request comes before the failure is on screen, so the events wait a
            // little for the buttons to appear.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            push(SDL_KEYDOWN, SDLK_SPACE);  // not an answer
            // Pressed, moved off and released elsewhere: no answer.
            push(SDL_MOUSEBUTTONDOWN, 0, retry.x + 5, retry.y + 5);
            // The release below is back on the button, so it is this move off it that cancels the
            // press.
            push(SDL_MOUSEMOTION, 0, retry.x - 20, retry.y + 5);
            push(SDL_MOUSEBUTTONUP, 0, retry.x + 5, retry.y + 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // A real click on the retry button: a second attempt.
            push(SDL_MOUSEBUTTONDOWN, 0, retry.x + 5, retry.y + 5);
            // Released one pixel away from the press: a click needs the same button, not the same
            // point.
            push(SDL_MOUSEBUTTONUP, 0, retry.x + 6, retry.y + 6);
            test::waitUntil([&] { return server.count("/ls/Data") > listed + 1; }, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Escape stands for the second button, which quits without pictures and starts the
            // game with them.
            push(SDL_KEYDOWN, SDLK_ESCAPE);
        });
        firstScreen(640, 360);
        helper.join();
        EXPECT_EQ(quitRequested(), c.quit);
        auto l = log();
        // Exactly one retry: neither the space key nor the cancelled press was taken as an answer.
        EXPECT_EQ(std::count(l.begin(), l.end(), "[content] first screen: again"), 1);
        EXPECT_TRUE(logged(c.said));
        resetRun();
    }
}

TEST_F(ScreenLoop, StorageQuestionAnsweredByKeyOrByClosing) {
    test::ContentServerProcess server(tree.dir.path);
    for (Uint32 how : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_QUIT)}) {
        fs::remove_all(store.file("content"));
        prepare(server.port);
        // Atomic because the query sets it while the helper thread polls it.
        std::atomic<bool> asked{false};
        // Reports a single byte free, so the start set cannot fit and the storage question must
        // come up.
        setDiskSpaceQuery([&](const std::string&, int64_t& available) {
            available = 1;
            asked = true;
            return true;
        });
        std::thread helper([&] {
            test::waitUntil([&] { return asked.load(); }, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // For a quit event push() ignores the key, so one call serves both rounds.
            push(how, SDLK_ESCAPE);
        });
        auto start = std::chrono::steady_clock::now();
        firstScreen(640, 360);
        helper.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(quitRequested());  // no pictures from before: the program ends
        EXPECT_FALSE(fs::exists(store.file("content/ui/f0.png")));
        // The log is kept between the rounds and the key comes first, so this line would still be
        // there after the window close and prove nothing about it.
        if (how == SDL_KEYDOWN) {
            EXPECT_TRUE(logged("[content] first screen: storage not now"));
        }
        resetRun();
    }
}

TEST_F(ScreenLoop, UpdateQuestionsAnsweredNotNowOrQuit) {
    uint8_t seed[32];
    updatesign::testSeed(seed);
    const struct {
        // The lowest build still accepted. With 0 the update can be put off, with 47 it is
        // required, and the same key then ends the program.
        int32_t min;
        const char* said;
        bool quit;
    } cases[] = {{0, "[content] update: later (asked again at the next start)", false},
                 {47, "[content] update: refused - this build must update: the app ends", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        updatesign::ListContents offer;
        offer.serial = 2;
        offer.pcBuild = 47;
        offer.pcMin = c.min;
        offer.pcFile = "torvanex-47.exe";
        offer.pcBytes = "build 47";
        // Signed with the test seed and written before the server starts, so that the screen's
        // first update check already finds the offer.
        tree.dir.write("_server/update/manifest.txt", updatesign::signList(seed, build::updateContext, updatesign::listBody(offer)));
        fs::remove_all(store.file("content"));
        // The helper waits for a log line, and the one from the first case would let it press the
        // key too early in the second.
        fs::remove(store.file("client.log"));
        havePicturesFromBefore();  // a required build ends the program even so
        test::ContentServerProcess server(tree.dir.path);
        prepare(server.port);
        std::thread helper([&] {
            test::waitUntil([&] { return logged("[content] update: app build 47 is on the server"); }, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            push(SDL_KEYDOWN, SDLK_ESCAPE);
        });
        firstScreen(640, 360);
        helper.join();
        EXPECT_TRUE(logged("[content] first screen: update not now"));
        EXPECT_TRUE(logged(c.said));
        EXPECT_EQ(quitRequested(), c.quit);
        // Saying no must not fetch the program file, not even in the background.
        EXPECT_EQ(server.count("/update/torvanex-47.exe"), 0u);
        // Not now: the start goes on and brings the start set.
        EXPECT_EQ(fs::exists(store.file("content/ui/f0.png")), !c.quit);
        resetRun();
    }
}

}  // namespace
}  // namespace kovrane::phone
