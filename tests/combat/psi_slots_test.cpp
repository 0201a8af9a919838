/*
 * Runs known-psionics notices through a real Game and compares what it then holds in memory, and
 * the exact text it leaves in a temporary preferences folder. A test writes the starting files,
 * replaces the known list and lets loadPsiPrefs reconcile the slots with it, so the list must be
 * in place before the load. Changes by the player are made in memory and stored with savePsiSlots
 * or savePsiAuto. Which character's lines are in memory hangs on ownName and combat.psiPrefsOwner;
 * changing either starts a character afresh.
 */
#include "core/Game.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// The psionic quick slots and their automatic-use flags: each character's lines of psi_slots.txt and
// psi_auto.txt, reconciled with the known psionics after every notice, other characters' lines kept.
namespace kovrane::test {
namespace {

struct PsiSlots : ::testing::Test {
    // Declaration order matters: env needs the folder's path, and g is built last, when
    // KOVRANE_PREFS already names that folder.
    TempDir prefs;
    ScopedEnv env{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    Game g;
    PsiSlots() {
        resetPrefsFolderForTest();
        g.ownName = "Hero";
        // Levels of the game data table; 40 and 41 are missing there and count as level 0.
        for (auto [id, level] : {std::pair{12, 10}, {7, 1}, {3, 5}, {9, 20}, {5, 3}, {21, 30}, {22, 30}, {23, 30}})
            g.data.psiRows.push_back(PsiRow{id, 4, level, 10, 1, ""});
    }
    ~PsiSlots() override { resetPrefsFolderForTest(); }
    std::string path(const char* name) const { return prefs.path + "/" + name; }
    // A failed ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to end the test as well.
    void put(const char* name, const std::string& text) const {
        ASSERT_TRUE(platform::writeFileAtomic(path(name), text));
    }
    std::string read(const char* name) const { return platform::readWholeFile(path(name)); }
    // A known-psionics notice with these psionics, in this order.
    void notice(const std::vector<int32_t>& ids) {
        // The list is replaced, not added to, so leaving an id out makes a psionic forgotten.
        // Entries differ only in their id, so placement can depend only on the levels in psiRows
        // and the order of the ids.
        g.combat.psionics.clear();
        for (int32_t id : ids) g.combat.psionics.push_back(Psionic{id, 1, 2, 10, 1000, 3});
        g.loadPsiPrefs();
    }
    // Five quick slots, then the attack psionic: the order of the six numbers on a line of
    // psi_slots.txt.
    std::vector<int32_t> slots() const {
        std::vector<int32_t> out(g.combat.psiSlots.begin(), g.combat.psiSlots.end());
        out.push_back(g.combat.attackPsionicId);
        return out;
    }
};

using Slots = std::vector<int32_t>;

// Each case: the files before, the notices in turn (the character's slots and attack psionic after each), and
// psi_slots.txt at the end.
TEST_F(PsiSlots, NoticesReconcileTheSlotsWithTheKnownPsionics) {
    struct Step {
        std::vector<int32_t> known;
        Slots after;
    };
    // The second row worked through: 41 and 40 count as level 0, 7 has 1, 12 has 10, and 23, 21
    // and 22 share 30. The five slots take 41, 40, 7, 12 and 23, the first of the equals in the
    // notice. The attack psionic stays -1, since placement fills quick slots only.
    struct Case {
        const char* what;
        const char* file;
        std::vector<Step> steps;
        const char* fileAfter;
    } cases[] = {
        {"a new character gets its psionics by level, the others' lines stay", "Zed 1 2 3 4 5 6\nAya -1 -1 -1 -1 -1 -1\n",
         {{{12, 7, 3}, {7, 3, 12, -1, -1, -1}}},
         "Aya -1 -1 -1 -1 -1 -1\nHero 7 3 12 -1 -1 -1\nZed 1 2 3 4 5 6\n"},
        {"equal levels keep the notice's order; missing levels count as 0; a full row leaves the rest out", "",
         {{{23, 21, 41, 22, 12, 40, 7}, {41, 40, 7, 12, 23, -1}}},
         "Hero 41 40 7 12 23 -1\n"},
        {"a slot of a psionic no longer known empties and the file is rewritten", "Hero 12 -1 7 -1 -1 3\n",
         {{{12, 3}, {12, -1, -1, -1, -1, 3}}},
         "Hero 12 -1 -1 -1 -1 3\n"},
        {"an attack psionic no longer known goes too", "Hero 12 -1 -1 -1 -1 3\n",
         {{{12}, {12, -1, -1, -1, -1, -1}}},
         "Hero 12 -1 -1 -1 -1 -1\n"},
        {"psionics known when a saved line is first applied stay where the player left them",
         "Hero -1 -1 3 -1 -1 -1\n",
         {{{12, 7, 3}, {-1, -1, 3, -1, -1, -1}}, {{12, 7, 3, 5}, {5, -1, 3, -1, -1, -1}}},
         "Hero 5 -1 3 -1 -1 -1\n"},
        {"a short line fills the rest with -1", "Hero 12 7\n",
         {{{12, 7}, {12, 7, -1, -1, -1, -1}}},
         "Hero 12 7\n"},
        {"a psionic forgotten and learned again is placed once more", "",
         {{{7}, {7, -1, -1, -1, -1, -1}}, {{3}, {3, -1, -1, -1, -1, -1}}, {{3, 7}, {3, 7, -1, -1, -1, -1}}},
         "Hero 3 7 -1 -1 -1 -1\n"},
        // A passing empty list must not cost the saved layout: the slots, the attack psionic and the file stay,
        // and the list that comes back finds them as they were.
        {"an empty known list keeps every slot", "Hero 12 -1 7 -1 -1 3\n",
         {{{}, {12, -1, 7, -1, -1, 3}}, {{12, 7, 3, 9}, {12, -1, 7, -1, -1, 3}}},
         "Hero 12 -1 7 -1 -1 3\n"},
        {"an empty first notice of a new character writes nothing", "",
         {{{}, {-1, -1, -1, -1, -1, -1}}, {{9, 5}, {5, 9, -1, -1, -1, -1}}},
         "Hero 5 9 -1 -1 -1 -1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", c.file));
        // One Game serves all rows. With no owner the next notice applies this row's file;
        // otherwise the slots of the row before would carry over.
        g.combat.psiPrefsOwner = "";
        for (const Step& s : c.steps) {
            notice(s.known);
            EXPECT_EQ(slots(), s.after);
        }
        // Compared as whole text after the last step, which also shows that a short line is not
        // padded when nothing changed.
        EXPECT_EQ(read("psi_slots.txt"), c.fileAfter);
    }
}

TEST_F(PsiSlots, APsionicThePlayerTookOutIsNotPutBack) {
    notice({12, 7, 3});
    ASSERT_EQ(slots(), (Slots{7, 3, 12, -1, -1, -1}));
    g.combat.psiSlots[1] = -1;
    g.savePsiSlots();
    notice({12, 7, 3});
    EXPECT_EQ(slots(), (Slots{7, -1, 12, -1, -1, -1}));
    // 9 was not in the notice before, so it counts as learned and lands in the gap at index 1; 3
    // was known all along and stays out.
    notice({12, 7, 3, 9});
    EXPECT_EQ(slots(), (Slots{7, 9, 12, -1, -1, -1})) << "a newly learned psionic takes the first empty slot";
    EXPECT_EQ(read("psi_slots.txt"), "Hero 7 9 12 -1 -1 -1\n");
}

TEST_F(PsiSlots, EachCharacterHasItsOwnLinesAndFlags) {
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Aya 5 -1 -1 -1 -1 9\nHero 12 -1 7 -1 -1 3\n"));
    ASSERT_NO_FATAL_FAILURE(put("psi_auto.txt", "Aya 0 0 0 0 0 1\nHero 1 0 1 0 0 1\n"));
    g.combat.lastBuffOfGroup[1] = 12;
    notice({12, 7, 3});
    EXPECT_EQ(slots(), (Slots{12, -1, 7, -1, -1, 3}));
    EXPECT_EQ(g.combat.psiAuto, (std::array<uint8_t, 6>{1, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(g.combat.lastBuffOfGroup.empty()) << "another character's buff groups are forgotten";
    EXPECT_EQ(g.quickSlotPsionic(2), 7);
    EXPECT_EQ(g.attackButtonPsionic(), 3);

    g.ownName = "Aya";
    notice({5, 9, 3});
    EXPECT_EQ(slots(), (Slots{5, -1, -1, -1, -1, 9})) << "3 was known when the line was applied: not placed";
    EXPECT_EQ(g.combat.psiAuto, (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 1}));
    g.combat.psiAuto[1] = 1;
    g.savePsiAuto();
    EXPECT_EQ(read("psi_auto.txt"), "Aya 0 1 0 0 0 1\nHero 1 0 1 0 0 1\n");

    g.ownName = "Bo";
    // Bo has no line in either file, so the flags must drop to zero instead of keeping Aya's. The
    // saved lines are in order of name, which puts Bo between Aya and Hero.
    notice({7});
    EXPECT_EQ(g.combat.psiAuto, (std::array<uint8_t, 6>{})) << "no line: nothing on automatic use";
    g.combat.psiAuto[0] = 1;
    g.savePsiAuto();
    EXPECT_EQ(read("psi_slots.txt"), "Aya 5 -1 -1 -1 -1 9\nBo 7 -1 -1 -1 -1 -1\nHero 12 -1 7 -1 -1 3\n");
    EXPECT_EQ(read("psi_auto.txt"), "Aya 0 1 0 0 0 1\nBo 1 0 0 0 0 0\nHero 1 0 1 0 0 1\n");
}

// The automatic-use flags are the player's: a flag stays set when its slot empties.
TEST_F(PsiSlots, AutoFlagsAreNotReconciled) {
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Hero 12 7 -1 -1 -1 -1\n"));
    // The seventh number has no flag to go to: it is ignored on reading, and stays in the file
    // because loading does not rewrite it.
    ASSERT_NO_FATAL_FAILURE(put("psi_auto.txt", "Hero 1 1 0 0 0 1 7\n"));
    notice({7});
    EXPECT_EQ(slots(), (Slots{-1, 7, -1, -1, -1, -1}));
    EXPECT_EQ(g.combat.psiAuto, (std::array<uint8_t, 6>{1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(read("psi_auto.txt"), "Hero 1 1 0 0 0 1 7\n") << "loading writes no flags";
}

// The name comes from the server: one that would split into words or lines writes nothing, nor does none.
TEST_F(PsiSlots, ANameThatCannotBeStoredWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Rin 1 -1 -1 -1 -1 -1\n"));
    ASSERT_NO_FATAL_FAILURE(put("psi_auto.txt", "Rin 1 0 0 0 0 0\n"));
    // Written as it stands, the first name would add a second line for Rin, and the second would
    // itself read as the start of Rin's line.
    for (const char* name : {"Hero\nRin 9 9 9 9 9 9", "Rin 9", "", "Rin\t9"}) {
        g.ownName = name;
        notice({9, 12});
        EXPECT_EQ(g.quickSlotPsionic(0), 12) << "the slots still work in memory";
        g.combat.psiAuto = {1, 1, 1, 1, 1, 1};
        g.savePsiAuto();
        EXPECT_EQ(read("psi_slots.txt"), "Rin 1 -1 -1 -1 -1 -1\n") << name;
        EXPECT_EQ(read("psi_auto.txt"), "Rin 1 0 0 0 0 0\n") << name;
    }
}

TEST_F(PsiSlots, AReadOnlyFolderKeepsTheFilesAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(put("psi_slots.txt", "Aya 5 -1 -1 -1 -1 9\n"));
    // Without write permission on the folder no file can be created or renamed in it. No ASSERT
    // follows before the mode is put back, so the folder is writable again when the fixture is
    // torn down.
    ASSERT_EQ(::chmod(prefs.path.c_str(), 0555), 0);
    notice({12, 7});
    g.combat.psiAuto[0] = 1;
    g.savePsiAuto();
    ::chmod(prefs.path.c_str(), 0755);
    EXPECT_EQ(slots(), (Slots{7, 12, -1, -1, -1, -1}));
    EXPECT_EQ(read("psi_slots.txt"), "Aya 5 -1 -1 -1 -1 9\n");
    EXPECT_FALSE(platform::fileExists(path("psi_auto.txt")));
}

TEST_F(PsiSlots, SlotLookupsAndTheServersSuggestions) {
    g.combat.defaultSlotOrder = {{30, 1}, {31, 4}, {32, 9}};
    notice({12, 7});
    // Set after the notice, which would have emptied the slot with the unknown 40. Slot 2 falls
    // back like an empty one, to the suggestion at index 2, which is 32. Slot 4 has no suggestion
    // among the three and gives -1.
    g.combat.psiSlots = {-1, -1, 40, 12, -1};  // 40 is not known
    g.combat.attackPsionicId = 41;
    struct Case {
        int32_t slot, quick, orDefault;
        bool usedDefault;
    } cases[] = {
        {-1, -1, -1, false}, {5, -1, -1, false}, {0, -1, 30, true}, {1, -1, 31, true},
        {2, -1, 32, true},   {3, 12, 12, false}, {4, -1, -1, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // directions.
        bool used = !c.usedDefault;
        EXPECT_EQ(g.quickSlotPsionic(c.slot), c.quick) << c.slot;
        EXPECT_EQ(g.quickSlotPsionicOrDefault(c.slot, used), c.orDefault) << c.slot;
        EXPECT_EQ(used, c.usedDefault) << c.slot;
    }
    EXPECT_EQ(g.attackButtonPsionic(), -1) << "not known";
    g.combat.attackPsionicId = 7;
    EXPECT_EQ(g.attackButtonPsionic(), 7);
    // Cleared directly, without a notice: slot 3 still holds 12, and the lookups answer -1 because
    // they check the known list at the time of the call.
    g.combat.psionics.clear();
    g.combat.psiSlots[3] = 12;
    EXPECT_EQ(g.quickSlotPsionic(3), -1) << "nothing known";
    EXPECT_EQ(g.attackButtonPsionic(), -1);
}

}  // namespace
}  // namespace kovrane::test
