/*
 * Exercises the files kept on disk: writing them whole, reading their size and times, deciding
 * whether a copy matches its listing, and turning a content name into a local path. Times are set
 * by hand to fixed seconds, so a change made by the code under test stands out. The catalog and
 * the record of used files last for a run, so tests that touch them call resetRun to keep their
 * state from reaching others.
 */
#include "content/ContentFixture.h"
#include "content/Content.h"
#include "content/LocalCopies.h"
#include "content/Module.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace kovrane::phone {
namespace {

using test::TempDir;

// Sets access and modified time in whole seconds on a file that must already exist. The empty
// braces zero the nanoseconds.
void setTimes(const std::string& path, int64_t atime, int64_t mtime) {
    struct timespec t[2] {};
    t[0].tv_sec = static_cast<time_t>(atime);
    t[1].tv_sec = static_cast<time_t>(mtime);
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

TEST(LocalCopies, WriteReplacesAndCarriesTheListedTime) {
    TempDir dir;
    std::string path = dir.file("a/b/c.png");
    // The folders a and a/b do not exist yet; the write has to make them.
    ASSERT_TRUE(writeFileAtomic(path, "first", 5, 1500000000));
    // Another length and another time, so that content, size and time each show that the second
    // write won.
    ASSERT_TRUE(writeFileAtomic(path, "second!", 7, 1500000123));
    EXPECT_EQ(dir.read("a/b/c.png"), "second!");
    FileInfo info;
    ASSERT_TRUE(fileInfo(path, info));
    EXPECT_EQ(info.size, 7);
    EXPECT_EQ(info.modified, 1500000123);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();

    // A time of 0 leaves the time of writing.
    ASSERT_TRUE(writeFileAtomic(dir.file("now.txt"), "x", 1, 0));
    ASSERT_TRUE(fileInfo(dir.file("now.txt"), info));
    // 1600000000 lies well before the present, so a larger value means the clock's time was kept
    // and not the 0 that was passed.
    EXPECT_GT(info.modified, 1600000000);
}

TEST(LocalCopies, FailedWriteLeavesNothing) {
    TempDir dir;
    // The final name is a folder: the move fails and the ".part" file goes.
    std::filesystem::create_directories(dir.file("taken/inner"));
    // A rename cannot put a file in a folder's place, so this fails at the last step, after the
    // temporary file was written.
    EXPECT_FALSE(writeFileAtomic(dir.file("taken"), "abc", 3, 1500000000));
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
    // The parent cannot be made (a file is in the way): nothing opened, nothing left.
    dir.write("plain", "x");
    EXPECT_FALSE(writeFileAtomic(dir.file("plain/child.png"), "abc", 3, 1500000000));
    EXPECT_EQ(dir.read("plain"), "x");
}

TEST(LocalCopies, WritersOfOneFileNeverShareATemporaryFile) {
    TempDir dir;
    std::string path = dir.file("same.png");
    // Each body is one letter repeated, so a file mixed from two writes would equal neither.
    std::string a(300000, 'a'), b(300000, 'b');
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // At the same step, neighbouring threads pick different bodies: for i = 0, thread
                // 0 writes b and thread 1 writes a.
                const std::string& body = (t + i) % 2 ? a : b;
                EXPECT_TRUE(writeFileAtomic(path, body.data(), body.size(), 1500000000));
            }
        });
    for (auto& w : writers) w.join();
    std::string last = dir.read("same.png");
    EXPECT_TRUE(last == a || last == b);  // whole, never a mix of two writes
}

TEST(LocalCopies, FileInfoIsForRegularFilesOnly) {
    TempDir dir;
    FileInfo info;
    // The folder exists, so it is refused for its kind and not for being missing.
    EXPECT_FALSE(fileInfo(dir.path, info));
    EXPECT_FALSE(fileInfo(dir.file("missing"), info));
    dir.write("f", "12345");
    ASSERT_TRUE(fileInfo(dir.file("f"), info));
    EXPECT_EQ(info.size, 5);
}

TEST(LocalCopies, CurrentBySizeAndTimeOrAsAKeptCopy) {
    resetRun();
    TempDir dir;
    std::string path = dir.file("x.png");
    dir.write("x.png", "12345");
    setTimes(path, 1500000000, 1500000000);
    EXPECT_TRUE(isCurrent(path, {5, 1500000000}));
    // One second or one byte of difference is enough to make the copy stale; there is no
    // tolerance.
    EXPECT_FALSE(isCurrent(path, {5, 1500000001}));
    EXPECT_FALSE(isCurrent(path, {6, 1500000000}));
    EXPECT_FALSE(isCurrent(dir.file("missing.png"), {5, 1500000000}));

    // A copy that came with another size than listed counts while it stays as it came.
    ListingEntry listed{3, 1500000000};
    EXPECT_FALSE(isCurrent(path, listed));
    {
        // The catalog is shared between threads and guarded by catalogMutex. The inner block
        // releases the lock before isCurrent is called.
        std::lock_guard<std::mutex> lock(catalogMutex);
        // The record holds what the copy has on disk, 5 bytes, not the 3 that are listed.
        catalog().keptCopies[path] = {5, 1500000000};
    }
    EXPECT_TRUE(isCurrent(path, listed));
    // The size still matches, but the modified time has moved away from the record, so the
    // exception for kept copies ends.
    setTimes(path, 1500000000, 1500000999);
    EXPECT_FALSE(isCurrent(path, listed));
    resetRun();
}

TEST(LocalCopies, MarkUsedRefreshesTheAccessTimeOncePerRun) {
    resetRun();
    TempDir dir;
    std::string path = dir.file("used.png");
    dir.write("used.png", "abc");
    setTimes(path, 1000000000, 1400000000);
    markUsed("used.png", path);
    FileInfo info;
    ASSERT_TRUE(fileInfo(path, info));
    EXPECT_GT(info.accessed, 1600000000);
    // The modified time must survive the refresh, because isCurrent compares it with the listing.
    EXPECT_EQ(info.modified, 1400000000);
    // The access time goes back into the past, so a second refresh would be visible.
    setTimes(path, 1000000000, 1400000000);
    markUsed("used.png", path);
    ASSERT_TRUE(fileInfo(path, info));
    EXPECT_EQ(info.accessed, 1000000000);  // the second call of the run leaves it
    resetRun();
}

TEST(LocalCopies, GameFilesComeFromTheContentFolderAndFontsFromTheAssets) {
    TempDir store, assets;
    test::setUpContent(store.path, 1, assets.path);
    store.write("content/ui/a.png", "png");
    assets.write("fonts/NotoSansKR-Medium.ttf", "font");
    // The same font name in both places shows which folder wins.
    store.write("content/fonts/NotoSansKR-Medium.ttf", "not this one");
    EXPECT_EQ(localFile("ui/a.png"), store.file("content/ui/a.png"));
    EXPECT_EQ(localFile("fonts/NotoSansKR-Medium.ttf"), assets.file("fonts/NotoSansKR-Medium.ttf"));
    EXPECT_EQ(localFile("ui/missing.png"), "");
    // Followed from the content folder, this path leads to the file written above, so the empty
    // answer comes from the name check and not from a missing file.
    EXPECT_EQ(localFile("../content/ui/a.png"), "");
    EXPECT_TRUE(hasFile("ui/a.png"));
    EXPECT_FALSE(hasFile("/etc/passwd"));
    EXPECT_TRUE(remoteContentOn());
    resetRun();
}

}  // namespace
}  // namespace kovrane::phone
