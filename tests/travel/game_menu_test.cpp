// The game menu on a game with a scripted link: every control's click and what it saves to options.txt, the
// setting requests byte for byte and when they go, the UI size drag by the pointer that started it, the language
// at start through the system locale, the settings repeated after a fresh entry; and the menu drawn headless at
// 960 and 1600 units wide with its tap boxes, the bar's knob and darkened part, and clicks in window pixels.

#include "assets/TextFit.h"
#include "core/Options.h"
#include "core/Prefs.h"
#include "content/Module.h"
#include "sound/Audio.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/sound/RecordingMixer.h"
#include "tests/ui/window_support.h"
#include "travel/GameMenuRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

namespace kovrane::test {
namespace {

Packet chatSetting(uint8_t code) { return Packet{0x04, 0x00, 11, 0x00, 0x00, code}; }
Packet tradeSetting(uint8_t refuse) { return Packet{0x03, 0x00, 42, 22, refuse}; }

struct GameMenuClicks : WindowFixture {
    DrivenClock clock;
    TempDir dir;
    ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/").c_str()};
    const Rect window = gameMenuRect(1136);  // X0 0

    void SetUp() override {
        WindowFixture::SetUp();
        resetPrefsFolderForTest();
        clock.advanceMs(50000);
        g->now = 100;
        g->ownId = 1;
        g->travel.menuWindow.open = true;
    }
    void TearDown() override { resetPrefsFolderForTest(); }
    Rect row(int32_t i) const { return settingsRowRect(window, i); }
    void clickRow(int32_t i) { click(row(i).x + 5, row(i).y + 27); }
    Options reloaded() const {
        Options o;
        o.load();
        return o;
    }
    // The setting requests (ChatRequest and TradeRequest) sent from index n on.
    std::vector<Packet> settingsSent(size_t n = 0) const {
        std::vector<Packet> out;
        for (size_t i = n; i < link.sent.size(); ++i)
            if (link.sent[i].size() >= 3 && (link.sent[i][2] == 11 || link.sent[i][2] == 42)) out.push_back(link.sent[i]);
        return out;
    }
};

// Each control changes its field, saves it at once, and the saved file gives the same value back.
TEST_F(GameMenuClicks, EachControlChangesItsOptionAndSavesIt) {
    g->options.sfx = 0.5f;
    g->options.bright = 0.35f;
    g->options.mdata = -1;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const Options&)> holds;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"sound plus", [&] { click(550, 80); }, [](const Options& o) { return std::fabs(o.sfx - 0.6f) < 1e-5f; }, "sfx 0.6"},
        {"music bar at a fifth", [&] { click(368, 130); }, [](const Options& o) { return std::fabs(o.music - 0.2f) < 1e-5f; }, "music 0.2"},
        {"brightness minus stops at 0.3", [&] { click(300, 180); click(300, 180); },
         [](const Options& o) { return std::fabs(o.bright - 0.3f) < 1e-5f; }, "bright 0.3"},
        {"UI size plus", [&] { click(550, 250); }, [](const Options& o) { return std::fabs(o.uiFactor - 1.05f) < 1e-5f; }, "ui 1.05"},
        {"view button 2", [&] { click(274 + 204 + 5, 300); }, [](const Options& o) { return o.zoom == 2; }, "view 2"},
        {"shake row", [&] { clickRow(0); }, [](const Options& o) { return !o.shake; }, "shake 0"},
        {"reduced motion row", [&] { clickRow(1); }, [](const Options& o) { return o.lessMotion; }, "lessmotion 1"},
        {"power saver row", [&] { clickRow(2); }, [](const Options& o) { return o.saver; }, "saver 1"},
        {"mobile data row", [&] { clickRow(3); }, [](const Options& o) { return o.mdata == 1; }, "mdata 1"},
        {"translation row", [&] { clickRow(4); }, [](const Options& o) { return !o.translate; }, "translate 0"},
        {"system notices row", [&] { clickRow(5); }, [](const Options& o) { return o.toggles[0] == 0; }, "t0 0"},
        {"whispers row", [&] { clickRow(6); }, [](const Options& o) { return o.toggles[1] == 0; }, "whisper 0"},
        {"health bars row", [&] { clickRow(7); }, [](const Options& o) { return o.toggles[2] == 0; }, "t2 0"},
        {"trade row", [&] { clickRow(8); }, [](const Options& o) { return o.toggles[3] == 0; }, "trade 0"},
        {"language button", [&] { click(700, 420); }, [](const Options& o) { return o.lang == 1; }, "lang 1"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_TRUE(c.holds(g->options)) << c.what;
        EXPECT_NE(dir.read("options.txt").find(std::string(c.line) + "\n"), std::string::npos) << c.what;
        EXPECT_TRUE(c.holds(reloaded())) << c.what << ": kept in options.txt";
        EXPECT_TRUE(g->travel.menuWindow.open) << c.what;
    }
    // Everything at once after a restart's load: the earlier changes were not lost by the later saves.
    const Options o = reloaded();
    EXPECT_NEAR(o.sfx, 0.6f, 1e-5f);
    EXPECT_EQ(o.zoom, 2);
    EXPECT_TRUE(o.saver && o.lessMotion && !o.shake && !o.translate);
    EXPECT_EQ(o.mdata, 1);
}

TEST_F(GameMenuClicks, SwitchesAndLanguageToldToTheServerByteForByte) {
    clickRow(6);  // whispers off, on
    clickRow(6);
    clickRow(8);  // trade requests refused, allowed
    clickRow(8);
    clickRow(4);  // translation off, on
    clickRow(4);
    for (int32_t quiet : {0, 1, 2, 3, 5, 7}) clickRow(quiet);
    EXPECT_EQ(settingsSent(), (std::vector<Packet>{chatSetting(12), chatSetting(11), tradeSetting(1), tradeSetting(0),
                                                   chatSetting(16), chatSetting(15)}));

    // The language cycles Korean, Simplified, Traditional, Korean; the server hears Chinese twice, then Korean.
    const size_t n = link.sent.size();
    struct Step {
        int32_t language;
        bool traditional;
    } steps[] = {{1, false}, {1, true}, {0, false}};
    for (const Step& s : steps) {
        click(700, 420);
        EXPECT_EQ(g->language, s.language);
        EXPECT_EQ(g->traditional, s.traditional);
        EXPECT_EQ(g->assets.textLanguage, s.language) << "the fonts follow";
        EXPECT_EQ(g->assets.traditionalOn != 0, s.traditional);
    }
    EXPECT_EQ(settingsSent(n), (std::vector<Packet>{chatSetting(14), chatSetting(14), chatSetting(13)}));
    EXPECT_EQ(g->options.lang, 0);
}

// Translation and language are told only in the world with the link up; whispers and trade go to the link always.
TEST_F(GameMenuClicks, TranslationAndLanguageWaitForTheWorldAndTheLink) {
    for (const bool inWorld : {false, true}) {
        g->screen = inWorld ? 3 : 1;
        link.connected = inWorld ? false : true;
        const size_t n = link.sent.size();
        clickRow(4);
        click(700, 420);
        clickRow(6);
        EXPECT_EQ(settingsSent(n), std::vector<Packet>{chatSetting(12)}) << inWorld;
        clickRow(6);
    }
    EXPECT_EQ(g->options.lang, 2) << "saved all the same";
}

TEST_F(GameMenuClicks, UiSizeButtonsAndBarKeepToTheAllowedRange) {
    g->uiFactorMax = 1.12f;
    g->options.uiFactor = 1.10f;
    click(550, 250);
    EXPECT_NEAR(g->options.uiFactor, 1.12f, 1e-5f);
    click(550, 250);
    EXPECT_NEAR(g->options.uiFactor, 1.12f, 1e-5f) << "plus at the maximum";
    click(300, 250);
    EXPECT_NEAR(g->options.uiFactor, 1.05f, 1e-5f);
    EXPECT_NE(dir.read("options.txt").find("ui 1.05\n"), std::string::npos);

    click(327, 250);  // the bar's left end starts a drag
    EXPECT_NEAR(g->options.uiFactor, 0.8f, 1e-5f);
    EXPECT_TRUE(g->travel.uiSliderDrag);
    EXPECT_NE(dir.read("options.txt").find("ui 1.05\n"), std::string::npos) << "not saved before the drag ends";
    click(523, 250);
    EXPECT_NEAR(g->options.uiFactor, 1.12f, 1e-5f) << "the right end gives the allowed maximum";
}

// The drag follows only the pointer that started it, is saved on its release, and a closed menu ends it.
TEST_F(GameMenuClicks, UiSliderDragFollowsItsOwnPointer) {
    g->windowW = 1136;
    g->windowH = 640;
    g->uiScale = 1;
    const auto at = [](int32_t x) { return (static_cast<float>(x) + 0.5f) / 1136.0f; };
    const float y = 250.0f / 640.0f;
    g->onTouchEvent(finger(SDL_FINGERDOWN, 7, at(330), y));
    ASSERT_TRUE(g->travel.uiSliderDrag);
    EXPECT_NEAR(g->options.uiFactor, 0.8f, 1e-5f);
    g->onTouchEvent(finger(SDL_FINGERMOTION, 8, at(520), y));
    EXPECT_NEAR(g->options.uiFactor, 0.8f, 1e-5f) << "another finger";
    g->onTouchEvent(finger(SDL_FINGERMOTION, 7, at(425), 0.9f));
    EXPECT_NEAR(g->options.uiFactor, 1.05f, 1e-5f) << "only x counts";
    g->onTouchEvent(mouseMotion(520, 250));
    EXPECT_NEAR(g->options.uiFactor, 1.05f, 1e-5f) << "the mouse";
    EXPECT_EQ(dir.read("options.txt").find("ui "), std::string::npos) << "nothing saved while held";
    g->onTouchEvent(finger(SDL_FINGERUP, 8, at(520), y));
    EXPECT_TRUE(g->travel.uiSliderDrag) << "another finger's release";
    g->onTouchEvent(finger(SDL_FINGERUP, 7, at(425), y));
    EXPECT_FALSE(g->travel.uiSliderDrag);
    EXPECT_NE(dir.read("options.txt").find("ui 1.05\n"), std::string::npos);
    g->onTouchEvent(finger(SDL_FINGERMOTION, 7, at(330), y));
    EXPECT_NEAR(g->options.uiFactor, 1.05f, 1e-5f) << "released";

    // By mouse; the menu closes under the drag: moves change nothing and the render pass saves.
    g->onTouchEvent(mouseButton(true, 520, 250));
    ASSERT_TRUE(g->travel.uiSliderDrag);
    EXPECT_NEAR(g->options.uiFactor, 1.3f, 1e-5f);
    g->travel.menuWindow.open = false;
    g->onTouchEvent(mouseMotion(330, 250));
    EXPECT_NEAR(g->options.uiFactor, 1.3f, 1e-5f);
    g->endUiSliderDragIfClosed();
    EXPECT_FALSE(g->travel.uiSliderDrag);
    EXPECT_NE(dir.read("options.txt").find("ui 1.3\n"), std::string::npos);
}

TEST_F(GameMenuClicks, AutoHuntRowOpensItsWindowOrShowsTheIntroductionFirst) {
    const Rect r = row(9);
    click(r.x + 20, r.y + 27);  // the label
    EXPECT_FALSE(g->travel.menuWindow.open);
    EXPECT_TRUE(g->control.autoHuntPanelOpen);
    EXPECT_FALSE(g->control.autoHuntPanelIntro);
    g->control.autoHuntPanelOpen = false;
    g->travel.menuWindow.open = true;
    click(r.x + r.w - 50, r.y + 27);  // the switch, the first time
    EXPECT_FALSE(g->travel.menuWindow.open);
    EXPECT_TRUE(g->control.autoHuntPanelOpen && g->control.autoHuntPanelIntro);
    EXPECT_EQ(g->options.toggles[4], 0) << "not started";
    g->control.autoHuntPanelOpen = false;
    g->travel.menuWindow.open = true;
    const size_t n = link.sent.size();
    click(r.x + r.w - 50, r.y + 27);  // then it starts
    EXPECT_EQ(g->options.toggles[4], 1);
    EXPECT_TRUE(g->travel.menuWindow.open);
    ASSERT_GT(link.sent.size(), n);
    EXPECT_EQ(link.sent[n][2], msg::AutoHuntRequest);
}

TEST_F(GameMenuClicks, EquipmentRowAsksTheServerAndTheSwitchWaitsForItsAnswer) {
    g->items.equipView.featureOn = true;
    g->items.equipView.visibleToOthers = true;
    const size_t n = link.sent.size();
    clickRow(10);
    ASSERT_EQ(link.sent.size(), n + 1);
    EXPECT_EQ(link.sent[n], makePacket(msg::EquipmentViewRequest, std::vector<uint8_t>{2, 0}));
    EXPECT_TRUE(g->items.equipView.visibleToOthers);
}

TEST_F(GameMenuClicks, ButtonsCloseReloginQuitSupportAndInvitation) {
    click(800, 590);
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent.back(), makeEmptyPacket(msg::SupportEntryRequest));
    const size_t n = link.sent.size();
    click(600, 590);
    EXPECT_GT(link.sent.size(), n) << "the invitation asks for its code";
    EXPECT_TRUE(g->social.invite.requested);
    click(700, 520);
    EXPECT_TRUE(g->quitRequested);
    click(940, 40);
    EXPECT_FALSE(g->travel.menuWindow.open) << "the close button";
    g->travel.menuWindow.open = true;
    g->statusText = "x";
    click(700, 470);
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(g->screen, 0);
    EXPECT_TRUE(g->statusText.empty());
    EXPECT_FALSE(g->travel.menuWindow.open);
    g->travel.menuWindow.open = true;
    EXPECT_TRUE(click(5, 5)) << "a click on nothing is taken too";
}

TEST_F(GameMenuClicks, MobileDataNoticesAndLooksForMissingSoundsAgain) {
    RecordingMixer mixer;
    ASSERT_TRUE(Audio::open(g->assets));
    phone::setRemoteContent(true);
    g->options.mdata = 1;
    Audio::effects["efmissing"] = nullptr;
    clickRow(3);  // off: nothing to look for
    EXPECT_EQ(g->options.mdata, 0);
    EXPECT_EQ(g->noticeText, "새 그림은 와이파이에서만 받아요");
    EXPECT_TRUE(Audio::effects.count("efmissing"));
    clickRow(3);
    EXPECT_EQ(g->options.mdata, 1);
    EXPECT_EQ(g->noticeText, "모바일 데이터로도 그림을 받아요");
    EXPECT_FALSE(Audio::effects.count("efmissing"));
    phone::setRemoteContent(false);
    g->language = 1;
    clickRow(4);
    EXPECT_EQ(g->noticeText, "已关闭聊天翻译，显示原文");
    clickRow(4);
    EXPECT_EQ(g->noticeText, "其他语言的聊天将翻译显示（在游戏服务器内翻译，不会外传）");
}

// A fresh entry repeats only the settings that are off, once, at the first update with the own id known.
TEST_F(GameMenuClicks, FreshEntryRepeatsTheSwitchesThatAreOff) {
    g->options.toggles[1] = 0;  // whispers refused
    g->options.toggles[3] = 1;  // trade allowed
    g->options.translate = false;
    const auto entry = MessageWriter(msg::EnterWorldNotice).u32(1).u32(9).u32(0).u32(0).u32(0).u32(0).bytes;
    g->screen = 1;
    g->onPacket(entry);
    EXPECT_TRUE(g->travel.optionsPending);
    EXPECT_TRUE(settingsSent().empty()) << "nothing before the world";
    g->screen = 3;
    g->update(0.016f);
    g->update(0.016f);
    EXPECT_EQ(settingsSent(), (std::vector<Packet>{chatSetting(12), chatSetting(16)}));
    EXPECT_FALSE(g->travel.optionsPending);

    const size_t n = link.sent.size();
    g->onPacket(entry);  // a zone change is no fresh entry
    g->update(0.016f);
    EXPECT_TRUE(settingsSent(n).empty());
}

// The language at start: -lang, then the saved choice, then the system's first locale; nothing saved or sent.
TEST(GameMenuLanguage, StartOrderThroughTheSystemLocale) {
    struct Case {
        const char* lang;
        int32_t option, saved;
        int32_t language;
        bool traditional;
    } cases[] = {
        {"zh_TW.UTF-8", -1, -1, 1, true},  {"zh_HK.UTF-8", -1, -1, 1, true}, {"zh_SG.UTF-8", -1, -1, 1, false},
        {"zh", -1, -1, 1, false},          {"ko_KR.UTF-8", -1, -1, 0, false}, {"en_US.UTF-8", -1, -1, 0, false},
        {"zh_TW.UTF-8", -1, 0, 0, false},  {"zh_TW.UTF-8", 1, 0, 1, false},  {"ko_KR.UTF-8", 2, -1, 1, true},
    };
    TempDir dir;
    ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/").c_str()};
    ScopedEnv language{"LANGUAGE", nullptr};
    ScopedEnv all{"LC_ALL", nullptr};
    resetPrefsFolderForTest();
    for (const Case& c : cases) {
        ScopedEnv lang{"LANG", c.lang};
        auto g = worldGame();
        ScriptedLink link;
        link.install(*g);
        g->langOption = c.option;
        g->options.lang = c.saved;
        g->chooseLanguage();
        EXPECT_EQ(g->language, c.language) << c.lang << " " << c.option << " " << c.saved;
        EXPECT_EQ(g->traditional, c.traditional) << c.lang << " " << c.option << " " << c.saved;
        EXPECT_EQ(g->assets.traditionalOn != 0, c.traditional);
        EXPECT_EQ(g->options.lang, c.saved) << "nothing chosen is saved";
        EXPECT_TRUE(link.sent.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("options.txt")));
    resetPrefsFolderForTest();
}

// --- Drawn headless with the generated kit, at two view widths ---

struct GameMenuScreen : WindowFrame {
    TempDir dir;
    ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/").c_str()};
    bool probeWas = fitProbe().on;

    void SetUp() override { resetPrefsFolderForTest(); }
    void TearDown() override {
        WindowFrame::TearDown();
        fitProbe().on = probeWas;
        resetPrefsFolderForTest();
    }
    void openMenu(int w) {
        ASSERT_NO_FATAL_FAILURE(open(w, 640, true));
        ASSERT_EQ(ScreenMetrics::width, w);
        g->travel.menuWindow.open = true;
        render();
        render();
    }
    int32_t x0() const { return gameMenuLeft(ScreenMetrics::width); }
    uint32_t rgb(int32_t x, int32_t y) const {
        const Point p = windowPixelOf(TapBox{Rect{x, y, 0, 0}, {}, 0, 0, 0});
        return sdl->pixel(p.x, p.y) & 0xFFFFFF;
    }
    // The middle of the knob's face on the UI size bar's middle row (pale, or pale under the darkened part of the
    // bar); -1 when none is seen.
    float knobCentre() const {
        const auto near = [](uint32_t c, int r, int g, int b) {
            return std::abs(static_cast<int>((c >> 16) & 0xFF) - r) <= 2 && std::abs(static_cast<int>((c >> 8) & 0xFF) - g) <= 2 &&
                   std::abs(static_cast<int>(c & 0xFF) - b) <= 2;
        };
        int32_t sum = 0, n = 0;
        for (int32_t x = x0() + 322; x < x0() + 529; ++x) {
            const uint32_t c = rgb(x, 257);
            if (near(c, 0xBE, 0xE6, 0xFF) || near(c, 0xBE * 115 / 255, 0xE6 * 115 / 255, 0xFF * 115 / 255)) sum += x, ++n;
        }
        return n ? static_cast<float>(sum) / static_cast<float>(n) : -1;
    }
    bool textDrawn(const std::string& text) const {
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && r.text == text) return true;
        return false;
    }
};

// Tap boxes where the layout puts them, the knob where the factor in use puts it, and clicks in window pixels.
void checkMenuAt(GameMenuScreen& t, int w) {
    auto& g = t.g;
    {
        ASSERT_NO_FATAL_FAILURE(t.openMenu(w));
        t.saveArtefact("game_menu_" + std::to_string(w) + ".png");
        const int32_t X0 = t.x0();
        const TapBox* minus = t.tapBoxAt(Rect{X0 + 280, 77, 40, 36});
        ASSERT_NE(minus, nullptr);
        EXPECT_EQ(minus->hitRect, (Rect{X0 + 274, 68, 52, 54}));
        const TapBox* uiPlus = t.tapBoxAt(Rect{X0 + 530, 239, 40, 36});
        ASSERT_NE(uiPlus, nullptr);
        EXPECT_EQ(uiPlus->hitRect, (Rect{X0 + 524, 230, 52, 54}));
        for (int32_t i = 0; i < 3; ++i) {
            const TapBox* view = t.tapBoxAt(Rect{X0 + 274 + 102 * i, 291, 98, 40});
            ASSERT_NE(view, nullptr) << i;
            EXPECT_EQ(view->hitRect, (Rect{X0 + 274 + 102 * i, 284, 98, 54})) << i;
        }
        for (int32_t i = 0; i < 11; ++i)
            EXPECT_NE(t.tapBoxAt(settingsRowRect(gameMenuRect(w), i)), nullptr) << "row " << i;
        for (const Rect r : {Rect{X0 + 588, 400, 367, 54}, Rect{X0 + 588, 456, 367, 54}, Rect{X0 + 588, 512, 367, 54},
                             Rect{X0 + 588, 568, 179, 54}, Rect{X0 + 775, 568, 179, 54}, Rect{X0 + 835, 14, 118, 50}})
            EXPECT_NE(t.tapBoxAt(r), nullptr) << r.x - X0 << "," << r.y;

        // The knob stands where the factor in use puts it, at both ends of the allowed range.
        for (const bool top : {false, true}) {
            g->options.uiFactor = top ? g->uiFactorMax : g->uiFactorMin;
            t.render();
            t.render();
            const float want = static_cast<float>(X0 + 330 + 2) + std::lround(uiBarFraction(g->uiFactor) * 186.0f);
            EXPECT_NEAR(t.knobCentre(), want, 2.0f) << "factor " << g->uiFactor;
        }

        // A click in window pixels on view button 1 and on the language button.
        t.clickWindow(t.windowPixelOf(*t.tapBoxAt(Rect{X0 + 274 + 102, 291, 98, 40})));
        EXPECT_EQ(g->options.zoom, 1);
        t.render();
        t.clickWindow(t.windowPixelOf(*t.tapBoxAt(Rect{X0 + 588, 400, 367, 54})));
        EXPECT_EQ(g->language, 1);
        EXPECT_EQ(g->options.lang, 1);
    }
}

TEST_F(GameMenuScreen, TapBoxesKnobAndClicksAt960) { checkMenuAt(*this, 960); }
TEST_F(GameMenuScreen, TapBoxesKnobAndClicksAt1600) { checkMenuAt(*this, 1600); }

TEST_F(GameMenuScreen, DarkenedBarBeyondTheAllowedRangeTextsAndSupportDot) {
    fitProbe().on = true;  // before the first frame: text textures note their ink only when made with it on
    ASSERT_NO_FATAL_FAILURE(openMenu(1600));
    const int32_t X0 = x0();
    const auto brightness = [&](int32_t offset) {
        const uint32_t c = rgb(X0 + 330 + offset, 257);
        return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    };
    // The bar with a range and a factor: the brightness at a point inside and a point outside the range.
    const auto barWith = [&](float min, float max, float factor, int32_t inside, int32_t outside) {
        g->uiFactorMin = min;  // as the automatic scale finds them for a crowded screen
        g->uiFactorMax = max;
        g->options.uiFactor = factor;
        render();
        return std::pair<int32_t, int32_t>{brightness(inside), brightness(outside)};
    };
    struct Case {
        const char* what;
        float min, max, factor;
        int32_t inside, outside;  // offsets on the bar
    } cases[] = {
        {"maximum 1.12 (offset 122)", 0.8f, 1.12f, 0.8f, 100, 150},
        {"minimum 0.9 (offset 38)", 0.9f, 1.3f, 0.9f, 60, 20},
    };
    for (const Case& c : cases) {
        const auto limited = barWith(c.min, c.max, c.factor, c.inside, c.outside);
        const auto whole = barWith(0.8f, 1.3f, c.factor, c.inside, c.outside);
        EXPECT_EQ(limited.first, whole.first) << c.what << ": inside the range as it was";
        EXPECT_LT(limited.second, whole.second) << c.what << ": beyond it darkened";
    }

    render();
    for (const char* t : {"설정", "UI 크기", "효과음", "시야", "아주 넓게", "모바일 데이터로 그림 받기", "简体中文", "고객센터"})
        EXPECT_TRUE(textDrawn(t)) << t;
    // The longest label keeps left of its switch, at a size of 13 to 18.
    const Rect mobile = settingsRowRect(gameMenuRect(1600), 3);
    for (const FitProbeRecord& r : fitProbe().records) {
        if (r.kind != 'T' || r.text != "모바일 데이터로 그림 받기") continue;
        EXPECT_GE(r.size, 13);
        EXPECT_LE(r.size, 18);
        EXPECT_GE(r.x, static_cast<float>(mobile.x + 10));
        EXPECT_LE(r.x + r.w, static_cast<float>(mobile.x + mobile.w - 116));
    }
    g->setLanguage(2, false);
    render();
    for (const char* t : {"한국어", "聯繫客服"}) EXPECT_TRUE(textDrawn(t)) << t;
    g->setLanguage(1, false);
    render();
    for (const char* t : {"设置", "UI大小", "繁體中文", "联系客服", "最远"}) EXPECT_TRUE(textDrawn(t)) << t;
    fitProbe().on = false;

    const Rect dot{X0 + 940, 560, 18, 20};
    const std::vector<uint32_t> plain = rectPixels(dot);
    g->social.supportChat.unread = true;
    render();
    EXPECT_NE(rectPixels(dot), plain) << "the unread dot on the support button";
}

// The Han characters OpenCC's Simplified -> Taiwan conversion replaces when they stand alone, as written by
// tools/gen_traditional_table.py with the character table.
std::set<uint32_t> openccChanged() {
    std::set<uint32_t> out;
    std::ifstream in(std::string(KOVRANE_TEST_DATA) + "/opencc-changed.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        for (size_t i = 0; i + 2 < line.size(); i += 3)
            out.insert((line[i] & 0x0Fu) << 12 | (line[i + 1] & 0x3Fu) << 6 | (line[i + 2] & 0x3Fu));
    }
    return out;
}

// Every text of the menu, the notices of its switches too, reads in Traditional Chinese: no character the
// conversion should have replaced is left.
TEST_F(GameMenuScreen, EveryTextReadsInTraditionalChinese) {
    const std::set<uint32_t> changed = openccChanged();
    ASSERT_GT(changed.size(), 2000u);
    fitProbe().on = true;
    ASSERT_NO_FATAL_FAILURE(openMenu(1600));
    g->setLanguage(2, false);
    std::set<std::string> seen;
    const auto frame = [&] {
        render();
        std::string scratch;
        for (const FitProbeRecord& r : fitProbe().records)  // styled texts are noted as given
            if (r.kind == 'T') seen.insert(g->assets.toTraditional(r.text, scratch));
    };
    frame();
    for (const int32_t row : {3, 3, 4, 4}) {  // mobile data and translation, each both ways
        const TapBox* box = tapBoxAt(settingsRowRect(gameMenuRect(1600), row));
        ASSERT_NE(box, nullptr) << row;
        clickWindow(windowPixelOf(*box));
        frame();
    }
    for (const char* t : {"設置", "標準", "重新登錄", "退出遊戲", "用流量下載圖片", "使用移動數據時也會下載圖片",
                          "已關閉聊天翻譯，顯示原文"})
        EXPECT_TRUE(seen.count(t)) << t;
    size_t han = 0;
    for (const std::string& t : seen) {
        for (size_t i = 0; i + 2 < t.size(); ++i) {
            const unsigned char lead = static_cast<unsigned char>(t[i]);
            if ((lead & 0xF0) != 0xE0) continue;
            const uint32_t cp = (lead & 0x0Fu) << 12 | (t[i + 1] & 0x3Fu) << 6 | (t[i + 2] & 0x3Fu);
            if (cp >= 0x4E00 && cp <= 0x9FFF) ++han;
            EXPECT_FALSE(changed.count(cp)) << t.substr(i, 3) << " left in " << t;
            i += 2;
        }
    }
    EXPECT_GT(han, 150u) << "the menu was drawn in Chinese";
    fitProbe().on = false;
}

}  // namespace
}  // namespace kovrane::test
