/*
 * Checks the text form of the auto-hunt settings and buff lists, first on strings alone and then
 * on files in a preferences folder. The string tests feed key lines to the reader, flatten the
 * record with fieldsOf and compare it, and pass the writer's output back through the reader. The
 * file tests put a file in place, let the game load or save, then compare the file's text and
 * often the folder's names, so a leftover temporary file shows as well. The settings are read from
 * disk once per game, so a file must be there before the first load.
 */
#include "control/AutoHuntFiles.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// autohunt2.txt and autohunt_buffs.txt: reading with clamps, the fixed write order, names that cannot
// smuggle key lines in, and writes that never leave a half-written or an unwanted file.
namespace kovrane::test {
namespace {

// Every number is followed by a space, so the expected strings end in one too. Names come after
// the numbers in the sets' sorted order, marked i for ignored and f for preferred.
std::string fieldsOf(const AutoHuntSettings& s) {
    std::string out;
    for (int32_t v : {s.highHpPercent, s.gearGrade, int32_t(s.pickGear), int32_t(s.pickMaterials),
                      int32_t(s.pickConsumables), int32_t(s.pickMoney), s.timeIndex, int32_t(s.stopNearPlayers),
                      s.psiPpPercent, s.areaMonsterCount, int32_t(s.rebuff), int32_t(s.counterAttack),
                      int32_t(s.leaveOthersMonsters), s.spFoodPercent, int32_t(s.teleport),
                      int32_t(s.resumeAfterManual), s.saverIndex, int32_t(s.introSeen), s.finisherMode})
        out += std::to_string(v) + " ";
    for (const std::string& n : s.ignoredMonsters) out += "i[" + n + "]";
    for (const std::string& n : s.preferredMonsters) out += "f[" + n + "]";
    return out;
}

// Fields in write order: hphigh grade gear mat use money time player psipp aoe buff counter others sp tp resume
// saver seen bisha, then the sets.
TEST(AutoHuntSettingsText, LinesAreReadWithTheirClamps) {
    // hphigh 37 becomes 30 and 95 becomes 90: percentages are cut to tens and capped. sp 12x uses
    // its leading digits, 12, and becomes 10. A value without digits counts as 0 before the clamp,
    // so aoe x ends as 1 and counter none turns a default of 1 off. The twenty-digit numbers land
    // on the ends of the range instead of wrapping.
    struct Case {
        const char* text;
        const char* fields;
    } cases[] = {
        {"", "0 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 "},
        {"hphigh 37\npsipp -15\naoe 0\nsaver 9\nplayer 5\ngear 0\n", "30 0 0 1 1 1 0 1 0 1 0 1 1 30 1 1 4 0 0 "},
        {"hphigh 95\nsp 99\ngrade 7\ntime -1\nbisha 44\naoe 12", "90 2 1 1 1 1 0 0 0 5 0 1 1 90 1 1 2 0 4 "},
        {"hphigh 30\r\nmoney 0\r\n", "30 0 1 1 1 0 0 0 0 1 0 1 1 30 1 1 2 0 0 "},
        {"hphigh 20\nhphigh 50\n", "50 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 "},
        {"hphigh x\naoe x\nsp 12x\ncounter none\n", "0 0 1 1 1 1 0 0 0 1 0 0 1 10 1 1 2 0 0 "},
        {"HPHIGH 50\nhphigh\nhphigh50\n\nnonsense 1\nhphigh  40\n", "40 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 "},
        {"hphigh 99999999999999999999\npsipp -99999999999999999999\n", "90 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 "},
        {"ignore Big Slime\nignore \nfirst Wolf|狼\nfirst Wolf|狼\nignore Wolf|狼\n",
         "0 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 i[Big Slime]i[Wolf|狼]f[Wolf|狼]"},
        {"ignore Ra\tt\x01\n", "0 0 1 1 1 1 0 0 0 1 0 1 1 30 1 1 2 0 0 i[Rat]"},
    };
    // The first case has an empty text, so its fields are also the defaults. Checking them on an
    // untouched record tells a changed default from a reader error.
    EXPECT_EQ(fieldsOf(AutoHuntSettings{}), cases[0].fields);
    for (const Case& c : cases) {
        // A new record for each case keeps one case's values and names out of the next.
        AutoHuntSettings s;
        readAutoHuntSettings(c.text, s);
        EXPECT_EQ(fieldsOf(s), c.fields) << c.text;
    }
}

TEST(AutoHuntSettingsText, AnyKeyOrderIsWrittenInTheFixedOrder) {
    AutoHuntSettings s;
    readAutoHuntSettings("first Wolf\nbisha 2\nignore Rat\nseen 1\nsaver 4\nignore Bat\nhphigh 60\ntp 0\n", s);
    EXPECT_EQ(writeAutoHuntSettings(s),
              "hphigh 60\ngrade 0\ngear 1\nmat 1\nuse 1\nmoney 1\ntime 0\nplayer 0\npsipp 0\naoe 1\nbuff 0\n"
              "counter 1\nothers 1\nsp 30\ntp 0\nresume 1\nsaver 4\nseen 1\nbisha 2\n"
              "ignore Bat\nignore Rat\nfirst Wolf\n");
    // Values that are already clamped must survive the round trip unchanged, otherwise each save
    // and load would shift them.
    AutoHuntSettings again;
    readAutoHuntSettings(writeAutoHuntSettings(s), again);
    EXPECT_EQ(fieldsOf(again), fieldsOf(s));
}

// A monster name from the server with a line break would add its own key lines to the file.
TEST(AutoHuntSettingsText, ANameWithALineBreakAddsNoKeyLine) {
    AutoHuntSettings s;
    s.ignoredMonsters.insert(cleanMonsterName("Slime\nhphigh 90\r"));
    s.preferredMonsters.insert("Wolf\nresume 0");  // stored raw by mistake: the writer cleans it as well
    const std::string text = writeAutoHuntSettings(s);
    AutoHuntSettings back;
    readAutoHuntSettings(text, back);
    // With the breaks kept, the second halves would be read as hphigh 90 and resume 0. The
    // defaults 0 and true show that each name stayed on its own line.
    EXPECT_EQ(back.highHpPercent, 0);
    EXPECT_TRUE(back.resumeAfterManual);
    EXPECT_EQ(back.ignoredMonsters, std::set<std::string>{"Slimehphigh 90"});
    EXPECT_EQ(back.preferredMonsters, std::set<std::string>{"Wolfresume 0"});
    // The control bytes 0x7f and tab go, while the bar and the multi-byte characters stay.
    EXPECT_EQ(cleanMonsterName("Bat\x7f|蝙蝠\t"), "Bat|蝙蝠");
}

TEST(FormatGrouped, GroupsOfThreeFromTheRight) {
    // 100000 and -999 would show a separator wrongly put at the front or after the sign. INT64_MIN
    // has no positive counterpart in 64 bits, so negating it first would overflow.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},           {1000, "1,000"},       {1234567, "1,234,567"},
        {-1000, "-1,000"},  {-999, "-999"},          {100000, "100,000"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},  {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(formatGrouped(n), text) << n;
}

// The files themselves, in a preferences folder of the test's own.
struct AutoHuntFiles : ::testing::Test {
    // Declared before the game, so the folder is set up first and is destroyed after it.
    PrefsFolder prefs;
    Game g;
    std::string path(const char* name) const { return prefs.path(name); }
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test too.
    void put(const char* name, const std::string& text) const { ASSERT_TRUE(prefs.put(name, text)); }
    std::string read(const char* name) const { return prefs.read(name); }
    std::vector<std::string> folder() const { return prefs.names(); }
};

TEST_F(AutoHuntFiles, TheSettingsAreReadOnceAndEveryChangeIsWrittenWhole) {
    ASSERT_NO_FATAL_FAILURE(put("autohunt2.txt", "hphigh 40\nignore Rat\n"));
    // s refers to the game's own record, so the change to timeIndex below is what the save writes.
    AutoHuntSettings& s = g.loadAutoHuntSettings();
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.highHpPercent, 40);
    ASSERT_NO_FATAL_FAILURE(put("autohunt2.txt", "hphigh 80\n"));
    EXPECT_EQ(g.loadAutoHuntSettings().highHpPercent, 40) << "never read again in the run";
    s.timeIndex = 3;
    g.saveAutoHuntSettings();
    // The save replaces the whole file: the hphigh 80 put there meanwhile is gone, and ignore Rat
    // comes back from memory.
    EXPECT_EQ(read("autohunt2.txt"), writeAutoHuntSettings(s));
    EXPECT_NE(read("autohunt2.txt").find("time 3\n"), std::string::npos);
    EXPECT_NE(read("autohunt2.txt").find("ignore Rat\n"), std::string::npos);
    EXPECT_EQ(folder(), std::vector<std::string>{"autohunt2.txt"}) << "no temporary file is left";
}

TEST_F(AutoHuntFiles, NoFileGivesTheDefaults) {
    const AutoHuntSettings& s = g.loadAutoHuntSettings();
    EXPECT_EQ(fieldsOf(s), fieldsOf(AutoHuntSettings{}));
    EXPECT_TRUE(folder().empty()) << "reading writes nothing";
}

// The tests run as root, so "cannot be written" is the player's read-only mark or a folder in the file's place.
TEST_F(AutoHuntFiles, AFileThatCannotBeWrittenStaysAsItWas) {
    ASSERT_NO_FATAL_FAILURE(put("autohunt2.txt", "hphigh 40\n"));
    ASSERT_NO_FATAL_FAILURE(put("autohunt_buffs.txt", "Rin 1\n"));
    // Mode 0444 does not stop root, so the unchanged texts below depend on the save looking at the
    // mark itself.
    ASSERT_EQ(chmod(path("autohunt2.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(path("autohunt_buffs.txt").c_str(), 0444), 0);
    g.loadAutoHuntSettings().highHpPercent = 70;
    g.saveAutoHuntSettings();
    g.autoHuntBuffsFor("Rin") = {1, 2};
    g.saveAutoHuntBuffs();
    EXPECT_EQ(read("autohunt2.txt"), "hphigh 40\n");
    EXPECT_EQ(read("autohunt_buffs.txt"), "Rin 1\n");
    EXPECT_EQ(g.control.autoHuntSettings.highHpPercent, 70) << "the record keeps the change";
    EXPECT_EQ(folder(), (std::vector<std::string>{"autohunt2.txt", "autohunt_buffs.txt"}));

    TempDir other;
    ScopedEnv otherEnv{"KOVRANE_PREFS", (other.path + "/").c_str()};
    // The reset follows the change of KOVRANE_PREFS, so the next lookup finds the second folder.
    resetPrefsFolderForTest();
    // A folder under the settings file's name cannot be replaced by a file, so the save has to
    // fail and leave it standing.
    ASSERT_EQ(mkdir((other.path + "/autohunt2.txt").c_str(), 0755), 0);
    g.saveAutoHuntSettings();
    struct stat st {};
    ASSERT_EQ(stat((other.path + "/autohunt2.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(AutoHuntFiles, BuffListsFollowTheCharacterAndKeepTheOthers) {
    ASSERT_NO_FATAL_FAILURE(put("autohunt_buffs.txt", "Aya 3\nRin 12 30\n"));
    std::vector<int32_t>& rin = g.autoHuntBuffsFor("Rin");
    EXPECT_EQ(rin, (std::vector<int32_t>{12, 30}));
    rin.push_back(7);
    g.saveAutoHuntBuffs();
    // Only Rin's line changes; Aya's is carried over from the file although her list was not asked
    // for yet.
    EXPECT_EQ(read("autohunt_buffs.txt"), "Aya 3\nRin 12 30 7\n");
    EXPECT_EQ(g.autoHuntBuffsFor("Aya"), std::vector<int32_t>{3}) << "another character is read from the file";
    g.autoHuntBuffsFor("Aya").clear();
    g.saveAutoHuntBuffs();
    EXPECT_EQ(read("autohunt_buffs.txt"), "Rin 12 30 7\n") << "no buffs: the line goes";
    // An unknown name gives an empty list, and saving that list adds no line.
    EXPECT_EQ(g.autoHuntBuffsFor("Nobody"), std::vector<int32_t>{});
    g.saveAutoHuntBuffs();
    EXPECT_EQ(read("autohunt_buffs.txt"), "Rin 12 30 7\n");
    EXPECT_EQ(folder(), std::vector<std::string>{"autohunt_buffs.txt"});
}

// The reader takes the first word as the name: a name with a space or a line break would become another
// character's line, so it gets none.
TEST_F(AutoHuntFiles, ANameTheReaderCouldNotGiveBackGetsNoLine) {
    ASSERT_NO_FATAL_FAILURE(put("autohunt_buffs.txt", "Rin 1\n"));
    // Written as they are, Two Words would come back as a character named Two, and the name with
    // the break would add a second line for Rin. The empty name leaves no first word at all.
    for (const char* name : {"Two Words", "Kai\nRin 99", "Tab\tName", ""}) {
        g.autoHuntBuffsFor(name) = {5};
        g.saveAutoHuntBuffs();
        EXPECT_EQ(read("autohunt_buffs.txt"), "Rin 1\n") << name;
    }
}

}  // namespace
}  // namespace kovrane::test
