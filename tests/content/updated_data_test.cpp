/*
 * Follows a signed update list from its text to the files the game reads: it is checked, the
 * differing data files are fetched, strays are removed, the list is kept on disk and a map of
 * whole files is filled, which localFile and hasFile consult. The serial in use, the update folder
 * and that map are state shared across the process, so the fixture loads the kept list from a
 * fresh folder before each of its tests. A fake server notes its requests, which lets tests prove
 * that something was not fetched. One test near the end takes the same path over real HTTP.
 */
#include "content/Content.h"
#include "content/ContentFixture.h"
#include "content/Http.h"
#include "content/Module.h"
#include "content/UpdateList.h"
#include "content/UpdatedData.h"
#include "core/BuildConfig.h"
#include "core/Sha256.h"
#include "net/Crypto.h"
#include "platform/Files.h"

#include "Signer.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// Hashes the bytes in one go, which gives an independent value to hold against fileSha256 and its
// reading in blocks.
std::string shaOfBytes(const std::string& bytes) {
    Sha256 state;
    state.update(bytes.data(), bytes.size());
    return sha256Hex(state);
}

// Hash and size both come from the bytes given here, so a test makes a mismatch simply by putting
// other bytes on disk or on the server under the same path.
UpdateDataEntry entryOf(const std::string& path, const std::string& bytes) {
    return {path, shaOfBytes(bytes), static_cast<int64_t>(bytes.size())};
}

// Builds the text of a manifest and signs it under the update context. A test that wants a refused
// list alters the returned text, since changing the contents first would only yield another
// genuine list.
std::string signedUpdateList(const updatesign::ListContents& contents) {
    uint8_t seed[32];
    updatesign::testSeed(seed);
    return updatesign::signList(seed, build::updateContext, updatesign::listBody(contents));
}

// Gives 0 when the file cannot be looked at. A file replaced through a temporary one gets a new
// inode, so an unchanged number shows that the file was not written again that way.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The content server's "/update/data/" as the update steps see it, with every request noted.
struct FakeUpdateServer {
    std::map<std::string, std::pair<int32_t, std::string>> answers;  // path -> status, body
    struct Request {
        std::string path;
        // The limit is only noted; the fake server does not cut its answers to it.
        uint64_t maxBytes;
        std::string headers;
    };
    std::vector<Request> requests;

    // The path is relative to the data folder, as in a list entry. Serving the same path again
    // replaces the earlier answer.
    void serve(const std::string& dataPath, const std::string& bytes) { answers["/update/data/" + dataPath] = {200, bytes}; }
    // The returned function holds a pointer to this server, so the server must outlive it. Answers
    // are looked up at each call, so files served after fetch() was called count too.
    UpdateFetch fetch() {
        return [this](const std::string& path, std::string& body, uint64_t maxBytes, const std::string& headers) {
            requests.push_back({path, maxBytes, headers});
            auto it = answers.find(path);
            if (it == answers.end()) {
                // A missing path still fills the body, so a caller that ignores the status would
                // be left with these bytes as if they were the file.
                body = "not here";
                return 404;
            }
            body = it->second.second;
            return it->second.first;
        };
    }
    // Keeps the order of the requests, so a comparison also checks the order in which files were
    // asked for.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const Request& r : requests) out.push_back(r.path);
        return out;
    }
};

// The order of the members matters: the working directory is set from store.path, so store has to
// be built first, and it is destroyed last.
class UpdatedData : public ::testing::Test {
protected:
    test::TempDir store;
    test::ScopedCwd in{store.path};
    FakeUpdateServer server;

    void SetUp() override {
        ASSERT_TRUE(crypto::init());
        // With nothing kept yet this sets the update folder, puts the serial at 0 and drops what
        // an earlier test left in the map. It writes no log line, which the tests that count lines
        // depend on.
        loadKeptUpdateList(store.path);
    }
    std::string dataFile(const std::string& path) const { return store.file("update/data/" + path); }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    // Compares whole lines, so the wording and the numbers in a message are both held fast.
    bool logged(const std::string& line) const {
        auto l = log();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
};

TEST_F(UpdatedData, FileSha256HashesInBlocksAndCountsBytes) {
    store.write("abc", "abc");
    int64_t size = 0;
    EXPECT_EQ(fileSha256(store.file("abc"), size), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(size, 3);
    const std::string big(65536 * 2 + 7, 'q');  // crosses two block edges
    store.write("big", big);
    EXPECT_EQ(fileSha256(store.file("big"), size), shaOfBytes(big));
    EXPECT_EQ(size, static_cast<int64_t>(big.size()));
    // The 42 is a marker: a file that cannot be read gives an empty hash and leaves the caller's
    // size as it was.
    size = 42;
    EXPECT_EQ(fileSha256(store.file("missing"), size), "");
    EXPECT_EQ(size, 42);
}

TEST_F(UpdatedData, WriteFileSafelyReplacesThroughTmp) {
    // Neither folder exists yet, so the first write has to make them.
    const std::string target = store.file("deep/er/file.json");
    ASSERT_TRUE(writeFileSafely(target, "first"));
    ASSERT_TRUE(writeFileSafely(target, "second, longer"));
    EXPECT_EQ(store.read("deep/er/file.json"), "second, longer");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    // a ".tmp" left by an earlier failed write is overwritten
    store.write("deep/er/file.json.tmp", "stale stale stale stale");
    ASSERT_TRUE(writeFileSafely(target, "third"));
    EXPECT_EQ(store.read("deep/er/file.json"), "third");
    // where the temporary file cannot be made the target keeps its bytes
    fs::create_directories(store.file("deep/er/blocked.json.tmp/x"));
    store.write("deep/er/blocked.json", "kept");
    // The temporary name is taken by a folder that itself holds a folder, so it cannot be opened
    // as a file, nor cleared away by a plain remove.
    EXPECT_FALSE(writeFileSafely(store.file("deep/er/blocked.json"), "new"));
    EXPECT_EQ(store.read("deep/er/blocked.json"), "kept");
}

TEST_F(UpdatedData, BringFetchesOnlyWhatDiffersAndRefusesBadAnswers) {
    const std::string whole = "{\"whole\": true}", fresh = "{\"fresh\": 1}", good = "{\"good\": 2}";
    UpdateList list;
    list.serial = 3;
    // One entry for each case: whole on disk, absent on disk, an outdated copy with a wrong
    // answer, a damaged copy with no answer, and an answer that is too short.
    list.data = {entryOf("fx/whole.json", whole), entryOf("Data/fresh.txt", fresh), entryOf("fx/changed.json", good),
                 entryOf("ui_new/k/gone.json", good), entryOf("fx/short.json", good)};
    store.write("update/data/fx/whole.json", whole);
    store.write("update/data/fx/changed.json", "an old copy");
    store.write("update/data/ui_new/k/gone.json", "damaged");
    server.serve("Data/fresh.txt", fresh);
    std::string oneByteOff = good;
    // Flips one bit, turning "good" into "gnod". The length stays 11 bytes, so only the hash can
    // tell the difference.
    oneByteOff[3] ^= 1;
    server.serve("fx/changed.json", oneByteOff);
    server.serve("fx/short.json", good.substr(1));

    // Counts just the files newly brought and found right. The one already whole is not included.
    EXPECT_EQ(bringDataFiles(server.fetch(), list), 1u);

    // Requests follow the order of the list, and fx/whole.json is absent because its copy on disk
    // already matches.
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/update/data/Data/fresh.txt", "/update/data/fx/changed.json",
                                                        "/update/data/ui_new/k/gone.json", "/update/data/fx/short.json"}));
    // The limit is the listed size plus 16, here 12 + 16 = 28 bytes.
    EXPECT_EQ(server.requests[0].maxBytes, fresh.size() + 16);
    EXPECT_EQ(server.requests[0].headers, "");
    EXPECT_EQ(store.read("update/data/Data/fresh.txt"), fresh);
    EXPECT_FALSE(fs::exists(dataFile("Data/fresh.txt.tmp")));
    EXPECT_EQ(store.read("update/data/fx/whole.json"), whole);
    // a bad answer deletes the local copy, whatever it held
    EXPECT_FALSE(fs::exists(dataFile("fx/changed.json")));
    EXPECT_FALSE(fs::exists(dataFile("ui_new/k/gone.json")));
    EXPECT_FALSE(fs::exists(dataFile("fx/short.json")));
    EXPECT_TRUE(logged("[update] data file fx/changed.json NOT taken (not the bytes the list names): the app's own is used"));
    // The status decides the reason: a 404 is reported as not on the server, while a 200 with
    // wrong bytes gets the other text.
    EXPECT_TRUE(logged("[update] data file ui_new/k/gone.json NOT taken (not on the server): the app's own is used"));
    EXPECT_TRUE(logged("[update] data file fx/short.json NOT taken (not the bytes the list names): the app's own is used"));
}

TEST_F(UpdatedData, PruneLeavesOnlyNamedFilesAndEveryFolder) {
    UpdateList list;
    list.data = {entryOf("fx/keep.json", "k"), entryOf("hud_layout_default.json", "h")};
    store.write("update/data/fx/keep.json", "k");
    store.write("update/data/hud_layout_default.json", "anything");  // named: prune does not judge bytes
    store.write("update/data/fx/stray.json", "s");
    store.write("update/data/Data/deep/stray.txt", "s");
    // The temporary file of a named entry is not itself named, so it goes as well.
    store.write("update/data/fx/keep.json.tmp", "t");
    store.write("update/data/stray.json", "s");
    fs::create_directories(store.file("update/data/ui_new/empty"));
    store.write("update/manifest.txt", "outside the data folder");

    pruneDataFiles(list);

    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(store.file("update/data")))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), store.file("update/data")).generic_string());
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"fx/keep.json", "hud_layout_default.json"}));
    EXPECT_TRUE(fs::is_directory(store.file("update/data/Data/deep")));
    EXPECT_TRUE(fs::is_directory(store.file("update/data/ui_new/empty")));
    EXPECT_TRUE(fs::exists(store.file("update/manifest.txt")));
}

// The running game sees only whole files of the list in use, and the update's copy before any other.
TEST_F(UpdatedData, TheMapHoldsWholeFilesOnlyAndContentAsksItFirst) {
    UpdateList list;
    list.data = {entryOf("fx/a.json", "{\"a\": 1}"), entryOf("Data/b.txt", "bbb"), entryOf("ui_new/c.json", "c")};
    store.write("update/data/fx/a.json", "{\"a\": 1}");
    store.write("update/data/Data/b.txt", "bbX");  // damaged on disk
    // Three entries give one whole file: a.json matches, b.txt has the right length of 3 but
    // another hash, and c.json is not there.
    UpdateList::findWholeDataFiles(list);
    EXPECT_EQ(updatedDataFile("fx/a.json"), dataFile("fx/a.json"));
    EXPECT_EQ(updatedDataFile("Data/b.txt"), "");
    EXPECT_EQ(updatedDataFile("ui_new/c.json"), "");
    // Lookup is by exact name, and a different case does not match.
    EXPECT_EQ(updatedDataFile("fx/A.json"), "");
    EXPECT_EQ(updatedDataFileCount(), 1u);
    EXPECT_EQ(localFile("fx/a.json"), dataFile("fx/a.json"));
    EXPECT_EQ(localFile("Data/b.txt"), "");
    // the full edition, whose art archive here holds nothing, has the updated file too
    module().fullEdition = true;
    setRemoteContent(true);
    EXPECT_TRUE(hasFile("fx/a.json"));
    EXPECT_FALSE(hasFile("Data/b.txt"));
    EXPECT_EQ(localFile("fx/a.json"), dataFile("fx/a.json"));

    // a later list replaces the whole map
    UpdateList next;
    // The bytes on disk have not changed since the first list. They count as whole now because
    // this list names the hash of "bbX".
    next.data = {entryOf("Data/b.txt", "bbX")};
    UpdateList::findWholeDataFiles(next);
    EXPECT_EQ(updatedDataFile("fx/a.json"), "");
    EXPECT_EQ(updatedDataFile("Data/b.txt"), dataFile("Data/b.txt"));
}

TEST_F(UpdatedData, KeptListIsCheckedInFullAtStart) {
    updatesign::ListContents contents;
    contents.serial = 5;
    contents.data = {{"fx/a.json", "{\"a\": 1}"}, {"Data/b.txt", "bbb"}};
    store.write("update/manifest.txt", signedUpdateList(contents));
    store.write("update/data/fx/a.json", "{\"a\": 1}");
    // Two bytes where the list names three, so this file stays out of the map while the list
    // itself is accepted.
    store.write("update/data/Data/b.txt", "bb");

    loadKeptUpdateList(store.path);
    EXPECT_EQ(updater().folder, store.path + "/update");
    EXPECT_EQ(updater().serialInUse, 5);
    EXPECT_EQ(updatedDataFile("fx/a.json"), dataFile("fx/a.json"));
    EXPECT_EQ(updatedDataFile("Data/b.txt"), "");
    EXPECT_TRUE(logged("[update] kept from before: list 5, 1 of 2 data files whole"));

    // a changed copy is not used at the next start, and the map of the run before is gone
    std::string changed = signedUpdateList(contents);
    // Replaces a single character near the end and keeps the length, so the text no longer agrees
    // with its signature.
    changed[changed.size() - 3] = ' ';
    store.write("update/manifest.txt", changed);
    loadKeptUpdateList(store.path);
    // Serial 0 stands for no list in use; the 5 from the load before must not survive a refused
    // copy.
    EXPECT_EQ(updater().serialInUse, 0);
    EXPECT_EQ(updatedDataFile("fx/a.json"), "");
    EXPECT_TRUE(logged("[update] the kept list is not used (the signature is not our publisher's)"));

    // a copy over the limit counts as none, without a line
    const size_t linesBefore = log().size();
    store.write("update/manifest.txt", std::string(updateListMaxBytes + 1, ' '));
    loadKeptUpdateList(store.path);
    EXPECT_EQ(updater().serialInUse, 0);
    EXPECT_EQ(log().size(), linesBefore);
}

TEST_F(UpdatedData, LogLineIsCutAt400BytesAndFileReadsStopPastTheLimit) {
    updateLog("%s", std::string(1000, 'w').c_str());
    const auto lines = log();
    ASSERT_EQ(lines.size(), 1u);
    // Of the 1000 characters 399 remain, which with a closing zero make 400. The prefix comes on
    // top, so the whole line has 9 + 399 = 408 characters.
    EXPECT_EQ(lines[0], "[update] " + std::string(399, 'w'));

    const std::string blocks(65536 * 2 + 1, 'r');  // past two read blocks
    store.write("limited", blocks);
    // The limit is inclusive: 131073 bytes pass a limit of 131073. One less gives an empty string
    // and not a shortened text, so a caller never mistakes a part for the whole.
    EXPECT_EQ(readFileLimited(store.file("limited"), blocks.size()), blocks);
    EXPECT_EQ(readFileLimited(store.file("limited"), blocks.size() - 1), "");
    EXPECT_EQ(readFileLimited(store.file("missing"), 10), "");
}

class UpdatedDataTake : public UpdatedData {
protected:
    // Parses the text as the update check does and hands it to the take step.
    bool take(const std::string& text, uint32_t& newFiles, std::string& error) {
        UpdateList list;
        // A list that does not parse ends here with the parser's error, and newFiles keeps the
        // value the caller gave it.
        if (!parseUpdateList(text, list, error)) return false;
        return takeUpdateList(server.fetch(), text, list, newFiles, error);
    }
};

TEST_F(UpdatedDataTake, NewerListBringsKeepsAndIsUsed) {
    updatesign::ListContents contents;
    contents.serial = 6;
    contents.data = {{"fx/a.json", "{\"a\": 1}"}, {"hud_layout_default.json", "{\"layouts\": {}}"}};
    const std::string text = signedUpdateList(contents);
    server.serve("fx/a.json", "{\"a\": 1}");
    server.serve("hud_layout_default.json", "{\"layouts\": {}}");
    // No entry names this file, so taking the list has to remove it, though its folder stays.
    store.write("update/data/Data/sub/old.txt", "from an older list");
    uint32_t newFiles = 0;
    std::string error;
    ASSERT_TRUE(take(text, newFiles, error)) << error;
    EXPECT_EQ(newFiles, 2u);
    EXPECT_EQ(updater().serialInUse, 6);
    // The text is kept byte for byte as it came, because the signature is checked again on it at
    // the next start.
    EXPECT_EQ(store.read("update/manifest.txt"), text);
    EXPECT_FALSE(fs::exists(dataFile("Data/sub/old.txt")));
    EXPECT_TRUE(fs::is_directory(dataFile("Data/sub")));
    EXPECT_EQ(updatedDataFile("hud_layout_default.json"), dataFile("hud_layout_default.json"));
    // The contents set no program build, hence the 0.
    EXPECT_TRUE(logged("[update] list 6: 2 of 2 data files in use (2 new), app build 0 on the server"));
}

TEST_F(UpdatedDataTake, SameSerialIsTakenAgainAndKeptOnlyWhenItsBytesDiffer) {
    updatesign::ListContents contents;
    contents.serial = 5;
    contents.data = {{"fx/a.json", "{\"a\": 1}"}};
    const std::string text = signedUpdateList(contents);
    store.write("update/manifest.txt", text);
    store.write("update/data/fx/a.json", "{\"a\": 1}");
    loadKeptUpdateList(store.path);
    ASSERT_EQ(updater().serialInUse, 5);
    // Noted before the take, to tell a manifest left alone from one rewritten with equal bytes.
    const ino_t keptInode = inodeOf(store.file("update/manifest.txt"));

    // Starts at 7 so that the 0 below proves the take step set it.
    uint32_t newFiles = 7;
    std::string error;
    ASSERT_TRUE(take(text, newFiles, error)) << error;
    EXPECT_EQ(newFiles, 0u);
    EXPECT_TRUE(server.requests.empty());  // the whole file is not brought again
    EXPECT_EQ(inodeOf(store.file("update/manifest.txt")), keptInode);
    EXPECT_TRUE(logged("[update] list 5: 1 of 1 data files in use (0 new), app build 0 on the server"));

    // the same serial with other bytes (here: another build offered) replaces the kept copy
    contents.pcBuild = 47;
    contents.pcBytes = "program";
    // The serial is still 5, so only a comparison of the texts can show that the kept copy is out
    // of date.
    const std::string other = signedUpdateList(contents);
    ASSERT_TRUE(take(other, newFiles, error)) << error;
    EXPECT_EQ(store.read("update/manifest.txt"), other);
    EXPECT_EQ(updater().serialInUse, 5);
}

TEST_F(UpdatedDataTake, OlderListIsRefusedAndChangesNothing) {
    updatesign::ListContents kept;
    kept.serial = 5;
    kept.data = {{"fx/a.json", "{\"a\": 1}"}};
    const std::string keptText = signedUpdateList(kept);
    store.write("update/manifest.txt", keptText);
    store.write("update/data/fx/a.json", "{\"a\": 1}");
    loadKeptUpdateList(store.path);

    updatesign::ListContents older;
    older.serial = 4;
    older.data = {{"fx/b.json", "{\"b\": 2}"}};
    server.serve("fx/b.json", "{\"b\": 2}");
    // The list is parsed here and not through take(), because the test looks into it after the
    // refusal.
    UpdateList list;
    std::string error;
    const std::string olderText = signedUpdateList(older);
    ASSERT_TRUE(parseUpdateList(olderText, list, error));
    uint32_t newFiles = 9;
    EXPECT_FALSE(takeUpdateList(server.fetch(), olderText, list, newFiles, error));
    EXPECT_EQ(error, "older than the list here (4 < 5)");
    // The refusal also empties the caller's list, so the refused entries cannot be used by mistake
    // afterwards.
    EXPECT_EQ(list.serial, 0);
    EXPECT_TRUE(list.data.empty());
    EXPECT_EQ(newFiles, 0u);
    // The serials are compared before anything is fetched: b.json is on the server, yet nobody
    // asked for it.
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(store.read("update/manifest.txt"), keptText);
    EXPECT_EQ(updater().serialInUse, 5);
    // The map filled from list 5 stays in use, so a refused list costs the running game nothing.
    EXPECT_EQ(updatedDataFile("fx/a.json"), dataFile("fx/a.json"));
    EXPECT_TRUE(logged("[update] the server's list is NOT used: older than the list here (4 < 5)"));
}

// Before the kept list was looked for there is no folder to write in, so nothing is written anywhere.
TEST(UpdatedDataNoFolder, TakeRefusesWithoutTheUpdateFolder) {
    resetUpdater();
    UpdateList list;
    list.serial = 2;
    list.data = {entryOf("fx/a.json", "x")};
    int fetched = 0;
    // This answer would match the entry's hash and size, so the refusal cannot come from bad
    // bytes. The counter shows that it comes before the first request.
    UpdateFetch fetch = [&](const std::string&, std::string& body, uint64_t, const std::string&) {
        ++fetched;
        body = "x";
        return 200;
    };
    uint32_t newFiles = 0;
    std::string error;
    EXPECT_FALSE(takeUpdateList(fetch, "", list, newFiles, error));
    EXPECT_EQ(error, "no publishing key in this app");
    EXPECT_EQ(fetched, 0);
}

// The local world's list, as the generator signs it and the content server serves it, over the real client.
TEST_F(UpdatedData, TheLocalWorldsListIsGenuineAndItsDataFileComes) {
    const std::string& world = test::generatedWorld();
    ASSERT_FALSE(world.empty());
    test::ContentServerProcess content(world);
    test::setUpContent(store.path, content.port);
    loadKeptUpdateList(store.path);
    // Fits contentGet to the shape the update steps expect. The body is handed over whatever the
    // status, so the caller has to judge by the status.
    const UpdateFetch overHttp = [](const std::string& path, std::string& body, uint64_t maxBytes,
                                    const std::string& headers) {
        ContentAnswer answer;
        const int status = contentGet(path, answer, static_cast<int64_t>(maxBytes), headers);
        body = std::move(answer.body);
        return status;
    };
    // Written by the worker and read only after join(), so these need no lock.
    bool parsed = false, taken = false;
    UpdateList list;
    std::string error;
    uint32_t newFiles = 0;
    std::thread worker([&] {
        std::string text;
        // A failed ASSERT inside the lambda leaves only the lambda. parsed then stays false, and
        // the check after join() ends the test itself.
        ASSERT_EQ(overHttp("/update/manifest.txt", text, updateListMaxBytes, ""), 200);
        parsed = parseUpdateList(text, list, error);
        if (parsed) taken = takeUpdateList(overHttp, text, list, newFiles, error);
    });
    worker.join();
    ASSERT_TRUE(parsed) << error;
    ASSERT_TRUE(taken) << error;
    EXPECT_EQ(list.serial, 1);
    // The list names the app's own build, the 46 in the log line below.
    EXPECT_EQ(list.pc.build, appBuild);  // nothing offered in the local world
    EXPECT_EQ(newFiles, 1u);
    // Compared with the file in the world's own folder, so the bytes are checked from the
    // generator through HTTP to the storage folder.
    EXPECT_EQ(store.read("update/data/Data/update_note.txt"),
              platform::readWholeFile(world + "/_server/update/data/Data/update_note.txt"));
    EXPECT_EQ(updatedDataFile("Data/update_note.txt"), dataFile("Data/update_note.txt"));
    EXPECT_TRUE(logged("[update] list 1: 1 of 1 data files in use (1 new), app build 46 on the server"));
}

}  // namespace
}  // namespace kovrane::phone
