// Guardian companions: folder choice, frame names and the description record.
#include "LookFixture.h"
#include "world/Guardian.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Follows a guardian from its gear to its pictures: guardianFolder picks a folder,
// guardianFramePath names a frame inside it, and guardianLookIn reads the folder's description
// into a table the caller keeps. Two kinds of folder run through all of it: those under
// looks/_guardian have action subfolders and a look.json, while the effect folders hold their
// frames directly beside a pivot.json. The table remembers loaded records, but a failed one is
// tried again at the next call.
TEST(GuardianFolder, TierAndGradeTable) {
    struct Case {
        int32_t level, grade;
        uint8_t flags;
        const char* want;
    } cases[] = {
        {0, 0, 0x03, "looks/_guardian/G001_01"},  {1, 0, 0x03, "looks/_guardian/G001_01"},
        {-4, 0, 0x03, "looks/_guardian/G001_01"}, {12, 1, 0x01, "looks/_guardian/G001_02"},
        {13, 0, 0x03, "looks/_guardian/G002_01"}, {21, 0, 0x03, "looks/_guardian/G002_01"},
        {22, 0, 0x03, "looks/_guardian/G003_01"}, {33, 0, 0x03, "looks/_guardian/G003_01"},
        {34, 0, 0x03, "looks/_guardian/G001_01"}, {40, 0, 0x03, "looks/_guardian/G002_01"},
        {42, 0, 0x03, "looks/_guardian/G002_01"}, {43, 0, 0x03, "looks/_guardian/G001_01"},
        {22, 5, 0x03, "looks/_guardian/G003_03"}, {22, -1, 0x03, "looks/_guardian/G003_01"},
        {1, 0, 0x02, "effects/Effect/eff901"},    {22, 5, 0x02, "effects/Effect/eff909"},
        {13, 1, 0x00, "effects/Effect/eff905"},
    };
    // The rows pin the tier edges: up to 12 is G001, 13 to 21 G002, 22 to 33 G003. Past that the
    // tier drops back: 34 gives G001, 40 and 42 G002, 43 G001 again.
    for (const Case& c : cases) {
        EntityGear o;
        // Bit 0x01 selects the looks folder; without it, as with 0x02 or 0x00, the effect folder
        // is used.
        o.flags = c.flags;
        o.value = 0;
        o.guardianLevel = c.level;
        // The grade is held to 0..2 and numbered from 1, so 5 ends in 03 and -1 in 01. Effects
        // count three grades per tier: tier 2 with grade 1 is 900 + 3 + 2 = eff905.
        o.guardianForm = c.grade;
        EXPECT_EQ(guardianFolder(o), c.want) << c.level << " " << c.grade;
    }
}

TEST(GuardianFolder, FrameNames) {
    EXPECT_EQ(guardianFramePath("looks/_guardian/G002_01", false, "attack", 7), "looks/_guardian/G002_01/attack/f007.png");
    EXPECT_EQ(guardianFramePath("looks/_guardian/G002_01", true, "idle", 12), "looks/_guardian/G002_01/_light/idle/f012.png");
    EXPECT_EQ(guardianFramePath("effects/Effect/eff903", false, "idle", 3), "effects/Effect/eff903/f003.png");
    // Effect folders have no light layer, so the name comes back empty.
    EXPECT_EQ(guardianFramePath("effects/Effect/eff903", true, "idle", 3), "");
}

struct GuardianLooks : ::testing::Test, test::LookFixture {
    std::map<std::string, GuardianLook> table;
    const GuardianLook* get(const std::string& folder) { return guardianLookIn(table, assets, folder); }
};

TEST_F(GuardianLooks, DescriptionsAndDefaults) {
    content.write("looks/_guardian/G001_01/look.json", R"({"pivotX": 24, "pivotY": 44,
        "actions": {"idle": {"perDir": 2}}, "timing": {"idle": {"fps": 6}}})");
    content.write("looks/_guardian/G002_01/look.json", R"({"pivotX": 3, "pivotY": 4})");
    content.write("effects/Effect/eff901/pivot.json", R"({"px": 16, "py": 30, "frames": 12})");
    content.write("effects/Effect/eff902/pivot.json", R"({"px": 1, "py": 2, "perDir": 0, "frames": 90000000})");

    const GuardianLook* a = get("looks/_guardian/G001_01");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->pivotY, 44);
    EXPECT_EQ(a->perDir, 2);
    // The record gives no frame count, so it follows from 2 per direction times 8 directions.
    EXPECT_EQ(a->frames, 16);
    EXPECT_FLOAT_EQ(a->fps, 6);
    const GuardianLook* b = get("looks/_guardian/G002_01");  // no actions: 12, 96, 10
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->perDir, 12);
    EXPECT_EQ(b->frames, 96);
    EXPECT_FLOAT_EQ(b->fps, 10);
    const GuardianLook* e = get("effects/Effect/eff901");
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->pivotX, 16);
    EXPECT_EQ(e->perDir, 12);
    // An effect's own frame count is kept as it stands, not multiplied by the directions.
    EXPECT_EQ(e->frames, 12);
    const GuardianLook* f = get("effects/Effect/eff902");  // counts held to what frame files can number
    ASSERT_NE(f, nullptr);
    // A perDir of 0 is raised to 1, and the huge frame count is cut to maxLookFrames.
    EXPECT_EQ(f->perDir, 1);
    EXPECT_EQ(f->frames, maxLookFrames);
    // A loaded record is not read again.
    content.write("looks/_guardian/G001_01/look.json", R"({"pivotX": 99, "pivotY": 99})");
    EXPECT_FLOAT_EQ(get("looks/_guardian/G001_01")->pivotX, 24);
}

TEST_F(GuardianLooks, MissingOrUnusableStaysUnloadedAndIsTriedAgain) {
    EXPECT_EQ(get("looks/_guardian/G003_01"), nullptr);
    // A failed lookup still leaves an entry. This check has to come before the next line, because
    // operator[] would create the entry itself.
    ASSERT_TRUE(table.count("looks/_guardian/G003_01"));
    EXPECT_FALSE(table["looks/_guardian/G003_01"].loaded);
    content.write("looks/_guardian/G003_01/look.json", R"({"pivotY": 4})");  // no pivotX
    // Pivots have no default: a record lacking one, or holding text in its place, is refused
    // whole.
    EXPECT_EQ(get("looks/_guardian/G003_01"), nullptr);
    content.write("looks/_guardian/G003_01/look.json", R"({"pivotX": "a", "pivotY": 4})");
    EXPECT_EQ(get("looks/_guardian/G003_01"), nullptr);
    content.write("effects/Effect/eff904/pivot.json", R"({"px": 1})");  // no py
    EXPECT_EQ(get("effects/Effect/eff904"), nullptr);
    content.write("effects/Effect/eff905/pivot.json", "[1, 2]");
    EXPECT_EQ(get("effects/Effect/eff905"), nullptr);
    // Still on its way: asked for, nothing stored.
    content.coming.insert("looks/_guardian/G003_01/look.json");
    EXPECT_EQ(get("looks/_guardian/G003_01"), nullptr);
    ASSERT_FALSE(content.asked.empty());
    // The earlier failures don't stop a new request: the pending file is asked for again.
    EXPECT_EQ(content.asked.back(), "looks/_guardian/G003_01/look.json");
    content.coming.clear();
    content.write("looks/_guardian/G003_01/look.json", R"({"pivotX": 5, "pivotY": 6})");
    // The same folder loads once its file has arrived and is valid, with no need to clear the
    // table.
    ASSERT_NE(get("looks/_guardian/G003_01"), nullptr);
    EXPECT_TRUE(table["looks/_guardian/G003_01"].loaded);
}

}  // namespace
}  // namespace kovrane
