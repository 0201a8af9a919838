// The shared generated world and the copies of it the tests take: links to its files, copies of their
// own only where asked, and what one test does to its copy seen nowhere else.
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include "platform/Files.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

namespace fs = std::filesystem;

// A failed stat fails the test but does not stop it; the caller then gets the zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// An inode number is unique only within its device, so both must match. stat follows symbolic
// links, so a link of either kind counts as the same file as its target.
bool sameFile(const std::string& a, const std::string& b) {
    const struct stat x = statOf(a), y = statOf(b);
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

TEST(GeneratedWorldCopies, FilesAreLinksToTheSharedWorldButTheOwnCopies) {
    const std::string& shared = generatedWorld();
    ASSERT_FALSE(shared.empty());
    TempDir dir;
    dir.write("client.log", "kept\n");      // the test's own files stay,
    dir.write("items.json", "the test's");  // under a name of the world's too
    ASSERT_TRUE(copyGeneratedWorld(dir.path, {}, {"_server/startlist"}));

    EXPECT_EQ(dir.read("client.log"), "kept\n");
    EXPECT_EQ(dir.read("items.json"), "the test's");
    // One name at the top, one a folder down and one two folders down, so links are checked at
    // each of these depths.
    for (const char* name : {"say_zh.json", "fonts/NotoSansKR-Medium.ttf", "world/MAP0001/anim_tiles.json"})
        EXPECT_TRUE(sameFile(dir.file(name), shared + "/" + name)) << name;
    const std::string own = dir.file("_server/startlist"), theirs = shared + "/_server/startlist";
    // A different inode with equal bytes shows a real copy, neither a link nor an empty file.
    EXPECT_FALSE(sameFile(own, theirs));
    EXPECT_EQ(platform::readWholeFile(own), platform::readWholeFile(theirs));
    EXPECT_EQ(statOf(own).st_mtim.tv_sec, statOf(theirs).st_mtim.tv_sec) << "the servers list files with their times";
    EXPECT_EQ(statOf(own).st_mode, statOf(theirs).st_mode);
}

TEST(GeneratedWorldCopies, WhatATestDoesToItsCopyStaysThere) {
    const std::string& shared = generatedWorld();
    ASSERT_FALSE(shared.empty());
    TempDir one, other;
    ASSERT_TRUE(copyGeneratedWorld(one.file("content"), {}, {"_server/startlist"}));  // a folder made for it
    // Read before anything is changed, as the reference for both roots below.
    const std::string list = platform::readWholeFile(shared + "/_server/startlist");
    // Truncating writes into the existing inode, so through a link this would change the shared
    // world; that is why this file was asked for as an own copy.
    std::ofstream(one.file("content/_server/startlist"), std::ios::trunc) << "written in place\n";
    // A rename puts a new file under the name and leaves the linked one as it was, so items.json
    // needs no own copy. Removing and renaming below likewise change only this folder's entries.
    ASSERT_TRUE(platform::writeFileAtomic(one.file("content/items.json"), "replaced by a rename"));
    fs::remove(one.file("content/say_zh.json"));
    fs::rename(one.file("content/ui_present.json"), one.file("content/moved.json"));

    // Taken after the changes, so damage to the shared world would show in this copy too.
    ASSERT_TRUE(copyGeneratedWorld(other.path));
    for (const std::string& root : {shared, other.path}) {
        EXPECT_EQ(platform::readWholeFile(root + "/_server/startlist"), list) << root;
        EXPECT_NE(platform::readWholeFile(root + "/items.json"), "replaced by a rename") << root;
        EXPECT_TRUE(platform::fileExists(root + "/say_zh.json")) << root;
        EXPECT_TRUE(platform::fileExists(root + "/ui_present.json")) << root;
        EXPECT_FALSE(platform::fileExists(root + "/moved.json")) << root;
    }
}

TEST(GeneratedWorldCopies, AnOwnCopyOutsideTheWorldFailsTheTest) {
    TempDir dir;
    // Starts true, so the last check holds only if the call really returned false.
    bool copied = true;
    // Catches the failure the copy reports and passes only if there is exactly one, non-fatal and
    // containing this text.
    EXPECT_NONFATAL_FAILURE(copied = copyGeneratedWorld(dir.path, {}, {"no/such.json"}),
                            "not in the generated world");
    EXPECT_FALSE(copied);
}

}  // namespace
}  // namespace kovrane::test
