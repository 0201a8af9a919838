/*
 * Runs the phone client's start-up download against a local content server process and checks the
 * outcome from three sides: the files left in a temporary store, the lines in client.log and the
 * requests the server recorded. The usual order is to prepare the content tree, start a server on
 * it with chosen faults, hand its port to setUpContent, run the worker and then compare. Files and
 * the cached index stay in the store between runs of one test, so consecutive blocks often build
 * on each other and can't be reordered freely. Tests that must answer a question or cancel run
 * startupWork on a second thread and talk to it through Progress.
 */
#include "content/ContentFixture.h"
#include "content/Content.h"
#include "content/Http.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/StartupWork.h"
#include "platform/Files.h"

#include "Packs.h"  // data pack

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// Members are built in the order written and destroyed in reverse: the working directory is set
// from store.path, so store has to stay above it. The store then also outlives the scoped
// directory change.
struct WorkerCase : ::testing::Test {
    test::ContentTree tree{3};
    test::TempDir store;
    test::ScopedCwd in{store.path};
    // The disk query is global while the lambdas given to it hold references to locals of a test,
    // so it has to be taken out before another test runs. It is cleared here because TearDown also
    // runs after a failed ASSERT has left the test body early.
    void TearDown() override {
        setDiskSpaceQuery(nullptr);
        resetRun();
    }
    // Read from disk again at each call, so lines written since the last call are seen.
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    // Matches part of a single line, anywhere in the log as it stands now. It doesn't tell which
    // run wrote the line, so a test that reuses the store for independent cases deletes client.log
    // in between.
    bool logged(const std::string& text) const {
        auto l = log();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
    }
    std::string local(const std::string& name) const { return store.file("content/" + name); }
    // Every file under the content folder is whole and right; returns how many there are.
    int checkNoWrongFile(bool grownSingles = false) const {
        // Compares whatever arrived, not what should have arrived: a file that is absent shows
        // only in the returned count, which callers compare with expected(). The walk throws if
        // the content folder doesn't exist.
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(store.file("content"))) {
            if (!e.is_regular_file()) continue;
            std::string rel = fs::relative(e.path(), store.file("content")).generic_string();
            // A leftover partial download counts as a wrong file, even after a failed or cancelled
            // run. EXPECT is used throughout because the ASSERT macros return without a value and
            // so can't stand in a function that returns int.
            EXPECT_EQ(rel.find(".part"), std::string::npos) << rel;
            std::string want = tree.dir.read(rel);
            std::string have = platform::readWholeFile(e.path().string());
            // With grownSingles both forms are accepted, since a server that lengthens only the
            // /f/ answers leaves files that came another way at their plain length.
            if (grownSingles && have == want + "GROWN") want += "GROWN";
            EXPECT_EQ(have, want) << rel;
            ++n;
        }
        return n;
    }
    // Data pack: one of the tree's data files on the server; the number of files in it.
    size_t serveDataPack() {
        contentgen::NamedBytes files;
        // The length test comes first so that size() - 5 can't wrap around; "a.json" has 6
        // characters and is compared from position 1, while a bare ".json" is skipped.
        for (const std::string& name : tree.names)
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) files.emplace_back(name, tree.dir.read(name));
        // The pack goes into the server's folder of the tree but not into tree.names, so
        // expected() doesn't ask for it in the client's store. Call this before starting the
        // server process, as the first test does.
        tree.dir.write("_server/datapack.z", contentgen::zlibCompress(contentgen::dpak(files)));
        return files.size();
    }
    // The start set is the whole name list except one map picture, which no start folder covers;
    // WarmList brings that one in by naming it.
    std::vector<std::string> expected() const {
        std::vector<std::string> out;
        for (const std::string& name : tree.names)
            if (name != "world/MAP0001/other.png") out.push_back(name);
        return out;
    }
};

TEST_F(WorkerCase, FirstRunBringsTheStartSetAndTheSecondAsksOnlyTheIndex) {
    // Data pack: the server has one of the tree's data files, so every request is answered 200.
    size_t dataFiles = serveDataPack();
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);

    for (const std::string& name : expected()) {
        EXPECT_EQ(store.read("content/" + name), tree.dir.read(name)) << name;
        // The modification time has to be carried over from the server's file along with the
        // bytes.
        EXPECT_EQ(test::mtimeOf(local(name)), test::mtimeOf(tree.path(name))) << name;
    }
    EXPECT_FALSE(fs::exists(local("world/MAP0001/other.png")));
    EXPECT_FALSE(fs::exists(local("fonts/NotoSansKR-Medium.ttf")));
    EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
    EXPECT_EQ(trimSpace(store.read("content_index.etag")), server.etag);
    EXPECT_TRUE(fs::exists(store.file("content_index.z")));
    EXPECT_TRUE(takeStats().indexHeld);

    size_t files = tree.names.size();
    EXPECT_TRUE(logged("[content] index: " + std::to_string(files) + " files in "));
    EXPECT_TRUE(logged(" (new, "));
    EXPECT_TRUE(logged("[content] loading screen: 3 pictures from the server's start list, 1 KB of them to bring"));
    EXPECT_TRUE(logged("[content] start set: "));
    EXPECT_EQ(server.count("/ls/"), 0u);  // listings come out of the index
    EXPECT_GE(server.count("/pack/"), 29u);
    EXPECT_EQ(server.count("/datapack"), 1u);  // data pack
    EXPECT_TRUE(logged("[content] data pack: " + std::to_string(dataFiles) + " files written ("));
    // Everything came, but the update list, which this server does not publish.
    for (const std::string& line : server.requests())
        EXPECT_NE(line.find(line.find("GET /update/manifest.txt ") != std::string::npos ? " -> 404 " : " -> 200 "),
                  std::string::npos)
            << line;
    // The server's request list keeps growing, so this count marks where the second run begins:
    // after 40 requests, for example, the second run starts at element 40.
    size_t firstRun = server.requests().size();

    // Makes the next run a new start within the same process. The store and the server stay as
    // they are, so the saved tag still matches and the files are already in place.
    resetRun();
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);
    auto all = server.requests();
    std::vector<std::string> second(all.begin() + static_cast<long>(firstRun), all.end());
    // Exactly three requests also proves that no pack, single file or data pack is fetched again.
    // It is an ASSERT because the elements are indexed below.
    ASSERT_EQ(second.size(), 3u);
    // The saved tag goes out with the request and the 304 lets the client keep its cached index.
    EXPECT_NE(second[0].find("GET /index inm=" + server.etag + " key=no -> 304"), std::string::npos) << second[0];
    EXPECT_NE(second[1].find("GET /update/manifest.txt "), std::string::npos) << second[1];
    EXPECT_NE(second[2].find("GET /startlist "), std::string::npos);
    EXPECT_TRUE(logged("(the same as before, "));
    EXPECT_TRUE(logged("[content] start set: 0 bytes in 0 jobs brought in"));
}

// A data pack that does not come, or comes unusable, has its own line and no count of files written.
TEST_F(WorkerCase, AnUnusableDataPackIsToldOnceAndCountsNoFiles) {
    // The two broken packs fail at different depths: the first can't be inflated at all, the
    // second inflates well and fails only when its table is read. Both have to end in the same log
    // line, and the start-up still finishes as done.
    struct Case {
        const char* what;
        std::string pack;  // empty: none on the server
        const char* line;
    } cases[] = {
        {"none", "", "[content] data pack: none from the server (404)"},
        {"not zlib", "DPAK not compressed", "[content] data pack: not readable"},
        {"a table past its end", contentgen::zlibCompress("DPAK" + std::string(4, '\xff') + "x"),
         "[content] data pack: not readable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one tree, so the pack of the row before has to go; removing a file that
        // isn't there is no error.
        fs::remove(tree.path("_server/datapack.z"));
        if (!c.pack.empty()) tree.dir.write("_server/datapack.z", c.pack);
        // A store of its own per row keeps the log to one run, which the exact count below depends
        // on. The fixture's log() reads the other store and can't be used here.
        test::TempDir fresh;
        test::ScopedCwd there(fresh.path);
        test::ContentServerProcess server(tree.dir.path);
        test::setUpContent(fresh.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        const auto lines = test::readLines(fresh.file("client.log"));
        // Compares whole lines, so a second copy or any added text in the line fails the test.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("files written") != std::string::npos; }),
                  0);
        // An unusable pack isn't asked for again within the run.
        EXPECT_EQ(server.count("/datapack"), 1u);
    }
}

TEST_F(WorkerCase, FaultsGiveTheirOutcomeAndNoWrongFile) {
    // allArrive tells whether the client is expected to get round the fault by another way; a null
    // logLine means that no particular message is looked for.
    struct Case {
        std::vector<std::string> args;
        int state;
        bool allArrive;
        const char* logLine;
    } cases[] = {
        {{"--fault", "short:/pack/"}, stateDone, false, "pack failed: ui"},
        {{"--fault", "short:/f/", "--fault", "short:/some/"}, stateDone, false, "download failed: sounds/sounds.json"},
        {{"--fault", "badchunk:/pack/"}, stateDone, false, "answer not readable (chunked): /pack/"},
        {{"--fault", "badchunk"}, stateFailed, false, "index: none from the server (-1)"},
        {{"--fault", "wronglength"}, stateDone, true, nullptr},
        {{"--fault", "slow", "--slow-ms", "1"}, stateDone, true, nullptr},
        {{"--fault", "refuse:/index"}, stateDone, true, "folder listings instead"},
        {{"--fault", "refuse"}, stateFailed, false, "start failed: no listing of the folder \"Data\""},
        {{"--fault", "http10"}, stateDone, true, nullptr},
        {{"--fault", "closeafter"}, stateDone, true, nullptr},
        {{"--fault", "nolength"}, stateDone, true, nullptr},
        {{"--status", "404:/pack/"}, stateDone, false, "pack failed: ui"},
    };
    for (const auto& c : cases) {
        // The second argument is the fault or status itself and labels the row in failure
        // messages.
        std::string what = c.args[1];
        // Without this a row would start with the files and index of the row before: nothing would
        // need downloading, and a refused index could be replaced by the cached one instead of by
        // folder listings.
        for (const char* name : {"content", "content_index.z", "content_index.etag", "client.log"})
            fs::remove_all(store.file(name));
        test::ContentServerProcess server(tree.dir.path, c.args);
        test::setUpContent(store.path, server.port);
        EXPECT_EQ(test::runWorker(), c.state) << what;
        // Checked for failed runs too: a fault may cost files but may not leave a damaged one.
        int present = checkNoWrongFile();
        if (c.allArrive) {
            EXPECT_EQ(present, static_cast<int>(expected().size())) << what;
        } else {
            // Fewer files have to be there, or the fault didn't touch anything and the row proves
            // nothing.
            EXPECT_LT(present, static_cast<int>(expected().size())) << what;
        }
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << what << ": " << c.logLine;
        }
    }
}

TEST_F(WorkerCase, TheStartSetCountsOnlyWhatWasStored) {
    test::ContentServerProcess server(tree.dir.path);
    // A file where the folder "ui" should be: nothing of that folder can be stored.
    store.write("content/ui", "in the way");
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);
    // Adds up what is on disk, leaving out the planted file "ui", whose 10 bytes were not
    // downloaded. The log must give this sum, not the planned one.
    int64_t stored = 0;
    for (const auto& e : fs::recursive_directory_iterator(store.file("content")))
        if (e.is_regular_file() && e.path().filename() != "ui") stored += static_cast<int64_t>(e.file_size());
    int64_t uiBytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree.path("ui")))  // ui/hpbar and the others too
        if (e.is_regular_file()) uiBytes += static_cast<int64_t>(e.file_size());
    // With an empty folder the "did not come" check below would look for a count of 0 and say
    // nothing about lost files.
    ASSERT_GT(uiBytes, 0);
    EXPECT_TRUE(logged("[content] start set: " + std::to_string(stored) + " bytes in ")) << stored;
    EXPECT_TRUE(logged("[content] start set: " + std::to_string(uiBytes) + " bytes did not come")) << uiBytes;
}

TEST_F(WorkerCase, ABodyLongerThanListedIsKeptAsItCame) {
    // Only answers under /f/ get the extra bytes, so files that come in packs or batches keep
    // their listed size.
    test::ContentServerProcess server(tree.dir.path, {"--fault", "grow:/f/"});
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);
    checkNoWrongFile(true);
    // sounds/sounds.json came alone through /f/.
    EXPECT_EQ(store.read("content/sounds/sounds.json"), tree.dir.read("sounds/sounds.json") + "GROWN");
    // The sizes differ by the five letters of "GROWN": 31 + 5 = 36.
    EXPECT_TRUE(logged("sounds/sounds.json changed on the server after its index (36 bytes, the index says 31)"));
    auto list = listing("sounds");
    ASSERT_TRUE(list);
    // The stored file counts as current although the listing still says 31 bytes, so the
    // difference alone doesn't mark it for another download.
    EXPECT_TRUE(isCurrent(local("sounds/sounds.json"), *list->find("sounds.json")));
}

TEST_F(WorkerCase, BatchesOffAfterA404) {
    test::ContentServerProcess server(tree.dir.path, {"--status", "404:/some/"});
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);
    // Batches already on their way on the other download threads may still go out.
    EXPECT_LE(server.count("/some/"), 4u);
    // Files that would have come in a batch still arrive by another route.
    EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
}

TEST_F(WorkerCase, ABodiless304WithoutLengthDoesNotStall) {
    {
        // Fills the store and saves the tag; without the tag the second server would have no
        // reason to answer 304. The block ends this server before the next one starts.
        test::ContentServerProcess first(tree.dir.path);
        test::setUpContent(store.path, first.port);
        ASSERT_EQ(test::runWorker(), stateDone);
    }
    test::ContentServerProcess server(tree.dir.path, {"--fault", "nolen304:/index"});
    test::setUpContent(store.path, server.port);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(test::runWorker(), stateDone);
    // A 304 carries no body, so a missing length must not make the client wait for one. The limit
    // leaves room for a normal start but not for a long wait on the open connection.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(logged("(the same as before, "));
}

TEST_F(WorkerCase, IndexFallbacks) {
    {
        // Seeds the store with the index, its tag and all start files; the three blocks after it
        // depend on that state and on their order.
        test::ContentServerProcess first(tree.dir.path);
        test::setUpContent(store.path, first.port);
        ASSERT_EQ(test::runWorker(), stateDone);
    }
    {
        // A server error with a cache: the index from before.
        test::ContentServerProcess server(tree.dir.path, {"--status", "500:/index"});
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        EXPECT_TRUE(logged("index: the server answered 500 - the one from before"));
        // The old index still matches the files on disk, so nothing has to be downloaded.
        EXPECT_EQ(server.count("/pack/") + server.count("/f/") + server.count("/some/"), 0u);
    }
    {
        // A damaged cache: no index this run, listings instead, and the tag is dropped.
        store.write("content_index.z", "not zlib");
        test::ContentServerProcess server(tree.dir.path);
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        // The 8 bytes are the length of "not zlib", which shows that the damaged cache was what
        // the client tried to read.
        EXPECT_TRUE(logged("index: not readable (8 bytes): folder listings instead"));
        // If the tag stayed, the next start would be answered 304 again and would be stuck with
        // the unreadable copy.
        EXPECT_FALSE(fs::exists(store.file("content_index.etag")));
        EXPECT_GE(server.count("/ls/"), 29u);
    }
    {
        // The next start asks without a tag and gets the whole index again.
        test::ContentServerProcess server(tree.dir.path);
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        // Guards the access to the first element; the index has to be the very first request of a
        // start.
        ASSERT_FALSE(server.requests().empty());
        EXPECT_NE(server.requests()[0].find("GET /index inm=- "), std::string::npos);
        EXPECT_EQ(trimSpace(store.read("content_index.etag")), server.etag);
    }
}

TEST_F(WorkerCase, BusyServerAtTheFirstStartIsAskedSixtyTimes) {
    // The store is empty here, so there is no earlier index to use in place of the busy server's
    // answer.
    test::ContentServerProcess server(tree.dir.path, {"--status", "503:/index"});
    test::setUpContent(store.path, server.port);
    test::DrivenClock clock;  // the one-second waits pass at once
    ASSERT_EQ(test::runWorker(), stateDone);
    // The number of tries is fixed; after the last one the start-up goes on with folder listings
    // instead of failing.
    EXPECT_EQ(server.count("/index"), 60u);
    EXPECT_TRUE(logged("index: none from the server (503): folder listings instead"));
}

// The content server's start-up switches, each where the start-up shows what it did.
TEST_F(WorkerCase, StartUpAgainstTheServersSwitches) {
    // Makes the next block a first start: no files, no cached index or tag, and no log lines from
    // the block before.
    auto fresh = [&] {
        for (const char* name : {"content", "content_index.z", "content_index.etag", "client.log"})
            fs::remove_all(store.file(name));
    };
    // Connection ids of the request log, one per request line.
    auto connections = [](const test::ContentServerProcess& server) {
        // The id is the text before the first space of a request line.
        std::vector<std::string> ids;
        for (const std::string& line : server.requests()) ids.push_back(line.substr(0, line.find(' ')));
        return ids;
    };
    {
        SCOPED_TRACE("Connection: close: every request on a connection of its own");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--fault", "connclose"});
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
        std::vector<std::string> ids = connections(server);
        // With a single request the check for repeated ids would pass without proving anything.
        ASSERT_GT(ids.size(), 1u);
        // Sorting puts equal ids side by side, which adjacent_find needs: 3, 1, 3 becomes 1, 3, 3.
        // The order as text is good enough because only equality matters.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a closed connection was used again";
    }
    {
        SCOPED_TRACE("the kept connection without it");
        fresh();
        test::ContentServerProcess server(tree.dir.path);
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        std::vector<std::string> ids = connections(server);
        std::sort(ids.begin(), ids.end());
        // The counterpart of the block above: at least two requests have to share a connection.
        EXPECT_NE(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    }
    {
        SCOPED_TRACE("503 for the first three index requests, then the index");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--unavailable", "3:/index"});
        test::setUpContent(store.path, server.port);
        test::DrivenClock clock;  // the one-second waits pass at once
        ASSERT_EQ(test::runWorker(), stateDone);
        // Three refusals and the answer that succeeds.
        EXPECT_EQ(server.count("/index"), 4u);
        EXPECT_EQ(trimSpace(store.read("content_index.etag")), server.etag);
        EXPECT_TRUE(logged(" (new, "));
        EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
        EXPECT_EQ(server.count("/ls/"), 0u) << "the listings came out of the index";
    }
    {
        SCOPED_TRACE("a pack dropped right after its head");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--fault", "headonly:/pack/"});
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        EXPECT_TRUE(logged("pack failed: ui"));
        // Files of the dropped packs are missing, but the ones that did arrive are complete.
        EXPECT_LT(checkNoWrongFile(), static_cast<int>(expected().size()));
    }
    {
        SCOPED_TRACE("the index dropped right after its head");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--fault", "headonly:/index"});
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        EXPECT_TRUE(logged("folder listings instead"));
        // The tag may be saved only with a complete index; otherwise the next start could be told
        // that a copy it doesn't hold is unchanged.
        EXPECT_FALSE(fs::exists(store.file("content_index.etag")));
        EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
    }
    {
        SCOPED_TRACE("no server line: taken from the only address");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--fault", "noserver"});
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        EXPECT_EQ(checkNoWrongFile(), static_cast<int>(expected().size()));
    }
    {
        SCOPED_TRACE("no server line: not the content server where there are several to choose from");
        fresh();
        test::ContentServerProcess server(tree.dir.path, {"--fault", "noserver"});
        test::setUpContent(store.path, server.port);
        // Replaces the single address that setUpContent put in place, so it has to come after that
        // call.
        setContentServer({"127.0.0.1", "localhost"}, server.port, "");
        EXPECT_EQ(test::runWorker(), stateFailed);
        EXPECT_TRUE(logged("can't reach the content server at 127.0.0.1:" + std::to_string(server.port)));
        // Nothing from a server that wasn't accepted may end up in the cache.
        EXPECT_FALSE(fs::exists(store.file("content_index.z")));
    }
}

TEST_F(WorkerCase, PictureServersCopyOfTheIndexAndTheStalePin) {
    test::ContentServerProcess server(tree.dir.path);
    auto cdn = std::make_shared<CdnIndex>();
    cdn->text = "R2IX 1\n/ui\tPF\nf0.png\t3000\t1600000100\n";
    // A made-up sum, not the hash of the text above. The pin gets the same value below, which is
    // what makes the two agree.
    cdn->sha256 = std::string(64, '1');
    {
        // The pin names the server's tag: the server confirms it with a 304 and the copy is used.
        test::setUpContent(store.path, server.port);
        // The pin is filled in after setUpContent in each block, just before the index is loaded.
        pin().indexTag = server.etag;
        pin().indexSha256 = cdn->sha256;
        auto index = loadIndex(cdn);
        ASSERT_TRUE(index);
        // The copy is turned into the server's own form: the header changes from R2IX to DPIX and
        // the folder line loses its second column, while the file line stays as it was.
        EXPECT_EQ(index->text, "DPIX 1\n/ui\nf0.png\t3000\t1600000100\n");
        EXPECT_TRUE(logged("(img's copy, the server's (304), 0 KB)"));
        EXPECT_EQ(store.read("content_index.etag"), server.etag);
        std::string back;
        ASSERT_TRUE(inflateString(store.read("content_index.z"), back, 0));
        // The cache holds the converted text, so a later start reads it like an index that came
        // from the server.
        EXPECT_EQ(back, index->text);
    }
    // Without its own index and tag, the client has only the pin's tag to go by in the next block.
    fs::remove(store.file("content_index.z"));
    fs::remove(store.file("content_index.etag"));
    {
        // A pin the server no longer has: its answer is taken and the pin marked stale.
        test::setUpContent(store.path, server.port);
        pin().indexTag = "\"old\"";
        pin().indexSha256 = cdn->sha256;
        ASSERT_TRUE(loadIndex(cdn));
        EXPECT_TRUE(logged("index: img's copy not the server's now (200)"));
        // The stale mark holds the tag it applies to, so a start with the same pin can recognise
        // it.
        EXPECT_EQ(store.read("cdnpin.stale"), "\"old\"");
    }
    size_t before = server.requests().size();
    {
        // The next start neither tries the copy nor complains about the list.
        test::setUpContent(store.path, server.port);
        pin().indexTag = "\"old\"";
        // This sum differs from the copy's and would be a mismatch, but a pin already marked stale
        // is passed over before that matters.
        pin().indexSha256 = std::string(64, '2');
        ASSERT_TRUE(loadIndex(cdn));
        auto lines = server.requests();
        ASSERT_EQ(lines.size(), before + 1);
        // The request carries the tag saved by the block before, not the outdated one from the
        // pin.
        EXPECT_NE(lines.back().find("inm=" + server.etag + " "), std::string::npos);
        EXPECT_FALSE(logged("img's list is not the pinned one"));
    }
}

TEST_F(WorkerCase, ARetryKeepsTheIndexItHas) {
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(true), stateDone);
    // Runs again without resetRun or setUpContent in between, so the index loaded by the first run
    // is still held and isn't requested a second time.
    ASSERT_EQ(test::runWorker(false), stateDone);
    EXPECT_EQ(server.count("/index"), 1u);
}

TEST_F(WorkerCase, NoListingForAStartFolderFails) {
    // The missing index forces the client to use folder listings; only then does the error for one
    // folder come into play.
    test::ContentServerProcess server(tree.dir.path, {"--status", "404:/index", "--status", "500:/ls/ui_cut"});
    test::setUpContent(store.path, server.port);
    EXPECT_EQ(test::runWorker(), stateFailed);
    EXPECT_EQ(server.count("/ls/psi"), 0u);  // planning stopped at the first folder without a listing
}

TEST_F(WorkerCase, WarmList) {
    test::ContentServerProcess server(tree.dir.path);
    {
        store.write("warm.txt", "# only a comment\n\n");
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        // A warm.txt in the store replaces the server's start list even when it names nothing.
        EXPECT_EQ(server.count("/startlist"), 0u);
        EXPECT_TRUE(logged("loading screen: 0 pictures from warm.txt, 0 KB of them to bring"));
    }
    // Brings the start files back among those to fetch, so that ui/f0.png is missing again and its
    // bytes could be counted twice.
    fs::remove_all(store.file("content"));
    {
        // Of the four names, two are taken: the font and the name with the double slash are
        // dropped. The 5000 bytes of other.png give 5000 / 1024 = 4 KB, rounded down.
        store.write("warm.txt", "world/MAP0001/other.png\nui/f0.png\nfonts/NotoSansKR-Medium.ttf\nui//f1.png\n");
        test::setUpContent(store.path, server.port);
        ASSERT_EQ(test::runWorker(), stateDone);
        // ui/f0.png is planned with its start folder already: only other.png adds bytes.
        EXPECT_TRUE(logged("loading screen: 2 pictures from warm.txt, 4 KB of them to bring"));
        EXPECT_EQ(store.read("content/world/MAP0001/other.png"), std::string(5000, 'o'));
    }
    // Leading blanks and the carriage return are stripped and the order is kept. Comment and empty
    // lines, fonts, parent and absolute paths and the name of 1025 characters fall away.
    EXPECT_EQ(warmListNames("a.png\n  b/c.png\r\n#x\n\nfonts/a.ttf\n../x\n/abs\n" + std::string(1025, 'z') + "\n"),
              (std::vector<std::string>{"a.png", "b/c.png"}));
}

TEST_F(WorkerCase, LowStorageQuestion) {
    // The question comes when less than 200 MB (209715200 bytes) would remain after the download.
    // Exactly that much is enough, one byte less is not, and with 0 bytes to bring there is no
    // question even at 0 free.
    EXPECT_FALSE(storageQuestionNeeded(1000 + 209715200, 1000));
    EXPECT_TRUE(storageQuestionNeeded(999 + 209715200, 1000));
    EXPECT_FALSE(storageQuestionNeeded(0, 0));

    test::ContentServerProcess server(tree.dir.path);
    struct Case {
        int64_t spare;  // available minus the bytes to bring
        // Also decides below whether a question has to appear at all.
        int answer;     // 0: no question expected
        int state;
    } cases[] = {{209715200, 0, stateDone}, {209715199, answerNotNow, stateStopped}, {0, answerGoOn, stateDone}};
    for (const auto& c : cases) {
        // Files left by the row before would make the amount to bring 0, and then no question
        // would be asked.
        fs::remove_all(store.file("content"));
        test::setUpContent(store.path, server.port);
        Progress progress;
        // Works out the free space from the planned total, so that exactly c.spare remains
        // whatever the size of the tree. This relies on bytesTotal being set before the query is
        // made.
        setDiskSpaceQuery([&](const std::string&, int64_t& available) {
            available = progress.bytesTotal.load() + c.spare;
            return true;
        });
        // startupWork waits inside for the answer, so it needs a thread of its own while this one
        // plays the user.
        std::thread worker([&] { startupWork(progress); });
        auto ended = [&] {
            int s = progress.state.load();
            return s == stateDone || s == stateFailed || s == stateStopped;
        };
        // Also ends when the run finishes without asking, so a missing question fails the test
        // without using up the timeout. It has to be an EXPECT: returning here would destroy a
        // thread that isn't joined, which ends the whole program.
        EXPECT_TRUE(test::waitUntil([&] { return progress.question.load() == questionStorage || ended(); }, 10000));
        if (c.answer) {
            EXPECT_EQ(progress.question.load(), questionStorage);
            // The answer is written over the question in the same field.
            progress.question = c.answer;
        }
        // Has to come before the final state is read and before progress, which the thread uses by
        // reference, goes out of scope.
        worker.join();
        EXPECT_EQ(progress.state.load(), c.state) << c.spare;
        // Declining the download stops the start-up but doesn't ask for the program to end.
        EXPECT_EQ(progress.quit.load(), 0);
        if (c.spare > 0) {
            // In the second row the spare bytes alone are one short of 200 MB; the bytes still to
            // bring are part of the free space and lift it over.
            EXPECT_GE(progress.freeMb.load(), 200);
        }
        if (c.state == stateStopped) {
            EXPECT_FALSE(fs::exists(local("ui/f0.png")));
        }
    }
    // Nothing to bring: no question even on a full disk; an unknown free space: none either.
    for (bool known : {true, false}) {
        test::setUpContent(store.path, server.port);
        setDiskSpaceQuery([&](const std::string&, int64_t& available) {
            available = 0;
            return known;
        });
        Progress progress;
        // Can run on this thread because no question is expected, so nobody has to answer. The
        // files are in place from the last row above, which went on to the end.
        startupWork(progress);
        EXPECT_EQ(progress.state.load(), stateDone);
        // An unknown free space is shown as -1, which keeps it apart from a disk that is really
        // full.
        EXPECT_EQ(progress.freeMb.load(), known ? 0 : -1);
    }
}

TEST_F(WorkerCase, ACancelStopsTheDownloadsSoon) {
    // Adds 3.2 MB to a start folder, so that with slow answers the download is still running when
    // the cancel comes.
    for (int i = 0; i < 8; ++i) tree.add("ui/big" + std::to_string(i) + ".png", std::string(400000, 'b'));
    test::ContentServerProcess server(tree.dir.path, {"--fault", "slow", "--slow-ms", "100"});
    test::setUpContent(store.path, server.port);
    Progress progress;
    std::thread worker([&] { startupWork(progress); });
    EXPECT_TRUE(test::waitUntil([&] { return progress.state.load() == stateDownloading; }, 20000));
    // The server logs a request as its slow answer starts: a download is under way.
    EXPECT_TRUE(test::waitUntil([&] { return server.count("/pack/ui") + server.count("/f/ui/") > 0; }, 20000));
    auto start = std::chrono::steady_clock::now();
    // Sent only after both waits, so that it interrupts a transfer and not the planning before it.
    requestCancel();
    worker.join();
    // Measured up to the end of the thread: transfers have to be broken off, not run to their end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(progress.state.load(), stateStopped);
    // Interrupted downloads may leave neither partial files nor short ones; how many files were
    // finished by then doesn't matter.
    checkNoWrongFile();
}

TEST_F(WorkerCase, FullEditionWithoutItsArchiveEndsTheProgram) {
    test::TempDir assets;
    assets.write("full-content.id", std::string(64, 'a') + " 100\n");
    // No server is started for this test, so the outcome has to be reached without one.
    test::setUpContent(store.path, 1, assets.path);
    EXPECT_TRUE(fullEdition());
    EXPECT_EQ(contentFolder(), store.path + "/full-art-40");
    Progress progress;
    startupWork(progress);
    EXPECT_EQ(progress.state.load(), stateStopped);
    // Unlike a stop chosen by the user, which leaves quit at 0, this one asks for the program to
    // end.
    EXPECT_EQ(progress.quit.load(), 1);
    EXPECT_TRUE(logged("Installed artwork missing or invalid"));

    test::TempDir folderAssets;
    // A folder with the marker's name doesn't make a full edition, so existence alone is not
    // enough.
    fs::create_directories(folderAssets.file("full-content.id"));
    test::setUpContent(store.path, 1, folderAssets.path);
    EXPECT_FALSE(fullEdition());
}

}  // namespace
}  // namespace kovrane::phone
