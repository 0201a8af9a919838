/*
 * Tests the saved options and the folder they live in. parseOptions reads pairs of key and value
 * separated by white space, formatOptions writes them in a fixed order, and load and save carry
 * that text to and from options.txt. The folder comes from KOVRANE_PREFS; tests that set it
 * themselves call resetPrefsFolderForTest after each change and again at the end. Tests that
 * expect log lines also switch to a temporary working folder, because client.log is written there.
 */
#include "core/Options.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace kovrane {
namespace {

// Starts from default options each time, so a key that is refused shows up as its default.
Options parsed(const std::string& text) {
    Options o;
    parseOptions(o, text);
    return o;
}

// Numbers out of range are mostly pulled to the nearest limit, as with "view 7" giving 2, but
// "lang 3" is refused and leaves -1. Fractions are cut off, so 70.9 gives 70, while "mdata 0.5" is
// refused and not taken as 0.
TEST(Options, ReadRulesAndClamps) {
    EXPECT_EQ(parsed("ahp 40").autoHpPercent, 70);  // the older key's 40 is ignored
    EXPECT_EQ(parsed("ahp 55").autoHpPercent, 55);
    EXPECT_EQ(parsed("ahp 5").autoHpPercent, 10);
    EXPECT_EQ(parsed("ahp2 30 ahp 55").autoHpPercent, 55);  // the later key wins
    EXPECT_EQ(parsed("ahp 55 ahp2 30").autoHpPercent, 30);
    EXPECT_EQ(parsed("ahp2 70.9").autoHpPercent, 70);
    // The limit has to be applied before the conversion to int, which is undefined for a number
    // this large.
    EXPECT_EQ(parsed("ahp2 1e30").autoHpPercent, 90);
    EXPECT_EQ(parsed("view 7").zoom, 2);
    EXPECT_EQ(parsed("view -1").zoom, 0);
    EXPECT_FLOAT_EQ(parsed("ui 2").uiFactor, 1.3f);
    EXPECT_FLOAT_EQ(parsed("ui 0.5").uiFactor, 0.8f);
    EXPECT_EQ(parsed("arange 50").autoRange, 30);
    EXPECT_EQ(parsed("app 3").autoPpPercent, 10);
    EXPECT_EQ(parsed("lang 3").lang, -1);
    EXPECT_EQ(parsed("lang 2.7").lang, 2);
    EXPECT_EQ(parsed("mdata 0.5").mdata, -1);
    EXPECT_EQ(parsed("mdata 1").mdata, 1);
    EXPECT_EQ(parsed("t4 1").toggles[4], 1);
    EXPECT_EQ(parsed("t1 0 t3 0").toggles[1], 1);  // whisper and trade hold those switches
    EXPECT_EQ(parsed("whisper 0 trade 0").toggles[3], 0);
    EXPECT_EQ(parsed("whisper 0").toggles[1], 0);
    EXPECT_FALSE(parsed("shake 0").shake);
    EXPECT_TRUE(parsed("saver 2").saver);
    EXPECT_FLOAT_EQ(parsed("sfx 0.25\n\nmusic\t0.5").music, 0.5f);
}

TEST(Options, ReadingStopsAtTheFirstValueThatIsNoNumber) {
    Options o = parsed("music 0.5 sfx loud bright 0.2 view 2");
    EXPECT_FLOAT_EQ(o.music, 0.5f);
    EXPECT_FLOAT_EQ(o.sfx, 1.0f);
    // bright stands after the bad value, so its 0.2 is never reached and the default 1 stays.
    EXPECT_FLOAT_EQ(o.bright, 1.0f);
    EXPECT_EQ(o.zoom, 0);
    EXPECT_EQ(parsed("unknown 5 view 1").zoom, 1);  // unknown keys are skipped with their value
}

// What the reader skipped, or where it stopped, in words for the log; nothing for a text of known pairs.
TEST(Options, TheReaderSaysWhatItSkippedAndWhereItStopped) {
    // told is the exact wording parseOptions returns. Key names come from the file, so control
    // characters are removed and a name of 40 characters is cut to 32 plus "...".
    struct Case {
        std::string text;
        std::string told;
    } cases[] = {
        {"sfx 0.5\nmusic 0.25\nt1 0 t3 1\n", ""},
        {"sfx 0.5 loud 3 music 0.25 colour 2", "2 unknown keys skipped (the first \"loud\")"},
        {"music 0.5 sfx loud bright 0.2", "\"sfx\" has no number: the rest is not read"},
        {"volume 1 music", "1 unknown key skipped (\"volume\"); \"music\" has no number: the rest is not read"},
        {"z\x01\x1bz 1", "1 unknown key skipped (\"zz\")"},
        {std::string(40, 'k') + " 1", "1 unknown key skipped (\"" + std::string(32, 'k') + "...\")"},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(parseOptions(o, c.text), c.told) << c.text;
    }
}

TEST(Options, LoadingTellsTheJunkInOneLineAndKeepsWhatCameBefore) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path);
    test::PrefsFolder prefs;
    ASSERT_TRUE(prefs.put("options.txt", "music 0.5\nspeed 3\nsfx loud\nbright 0.2\n"));
    Options o;
    o.load();
    EXPECT_FLOAT_EQ(o.music, 0.5f);
    EXPECT_FLOAT_EQ(o.bright, 1.0f) << "after the stop";
    // load puts the file name in front of the parser's words and logs both problems as one line.
    EXPECT_EQ(test::readLines(dir.file("client.log")),
              std::vector<std::string>{"[options] options.txt: 1 unknown key skipped (\"speed\"); \"sfx\" has no "
                                       "number: the rest is not read"});
}

TEST(Options, WriterKeepsItsOrderAndFormat) {
    Options o;
    // lang and mdata are missing because they are still -1, meaning not chosen; once set, they
    // appear between trade and view. Toggles 1 and 3 are written as whisper and trade.
    EXPECT_EQ(formatOptions(o),
              "sfx 1\nmusic 1\nbright 1\nshake 1\nsaver 0\nlessmotion 0\ntranslate 1\n"
              "t0 1\nt2 1\nt4 0\nt5 0\nwhisper 1\ntrade 1\nview 0\nui 1\n"
              "ahp2 70\napp 40\narange 12\naloot 1\napsi 1\n");
    o.sfx = 0.85f;
    o.toggles[4] = 1;  // the auto-hunt switch is never saved on
    o.lang = 2;
    o.mdata = 0;
    o.uiFactor = 1.15f;
    std::string text = formatOptions(o);
    EXPECT_NE(text.find("sfx 0.85\n"), std::string::npos);
    EXPECT_NE(text.find("t4 0\n"), std::string::npos);
    EXPECT_NE(text.find("trade 1\nlang 2\nmdata 0\nview 0\nui 1.15\n"), std::string::npos);
    Options back = parsed(text);
    EXPECT_FLOAT_EQ(back.sfx, 0.85f);
    EXPECT_EQ(back.lang, 2);
    EXPECT_EQ(back.mdata, 0);
    EXPECT_FLOAT_EQ(back.uiFactor, 1.15f);
}

using test::PrefsFolder;

TEST(Options, LoadAndSaveThroughThePreferencesFolder) {
    PrefsFolder prefs;
    Options o;
    o.load();  // no file: defaults stay
    EXPECT_EQ(o.autoRange, 12);
    prefs.dir.write("options.txt", "t4 1\narange 20\n");
    o.load();
    // A t4 of 1 in the file is honoured on loading, but the save below writes it as 0.
    EXPECT_EQ(o.toggles[4], 1);
    EXPECT_EQ(o.autoRange, 20);
    o.save();
    std::string saved = prefs.dir.read("options.txt");
    EXPECT_NE(saved.find("t4 0\n"), std::string::npos);
    EXPECT_NE(saved.find("arange 20\n"), std::string::npos);
    // A leftover .tmp file would mean that the save had not been completed.
    EXPECT_FALSE(platform::fileExists(prefs.dir.file("options.txt.tmp")));
}

TEST(Prefs, AMissingFolderIsMade) {
    test::TempDir dir;
    test::ScopedEnv env("KOVRANE_PREFS", (dir.path + "/not/made/yet/").c_str());
    resetPrefsFolderForTest();
    Options o;
    o.autoRange = 20;
    o.save();
    EXPECT_NE(dir.read("not/made/yet/options.txt").find("arange 20\n"), std::string::npos);
    resetPrefsFolderForTest();
}

// Two failures in a row give one line, a save that works adds none, and the next failure is
// reported again, which makes two.
TEST(Options, AFailedSaveLogsOneLineUntilASaveWorksAgain) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path);
    PrefsFolder prefs;
    auto lines = [&] {
        int n = 0;
        for (const std::string& l : test::readLines(dir.file("client.log")))
            n += l == "[options] options.txt could not be written";
        return n;
    };
    // A folder where the file should be: the write cannot land.
    std::filesystem::create_directory(prefs.dir.file("options.txt"));
    Options o;
    o.save();
    o.save();
    EXPECT_EQ(lines(), 1);
    std::filesystem::remove(prefs.dir.file("options.txt"));
    o.save();
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(platform::fileExists(prefs.dir.file("options.txt")));
    std::filesystem::remove(prefs.dir.file("options.txt"));
    std::filesystem::create_directory(prefs.dir.file("options.txt"));
    o.save();
    EXPECT_EQ(lines(), 2);
}

TEST(Prefs, EnvironmentFolderWithOrWithoutSeparator) {
    test::TempDir dir;
    {
        // The inner blocks end each setting before the next one begins.
        test::ScopedEnv env("KOVRANE_PREFS", (dir.path + "/").c_str());
        resetPrefsFolderForTest();
        EXPECT_EQ(prefsPath("options.txt"), dir.path + "/options.txt");
    }
    {
        // Without the separator the name would be glued to the folder's last part.
        test::ScopedEnv env("KOVRANE_PREFS", dir.path.c_str());
        resetPrefsFolderForTest();
        EXPECT_EQ(prefsPath("options.txt"), dir.path + "/options.txt");
    }
    resetPrefsFolderForTest();
}

// The old folder is found from the new one, two levels up and then down the old names. A file that
// already exists in the new folder wins: last_login.txt stays "new".
TEST(Prefs, MigrationCopiesMissingFilesOnce) {
    test::TempDir dir;
    std::string folder = dir.path + "/Farrowind/Torvanex/";
    std::string old = dir.path + "/KovraneRemake/Kovrane/";
    dir.write("KovraneRemake/Kovrane/options.txt", "view 2\n");
    dir.write("KovraneRemake/Kovrane/psi_slots.txt", "1 2 3\n");
    dir.write("KovraneRemake/Kovrane/last_login.txt", "old\n");
    dir.write("KovraneRemake/Kovrane/link_keys.txt", "k\n");
    dir.write("KovraneRemake/Kovrane/autohunt2.txt", "x\n");  // not among the migrated files
    dir.write("Farrowind/Torvanex/last_login.txt", "new\n");
    migratePrefs(folder);
    EXPECT_EQ(dir.read("Farrowind/Torvanex/options.txt"), "view 2\n");
    EXPECT_EQ(dir.read("Farrowind/Torvanex/psi_slots.txt"), "1 2 3\n");
    EXPECT_EQ(dir.read("Farrowind/Torvanex/last_login.txt"), "new\n");
    EXPECT_FALSE(platform::fileExists(folder + "autohunt2.txt"));
    struct stat st {};
    ASSERT_EQ(::stat((folder + "link_keys.txt").c_str(), &st), 0);
    // The mask keeps only the permission bits; the copied keys may be read and written by their
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder of another name is left alone.
    test::TempDir other;
    other.write("KovraneRemake/Kovrane/options.txt", "view 2\n");
    // Makes the folder exist, so that a missing copy is due to the folder's name and not to its
    // absence.
    other.write("Elsewhere/Torvanex/.keep", "");
    migratePrefs(other.path + "/Elsewhere/Torvanex/");
    EXPECT_FALSE(platform::fileExists(other.path + "/Elsewhere/Torvanex/options.txt"));
}

}  // namespace
}  // namespace kovrane
