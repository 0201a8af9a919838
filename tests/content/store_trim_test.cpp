// The picture store trim on sparse files and the warm list.
#include "content/Content.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/StoreTrim.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;
constexpr int64_t mib = 1048576;
constexpr int64_t now = 1800000000;

// A content folder of sparse files whose access times are set by hand.
struct Store {
    test::TempDir dir;
    // Read before the constructor body points contentFolder at the temporary folder, so the
    // destructor can put the earlier value back. The module outlives the test; without this a
    // later case would work on a deleted folder.
    std::string savedFolder = module().contentFolder;
    Store() { module().contentFolder = dir.path; }
    ~Store() { module().contentFolder = savedFolder; }
    void put(const std::string& name, int64_t size, int64_t accessed) {
        std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate sets the length without writing data, so the store can measure over 1.5 GiB
        // while using little disk where the file system keeps holes.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        // Done after the close, when nothing more touches the file. The last argument is the same
        // for each file, so it gives the trim no order to go by.
        setFileTimes(path, accessed, 1600000000);
    }
    bool has(const std::string& name) const { return fs::exists(dir.file(name)); }
    int64_t total() const {
        int64_t sum = 0;
        // Adds up file lengths rather than disk blocks, so sparse files weigh in at full size. A
        // .part file still present would be counted too.
        for (const auto& e : fs::recursive_directory_iterator(dir.path))
            if (e.is_regular_file()) sum += static_cast<int64_t>(e.file_size());
        return sum;
    }
    // 1536 MiB: a start-set folder's file, a start data file, a subfolder of a
    // start folder, and 1 MiB pictures of increasing age.
    void fill() {
        ASSERT_NO_FATAL_FAILURE(put("ui/hpbar/bar.png", 100 * mib, now - 90000000));       // oldest of all, protected
        ASSERT_NO_FATAL_FAILURE(put("looks/looks.json", 4 * mib, now - 90000000));         // protected
        ASSERT_NO_FATAL_FAILURE(put("ui/hpbar/old/sub.png", 2 * mib, now - 80000000));     // a candidate despite its folder
        ASSERT_NO_FATAL_FAILURE(put("world/MAP0002/used_last_run.png", 1 * mib, now));     // fresh
        ASSERT_NO_FATAL_FAILURE(put("world/MAP0002/used_a_week_ago.png", 1 * mib, now - 7 * 86400));
        // The five files above hold 108 MiB, so 1428 MiB remain and the loop writes t0 to t1427. A
        // file added above must enter this subtraction too, or the sum is no longer exactly at the
        // limit.
        int64_t left = 1536 * mib - (100 + 4 + 2 + 1 + 1) * mib;
        for (int i = 0; left > 0; ++i) {
            // Each picture is one second younger than the one before: t0 was used 87400 seconds
            // before now, t1427 85973 seconds. The week-old file is older than t0 and so goes
            // first.
            ASSERT_NO_FATAL_FAILURE(put("world/MAP0003/t" + std::to_string(i) + ".png", mib, now - 86400 - 1000 + i));
            left -= mib;
        }
        put("world/MAP0009/half.png.part", 50 * mib, now);  // an interrupted write
    }
};

TEST(StoreTrim, ExactlyTheLimitStaysButPartFilesGo) {
    Store store;
    ASSERT_NO_FATAL_FAILURE(store.fill());
    // With the part file the folder holds 1586 MiB. A result of 0 shows that its 50 MiB count
    // neither towards the limit nor in the result.
    EXPECT_EQ(trimPictureStore(), 0);
    EXPECT_FALSE(store.has("world/MAP0009/half.png.part"));
    EXPECT_EQ(store.total(), 1536 * mib);
}

TEST(StoreTrim, OneByteMoreTrimsToJustBelowTheLowerLimitOldestFirst) {
    Store store;
    ASSERT_NO_FATAL_FAILURE(store.fill());
    ASSERT_NO_FATAL_FAILURE(store.put("world/MAP0004/one.bin", 1, now));
    // Starting at 1536 MiB + 1 byte, old/sub.png and used_a_week_ago.png leave 1533 MiB + 1 byte.
    // Another 510 pictures bring that to 1023 MiB + 1 byte, the first sum not above 1024 MiB.
    int removed = trimPictureStore();
    int64_t left = store.total();
    EXPECT_LE(left, 1024 * mib);
    EXPECT_GT(left, 1024 * mib - 2 * mib);  // no file larger than 2 MiB was needed to pass it
    EXPECT_EQ(removed, (1536 * mib + 1 - left) / mib);
    EXPECT_TRUE(store.has("ui/hpbar/bar.png"));
    EXPECT_TRUE(store.has("looks/looks.json"));
    EXPECT_FALSE(store.has("ui/hpbar/old/sub.png"));
    EXPECT_TRUE(store.has("world/MAP0002/used_last_run.png"));
    EXPECT_FALSE(store.has("world/MAP0002/used_a_week_ago.png"));
    EXPECT_FALSE(store.has("world/MAP0003/t0.png"));
    EXPECT_TRUE(store.has("world/MAP0004/one.bin"));
    EXPECT_FALSE(store.has("world/MAP0009/half.png.part"));
}

TEST(StoreTrim, StartSetNames) {
    EXPECT_TRUE(isStartSetFile("ui/hpbar/a.png"));
    EXPECT_TRUE(isStartSetFile("looks/looks.json"));
    EXPECT_FALSE(isStartSetFile("ui/hpbar/sub/a.png"));
    EXPECT_FALSE(isStartSetFile("looks/other.json"));
    EXPECT_FALSE(isStartSetFile("world/MAP0001/a.png"));
}

TEST(StoreTrim, AStoreThatCannotBeWalkedIsEmpty) {
    Store store;
    module().contentFolder = store.dir.file("missing");
    EXPECT_EQ(trimPictureStore(), 0);
}

// The warm list with the module set to fetch from a content server.
struct Warm : ::testing::Test {
    test::TempDir storage;
    std::string savedStorage = module().storageFolder;
    void SetUp() override {
        // The folder is switched first because the warmListSave() below may write a list, which
        // must land in the temporary folder. The remove then clears it.
        module().storageFolder = storage.path;
        setRemoteContent(true);
        warmListSave();  // whatever an earlier case left recording
        fs::remove(storage.file("warm.txt"));
    }
    void TearDown() override {
        // Ends a recording the case left open while storageFolder still points at the temporary
        // folder; after the next line it could write into the restored one.
        warmListSave();
        module().storageFolder = savedStorage;
        setRemoteContent(false);
    }
    std::string header(int map) const {
        return "# the pictures the world drew in its first minute (map " + std::to_string(map) +
               "); the next start's loading screen brings them\n";
    }
};

TEST_F(Warm, NamesAreSortedOnceEachUnderTheHeader) {
    warmListNote("world/MAP0001/before.png");  // not recording yet
    warmListStart(12);
    warmListNote("world/c.png");
    warmListNote("world/b.png");
    warmListNote("world/a.png");
    warmListNote("world/b.png");
    warmListNote("world/a.png#fit120");
    warmListNote("fonts/NotoSansKR-Medium.ttf");
    warmListNote("");
    warmListSave();
    EXPECT_EQ(storage.read("warm.txt"), header(12) + "world/a.png\nworld/b.png\nworld/c.png\n");
    warmListNote("world/d.png");  // after the save
    warmListSave();               // not recording: nothing written
    EXPECT_EQ(storage.read("warm.txt"), header(12) + "world/a.png\nworld/b.png\nworld/c.png\n");
}

TEST_F(Warm, AtMost6000NamesAndASecondStartBeginsAfresh) {
    warmListStart(3);
    warmListNote("world/gone.png");
    warmListStart(4);
    // Six-digit numbers sort as text in the same order as they are noted, so p/106000 is both the
    // last noted and the last sorted. The 6001 line feeds counted below are the header's and those
    // of 6000 names.
    for (int i = 0; i < 6001; ++i) warmListNote("p/" + std::to_string(100000 + i));
    warmListSave();
    std::string text = storage.read("warm.txt");
    EXPECT_EQ(text.rfind(header(4), 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6001);
    EXPECT_EQ(text.find("p/106000\n"), std::string::npos);
    EXPECT_EQ(text.find("gone"), std::string::npos);
}

TEST_F(Warm, NothingWithoutTheContentServer) {
    setRemoteContent(false);
    warmListStart(5);
    warmListNote("world/a.png");
    warmListSave();
    EXPECT_FALSE(fs::exists(storage.file("warm.txt")));
}

}  // namespace
}  // namespace kovrane::phone
