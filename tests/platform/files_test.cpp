/*
 * Puts two atomic file writers through the same checks by way of a table of callables: first two
 * threads racing on one target with a reader alongside, then a symlink planted at a guessable
 * temporary name. The last test calls the platform's file creation and temporary naming directly.
 * Each check works in its own temporary folder.
 */
#include "content/LocalCopies.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

using Writer = std::function<bool(const std::string& path, const std::string& data)>;

struct AtomicWriter {
    const char* what;
    Writer write;
};

const AtomicWriter writers[] = {
    {"platform", [](const std::string& p, const std::string& d) { return platform::writeFileAtomic(p, d); }},
    {"content", [](const std::string& p, const std::string& d) { return phone::writeFileAtomic(p, d.data(), d.size(), 0); }},
};

TEST(AtomicWrite, TwoWritersOfOneFileEachLeaveItWhole) {
    for (const auto& w : writers) {
        test::TempDir dir;
        const std::string target = dir.file("options.txt");
        // Different letters and lengths, so a mix of the two texts or a cut-off one equals neither
        // and counts as torn.
        const std::string a(96 * 1024, 'a'), b(64 * 1024, 'b');
        std::atomic<bool> go{false}, done{false};
        std::atomic<int> failed{0}, torn{0};
        auto writer = [&](const std::string& text) {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 150; ++i)
                if (!w.write(target, text)) ++failed;
        };
        std::thread reader([&] {
            while (!done) {
                std::string seen = platform::readWholeFile(target);
                // An empty read is not counted, since the reader starts before the first write has
                // made the target.
                if (!seen.empty() && seen != a && seen != b) ++torn;
            }
        });
        std::thread one(writer, a), two(writer, b);
        // Holds both writers back until both threads exist, so their 150 writes each overlap.
        go = true;
        one.join();
        two.join();
        // Set only after both writers are joined, so the reader runs alongside all 300 writes;
        // without it the reader would never end.
        done = true;
        reader.join();
        EXPECT_EQ(failed.load(), 0) << w.what;
        EXPECT_EQ(torn.load(), 0) << w.what;
        std::string last = platform::readWholeFile(target);
        EXPECT_TRUE(last == a || last == b) << w.what;
        // Nothing but the target is left in the folder.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"options.txt"}) << w.what;
    }
}

TEST(AtomicWrite, ALinkAtTheOldTemporaryNameIsNotFollowed) {
    struct Case {
        const AtomicWriter& writer;
        const char* planted;  // the temporary name another user could guess
    } cases[] = {{writers[0], ".tmp"}, {writers[1], ".part"}};
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.write("victim", "not yours");
        const std::string target = dir.file("last_login.txt");
        // In the first row the link is last_login.txt.tmp; a writer that opened that name would
        // put its text into victim.
        fs::create_symlink(dir.file("victim"), target + c.planted);
        ASSERT_TRUE(c.writer.write(target, "new text")) << c.writer.what;
        EXPECT_EQ(dir.read("victim"), "not yours") << c.writer.what;
        EXPECT_FALSE(fs::is_symlink(target)) << c.writer.what;
        EXPECT_EQ(dir.read("last_login.txt"), "new text") << c.writer.what;
    }
}

TEST(AtomicWrite, TheTemporaryFileIsNewAndNeverALink) {
    test::TempDir dir;
    dir.write("victim", "not yours");
    dir.write("existing", "kept");
    fs::create_symlink(dir.file("victim"), dir.file("link"));
    // A negative result means the name was taken, be it by a link or a plain file.
    EXPECT_LT(platform::createNewFile(dir.file("link")), 0);
    EXPECT_LT(platform::createNewFile(dir.file("existing")), 0);
    EXPECT_EQ(dir.read("victim"), "not yours");
    EXPECT_EQ(dir.read("existing"), "kept");
    int fd = platform::createNewFile(dir.file("fresh"));
    // On success the result is an open descriptor, which the caller has to close.
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(platform::fileExists(dir.file("fresh")));
    // Two names for one target are never the same.
    EXPECT_NE(platform::temporaryName(dir.file("t"), ".tmp"), platform::temporaryName(dir.file("t"), ".tmp"));
}

}  // namespace
}  // namespace kovrane
