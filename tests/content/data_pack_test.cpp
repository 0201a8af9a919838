/*
 * Builds packs by hand, valid and damaged, and checks what reading them writes to the store,
 * returns, logs and asks of the servers. The fixtures build on each other: a temporary store, then
 * a content tree with a pack, then a tagged pack that a local CDN can offer too. A typical test
 * writes the pack, starts the content server on the tree, sets up the content module with the
 * server's port, pins a CDN copy if it wants one, and then calls loadDataPack. That returns the
 * number of files written, or -1 without a usable pack, and reports the pack's compressed size
 * through its argument.
 */
#include "content/CdnFixture.h"
#include "content/ContentFixture.h"
#include "content/DataPack.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "content/Progress.h"
#include "content/StartSet.h"
#include "content/StartupWork.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include "Packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// Low byte first whatever the host's order, as the pack header holds its count: u32(1) gives the
// bytes 1, 0, 0, 0.
std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// The store is also the working directory, which is why client.log is looked for there. Members
// are destroyed in reverse order, so the directory guard goes before the folder it points into,
// and TearDown resets the run before either.
struct Packs : ::testing::Test {
    test::TempDir store;
    test::ScopedCwd in{store.path};
    void TearDown() override { resetRun(); }
    std::string local(const std::string& name) const { return store.file("content/" + name); }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    // Counts lines, not occurrences, so an expected 1 also rules out that a message was logged
    // twice.
    size_t logged(const std::string& text) const {
        auto l = log();
        return static_cast<size_t>(
            std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; }));
    }
};

// Folder packs and batches.
TEST_F(Packs, FolderPackCases) {
    // Nothing has to answer on this port: readDpak works on bytes already in hand.
    test::setUpContent(store.path, 1);
    // The listed sizes 3, 4 and 2 match the bodies in the pack below; an entry is written only if
    // the listing knows its name.
    auto listing = parseListing("ui", "a.png\t3\t1600000001\nb.png\t4\t1600000002\nc.png\t2\t1600000003\n");
    const std::string whole = contentgen::dpak({{"a.png", "AAA"}, {"b.png", "BBBB"}, {"c.png", "CC"}});
    // The result and the files are stated apart because a damaged pack can return false and still
    // leave the entries read before the damage.
    struct Case {
        const char* what;
        std::string body;
        bool result;
        std::vector<std::string> written;
    };
    // With the last byte gone, c.png is incomplete but a.png and b.png are kept. The oversized
    // count sits before three intact records and still nothing is written, so the count has to be
    // refused before the first record is used. Bad names are different: they are skipped one by
    // one and the pack still succeeds.
    const Case cases[] = {
        {"whole", whole, true, {"a.png", "b.png", "c.png"}},
        {"count 0", "DPAK" + u32(0), true, {}},
        {"last body one byte short", whole.substr(0, whole.size() - 1), false, {"a.png", "b.png"}},
        {"a record cut", whole.substr(0, 12), false, {}},
        {"a count far above the records", "DPAK" + u32(0xffffffffu) + whole.substr(8), false, {}},
        {"seven bytes", "DPAK" + u32(0).substr(0, 3), false, {}},
        {"not a DPAK", "KAPD" + u32(0), false, {}},
        {"names with '/', unlisted or '..'",
         contentgen::dpak({{"x/a.png", "AAA"}, {"d.png", "DDD"}, {"..", "12"}, {"c.png", "CC"}}), true, {"c.png"}},
    };
    for (const Case& c : cases) {
        // Without this, files from the case before would show up in the directory listing below.
        fs::remove_all(store.file("content"));
        EXPECT_EQ(readDpak("ui", *listing, c.body), c.result) << c.what;
        std::vector<std::string> have;
        if (fs::exists(store.file("content/ui")))
            for (const auto& e : fs::directory_iterator(store.file("content/ui"))) have.push_back(e.path().filename());
        std::sort(have.begin(), have.end());
        EXPECT_EQ(have, c.written) << c.what;
        for (const std::string& name : have) EXPECT_TRUE(isCurrent(local("ui/" + name), *listing->find(name))) << c.what;
    }
    // Looks at what the last case left, as each round clears the content folder, so the row with
    // the odd names has to stay last. A folder x inside ui would already have appeared among the
    // names compared above.
    EXPECT_FALSE(fs::exists(store.file("content/x")));
}

// The data pack against the content server.
struct DataPack : Packs {
    test::ContentTree tree{1};
    // A data pack of the tree's data files as they are, plus the given entries.
    void writePack(const contentgen::NamedBytes& extra = {}, bool onlyExtra = false) {
        contentgen::NamedBytes files;
        if (!onlyExtra)
            for (const std::string& name : tree.names)
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                    files.emplace_back(name, tree.dir.read(name));
        // The extra entries go last, so one that repeats a data file's name comes after the tree's
        // own.
        files.insert(files.end(), extra.begin(), extra.end());
        tree.dir.write("_server/datapack.z", contentgen::zlibCompress(contentgen::dpak(files)));
    }
    // These are the compressed bytes as sent, which is what the received count is compared with.
    std::string packBytes() const { return tree.dir.read("_server/datapack.z"); }
    // Pins the bytes as the CDN's copy under "datapack/p.z" with the tag.
    void pinCdnCopy(const std::string& bytes, const std::string& tag, const std::string& base) {
        tree.dir.write("_cdn/datapack/p.z", bytes);
        // The digest is taken over the compressed bytes passed in, so a pinned copy fits its own
        // digest even when it is older than the server's pack. It fails only if the CDN delivers
        // something else.
        Sha256 sha;
        sha.update(bytes.data(), bytes.size());
        pin().dataPackTag = tag;
        pin().dataPackSha256 = sha256Hex(sha);
        pin().dataPackPath = "datapack/p.z";
        module().cdnBase = base;
    }
};

TEST_F(DataPack, WritesTheStaleDataFilesWithTheirListedTimes) {
    writePack();
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    // One copy is current already and stays as it is.
    std::string keep = local("items.json");
    // Giving the copy the tree's bytes and time makes it current, which leaves six of the seven
    // files to write.
    ASSERT_TRUE(writeFileAtomic(keep, tree.dir.read("items.json").data(), tree.dir.read("items.json").size(),
                                test::mtimeOf(tree.path("items.json"))));
    // The inode is compared because content and time could not show a rewrite: a file written
    // again would get the same bytes and the same listed time, while a replacement is a new file
    // with a new inode.
    struct stat before {};
    ::stat(keep.c_str(), &before);
    int64_t received = -1;
    EXPECT_EQ(loadDataPack(received), 6);  // the tree's seven data files but the current one
    EXPECT_EQ(received, static_cast<int64_t>(packBytes().size()));
    for (const char* name : startDataFiles) {
        EXPECT_EQ(platform::readWholeFile(local(name)), tree.dir.read(name)) << name;
        EXPECT_EQ(test::mtimeOf(local(name)), test::mtimeOf(tree.path(name))) << name;
    }
    struct stat after {};
    ::stat(keep.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not written again
    // A leftover .part file would mean that a write was begun and never moved into place.
    for (const auto& e : fs::recursive_directory_iterator(store.file("content")))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
    EXPECT_EQ(server.count("/datapack"), 1u);
    ASSERT_FALSE(server.requests().empty());
    EXPECT_NE(server.requests().front().find("GET /datapack inm=- "), std::string::npos);

    // The next run finds every copy current.
    resetRun();
    test::setUpContent(store.path, server.port);
    setCurrentIndex(loadIndex(nullptr));
    ASSERT_TRUE(currentIndex());
    EXPECT_FALSE(dataPackNeeded());
    // Nothing to write gives 0, which callers can tell from the -1 of a missing or unreadable
    // pack.
    EXPECT_EQ(loadDataPack(received), 0);
}

// Of six entries one is written, and the five skipped ones do not make the pack fail. The first
// Data/psi.json has 10 bytes against the 3 listed; the next two both have 3, and the earlier one
// wins.
TEST_F(DataPack, SkipsNamesThatAreUnsafeUnlistedOrOfAnotherSize) {
    writePack({{"/items.json", "{}"},
               {"fx/../items.json", "{}"},
               {"Data/unlisted.json", "{}"},
               {"Data/psi.json", "[1, 2, 3]\n"},  // listed with 3 bytes
               {"Data/psi.json", "[]\n"},
               {"Data/psi.json", "{}\n"}},  // the same name again: the first that fits is written
              true);
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    int64_t received = 0;
    EXPECT_EQ(loadDataPack(received), 1);
    EXPECT_EQ(platform::readWholeFile(local("Data/psi.json")), "[]\n");
    // The second entry's path would resolve to this very file if its dots were followed.
    EXPECT_FALSE(fs::exists(local("items.json")));
    EXPECT_FALSE(fs::exists(local("Data/unlisted.json")));
    EXPECT_FALSE(fs::exists(store.file("items.json")));
}

TEST_F(DataPack, ACountZeroPackWritesNothing) {
    tree.dir.write("_server/datapack.z", zlibStore("DPAK" + u32(0)));
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    int64_t received = 0;
    EXPECT_EQ(loadDataPack(received), 0);
    // The size is that of the compressed form: 2 bytes of zlib header, 5 of stored-block header,
    // the 8 bytes of the pack and 4 of checksum make 19.
    EXPECT_EQ(received, 19);
}

// Each fault ends in -1 with a single log line. The received count still holds the size of what
// arrived, so an unreadable pack reports its bytes and a 404 reports 0.
TEST_F(DataPack, UnusablePacks) {
    struct Case {
        const char* what;
        std::string pack;  // empty: none on the server
        const char* logLine;
    };
    std::string whole = contentgen::dpak({{"items.json", tree.dir.read("items.json")}});
    const Case cases[] = {
        {"none", "", "data pack: none from the server (404)"},
        {"not zlib", "DPAK not compressed", "data pack: not readable"},
        {"no DPAK inside", zlibStore("KAPD" + u32(0)), "data pack: not readable"},
        {"shorter than 8", zlibStore("DPAK"), "data pack: not readable"},
        {"a record past the end", zlibStore(whole.substr(0, 10)), "data pack: not readable"},
        {"a count far above the records", zlibStore("DPAK" + u32(0xffffffffu) + whole.substr(8)),
         "data pack: not readable"},
    };
    for (const Case& c : cases) {
        // The pack of the round before must go, or the case without one would depend on its place
        // in the table.
        fs::remove(tree.path("_server/datapack.z"));
        if (!c.pack.empty()) tree.dir.write("_server/datapack.z", c.pack);
        test::ContentServerProcess server(tree.dir.path);
        test::setUpContent(store.path, server.port);
        // Removed after the set-up, so the counts below cover this one load.
        fs::remove(store.file("client.log"));
        int64_t received = 0;
        EXPECT_EQ(loadDataPack(received), -1) << c.what;
        EXPECT_EQ(received, static_cast<int64_t>(c.pack.size())) << c.what;
        EXPECT_EQ(logged(c.logLine), 1u) << c.what;
        EXPECT_EQ(logged("data pack"), 1u) << c.what << ": that line alone";
        EXPECT_FALSE(fs::exists(local("items.json"))) << c.what;
    }
    test::setUpContent(store.path, 1);  // no server at all
    // Starts at 7 so that the 0 below proves the argument is set even when no connection is made.
    int64_t received = 7;
    EXPECT_EQ(loadDataPack(received), -1);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(logged("data pack: none from the server (-1)"), 1u);
}

TEST_F(DataPack, AWrittenFileReplacesTheOldOneWholeInsteadOfWritingIntoIt) {
    writePack();
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    // An old copy with a second name: writing in place would change both.
    std::string old = "{\"old\": true}\n";
    ASSERT_TRUE(writeFileAtomic(local("items.json"), old.data(), old.size(), 0));
    // Both names now share one inode. Replacing items.json gives that name a new file and leaves
    // held.json with the old bytes.
    ASSERT_EQ(::link(local("items.json").c_str(), store.file("held.json").c_str()), 0);
    int64_t received = 0;
    // The old copy counts as stale, so here all seven files are written.
    EXPECT_EQ(loadDataPack(received), 7);
    EXPECT_EQ(platform::readWholeFile(local("items.json")), tree.dir.read("items.json"));
    EXPECT_EQ(platform::readWholeFile(store.file("held.json")), old);
}

TEST_F(DataPack, AnUnreachableCdnLeavesTheDataPackToTheServer) {
    writePack();
    tree.dir.write("_server/datapack.etag", "\"dp-1\"\n");
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    // The data pack is pinned, and no CDN answers.
    Sha256 sha;
    // Pinned by hand instead of through pinCdnCopy, as no CDN file is needed when nothing answers
    // at the base address.
    sha.update(packBytes().data(), packBytes().size());
    pin().dataPackTag = "\"dp-1\"";
    pin().dataPackSha256 = sha256Hex(sha);
    pin().dataPackPath = "datapack/p.z";
    module().cdnBase = "https://127.0.0.1:1";
    int64_t received = 0;
    EXPECT_EQ(loadDataPack(received), 7);
    EXPECT_EQ(logged("data pack: cdn's copy not had (-1, 0 bytes) - the content server"), 1u);
    auto requests = server.requests();
    ASSERT_EQ(server.count("/datapack"), 1u);
    // The pinned tag equals the server's, yet it must not be sent: a 304 would bring no body, and
    // there is no CDN copy in hand to use instead.
    EXPECT_NE(requests[0].find("GET /datapack inm=- "), std::string::npos) << requests[0];
}

// The CDN's copy: taken when the content server confirms it, else the server's.
struct CdnCopy : DataPack {
    test::TrustTestCa trust;
    // Runs before the test body, so the pack and its tag are in place when a test starts its
    // server.
    void SetUp() override {
        writePack();
        tree.dir.write("_server/datapack.etag", "\"dp-1\"\n");
    }
    // Gives the first matching request, or an empty string if there was none; the callers'
    // searches then fail and print it. The spaces around the path keep longer paths from matching.
    std::string serverLine(const test::ContentServerProcess& server) const {
        for (const std::string& line : server.requests())
            if (line.find(" GET /datapack ") != std::string::npos) return line;
        return {};
    }
};

TEST_F(CdnCopy, AConfirmedCopyComesFromTheCdn) {
    test::ContentServerProcess server(tree.dir.path);
    test::CdnServerProcess cdn(tree.dir.path);
    test::setUpContent(store.path, server.port);
    pinCdnCopy(packBytes(), "\"dp-1\"", cdn.base());
    int64_t received = 0;
    EXPECT_EQ(loadDataPack(received), 7);
    // The server's 304 carries 0 bytes, so this size is that of the CDN's copy.
    EXPECT_EQ(received, static_cast<int64_t>(packBytes().size()));
    EXPECT_EQ(logged("data pack: cdn's copy, the server's (304)"), 1u);
    EXPECT_EQ(cdn.count("/datapack/p.z"), 1u);
    EXPECT_EQ(server.count("/datapack"), 1u);
    EXPECT_NE(serverLine(server).find("inm=\"dp-1\" key=no -> 304 0"), std::string::npos) << serverLine(server);
    EXPECT_EQ(platform::readWholeFile(local("items.json")), tree.dir.read("items.json"));
}

TEST_F(CdnCopy, ACopyThatIsNotThePinnedOneGoesToTheServerWithoutATag) {
    // Altered bytes, a shortened body and an error status all have to lead to the same fallback.
    const std::pair<const char*, std::string> faults[] = {{"wrong", "fault wrong"}, {"short", "fault short"},
                                                          {"404", "status 404:/datapack"}};
    for (const auto& [what, switches] : faults) {
        test::ContentServerProcess server(tree.dir.path);
        test::CdnServerProcess cdn(tree.dir.path);
        cdn.setSwitches(switches + "\n");
        test::setUpContent(store.path, server.port);
        // Files from the round before would be current and lower the count of seven, and its log
        // line would be counted again.
        fs::remove_all(store.file("content"));
        fs::remove(store.file("client.log"));
        pinCdnCopy(packBytes(), "\"dp-1\"", cdn.base());
        int64_t received = 0;
        EXPECT_EQ(loadDataPack(received), 7) << what;
        // Only the server's pack is counted; whatever the CDN delivered before it was turned down
        // is not added.
        EXPECT_EQ(received, static_cast<int64_t>(packBytes().size())) << what;
        EXPECT_EQ(logged("data pack: cdn's copy not had ("), 1u) << what;
        EXPECT_EQ(logged("data pack: "), 1u) << what;  // that line alone
        EXPECT_EQ(server.count("/datapack"), 1u) << what;
        EXPECT_NE(serverLine(server).find("inm=- "), std::string::npos) << what << serverLine(server);
    }
}

TEST_F(CdnCopy, ANewerPackOnTheServerReplacesTheCopy) {
    test::ContentServerProcess server(tree.dir.path);
    test::CdnServerProcess cdn(tree.dir.path);
    test::setUpContent(store.path, server.port);
    // The CDN still holds an older pack of one file under an older tag.
    std::string older = contentgen::zlibCompress(contentgen::dpak({{"say_zh.json", tree.dir.read("say_zh.json")}}));
    // This copy passes its digest check, so only the server can tell that it is outdated. Asked
    // with the tag dp-0, it answers 200 with its own pack, and seven files are written instead of
    // the one in the older pack.
    pinCdnCopy(older, "\"dp-0\"", cdn.base());
    int64_t received = 0;
    EXPECT_EQ(loadDataPack(received), 7);
    EXPECT_EQ(received, static_cast<int64_t>(packBytes().size()));
    EXPECT_NE(serverLine(server).find("inm=\"dp-0\" key=no -> 200"), std::string::npos) << serverLine(server);
}

TEST_F(CdnCopy, AServerThatDoesNotConfirmIsAskedAgainWithoutATag) {
    fs::remove(tree.path("_server/datapack.z"));  // the server has none at all
    test::ContentServerProcess server(tree.dir.path);
    test::CdnServerProcess cdn(tree.dir.path);
    test::setUpContent(store.path, server.port);
    // The pinned pack is intact but empty. Using it unconfirmed would return 0, so the -1 below
    // shows that it was dropped.
    pinCdnCopy(contentgen::zlibCompress(contentgen::dpak({})), "\"dp-1\"", cdn.base());
    int64_t received = 7;
    EXPECT_EQ(loadDataPack(received), -1);
    // The CDN's bytes did arrive, but a copy that is not used does not count as received.
    EXPECT_EQ(received, 0);
    EXPECT_EQ(logged("data pack: the server answered 404 to cdn's copy"), 1u);
    EXPECT_EQ(logged("data pack: none from the server (404)"), 1u);
    auto targets = server.targets();
    // Two requests, first with the tag and then without; the assertion also guards the index on
    // the next line.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(server.requests()[1].find("inm=- "), std::string::npos);
}

// The generated world: its data pack comes from the CDN, confirmed by the content server.
TEST(GeneratedDataPack, TheWorldsDataFilesComeFromTheCdnCopy) {
    test::GeneratedWorldOverCdn w;
    ASSERT_TRUE(w.made());
    // Runs the whole start-up instead of calling loadDataPack, so this also covers that the
    // start-up itself fetches the pack.
    ASSERT_EQ(w.runStartUp(true), stateDone);
    const test::TempDir &world = w.world, &store = w.store;
    test::ContentServerProcess& server = *w.server;
    test::CdnServerProcess& cdn = *w.cdn;

    EXPECT_EQ(test::linesWith(w.clientLog(), "data pack: cdn's copy, the server's (304)"), 1u);
    EXPECT_EQ(cdn.count("/datapack/"), 1u);
    // Trimmed because the tag is placed in the middle of the request line searched for below,
    // where a line end from the file would prevent a match.
    std::string tag = trimSpace(world.read("_server/datapack.etag"));
    ASSERT_EQ(server.count("/datapack"), 1u);
    EXPECT_EQ(test::linesWith(server.requests(), "GET /datapack inm=" + tag + " key=no -> 304"), 1u);
    // The data files came with the pack: none was asked for on its own, and each is the world's with its time.
    for (const std::string& target : server.targets()) EXPECT_EQ(target.find(".json"), std::string::npos) << target;
    // Equal times matter as much as equal bytes, since a later run goes by the listed time when it
    // decides whether a copy is current.
    for (const char* name : startDataFiles) {
        EXPECT_EQ(store.read("content/" + std::string(name)), world.read(name)) << name;
        EXPECT_EQ(test::mtimeOf(store.file("content/" + std::string(name))), test::mtimeOf(world.file(name))) << name;
    }
}

}  // namespace
}  // namespace kovrane::phone
