/*
 * Checks the pictures' CDN client in three stages: plain text, hand-fed answers and real requests.
 * The first tests parse a picture list and compare it with the content index, the next feed
 * answers to the switch-off counters on a clock they move themselves, and the rest talk to a local
 * CDN process. The current index, the current list, the counters and the switch-off marks belong
 * to the whole process, so a test that touches them first calls setUpContent on a store of its
 * own. With the fixture, publish has to come before the list is loaded, because loading reads what
 * publish wrote to the CDN's folder.
 */
#include "content/CdnFixture.h"
#include "content/ContentFixture.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "content/StartSet.h"
#include "core/Clock.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace kovrane::phone {
namespace {

// --- The list and the offers, as plain text ---------------------------------

TEST(PictureList, ParsesFoldersFlagsAndRanges) {
    test::TempDir cwd;
    test::ScopedCwd in(cwd.path);  // the log line of a folder left out
    // What one folder must parse to: its file lines as an unchanged slice of the text, and its
    // flags as bits, 1 for "P" and 2 for "F", so "PF" gives 3.
    struct Folder {
        std::string name, lines;
        int32_t flags;
    };
    const struct {
        const char* what;
        std::string text;
        bool readable;
        std::vector<Folder> folders;
    } cases[] = {
        {"P and F", "R2IX 1\n/a\tPF\nx\t1\t2\n", true, {{"a", "x\t1\t2\n", 3}}},
        {"F alone", "R2IX 1\n/a\tF\nx\t1\t2\n", true, {{"a", "x\t1\t2\n", 2}}},
        {"P alone among other letters", "R2IX 1\n/a\txPz\n", true, {{"a", "", 1}}},
        {"no TAB: no flags", "R2IX 1\n/a PF\nx\t1\t2\n", true, {{"a PF", "x\t1\t2\n", 0}}},
        {"flags only after the TAB", "R2IX 1\n/PF\t\n", true, {{"PF", "", 0}}},
        {"ranges end at the next folder line", "R2IX 1\n/a\tP\nx\t1\t2\ny\t3\t4\n/b\tF\nz\t5\t6\n", true,
         {{"a", "x\t1\t2\ny\t3\t4\n", 1}, {"b", "z\t5\t6\n", 2}}},
        {"a folder named twice keeps its later entry", "R2IX 1\n/a\tP\nx\t1\t2\n/a\tF\ny\t3\t4\n", true,
         {{"a", "y\t3\t4\n", 2}}},
        {"the top folder", "R2IX 1\n/\tPF\ntop\t1\t2\n", true, {{"", "top\t1\t2\n", 3}}},
        {"a folder line that ends the text", "R2IX 1\n/a\tP\nx\t1\t2\n/b\tPF", true,
         {{"a", "x\t1\t2\n", 1}, {"b", "", 3}}},
        {"unsafe folder names are left out with their files", "R2IX 1\n/../up\tPF\nx\t1\t2\n/a/./b\tF\n/ok\tF\n",
         true, {{"ok", "", 2}}},
        {"just the first line", "R2IX 1\n", true, {}},
        {"another version", "R2IX 2\n/a\tPF\n", false, {}},
        {"a content index", "DPIX 1\n/a\n", false, {}},
        {"the first line without its LF", "R2IX 1", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto index = parseCdnIndex(c.text);
        // A text is refused as a whole by a null result, while a bad folder name costs just that
        // folder. A list with no folders is still readable, so null and empty must not be mixed
        // up.
        ASSERT_EQ(index != nullptr, c.readable);
        if (!index) continue;
        // The loop below looks up just the expected names, so a folder too many would show up here
        // and nowhere else.
        EXPECT_EQ(index->folders.size(), c.folders.size());
        for (const Folder& f : c.folders) {
            auto it = index->folders.find(f.name);
            ASSERT_NE(it, index->folders.end()) << f.name;
            // first and end are offsets into the index's own text, with end one past the last
            // byte. A folder without files has both equal, which gives the empty slice expected
            // for it.
            EXPECT_EQ(index->text.substr(static_cast<size_t>(it->second.first),
                                         static_cast<size_t>(it->second.end - it->second.first)),
                      f.lines);
            EXPECT_EQ(it->second.flags, f.flags);
        }
    }
}

// The version becomes part of a pack's address, so the hash must give the same 16 hex digits for
// the same lines on both sides. The fixed answers catch a change of seed or byte order that
// comparing two calls with each other would miss.
TEST(PictureList, FolderVersionIsTheSeededFnv1a) {
    // Known answers: the seed itself for no bytes, and one line worked out by hand.
    EXPECT_EQ(folderVersion(""), "14650fb0739d0383");
    EXPECT_EQ(folderVersion("a\t1\t2\n"), "5dd9a12823d1d40f");
    EXPECT_NE(folderVersion("a\t1\t2\n"), folderVersion("a\t1\t3\n"));
}

// A folder is offered when the index and the list hold identical lines for it, and then its flags
// decide how. "files" has equal lines but only "F", so it comes file by file and never as a pack.
TEST(PictureList, OffersNeedTheSameLinesByteForByte) {
    auto index = parseIndex("DPIX 1\n/same\nx\t1\t2\ny\t3\t4\n/differs\nx\t1\t2\n/files\nz\t1\t1\n/onlyhere\n");
    // "differs" is off by one in the time (3 for 2), "notindexed" stands in the list alone and
    // "onlyhere" in the index alone, so each way of not matching has a folder.
    auto cdn = parseCdnIndex(
        "R2IX 1\n/same\tPF\nx\t1\t2\ny\t3\t4\n/differs\tPF\nx\t1\t3\n/files\tF\nz\t1\t1\n/notindexed\tPF\n");
    ASSERT_TRUE(index && cdn);
    const struct {
        const char* folder;
        bool pack, files;
        std::string version;
    } cases[] = {
        {"same", true, true, folderVersion("x\t1\t2\ny\t3\t4\n")},
        {"differs", false, false, ""},  // one byte of a time differs
        {"files", false, true, folderVersion("z\t1\t1\n")},
        {"notindexed", false, false, ""},
        {"onlyhere", false, false, ""},
        {"nowhere", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        PictureOffer o = makeOffer(*cdn, *index, c.folder);
        EXPECT_EQ(o.pack, c.pack);
        EXPECT_EQ(o.files, c.files);
        // flags() packs the two answers back into the list's own bits: pack is 1 and files is 2,
        // so "same" gives 3 and "files" gives 2.
        EXPECT_EQ(o.flags(), (c.pack ? 1 : 0) | (c.files ? 2 : 0));
        EXPECT_EQ(o.version, c.version);
    }
}

// There are two ways to be listed. If the folder's lines equal the index's, the folder needs no
// look at the single entry; otherwise the line made of name, size and time has to stand in the
// list exactly. Either way the folder needs "F".
TEST(PictureList, SingleFilesListedByTheirExactLine) {
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, 1);
    setCurrentIndex(parseIndex("DPIX 1\n/same\na.png\t10\t20\n/differs\na.png\t10\t20\nb.png\t5\t6\n/nof\nc\t1\t1\n"));
    // "xb.png" is placed after "b.png" with the size and time the index has for "b.png". A plain
    // text search for that line would find it inside the "xb.png" line, so the match must also
    // start at a line's beginning.
    setCurrentCdnIndex(parseCdnIndex("R2IX 1\n/same\tF\na.png\t10\t20\n/differs\tPF\na.png\t10\t20\nb.png\t5\t7\n"
                                     "xb.png\t5\t6\n/nof\tP\nc\t1\t1\n"));
    const struct {
        const char* folder;
        const char* file;
        ListingEntry entry;
        bool listed;
    } cases[] = {
        {"same", "a.png", {99, 99}, true},          // the whole folder is the index's: any entry
        {"differs", "a.png", {10, 20}, true},       // its exact line is in the list
        {"differs", "a.png", {10, 21}, false},      // another time
        {"differs", "b.png", {5, 6}, false},        // the list has another time for it
        {"differs", "xb.png", {5, 6}, true},
        {"differs", "b.png", {5, 7}, true},
        {"differs", "png", {10, 20}, false},        // not a line's beginning
        {"nof", "c", {1, 1}, false},                // no "F" for the folder
        {"missing", "a.png", {10, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
        EXPECT_EQ(pictureFileListed(c.folder, c.file, c.entry), c.listed);
    }
    // Setting the module up again drops the current list, so the folder that was listed a moment
    // ago must now be turned away.
    test::setUpContent(store.path, 1);
    EXPECT_FALSE(pictureFileListed("same", "a.png", {10, 20}));  // no list at all
}

// --- Switch-offs, on the driven clock ----------------------------------------

struct DrivenClock {
    // The clock is handed a pointer to this member. The destructor's body takes it back before the
    // member itself is destroyed, so the clock is never left with a dangling pointer, even when an
    // ASSERT ends the test early.
    clock::Driven driven;
    DrivenClock() { clock::drive(&driven); }
    ~DrivenClock() { clock::drive(nullptr); }
};

// Counts lines that contain the part, not occurrences: a line that has it twice counts once.
size_t countLines(const std::string& path, const std::string& part) {
    auto lines = test::readLines(path);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

// Three failures in a row, or a single 429, make a burst. The first burst switches the server off
// for 5 minutes, the second for the rest of the run, whether or not the off time has passed in
// between.
TEST(PictureSwitchOff, BurstsOfFailuresSwitchTheServerOff) {
    // Each answer: 'S' success, 'F' failure (500), 'T' a 429; '+' lets 300001 ms pass.
    const struct {
        const char* answers;
        int32_t bursts;
        bool offForRun;
        bool offNow;  // within the 5 minutes at the end
    } cases[] = {
        {"FF", 0, false, false},
        {"FFF", 1, false, true},
        {"FFSF", 0, false, false},  // a success resets the count
        {"FFSFF", 0, false, false},
        {"T", 1, false, true},       // a 429 at once
        {"FT", 1, false, true},
        {"FFF+", 1, false, false},   // back after 5 minutes
        {"FFF+T", 2, true, false},   // a 429 after the off time: off for the run
        {"FFF+FFF", 2, true, false},
        {"TT", 2, true, true},
    };
    // Traced for "FFF+T": the third failure at tick 1000 sets the end of the off time to 301000,
    // "+" moves the clock to 301001, and the 429 is the second burst. The server is then off for
    // the run, yet the 5-minute mark lies in the past, so offNow is false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        test::TempDir store;
        test::ScopedCwd in(store.path);
        test::setUpContent(store.path, 1);
        DrivenClock time;
        time.driven.advanceMs(1000);
        for (const char* a = c.answers; *a; ++a) {
            if (*a == '+') time.driven.advanceMs(300001);
            else notePictureAnswer(*a == 'S', *a == 'T' ? 429 : (*a == 'S' ? 200 : 500), 10);
        }
        PictureStats s = pictureStatsForTest();
        EXPECT_EQ(s.bursts, c.bursts);
        EXPECT_EQ(pictureCdnOff.load(), c.offForRun);
        // The comparison is strict: at the very tick of the mark the off time is already over. In
        // "TT" both answers fall on tick 1000, so the mark set by the first still lies ahead.
        EXPECT_EQ(clock::ticks() < pictureCdnOffUntil.load(), c.offNow);
        // One log line per burst.
        std::string log = store.file("client.log");
        EXPECT_EQ(countLines(log, "off for 5 minutes - the content server"), c.bursts >= 1 ? 1u : 0u);
        EXPECT_EQ(countLines(log, "off for this run - the content server"), c.bursts >= 2 ? 1u : 0u);
    }
}

TEST(PictureSwitchOff, TheFirstBurstIsOffForExactly300000Ms) {
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, 1);
    // The server only counts as ready when there is a list to work from, so one is set before the
    // clock is tried.
    setCurrentIndex(parseIndex("DPIX 1\n/a\n"));
    setCurrentCdnIndex(parseCdnIndex("R2IX 1\n/a\tPF\n"));
    DrivenClock time;
    time.driven.advanceMs(5000);
    EXPECT_TRUE(pictureCdnReady());
    // A status of -1 means no answer came at all, and it counts toward a burst like a failed
    // status does.
    for (int i = 0; i < 3; ++i) notePictureAnswer(false, -1, 0);
    EXPECT_EQ(pictureCdnOffUntil.load(), 5000u + 300000u);
    EXPECT_FALSE(pictureCdnReady());
    // Tick 304999 is the last one off; the next millisecond reaches 305000, the mark itself, and
    // the server is ready again.
    time.driven.advanceMs(299999);
    EXPECT_FALSE(pictureCdnReady());
    time.driven.advanceMs(1);
    EXPECT_TRUE(pictureCdnReady());
}

// The line is written while an answer is being noted, not by a timer, so it appears with the first
// answer after a minute has gone by. Its numbers are totals since the start and are not reset by
// the writing.
TEST(PictureSwitchOff, TheStatisticsLineComesAtMostOnceAMinute) {
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, 1);
    DrivenClock time;
    const std::string stats = "answers (";
    notePictureAnswer(true, 200, 3 * 1048576);
    EXPECT_EQ(countLines(store.file("client.log"), stats), 0u);  // not yet a minute since the start
    time.driven.advanceMs(60000);
    notePictureAnswer(true, 200, 1);
    // This failure comes after the line was written, so that line still says 0 failed. It shows up
    // in the line a minute later.
    notePictureAnswer(false, 404, 0);
    EXPECT_EQ(countLines(store.file("client.log"), stats), 1u);
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN: 2 answers (3 MB), 0 failed"), 1u);
    // One millisecond short of a minute since the last line: the answer is counted but nothing is
    // written. The next one, 1 ms later, brings the line with 4 answers, this one among them.
    time.driven.advanceMs(59999);
    notePictureAnswer(true, 200, 1);
    EXPECT_EQ(countLines(store.file("client.log"), stats), 1u);
    time.driven.advanceMs(1);
    notePictureAnswer(true, 200, 1);
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN: 4 answers (3 MB), 1 failed"), 1u);
}

// --- Against the local CDN -----------------------------------------------------

// A small content tree served by the CDN, its content index and a picture list
// of chosen flags, and a storage folder set up for the module.
struct PictureCdnTest : ::testing::Test {
    test::TempDir root, store;
    // Declared after store because members are set up in the order of their declaration and this
    // one needs store's path.
    test::ScopedCwd in{store.path};
    // Both maps keep their names sorted, so the index, the list, lines() and listing() give a
    // folder's files in the same order. That matters because offers compare the lines byte for
    // byte.
    std::map<std::string, std::map<std::string, ListingEntry>> folders;
    // Raised before each use, so the first file gets 1700000001 and no two files share a time. A
    // copy that took its time from another file would be noticed.
    int64_t nextTime = 1700000000;

    void add(const std::string& name, const std::string& bytes) {
        root.write(name, bytes);
        // Zeroed so that the nanoseconds are 0: the index lines hold whole seconds, and the file
        // on disk has to agree with them.
        struct timespec t[2] {};
        t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(++nextTime);
        ::utimensat(AT_FDCWD, root.file(name).c_str(), t, 0);
        // The folder part is empty for a name without "/", so "top.png" is filed under the top
        // folder "".
        auto [folder, file] = splitName(name);
        folders[folder][file] = {static_cast<int64_t>(bytes.size()), nextTime};
    }
    // The folder's lines exactly as they stand in the index, which makes this also the text that
    // folderVersion is expected to hash. A folder that was never added throws from at().
    std::string lines(const std::string& folder) const {
        std::string out;
        for (const auto& [file, e] : folders.at(folder))
            out += file + "\t" + std::to_string(e.size) + "\t" + std::to_string(e.time) + "\n";
        return out;
    }
    Listing listing(const std::string& folder) const {
        Listing l;
        for (const auto& [file, e] : folders.at(folder)) {
            // The position is taken before the file is appended, so byName points at the element
            // that the next line adds.
            l.byName[file] = l.files.size();
            l.files.emplace_back(file, e);
            l.total += e.size;
        }
        return l;
    }
    // Gives a reference into the map. It stays valid when more files are added, since a std::map
    // does not move its elements.
    const ListingEntry& entry(const std::string& name) const {
        auto [folder, file] = splitName(name);
        return folders.at(folder).at(file);
    }

    void SetUp() override {
        add("pics/a/one.png", std::string(3000, '1'));
        add("pics/a/two with space.png", std::string(2000, '2'));
        add("pics/b/x.png", std::string(1000, 'x'));
        add("pics/b/y.png", std::string(1500, 'y'));
        add("top.png", std::string(700, 't'));
        test::setUpContent(store.path, 1);
    }
    void TearDown() override {
        // Later tests of this process start without a picture server.
        module().pictureBase.clear();
        resetPictureCdn();
    }

    // The content index of the tree, and the picture list with these flags; the
    // list's line of changedFile (if any) has its time one higher.
    void publish(const std::map<std::string, std::string>& flags, const std::string& changedFile = {}) {
        std::string dpix = "DPIX 1\n", r2ix = "R2IX 1\n";
        for (const auto& [folder, files] : folders) {
            dpix += "/" + folder + "\n" + lines(folder);
            auto f = flags.find(folder);
            // A folder missing from flags is still listed, but its line has no TAB, so it parses
            // with flags 0 and is offered in no way.
            r2ix += "/" + folder + (f == flags.end() ? std::string() : "\t" + f->second) + "\n";
            for (const auto& [file, e] : files) {
                bool changed = joinName(folder, file) == changedFile;
                r2ix += file + "\t" + std::to_string(e.size) + "\t" + std::to_string(e.time + (changed ? 1 : 0)) + "\n";
            }
        }
        // The index is put straight into the module, while the list is only written to the CDN's
        // folder. It takes effect once loadCdnIndex has fetched it.
        setCurrentIndex(parseIndex(dpix));
        root.write("_cdn/c/index.z", zlibStore(r2ix));
    }
};

// The first load is a plain request that leaves the list and its tag in the store. The second
// sends that tag, gets a 304 without a body, and has to rebuild the same list from the stored
// copy.
TEST_F(PictureCdnTest, LoadsTheListThenRevalidatesIt) {
    publish({{"pics/a", "PF"}, {"pics/b", "F"}, {"", "P"}});
    test::CdnServerProcess cdn(root.path);
    test::TrustTestCa trust;
    module().pictureBase = cdn.base() + "//";
    CdnIndexPtr first = loadCdnIndex();
    ASSERT_TRUE(first);
    EXPECT_EQ(module().pictureBase, cdn.base());  // trailing "/" removed for the run
    EXPECT_EQ(first->folders.size(), 3u);
    EXPECT_EQ(first->folders.at("pics/a").flags, 3);
    EXPECT_EQ(first->folders.at("pics/b").flags, 2);
    EXPECT_EQ(first->folders.at("").flags, 1);
    // The copy is kept in its compressed form, byte for byte as served. The sha256 below is taken
    // over those compressed bytes too, not over the unpacked text.
    EXPECT_EQ(store.read("img_index.z"), root.read("_cdn/c/index.z"));
    std::string tag = store.read("img_index.etag");
    EXPECT_FALSE(tag.empty());
    Sha256 sha;
    std::string z = root.read("_cdn/c/index.z");
    sha.update(z.data(), z.size());
    EXPECT_EQ(first->sha256, sha256Hex(sha));

    CdnIndexPtr second = loadCdnIndex();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, first->text);
    EXPECT_EQ(second->sha256, first->sha256);
    auto requests = cdn.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("GET /c/index.z -> 200"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("If-None-Match"), std::string::npos);
    EXPECT_NE(requests[1].find("GET /c/index.z -> 304"), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find("If-None-Match: " + tag), std::string::npos) << requests[1];
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN: list of 3 folders (new, 0 KB)"), 1u);
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN: list of 3 folders (the same as before, 0 KB)"), 1u);
}

// What stays on disk depends on the kind of failure. A 404 removes both the copy and its tag; a
// server error or a lost connection says nothing about the list, so both stay for a later check;
// an unreadable list loses its tag, so that a 304 cannot confirm it next time.
TEST_F(PictureCdnTest, NoUsableListMeansNoPictureServer) {
    const struct {
        const char* what;
        const char* list;       // the CDN's c/index.z; nullptr: none
        const char* switches;
        bool copyKept, tagKept;
        const char* logged;
    } cases[] = {
        {"no list on the CDN (404)", nullptr, "", false, false, "pictures' CDN: no list (404) - all from the content server this run"},
        {"a server error", "", "status 500:/c/", true, true, "pictures' CDN: no list (500)"},
        {"no connection", "", "fault drop", true, true, "pictures' CDN: no list (-1)"},
        {"not zlib", "garbage", "", true, false, "pictures' CDN: its list is not readable (7 bytes)"},
        {"not R2IX", "DPIX", "", true, false, "pictures' CDN: its list is not readable"},
    };
    test::TrustTestCa trust;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::setUpContent(store.path, 1);
        // A copy and a tag from an earlier run, so that each case can show which of the two it
        // leaves in place.
        store.write("img_index.z", "old copy");
        store.write("img_index.etag", "\"old\"");
        std::filesystem::remove(root.file("_cdn/c/index.z"));
        // "DPIX" stands for a text that unpacks well but has the wrong first line; other contents
        // are written as they are. "garbage" has 7 bytes, the count its log line names.
        if (c.list) root.write("_cdn/c/index.z", std::string(c.list) == "DPIX" ? zlibStore("DPIX 1\n/a\n") : c.list);
        test::CdnServerProcess cdn(root.path);
        cdn.setSwitches(c.switches);
        module().pictureBase = cdn.base();
        EXPECT_FALSE(loadCdnIndex());
        FileInfo info;
        // fileInfo serves as a test for existence here; what the file holds is not compared.
        EXPECT_EQ(fileInfo(store.file("img_index.z"), info), c.copyKept);
        EXPECT_EQ(fileInfo(store.file("img_index.etag"), info), c.tagKept);
        EXPECT_GE(countLines(store.file("client.log"), c.logged), 1u);
        // Needed for the last case: its expected text is the beginning of the line logged by the
        // "garbage" case, so a log carried over would let it pass without logging anything.
        std::filesystem::remove(store.file("client.log"));
    }
    test::setUpContent(store.path, 1);
    // Once the trailing slashes are taken off nothing is left, which is the same as having no
    // picture server set.
    module().pictureBase = "///";
    EXPECT_FALSE(loadCdnIndex());  // no base at all: nothing asked
}

// Starts the CDN, trusts its certificate and loads the list, in that order: the members are ready
// before the constructor's body makes the HTTPS request. The load is itself a request under "/c/",
// so later counts there start from 1.
struct Running {
    test::CdnServerProcess cdn;
    test::TrustTestCa trust;
    explicit Running(const std::string& root) : cdn(root) {
        module().pictureBase = cdn.base();
        setCurrentCdnIndex(loadCdnIndex());
    }
};

// The address changes whenever the content does: a single file carries its time and size, a pack
// the hash of its folder's lines. The copy on disk gets the time from the index entry.
TEST_F(PictureCdnTest, FilesAndPacksComeUnderVersionedAddresses) {
    publish({{"pics/a", "PF"}, {"pics/b", "PF"}, {"", "PF"}});
    Running run(root.path);
    ASSERT_TRUE(currentCdnIndex());
    test::CdnServerProcess& cdn = run.cdn;

    const std::string name = "pics/a/two with space.png";
    const ListingEntry& e = entry(name);
    ASSERT_TRUE(fetchPictureFile(name, e));
    EXPECT_EQ(platform::readWholeFile(contentPath(name)), std::string(2000, '2'));
    EXPECT_EQ(test::mtimeOf(contentPath(name)), e.time);
    ASSERT_FALSE(cdn.targets().empty());  // the log only grows: each back() below has a line
    EXPECT_EQ(cdn.targets().back(),
              "/c/f/pics/a/two%20with%20space.png?v=" + std::to_string(e.time) + "-" + std::to_string(e.size));

    ASSERT_TRUE(fetchPicturePack("pics/b", listing("pics/b")));
    EXPECT_EQ(platform::readWholeFile(contentPath("pics/b/x.png")), std::string(1000, 'x'));
    EXPECT_EQ(platform::readWholeFile(contentPath("pics/b/y.png")), std::string(1500, 'y'));
    EXPECT_EQ(cdn.targets().back(), "/c/p/pics/b/_.dpak?v=" + folderVersion(lines("pics/b")));

    // The top folder has no name, so its pack stands directly under "/c/p/" with no empty path
    // part in between.
    ASSERT_TRUE(fetchPicturePack("", listing("")));
    EXPECT_EQ(cdn.targets().back(), "/c/p/_.dpak?v=" + folderVersion(lines("")));
    EXPECT_EQ(platform::readWholeFile(contentPath("top.png")), std::string(700, 't'));

    PictureStats s = pictureStatsForTest();
    // One file and two packs. Fetching the list is not counted among the answers.
    EXPECT_EQ(s.answers, 3);
    EXPECT_EQ(s.failed, 0);
}

TEST_F(PictureCdnTest, AFolderThatDiffersIsOfferedOnlyFileByFile) {
    // pics/a differs from the content index in one byte of one line.
    publish({{"pics/a", "PF"}, {"pics/b", "P"}, {"", "PF"}}, "pics/a/one.png");
    Running run(root.path);
    test::CdnServerProcess& cdn = run.cdn;
    // One changed line spoils the whole folder for an offer, so even with "PF" there is neither a
    // pack nor a version to ask for.
    PictureOffer offer = pictureOffer("pics/a");
    EXPECT_EQ(offer.flags(), 0);
    EXPECT_TRUE(offer.version.empty());
    EXPECT_FALSE(fetchPicturePack("pics/a", listing("pics/a")));
    EXPECT_EQ(cdn.count("/c/"), 1u);  // the list only: neither the pack is asked for
    EXPECT_FALSE(fetchPictureFile("pics/a/one.png", entry("pics/a/one.png")));  // nor the changed file
    EXPECT_EQ(cdn.count("/c/"), 1u);
    // The unchanged file's exact line is in the list, and the folder has "F".
    EXPECT_TRUE(fetchPictureFile("pics/a/two with space.png", entry("pics/a/two with space.png")));
    EXPECT_EQ(cdn.count("/c/f/"), 1u);
    // A folder offered as a pack only gives no single files.
    EXPECT_FALSE(fetchPictureFile("pics/b/x.png", entry("pics/b/x.png")));
    EXPECT_EQ(cdn.count("/c/f/"), 1u);
    PictureStats s = pictureStatsForTest();
    EXPECT_EQ(s.answers, 1);
    EXPECT_EQ(s.failed, 0);  // turned-away asks are not counted
}

TEST_F(PictureCdnTest, WrongAnswersCountAsFailuresAndWriteNothing) {
    publish({{"pics/a", "PF"}, {"pics/b", "PF"}, {"", "PF"}});
    Running run(root.path);
    test::CdnServerProcess& cdn = run.cdn;
    const struct {
        const char* what;
        const char* switches;
        bool pack;
    } cases[] = {
        {"a file one byte short", "fault short", false},
        {"a file cut by a close", "fault cut", false},
        {"a server error", "status 503:/c/", false},
        {"a damaged pack", "fault short", true},
        {"a pack the server does not have", "status 404:/c/p/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::setUpContent(store.path, 1);  // nothing counted or switched off from the case before
        // setUpContent has dropped the index along with the counters, so both sides are put in
        // place again for this case.
        publish({{"pics/a", "PF"}, {"pics/b", "PF"}, {"", "PF"}});
        module().pictureBase = cdn.base();
        // The list has to be loaded before the switches are set, because "status 503:/c/" would
        // refuse the list as well and the fetch below would never be sent.
        setCurrentCdnIndex(loadCdnIndex());
        cdn.setSwitches(c.switches);
        bool ok = c.pack ? fetchPicturePack("pics/b", listing("pics/b"))
                         : fetchPictureFile("pics/a/one.png", entry("pics/a/one.png"));
        EXPECT_FALSE(ok);
        FileInfo info;
        EXPECT_FALSE(fileInfo(contentPath(c.pack ? "pics/b/y.png" : "pics/a/one.png"), info));
        // One failure is below the three that make a burst, so it is the bad answer itself that is
        // tested and not a server already switched off.
        EXPECT_EQ(pictureStatsForTest().failed, 1);
        EXPECT_EQ(pictureStatsForTest().answers, 0);
        // Cleared so that the next case can load its list again.
        cdn.setSwitches("");
    }
}

// The fetch worker's batch of single files: several answers at once, each lane on
// a connection of its own, the names claimed in list order.
TEST_F(PictureCdnTest, ABatchOfSingleFilesComesOverSeveralConnectionsInOrder) {
    std::vector<std::string> many, more;
    for (int i = 0; i < 120; ++i) {
        char file[16];
        // Three digits with leading zeros keep the sorted order of the names equal to the order of
        // the numbers. A name is 8 characters, and the check of the asked names further down cuts
        // out exactly that many.
        std::snprintf(file, sizeof file, "f%03d.png", i);
        // Enough names that the other lanes are surely under way before the first has taken them all.
        add(std::string("pics/many/") + file, std::string(static_cast<size_t>(8000 + i), static_cast<char>('a' + i % 26)));
        many.push_back(file);
        add(std::string("pics/more/") + file, std::string(16000, 'm'));
        more.push_back(file);
    }
    publish({{"pics/many", "F"}, {"pics/more", "F"}});
    Running run(root.path);
    test::CdnServerProcess& cdn = run.cdn;
    ASSERT_TRUE(currentCdnIndex());

    // The lanes share one list of names: each takes the next unclaimed one until none is left, so
    // every name is asked for once however the lanes overlap.
    ASSERT_TRUE(fetchSome("pics/many", listing("pics/many"), many, pictureLanes));
    for (const std::string& file : many) {
        std::string name = "pics/many/" + file;
        EXPECT_EQ(platform::readWholeFile(contentPath(name)), root.read(name)) << name;
        EXPECT_EQ(test::mtimeOf(contentPath(name)), entry(name).time) << name;
    }
    std::set<std::string> connections;
    // A request line starts with the number of its connection, up to the first space, so the set's
    // size is the number of connections that were used.
    for (const std::string& line : cdn.requests())
        if (line.find(" GET /c/f/pics/many/") != std::string::npos) connections.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(cdn.count("/c/f/pics/many/"), many.size());  // each name once
    EXPECT_GE(connections.size(), 2u);
    EXPECT_LE(connections.size(), static_cast<size_t>(pictureLanes));

    // A failure stops the claiming: the names asked for are a front part of the
    // list, the failed one among them, and the batch is not the picture server's.
    cdn.setSwitches("status 404:/c/f/pics/more/f001.png");
    // f001 is the second name, so the failure comes early. Files already under way in other lanes
    // may still finish, which is why the number of names asked for is bounded below but not fixed.
    EXPECT_FALSE(fetchSome("pics/more", listing("pics/more"), more, pictureLanes));
    std::set<std::string> asked;
    for (const std::string& target : cdn.targets())
        if (target.rfind("/c/f/pics/more/", 0) == 0) asked.insert(target.substr(15, 8));
    ASSERT_GE(asked.size(), 2u);
    EXPECT_LT(asked.size(), more.size());
    // With n names asked for, each of the first n names of the list must be among them, which
    // leaves no room for a gap or a skipped name.
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked.count(more[i]), 1u) << more[i];
    EXPECT_EQ(pictureStatsForTest().failed, 1);
}

TEST_F(PictureCdnTest, OffForTheRunMeansNoMoreRequests) {
    publish({{"pics/a", "PF"}, {"pics/b", "PF"}, {"", "PF"}});
    Running run(root.path);
    test::CdnServerProcess& cdn = run.cdn;
    // Started after the list is loaded, so from here on the off times pass only when the test
    // moves the clock.
    DrivenClock time;
    time.driven.advanceMs(1000);
    cdn.setSwitches("status 429:/c/f/");
    EXPECT_FALSE(fetchPictureFile("pics/a/one.png", entry("pics/a/one.png")));
    EXPECT_EQ(cdn.count("/c/f/"), 1u);
    // Off for 5 minutes: nothing is asked or counted.
    EXPECT_FALSE(fetchPictureFile("pics/a/one.png", entry("pics/a/one.png")));
    EXPECT_FALSE(fetchPicturePack("pics/b", listing("pics/b")));
    EXPECT_EQ(cdn.count("/c/"), 2u);  // the list and the one file
    // The first 429 came at tick 1000 and set the mark to 301000. The clock now stands exactly on
    // it, so one more request is let through.
    time.driven.advanceMs(300000);
    EXPECT_FALSE(fetchPictureFile("pics/a/one.png", entry("pics/a/one.png")));  // a second 429
    EXPECT_TRUE(pictureCdnOff.load());
    // Taken after the second 429, so that the asks that are turned away below can be shown to
    // leave both counters alone.
    PictureStats before = pictureStatsForTest();
    cdn.setSwitches("");
    time.driven.advanceMs(3600000);
    EXPECT_FALSE(pictureCdnReady());
    EXPECT_FALSE(fetchPictureFile("pics/a/one.png", entry("pics/a/one.png")));
    EXPECT_FALSE(fetchPicturePack("pics/b", listing("pics/b")));
    // The list and the two single files that were answered with 429. An hour later the count has
    // not grown, although the CDN would now serve everything.
    EXPECT_EQ(cdn.count("/c/"), 3u);
    PictureStats after = pictureStatsForTest();
    EXPECT_EQ(after.failed, before.failed);
    EXPECT_EQ(after.answers, before.answers);
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN failing (429): off for 5 minutes"), 1u);
    EXPECT_EQ(countLines(store.file("client.log"), "pictures' CDN failing again (429): off for this run"), 1u);
}

}  // namespace
}  // namespace kovrane::phone
