/*
 * Feeds small texts, environment values and files to the functions that settle language, mobile
 * data, window size, storage folder and app key, and compares what comes back. Several tests run
 * from tables whose rows hold an input beside its expected result. Variables are set for one scope
 * at a time, so a case does not reach the next. An unusable setting ends in a fallback such as 0,
 * -1 or an empty string.
 */
#include "content/Content.h"
#include "content/FirstScreen.h"
#include "content/Module.h"
#include "content/Startup.h"
#include "core/Language.h"
#include "core/Prefs.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace kovrane::phone {
namespace {

TEST(ContentOptions, LanguageAndMobileDataFromOptionsText) {
    struct Case {
        std::string text;
        bool found;
        int lang;
        int mdata;
    } cases[] = {
        {"lang 1.7\n", true, 1, -1},
        {"lang 3\nlang -1\nlang 2\n", true, 2, -1},
        {"lang 3\nzoom 1\n", false, 0, -1},
        {"sfx 0.5 lang abc lang 1\n", false, 0, -1},  // a value that is no number ends the scan
        {"mdata 2\n", false, 0, -1},
        {"mdata 1 mdata 0\n", false, 0, 1},            // the first mdata decides
        {"mdata 0\nlang 0\n", true, 0, 0},
        {"", false, 0, -1},
    };
    for (const auto& c : cases) {
        bool found = false;
        EXPECT_EQ(languageFromOptions(c.text, found), c.lang) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(mobileDataFromOptions(c.text), c.mdata) << c.text;
    }
}

TEST(ContentOptions, LanguageFromTheLocale) {
    EXPECT_EQ(languageFromLocale("zh", "TW"), 2);
    EXPECT_EQ(languageFromLocale("zh", "HK"), 2);
    EXPECT_EQ(languageFromLocale("zh", "MO"), 2);
    EXPECT_EQ(languageFromLocale("zh", "CN"), 1);
    // Chinese without a region still counts as 1; a null language falls back to 0 like an
    // unsupported one.
    EXPECT_EQ(languageFromLocale("zh", nullptr), 1);
    EXPECT_EQ(languageFromLocale("ko", "KR"), 0);
    EXPECT_EQ(languageFromLocale(nullptr, nullptr), 0);
}

TEST(ContentOptions, ReadFromThePreferencesFolder) {
    test::TempDir prefs, cwd;
    test::ScopedCwd in(cwd.path);
    test::ScopedEnv env("KOVRANE_PREFS", prefs.path.c_str());
    // Reset once the variable is set and again at the end, so that no folder is carried from one
    // test to another.
    resetPrefsFolderForTest();
    prefs.write("options.txt", "zoom 1\nlang 2\nmdata 1\n");
    EXPECT_EQ(readLanguageOption(), 2);
    EXPECT_EQ(readMobileDataOption(), 1);
    setMobileDataAnswer(5);
    // The 5 is refused and the answer stays at -1, although options.txt says mdata 1: reading the
    // option does not set the answer.
    EXPECT_EQ(mobileDataAnswer(), -1);
    setMobileDataAnswer(0);
    EXPECT_EQ(mobileDataAnswer(), 0);
    EXPECT_FALSE(checkNetwork());
    auto log = test::readLines(cwd.file("client.log"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "[content] mobile data answer 0 (settings)");
    resetPrefsFolderForTest();
}

// In the second row 1140 * 1.5 = 1710 is too wide for 1280, so the width becomes nine tenths of
// it, 1152, and the height keeps the shape: 1152 * 540 / 1140 = 545.7, rounded to 546.
TEST(ContentOptions, WindowSizeFitsTheDisplay) {
    struct Case {
        double scale;
        int workW, workH;
        int w, h;
    } cases[] = {
        {1.5, 3840, 2160, 1710, 810},
        {1.5, 1280, 720, 1152, 546},
        {1.0, 800, 600, 1140, 540},   // never smaller than given
        {1.0, 0, 0, 1140, 540},
        {2.0, 0, 0, 2280, 1080},      // no work area: the scale alone
    };
    for (const auto& c : cases) {
        int w = 1140, h = 540;
        fitWindowSize(w, h, c.scale, c.workW, c.workH);
        EXPECT_EQ(w, c.w) << c.scale << " " << c.workW;
        EXPECT_EQ(h, c.h) << c.scale << " " << c.workW;
    }
}

// TORVANEX_STORE is taken as it stands, LOCALAPPDATA gets a subfolder, and XDG_DATA_HOME comes
// last. An empty variable counts as an unset one.
TEST(StorageFolder, ChoiceByEnvironment) {
    test::TempDir xdg;
    test::ScopedEnv home("XDG_DATA_HOME", xdg.path.c_str());
    struct Case {
        const char* store;
        const char* local;
        std::string expected;
    } cases[] = {
        {"/tmp/s1", "/tmp/l1", "/tmp/s1"},
        {"", "/tmp/l1", "/tmp/l1/Torvanex"},
        {nullptr, "/tmp/l1", "/tmp/l1/Torvanex"},
        {nullptr, "", xdg.path + "/Farrowind/Torvanex/store"},
    };
    for (const auto& c : cases) {
        test::ScopedEnv a("TORVANEX_STORE", c.store);
        test::ScopedEnv b("LOCALAPPDATA", c.local);
        EXPECT_EQ(chooseStorageFolder(), c.expected);
    }
}

TEST(StorageFolder, AppKeySetting) {
    test::TempDir program;
    std::string hex32(32, 'a');
    {
        test::ScopedEnv env("TORVANEX_APP_KEY", hex32.c_str());
        EXPECT_EQ(readAppKey(program.path + "/"), hex32);
    }
    test::ScopedEnv none("TORVANEX_APP_KEY", nullptr);
    EXPECT_EQ(readAppKey(program.path + "/"), "");
    program.write("appkey.txt", std::string(64, '0') + "\n");
    EXPECT_EQ(readAppKey(program.path + "/"), std::string(64, '0'));
    // In turn: one digit short, one too many, upper case, and a letter beyond f.
    for (std::string bad : {std::string(31, 'a'), std::string(65, 'a'), std::string(32, 'A'), std::string(31, 'a') + "g"}) {
        program.write("appkey.txt", bad);
        EXPECT_EQ(readAppKey(program.path + "/"), "") << bad;
    }
}

}  // namespace
}  // namespace kovrane::phone
