#include "core/CharacterPrefs.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The one reader and writer of the per-character preference files: lines by name, one character's line
// replaced while the others stay, names that cannot forge lines, and writes that are whole or nothing.
namespace kovrane::test {
namespace {

TEST(CharacterLinesText, LinesAreReadByName) {
    struct Case {
        const char* text;
        size_t maxValues;
        CharacterLines want;
    } cases[] = {
        {"", SIZE_MAX, {}},
        {"Rin 12 30\nAya\n\n  Kai 7 x 9\nRin 5\nBo 1 2 3", SIZE_MAX,
         {{"Rin", {5}}, {"Aya", {}}, {"Kai", {7}}, {"Bo", {1, 2, 3}}}},
        {"Hero 12 -1 7 -1 -1 3\r\n\t \r\nMia\t4  5\r\n", SIZE_MAX, {{"Hero", {12, -1, 7, -1, -1, 3}}, {"Mia", {4, 5}}}},
        // A word that is not a whole number in range ends the values.
        {"A 1 12x 3\nB 2147483647 2147483648 1\nC -2147483648 +5 +-5 4\nD 1 ++2\nE - 3\n", SIZE_MAX,
         {{"A", {1}}, {"B", {2147483647}}, {"C", {INT32_MIN, 5}}, {"D", {1}}, {"E", {}}}},
        {"Hero 1 2 3 4 5 6 7 8\n", 6, {{"Hero", {1, 2, 3, 4, 5, 6}}}},
        {"영웅 702 1125\n英雄 -1", SIZE_MAX, {{"영웅", {702, 1125}}, {"英雄", {-1}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(readCharacterLines(c.text, c.maxValues), c.want) << c.text;
}

// What a word that is no whole number cost, in words for the log; values past the most taken are no junk.
TEST(CharacterLinesText, JunkIsDescribed) {
    struct Case {
        const char* text;
        const char* junk;
    } cases[] = {
        {"Rin 12 30\nAya\n\nBo 1 2 3 4 5 6 7 8 9", ""},
        {"Rin 12 30\nKai 7 x 9\n", "the rest of a line skipped (line 2, \"x\" is no whole number)"},
        {"A 1 12x\nB 1\nC 2147483648\nD ++2", "the rest of 3 lines skipped (the first: line 1, \"12x\" is no whole number)"},
        {"A \x01\x02!", "the rest of a line skipped (line 1, \"!\" is no whole number)"},
    };
    for (const Case& c : cases) {
        std::string junk = "untouched";
        readCharacterLines(c.text, 8, &junk);
        EXPECT_EQ(junk, c.junk) << c.text;
    }
}

TEST(CharacterLinesText, WrittenInByteOrderWithoutNamesThatCouldNotComeBack) {
    EXPECT_EQ(writeCharacterLines({{"영웅", {1}}, {"a", {}}, {"Zed", {-1, 0}}, {"Bo", {1, 2, 3}}}),
              "Bo 1 2 3\nZed -1 0\na\n영웅 1\n");
    EXPECT_EQ(writeCharacterLines({{"Two Words", {1}}, {"Ctl\x02", {2}}, {"", {3}}, {"Del\x7f", {5}}, {"Ok", {4}}}),
              "Ok 4\n");
    const CharacterLines back = {{"Hero", {12, -1, 7, -1, -1, 3}}, {"英雄", {0, 1}}, {"Aya", {}}};
    EXPECT_EQ(readCharacterLines(writeCharacterLines(back)), back);
}

TEST(CharacterLinesText, OnlyNamesThatStayOneWordAreStorable) {
    const std::pair<const char*, bool> cases[] = {
        {"Hero", true},    {"영웅", true},     {"Mr.X_2", true},   {"", false},         {"Two Words", false},
        {"Kai\nRin", false}, {"Tab\tName", false}, {"Cr\r", false}, {"Bell\x07", false}, {"Del\x7f", false},
    };
    for (const auto& [name, storable] : cases) EXPECT_EQ(characterNameStorable(name), storable) << name;
}

// The files themselves, in a preferences folder of the test's own.
struct CharacterPrefsFiles : ::testing::Test {
    PrefsFolder prefs;
    std::string path(const char* name) const { return prefs.path(name); }
    void put(const char* name, const std::string& text) const { ASSERT_TRUE(prefs.put(name, text)); }
    std::string read(const char* name) const { return prefs.read(name); }
    std::vector<std::string> folder() const { return prefs.names(); }
};

TEST_F(CharacterPrefsFiles, OneLineIsReplacedAndTheOthersStaySorted) {
    EXPECT_TRUE(loadCharacterLines("psi_slots.txt").empty()) << "a missing file is empty";
    EXPECT_TRUE(saveCharacterLine("psi_slots.txt", "Mia", {1, -1, -1, -1, -1, 2}));
    EXPECT_EQ(read("psi_slots.txt"), "Mia 1 -1 -1 -1 -1 2\n");
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Zed 9 9\nMia 1 -1 -1 -1 -1 2\nAya 3 4 5 6 7 8 9 10\n"));
    EXPECT_TRUE(saveCharacterLine("psi_slots.txt", "Hero", {12, -1, 7, -1, -1, 3}));
    EXPECT_TRUE(saveCharacterLine("psi_slots.txt", "Zed", {0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read("psi_slots.txt"),
              "Aya 3 4 5 6 7 8 9 10\nHero 12 -1 7 -1 -1 3\nMia 1 -1 -1 -1 -1 2\nZed 0 0 0 0 0 0\n");
    EXPECT_TRUE(saveCharacterLine("psi_slots.txt", "Mia", {}));
    EXPECT_EQ(read("psi_slots.txt"), "Aya 3 4 5 6 7 8 9 10\nHero 12 -1 7 -1 -1 3\nZed 0 0 0 0 0 0\n")
        << "no values: the line goes";
    EXPECT_EQ(loadCharacterLines("psi_slots.txt", 6).at("Aya"), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(folder(), std::vector<std::string>{"psi_slots.txt"}) << "no temporary file is left";
}

// Junk in another character's line is skipped, told once in one line naming the file, and the lines
// of everyone survive a save.
TEST_F(CharacterPrefsFiles, JunkIsToldOnceNamingTheFileAndEveryLineSurvives) {
    test::TempDir work;
    test::ScopedCwd cwd(work.path);
    for (const char* file : {"potion_slots.txt", "psi_slots.txt"}) {
        SCOPED_TRACE(file);
        ASSERT_NO_FATAL_FAILURE(put(file, "Zed 9 oops 9\nMia 1 2 3\n"));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(loadCharacterLines(file).at("Mia"), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(loadCharacterLines(file).at("Zed"), std::vector<int32_t>{9});
        EXPECT_TRUE(saveCharacterLine(file, "Mia", {4}));
        EXPECT_EQ(read(file), "Mia 4\nZed 9\n");
    }
    EXPECT_EQ(test::readLines(work.file("client.log")),
              (std::vector<std::string>{
                  "[prefs] potion_slots.txt: the rest of a line skipped (line 1, \"oops\" is no whole number)",
                  "[prefs] psi_slots.txt: the rest of a line skipped (line 1, \"oops\" is no whole number)",
              }));
}

// The reader takes the first word as the name: a name with a blank or a line break would become another
// character's line, so it gets none and the file stays as it was.
TEST_F(CharacterPrefsFiles, ANameThatWouldForgeAnotherLineGetsNone) {
    ASSERT_NO_FATAL_FAILURE(put("psi_auto.txt", "Rin 1 0 0 0 0 0\n"));
    for (const char* name : {"Kai\nRin 1 1 1 1 1 1", "Rin 1", "Rin\t1", "Rin\r", "Rin\x01", ""}) {
        EXPECT_FALSE(saveCharacterLine("psi_auto.txt", name, {0, 0, 0, 0, 0, 0})) << name;
        EXPECT_EQ(read("psi_auto.txt"), "Rin 1 0 0 0 0 0\n") << name;
    }
    EXPECT_EQ(folder(), std::vector<std::string>{"psi_auto.txt"});
}

// The tests run as root, so "cannot be written" is the mode bits: a read-only file or folder, or a folder
// standing where the file belongs.
TEST_F(CharacterPrefsFiles, AFileOrFolderThatCannotBeWrittenChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Rin 1 2\n"));
    ASSERT_EQ(::chmod(path("psi_slots.txt").c_str(), 0444), 0);
    EXPECT_FALSE(saveCharacterLine("psi_slots.txt", "Aya", {5}));
    EXPECT_EQ(read("psi_slots.txt"), "Rin 1 2\n");

    ASSERT_EQ(::chmod(path("psi_slots.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(prefs.dir.path.c_str(), 0555), 0);
    EXPECT_FALSE(saveCharacterLine("psi_slots.txt", "Aya", {5}));
    EXPECT_FALSE(saveCharacterLine("psi_auto.txt", "Aya", {1}));
    EXPECT_EQ(read("psi_slots.txt"), "Rin 1 2\n");
    EXPECT_EQ(folder(), std::vector<std::string>{"psi_slots.txt"}) << "neither a new file nor a temporary one";
    ASSERT_EQ(::chmod(prefs.dir.path.c_str(), 0755), 0);

    ASSERT_EQ(::mkdir(path("used_up.txt").c_str(), 0755), 0);
    EXPECT_FALSE(saveCharacterLine("used_up.txt", "Aya", {702}));
    struct stat st {};
    ASSERT_EQ(::stat(path("used_up.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(saveCharacterLine("psi_slots.txt", "Aya", {5})) << "a writable folder again takes the line";
    EXPECT_EQ(read("psi_slots.txt"), "Aya 5\nRin 1 2\n");
}

// Two clients on one folder, each saving its own character over and over. A save that read the file before
// the other's write and wrote after it would put back the other's older line: each reads its own line back
// after every save, and both end with their last values.
TEST_F(CharacterPrefsFiles, TwoProcessesSavingTheirOwnCharactersLoseNothing) {
    constexpr int prefsRaceRounds = 150;
    const auto saveMany = [](const char* name) {
        int lost = 0;
        for (int i = 1; i <= prefsRaceRounds; ++i) {
            const std::vector<int32_t> values{i, -i};
            if (!saveCharacterLine("psi_slots.txt", name, values)) ++lost;
            const CharacterLines back = loadCharacterLines("psi_slots.txt");
            const auto it = back.find(name);
            if (it == back.end() || it->second != values) ++lost;
        }
        return lost;
    };
    prefsPath("");  // the folder found before the fork, as each client finds its own at start
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) ::_exit(std::min(saveMany("Aya"), 100));
    const int lostHere = saveMany("Rin");
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the other process went back or were lost";
    EXPECT_EQ(lostHere, 0) << "saves of this process went back or were lost";
    const std::string last = std::to_string(prefsRaceRounds);
    EXPECT_EQ(read("psi_slots.txt"), "Aya " + last + " -" + last + "\nRin " + last + " -" + last + "\n");
    EXPECT_EQ(folder(), std::vector<std::string>{"psi_slots.txt"}) << "no lock or temporary file is left";
}

// A client that stopped mid-write leaves "<name>.<pid>-<n>.tmp" behind. The next start removes those of
// processes that are gone; those of running processes are still being written and stay, as does anything
// that only looks alike.
TEST_F(CharacterPrefsFiles, TemporaryFilesOfEndedProcessesAreRemovedAtStart) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended), own = std::to_string(::getpid()),
                      parent = std::to_string(::getppid());
    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {"psi_slots.txt." + gone + "-0.tmp", false},
        {"options.txt." + gone + "-17.tmp", false},
        {".write-probe." + gone + "-3.tmp", false},
        {"psi_slots.txt." + own + "-0.tmp", true},
        {"psi_slots.txt." + parent + "-2.tmp", true},
        {"psi_slots.txt.tmp", true},
        {"psi_slots.txt." + gone + "-0.tmp.keep", true},
        {"psi_slots.txt." + gone + "-x.tmp", true},
        {"psi_slots.txt." + gone + ".tmp", true},
        {"notes." + gone + "x-1.tmp", true},
    };
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Rin 1\n"));
    for (const auto& c : cases) ASSERT_NO_FATAL_FAILURE(put(c.name.c_str(), "half a file"));
    ASSERT_EQ(::mkdir(path(("used_up.txt." + gone + "-1.tmp").c_str()).c_str(), 0755), 0);

    resetPrefsFolderForTest();  // a new start of the client
    EXPECT_EQ(loadCharacterLines("psi_slots.txt").at("Rin"), std::vector<int32_t>{1});
    struct stat st {};
    for (const auto& c : cases)
        EXPECT_EQ(::stat(path(c.name.c_str()).c_str(), &st) == 0, c.stays) << c.name;
    EXPECT_EQ(::stat(path(("used_up.txt." + gone + "-1.tmp").c_str()).c_str(), &st), 0) << "a folder is not a file";
    EXPECT_EQ(read("psi_slots.txt"), "Rin 1\n");
}

}  // namespace
}  // namespace kovrane::test
