/*
 * Checks how missing content is planned into download jobs, cut into chunks, fetched and unpacked.
 * The planning tests put a made-up index in place and read the resulting jobs from a PlanContext,
 * without a server; the fetch tests run against a local content server. Pack bytes are built here
 * by dpak and handed straight to the readers. Index, settings and failure marks belong to the run,
 * so tests call setUpContent first and resetRun last, and tables that go through several set-ups
 * do both between cases.
 */
#include "content/ContentFixture.h"
#include "content/DataPack.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/StartSet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace kovrane::phone {
namespace {

// A storage folder with an index of one folder "pics" of ten files of the given
// sizes, of which the ones marked present have current local copies.
struct PlanCase : ::testing::Test {
    // Must be declared before the ScopedCwd that takes its path; destruction in reverse order then
    // ends the ScopedCwd first.
    test::TempDir store;
    test::ScopedCwd in{store.path};
    // The tests on this fixture start no server, so the port is only there to fill the argument.
    void SetUp() override { test::setUpContent(store.path, 1); }
    void TearDown() override { resetRun(); }

    // File i is called p<i>.png and has the time 1500000000 + i; with sizes {10, 20, 30} the last
    // line is p2.png, 30, 1500000002. Both vectors must have the same length, as present is read
    // at each index of sizes.
    void folder(const std::vector<int64_t>& sizes, const std::vector<bool>& present) {
        std::string text = "DPIX 1\n/pics\n";
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string name = "p" + std::to_string(i) + ".png";
            text += name + "\t" + std::to_string(sizes[i]) + "\t" + std::to_string(1500000000 + i) + "\n";
            if (present[i]) {
                std::string body(static_cast<size_t>(sizes[i]), 'x');
                // Size and time repeat the index line written above; with another time the copy
                // would not pass as current.
                writeFileAtomic(contentPath("pics/" + name), body.data(), body.size(), 1500000000 + static_cast<int64_t>(i));
            }
        }
        setCurrentIndex(parseIndex(text));
    }
};

// Null for the wanted names means the whole folder. The job names the nine missing files, but its
// bytes cover all ten, 1048570, because a pack brings the present file along too; the progress
// total follows the same sum.
TEST_F(PlanCase, MostlyMissingFolderIsOnePack) {
    std::vector<int64_t> sizes(10, 104857);
    std::vector<bool> present(10, false);
    present[0] = true;
    folder(sizes, present);
    Progress progress;
    PlanContext context(progress);
    ASSERT_TRUE(planFolder(context, "pics", nullptr, true));
    ASSERT_EQ(context.jobs.size(), 1u);
    EXPECT_TRUE(context.jobs[0].usePack);
    EXPECT_EQ(context.jobs[0].names.size(), 9u);
    EXPECT_EQ(context.jobs[0].bytes, 104857 * 10);
    EXPECT_EQ(progress.bytesTotal.load(), 104857 * 10);
}

// The wanted files make 200 of 20200 stale bytes, so a pack would be mostly waste. p7.png is
// dropped because its copy is current and not-listed.png because the index lacks it; neither makes
// the planning fail.
TEST_F(PlanCase, FewWantedOfManyStaleIsANamesJob) {
    // Six stale files; the two wanted hold less than half of the stale bytes.
    std::vector<int64_t> sizes{100, 100, 5000, 5000, 5000, 5000, 10, 10, 10, 10};
    std::vector<bool> present{false, false, false, false, false, false, true, true, true, true};
    folder(sizes, present);
    Progress progress;
    PlanContext context(progress);
    std::vector<std::string> wanted{"p0.png", "p1.png", "p7.png", "not-listed.png"};
    ASSERT_TRUE(planFolder(context, "pics", &wanted, true));
    ASSERT_EQ(context.jobs.size(), 1u);
    EXPECT_FALSE(context.jobs[0].usePack);
    EXPECT_EQ(context.jobs[0].names, (std::vector<std::string>{"p0.png", "p1.png"}));
    EXPECT_EQ(context.jobs[0].bytes, 200);
}

// The last two rows sit on either side of the limit of 16777216 bytes: ten files of 1677722 make
// 16777220, ten of 1677721 make 16777210.
TEST_F(PlanCase, PacksOnlyWhereAllowedSmallAndWorthIt) {
    struct Case {
        std::vector<int64_t> sizes;
        int missing;
        bool packsAllowed;
        bool pack;
    } cases[] = {
        {std::vector<int64_t>(10, 1000), 10, false, false},
        {std::vector<int64_t>(10, 1000), 1, true, false},  // one name: no pack
        {std::vector<int64_t>(10, 1677722), 10, true, false},  // over 16 MiB listed
        {std::vector<int64_t>(10, 1677721), 10, true, true},   // 16 MiB and less
    };
    for (const auto& c : cases) {
        resetRun();
        test::setUpContent(store.path, 1);
        // The second case leaves nine local copies with the same names and times the later cases
        // list; they have to go for all ten files to be missing again.
        std::filesystem::remove_all(store.file("content/pics"));
        std::vector<bool> present(c.sizes.size(), true);
        for (int i = 0; i < c.missing; ++i) present[static_cast<size_t>(i)] = false;
        folder(c.sizes, present);
        Progress progress;
        PlanContext context(progress);
        ASSERT_TRUE(planFolder(context, "pics", nullptr, c.packsAllowed));
        ASSERT_EQ(context.jobs.size(), 1u);
        EXPECT_EQ(context.jobs[0].usePack, c.pack) << c.sizes[0] << " " << c.missing;
    }
}

// The context remembers what it has planned: p1.png stays with the first job, the second gets only
// p2.png, and the total is 10 + 20 + 30 with nothing counted twice.
TEST_F(PlanCase, ANamePlannedTwiceIsPlannedOnce) {
    folder({10, 20, 30}, {false, false, false});
    Progress progress;
    PlanContext context(progress);
    std::vector<std::string> first{"p0.png", "p1.png"}, second{"p1.png", "p2.png"};
    ASSERT_TRUE(planFolder(context, "pics", &first, false));
    ASSERT_TRUE(planFolder(context, "pics", &second, false));
    ASSERT_EQ(context.jobs.size(), 2u);
    EXPECT_EQ(context.jobs[1].names, std::vector<std::string>{"p2.png"});
    EXPECT_EQ(progress.bytesTotal.load(), 60);
    // Nothing missing: no job, still planned.
    std::vector<std::string> again{"p0.png"};
    // p0.png is still not on disk; it is left out because the first call already planned it.
    ASSERT_TRUE(planFolder(context, "pics", &again, false));
    EXPECT_EQ(context.jobs.size(), 2u);
}

// A chunk ends at 120 names or before the name that would take it over 4 MiB, whichever comes
// first. Each result is the index one past the chunk's last name, so {120, 240, 250} means chunks
// of 120, 120 and 10.
TEST(StartSetChunks, ByCountAndBytes) {
    // A firstSize below zero gives the first name the same size as the others.
    auto job = [](int n, int64_t size, int64_t firstSize = -1) {
        std::string text;
        DownloadJob j;
        for (int i = 0; i < n; ++i) {
            std::string name = "n" + std::to_string(i);
            text += name + "\t" + std::to_string(i == 0 && firstSize >= 0 ? firstSize : size) + "\t1\n";
            j.names.push_back(name);
        }
        // The job's names carry no sizes; chunkEnds can learn them only from this listing.
        j.listing = parseListing("f", text);
        return chunkEnds(j);
    };
    EXPECT_EQ(job(250, 10240), (std::vector<size_t>{120, 240, 250}));
    EXPECT_EQ(job(1, 100), (std::vector<size_t>{1}));
    EXPECT_EQ(job(4, 1048576), (std::vector<size_t>{4}));           // exactly 4 MiB together
    EXPECT_EQ(job(5, 1048576), (std::vector<size_t>{4, 5}));
    // 5000000 is over 4194304, so the first name exceeds the limit by itself and still gets a
    // chunk instead of being left out.
    EXPECT_EQ(job(3, 10, 5000000), (std::vector<size_t>{1, 3}));     // a large first name goes alone
    EXPECT_TRUE(job(0, 1).empty());
}

// Nothing is on disk, so every listed file is stale. The rows show that 4194305 bytes is one too
// many, that the ending is matched without regard to case and only at the end of the name, and
// that the root folder counts as well.
TEST_F(PlanCase, DataPackNeededOnlyForSmallStaleDataFiles) {
    struct Case {
        std::string index;
        bool needed;
    } cases[] = {
        {"DPIX 1\n/Data\nbig.json\t4194305\t1\n/ui\na.png\t5\t1\n", false},
        {"DPIX 1\n/Data\nsmall.JSON\t1024\t1\n", true},
        {"DPIX 1\n/Data\nzone.bin\t10\t1\n", true},
        {"DPIX 1\n/ui\nnotes.txt.png\t10\t1\n", false},
        {"DPIX 1\n/\nitems.json\t10\t1\n", true},
    };
    for (const auto& c : cases) {
        resetRun();
        test::setUpContent(store.path, 1);
        setCurrentIndex(parseIndex(c.index));
        EXPECT_EQ(dataPackNeeded(), c.needed) << c.index;
    }
    // The last case's index answered true, so the reset has to drop it for the check below.
    resetRun();
    test::setUpContent(store.path, 1);
    EXPECT_FALSE(dataPackNeeded());  // no index
}

// Builds a pack: the magic, the number of files, one record per file (name length in two bytes,
// name, body size in four), then the bodies in the same order. Numbers go low byte first. One file
// "a" holding "111" takes 4 + 4 + 2 + 1 + 4 + 3 = 18 bytes. A cut takes bytes off the end and so
// shortens the last body first.
std::string dpak(const std::vector<std::pair<std::string, std::string>>& files, size_t cut = 0) {
    std::string out = "DPAK";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    u32(static_cast<uint32_t>(files.size()));
    for (const auto& [name, body] : files) {
        out.push_back(static_cast<char>(name.size() & 0xff));
        out.push_back(static_cast<char>(name.size() >> 8));
        out += name;
        u32(static_cast<uint32_t>(body.size()));
    }
    for (const auto& f : files) out += f.second;
    return out.substr(0, out.size() - cut);
}

// The return value says whether header and records could be read; whole says whether the bodies
// are all there too.
TEST(Dpak, RecordsAndBodies) {
    std::vector<DpakEntry> entries;
    bool whole = false;
    ASSERT_TRUE(readDpakEntries(dpak({}), entries, whole));
    EXPECT_TRUE(whole);
    EXPECT_TRUE(entries.empty());
    ASSERT_TRUE(readDpakEntries(dpak({{"a", "111"}, {"b", "22"}}), entries, whole));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[1].size, 2u);
    // "b" promises two bytes and has one. The records are still readable, so the answer is true,
    // but only "a" is kept. The vector held two entries before, so the reader replaces its
    // content.
    ASSERT_TRUE(readDpakEntries(dpak({{"a", "111"}, {"b", "22"}}, 1), entries, whole));
    EXPECT_FALSE(whole);
    EXPECT_EQ(entries.size(), 1u);
    // Ten bytes are magic, count and name length, so the record stops just before its name.
    std::string cutRecord = dpak({{"abc", "1"}}).substr(0, 10);
    EXPECT_FALSE(readDpakEntries(cutRecord, entries, whole));
    EXPECT_FALSE(readDpakEntries("DPAX\0\0\0\0", entries, whole));
    // A count far beyond the records that fit ends at the first record past the end.
    std::string huge = "DPAK\xff\xff\xff\xff";
    EXPECT_FALSE(readDpakEntries(huge, entries, whole));
}

TEST_F(PlanCase, ReadDpakWritesListedFilesOnly) {
    auto list = parseListing("pics", "a.png\t3\t1500000001\nb.png\t2\t1500000002\nc.png\t9\t1500000003\n");
    EXPECT_FALSE(readDpak("pics", *list, "DPAK\0\0\0"));
    // The explicit length keeps the four zero bytes of the count, which a plain literal would
    // lose. A pack of no files is whole, and listed files it lacks do not make the answer false.
    EXPECT_TRUE(readDpak("pics", *list, std::string("DPAK\0\0\0\0", 8)));
    // The last body one byte short: what came before is written, the answer is false.
    EXPECT_FALSE(readDpak("pics", *list, dpak({{"a.png", "aaa"}, {"b.png", "bb"}}, 1)));
    EXPECT_EQ(store.read("content/pics/a.png"), "aaa");
    EXPECT_FALSE(std::filesystem::exists(store.file("content/pics/b.png")));
    // The pack has no times in it; this one comes from the listing.
    EXPECT_EQ(test::mtimeOf(store.file("content/pics/a.png")), 1500000001);
    // Names with a slash or not in the listing are skipped.
    EXPECT_TRUE(readDpak("pics", *list, dpak({{"../b.png", "bb"}, {"x/b.png", "bb"}, {"zzz.png", "1"}, {"b.png", "bb"}})));
    EXPECT_EQ(store.read("content/pics/b.png"), "bb");
    // This is where "../b.png" would land if the name were simply joined to the folder.
    EXPECT_FALSE(std::filesystem::exists(store.file("content/b.png")));
    EXPECT_FALSE(std::filesystem::exists(store.file("content/pics/zzz.png")));
}

TEST(StartSetFetch, GoneAndBatchesOff) {
    test::ContentTree tree(2);
    test::ContentServerProcess server(tree.dir.path, {"--status", "404:/some/"});
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    auto list = listing("ui");
    ASSERT_TRUE(list);
    // The server has no such file and the entry is made up; the failed request is what marks the
    // name as gone.
    EXPECT_FALSE(fetchOne("ui/vanished.png", {10, 1}));
    EXPECT_TRUE(isGoneFromServer("ui/vanished.png"));
    EXPECT_FALSE(fetchSome("ui", *list, {"f0.png", "f1.png"}));
    EXPECT_TRUE(batchesOff());
    // Fails without asking, as the count of one request below shows: the first 404 turned batches
    // off for the run.
    EXPECT_FALSE(fetchSome("ui", *list, {"f0.png", "f1.png"}));
    EXPECT_EQ(server.count("/some/"), 1u);
    // Single files do not depend on batches and still come.
    EXPECT_TRUE(fetchOne("ui/f0.png", *list->find("f0.png")));
    EXPECT_TRUE(isCurrent(contentPath("ui/f0.png"), *list->find("f0.png")));
    resetRun();
}

// Lanes share the chunks, and once one chunk has failed no lane begins another. The good chunks come slowly, so
// the other lanes are still on their first chunk when the refused one fails.
TEST(StartSetFetch, AFailedChunkStopsTheLanesBeginningMore) {
    // With one name per chunk there would be twelve requests if nothing stopped the lanes; three
    // lanes that each begin one chunk make at most three.
    constexpr int lanes = 3;
    constexpr size_t chunks = 12;
    test::ContentTree tree(static_cast<int>(chunks), 100);
    test::ContentServerProcess server(tree.dir.path,
                                      {"--status", "500:/some/ui?f=f0.png", "--fault", "slow:/some/", "--slow-ms", "300"});
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    auto list = listing("ui");
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    std::vector<size_t> ends;
    for (size_t i = 0; i < chunks; ++i) {
        names.push_back("f" + std::to_string(i) + ".png");
        ends.push_back(i + 1);
    }
    EXPECT_FALSE(fetchChunks("ui", *list, names, ends, lanes));
    // Without the refused request the bound below would prove nothing about stopping after a
    // failure.
    EXPECT_GE(server.count("/some/ui?f=f0.png"), 1u);
    EXPECT_LE(server.count("/some/"), static_cast<size_t>(lanes)) << "only the chunks begun before the failure";
    resetRun();
}

}  // namespace
}  // namespace kovrane::phone
