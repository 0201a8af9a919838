// Bringing the new program file: ranged pieces, resume from ".part", the checks,
// the retries on the driven clock and the CDN's part.
#include "content/CdnFixture.h"
#include "content/Module.h"
#include "content/Update.h"
#include "content/UpdateList.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// The size of one piece. Ranges are inclusive at both ends, so the first piece from 0 is
// 0-1048575.
constexpr int64_t kDlMiB = 1048576;
const char* const kDlFile = "torvanex-47.exe";

// The hash in the form the list carries it, as hex digits in lower case; the same digits in upper
// case are refused as a list entry.
std::string dlSha(const std::string& bytes) {
    Sha256 s;
    s.update(bytes.data(), bytes.size());
    return sha256Hex(s);
}

// Bytes that differ at every position, so a piece from the wrong place shows.
std::string dlBytes(int64_t n, unsigned seed = 7) {
    std::string out(static_cast<size_t>(n), '\0');
    uint32_t x = seed;
    for (char& c : out) {
        // A linear congruential step; the unsigned product wraps at 32 bits, which is well
        // defined. The top byte is used because the low bits of such a sequence repeat after short
        // periods. The same seed gives the same bytes, and another seed gives content of equal
        // length but another hash.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

// Size and hash are worked out from the bytes, so the list fits them until a test changes a field
// or lets the server hold something else.
UpdateList dlList(const std::string& bytes, const std::string& file = kDlFile) {
    UpdateList list;
    list.serial = 3;
    list.pc.build = 47;
    list.pc.size = static_cast<int64_t>(bytes.size());
    list.pc.file = file;
    list.pc.sha256 = dlSha(bytes);
    return list;
}

// The content server's side on the fetch seam: serves the file's ranges, after
// a script of other answers; records every Range line.
struct DlServer {
    // How requests are answered once the script has run out: the range asked for, the whole file
    // with 200, or the range without its last byte but still with 206.
    enum Mode { ranges, whole200, shortPiece };
    std::string file;
    std::vector<int> script;  // answered first, in order: a status, -1 for no answer, 0 to serve
    Mode mode = ranges;
    explicit DlServer(std::string bytes, std::vector<int> first = {}, Mode how = ranges)
        : file(std::move(bytes)), script(std::move(first)), mode(how) {}
    std::vector<std::string> asked;  // "a-b" of each request
    std::vector<std::string> paths;

    // The returned function holds a pointer to this server, so the server must stay in place for
    // as long as the function is used.
    UpdateFetch fetch() {
        return [this](const std::string& path, std::string& body, uint64_t maxBytes, const std::string& extra) {
            paths.push_back(path);
            long long a = -1, b = -1;
            EXPECT_EQ(std::sscanf(extra.c_str(), "Range: bytes=%lld-%lld\r\n", &a, &b), 2) << extra;
            EXPECT_TRUE(extra.ends_with("\r\n"));
            // The limit is one piece plus 4096 bytes (1048576 + 4096), so a whole file of more
            // than that cannot arrive as one answer.
            EXPECT_EQ(maxBytes, 1052672u);
            asked.push_back(std::to_string(a) + "-" + std::to_string(b));
            body.clear();
            if (!script.empty()) {
                int status = script.front();
                script.erase(script.begin());
                // A scripted 0 falls through to the normal answer, which lets a script put a good
                // piece between failures. The request is recorded in either case.
                if (status != 0) return status;
            }
            if (mode == whole200) {
                body = file;
                return 200;
            }
            if (a >= static_cast<long long>(file.size())) return 416;
            // Both ends are inclusive, hence the 1: for 0-1048575 that is 1048576 bytes. substr
            // stops at the end of the file by itself.
            body = file.substr(static_cast<size_t>(a), static_cast<size_t>(b - a + 1));
            if (mode == shortPiece) body.pop_back();
            return 206;
        };
    }
};

struct ProgramDownload : ::testing::Test {
    test::TempDir store;
    test::ScopedCwd cwd{store.path};  // client.log lands here
    Progress progress;
    std::string dir() const { return store.file("update/apk"); }
    std::string at(const std::string& name) const { return dir() + "/" + name; }
    void SetUp() override {
        updater().folder = store.file("update");
        // Without a CDN base every piece must come from the content server, so the DlServer sees
        // all requests.
        module().appCdnBase.clear();
    }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories(dir());
        // A failed ASSERT only leaves this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(platform::writeFileAtomic(at(name), bytes));
    }
    size_t logged(const std::string& part) const { return test::linesWith(log(), part); }
    // The result is 0 when the file is there and checked, 1 when the link was lost and another try
    // may go on from the ".part", and 2 when the download ended for another reason, such as a
    // refusal or a cancel.
    int run(DlServer& server, const UpdateList& list, std::string& path, std::string& error) {
        return downloadAppFile(server.fetch(), list, progress, path, error);
    }
};

// What is held counts only if the ".sha" beside it names the hash the list wants and it is not
// longer than the file. It then goes on at the first missing byte; otherwise it starts from 0.
TEST_F(ProgramDownload, PiecesAndResumeFromWhatIsHeld) {
    // 2500000 bytes are two full pieces and 402848 more, so the last range is 2097152-2499999. 5
    // MiB divides evenly and has no shorter piece at the end.
    const std::string oddSize = dlBytes(2500000), fiveMiB = dlBytes(5 * kDlMiB, 9);
    const std::string otherHash = std::string(64, 'a');
    struct Case {
        const char* what;
        const std::string* bytes;
        int64_t partBytes;       // -1: no ".part"
        bool tagMatches;         // ".sha" holds the list's hash
        bool partIsGarbage;      // the ".part" holds other bytes than the file's start
        std::vector<std::string> ranges;
    } cases[] = {
        {"a size that is no multiple of 1 MiB ends with a shorter range", &oddSize, -1, false, false,
         {"0-1048575", "1048576-2097151", "2097152-2499999"}},
        {"3 MiB held goes on from there", &fiveMiB, 3 * kDlMiB, true, false, {"3145728-4194303", "4194304-5242879"}},
        {"a .part built toward another hash starts again", &fiveMiB, 3 * kDlMiB, false, true,
         {"0-1048575", "1048576-2097151", "2097152-3145727", "3145728-4194303", "4194304-5242879"}},
        {"a .part longer than the file starts again", &oddSize, 2500001, true, true,
         {"0-1048575", "1048576-2097151", "2097152-2499999"}},
        {"a .part of exactly the size is only checked", &oddSize, 2500000, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir());
        UpdateList list = dlList(*c.bytes);
        fs::create_directories(dir());
        if (c.partBytes >= 0) {
            // The garbage has the wanted length but other bytes. If it were kept by mistake, the
            // ranges asked for and the final content would both give it away.
            std::string part = c.partIsGarbage ? dlBytes(c.partBytes, 99) : c.bytes->substr(0, c.partBytes);
            ASSERT_NO_FATAL_FAILURE(put(std::string(kDlFile) + ".part", part));
            ASSERT_NO_FATAL_FAILURE(put(std::string(kDlFile) + ".sha", c.tagMatches ? list.pc.sha256 : otherHash));
        }
        DlServer server{*c.bytes};
        std::string path, error;
        ASSERT_EQ(run(server, list, path, error), 0) << error;
        EXPECT_EQ(server.asked, c.ranges);
        for (const std::string& p : server.paths) EXPECT_EQ(p, std::string("/update/") + kDlFile);
        EXPECT_EQ(path, at(kDlFile));
        std::string got = platform::readWholeFile(path);
        // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both files, which
        // are megabytes of binary data.
        EXPECT_TRUE(got == *c.bytes);
        EXPECT_FALSE(fs::exists(at(std::string(kDlFile) + ".part")));
        EXPECT_FALSE(fs::exists(at(std::string(kDlFile) + ".sha")));
        // Bytes held from before count as done too: with 3 MiB held and 2 MiB fetched it ends at 5
        // MiB. One Progress serves all the cases, so the value has to be set anew by each download
        // and not added up.
        EXPECT_EQ(progress.bytesDone.load(), static_cast<int64_t>(c.bytes->size()));
    }
}

// A file already in place whose hash fits the list is taken without a request. The same call
// tidies the folder: stray files and empty sub-folders go.
TEST_F(ProgramDownload, AWholeCheckedFileIsUsedAtOnceAndStrangersGo) {
    const std::string bytes = dlBytes(3000);
    UpdateList list = dlList(bytes);
    ASSERT_NO_FATAL_FAILURE(put(kDlFile, bytes));
    ASSERT_NO_FATAL_FAILURE(put("stray.bin", "left from another build"));
    fs::create_directories(at("empty-folder"));
    fs::create_directories(at("full-folder"));
    ASSERT_NO_FATAL_FAILURE(put("full-folder/keep", "x"));
    DlServer server{bytes};
    std::string path, error;
    ASSERT_EQ(run(server, list, path, error), 0);
    EXPECT_TRUE(server.asked.empty());
    EXPECT_EQ(path, at(kDlFile));
    EXPECT_EQ(progress.bytesDone.load(), 3000);
    EXPECT_FALSE(fs::exists(at("stray.bin")));
    EXPECT_FALSE(fs::exists(at("empty-folder")));
    EXPECT_TRUE(fs::exists(at("full-folder/keep")));  // sub-folders go only when empty
    EXPECT_EQ(logged("[update] "), 0u);               // nothing to tell
}

// A refused answer is final: there is no second try, and the ".part" goes. After a refusal by
// status the ".sha" stays, but it goes as well when the size or the hash is wrong.
TEST_F(ProgramDownload, RefusedAnswersEndTheDownload) {
    const std::string bytes = dlBytes(2 * kDlMiB + 10);
    const std::string partName = std::string(kDlFile) + ".part", tagName = std::string(kDlFile) + ".sha";
    const UpdateList list = dlList(bytes);
    struct Case {
        const char* what;
        std::vector<int> script;
        DlServer::Mode mode;
        // In the last case these have the right length but another seed, so each piece looks fine
        // and only the hash over the whole file can tell.
        std::string serverBytes;  // what the server holds
        const char* error;
        bool tagStays;
    } cases[] = {
        {"200 to a range", {}, DlServer::whole200, bytes, "the server does not have that file (200)", true},
        {"404", {404}, DlServer::ranges, bytes, "the server does not have that file (404)", true},
        {"416", {416}, DlServer::ranges, bytes, "the server does not have that file (416)", true},
        {"a piece one byte short", {}, DlServer::shortPiece, bytes, "the server's file is not the size the list names",
         false},
        {"other bytes than the list names", {}, DlServer::ranges, dlBytes(2 * kDlMiB + 10, 3),
         "not the file the list names (changed on the way, or on the server)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir());
        // A piece held from before, toward this list's file.
        ASSERT_NO_FATAL_FAILURE(put(partName, bytes.substr(0, 1000)));
        ASSERT_NO_FATAL_FAILURE(put(tagName, list.pc.sha256));
        DlServer server{c.serverBytes, c.script, c.mode};
        std::string path, error;
        EXPECT_EQ(run(server, list, path, error), 2);
        EXPECT_EQ(error, c.error);
        ASSERT_FALSE(server.asked.empty());
        // With 1000 bytes held, the piece runs from 1000 to 1000 + 1048576 - 1 = 1049575: pieces
        // are counted from what is held, not aligned to whole MiB.
        EXPECT_EQ(server.asked.front(), "1000-1049575");  // went on from what was held
        EXPECT_FALSE(fs::exists(at(partName)));
        EXPECT_EQ(fs::exists(at(tagName)), c.tagStays);
        EXPECT_FALSE(fs::exists(at(kDlFile)));
        EXPECT_TRUE(path.empty());
    }
    // The log is kept across the cases, so a count of 1 also says that the refusals before the
    // last case did not log this line.
    EXPECT_EQ(logged(std::string("[update] the app file ") + kDlFile +
                     " is NOT used: not the file the list names (changed on the way, or on the server)"),
              1u);
}

TEST_F(ProgramDownload, AListWithoutAUsableProgramEntryBringsNothing) {
    const std::string bytes = dlBytes(100);
    struct Case {
        const char* what;
        // Spoils one thing in an otherwise good entry, so the refusal can be traced to that one
        // rule. "../torvanex.exe" still ends in ".exe", and 104857601 is a single byte above 100
        // MiB.
        std::function<void(UpdateList&)> change;
    } cases[] = {
        {"no pc entry", [](UpdateList& l) { l.pc = AppEntry(); }},
        {"not an .exe", [](UpdateList& l) { l.pc.file = "torvanex-47.bin"; }},
        {"a name with a folder", [](UpdateList& l) { l.pc.file = "../torvanex.exe"; }},
        {"a size above 100 MiB", [](UpdateList& l) { l.pc.size = 104857601; }},
        {"an upper-case hash", [](UpdateList& l) { l.pc.sha256 = std::string(64, 'A'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateList list = dlList(bytes);
        c.change(list);
        DlServer server{bytes};
        std::string path, error;
        EXPECT_EQ(run(server, list, path, error), 2);
        EXPECT_EQ(error, "no app in the list");
        // The entry is checked before anything is asked for, so a bad one costs no request.
        EXPECT_TRUE(server.asked.empty());
    }
}

TEST_F(ProgramDownload, APieceThatDoesNotComeIsTriedTenTimesWithGrowingWaits) {
    test::DrivenClock clock;
    const std::string bytes = dlBytes(kDlMiB + 5);
    const UpdateList list = dlList(bytes);
    const std::string file = kDlFile;

    // Nine 503s, a piece, nine more: a piece that came starts the count again.
    std::vector<int> script(9, 503);
    // The 0 lets the tenth try succeed. Had the count not started again after it, the next 503
    // would have been the end of the download.
    script.push_back(0);
    script.insert(script.end(), 9, 503);
    DlServer patient{bytes};
    patient.script = script;
    std::string path, error;
    uint32_t before = clock.ticks();
    ASSERT_EQ(run(patient, list, path, error), 0) << error;
    uint32_t waited = clock.ticks() - before;
    // Two pieces, each with nine failures and one success: 2 * (9 + 1) = 20 requests. The last one
    // finds the script empty and is served normally.
    EXPECT_EQ(patient.asked.size(), 20u);
    // Two runs of waits for tries 1..9: about 2, 4, 8, 16 and 30 s five times, each within 3/4 to 5/4.
    EXPECT_GE(waited, 2u * 135000u);
    // The upper bound is 2.5 + 5 + 10 + 20 s and five times 30 s, 187.5 s for each run, so 30 s is
    // taken as the ceiling of a wait. The lower one is 1.5 + 3 + 6 + 12 s and five times 22.5 s,
    // 135 s.
    EXPECT_LE(waited, 2u * 187500u);
    // The line names the try that comes next, so the first failure says "try 2" and the ninth says
    // "try 10". Each appears twice, once for each piece.
    EXPECT_EQ(logged("[update] a piece of " + file + " did not come (503): try 2 of 10"), 2u);
    EXPECT_EQ(logged("[update] a piece of " + file + " did not come (503): try 10 of 10"), 2u);
    EXPECT_EQ(logged("try 11 of 10"), 0u);
    EXPECT_EQ(logged("[update] the app file " + file + " is here whole (1048581 bytes, checked)"), 1u);

    // Ten silences in a row: the link was lost, and what came stays for the next try.
    fs::remove_all(dir());
    // Since the folder was emptied, the finished file from the first half cannot be taken at once,
    // and this download starts from 4096 held bytes.
    ASSERT_NO_FATAL_FAILURE(put(file + ".part", bytes.substr(0, 4096)));
    ASSERT_NO_FATAL_FAILURE(put(file + ".sha", list.pc.sha256));
    DlServer silent{bytes};
    silent.script.assign(10, -1);
    path.clear();
    EXPECT_EQ(run(silent, list, path, error), 1);
    EXPECT_EQ(error, "the link was lost");
    EXPECT_EQ(silent.asked.size(), 10u);
    // Ten silences brought nothing, so the held length is unchanged. With the ".sha" still beside
    // it, a later run can go on from here.
    EXPECT_EQ(platform::fileSize(at(file + ".part")), 4096);
    EXPECT_TRUE(fs::exists(at(file + ".sha")));
    EXPECT_EQ(logged("did not come (-1): try 10 of 10"), 1u);
}

TEST_F(ProgramDownload, QuittingTheFirstScreenStopsTheWaits) {
    test::DrivenClock clock;
    const std::string bytes = dlBytes(kDlMiB + 5);
    DlServer silent{bytes};
    silent.script.assign(10, -1);
    auto fetch = silent.fetch();
    UpdateFetch quitAfterTwo = [&](const std::string& p, std::string& body, uint64_t max, const std::string& extra) {
        // Checked before the request is recorded, so a size of 1 means that the second request is
        // just going out. The cancel is therefore already set when its -1 comes back and the
        // second wait would begin.
        if (silent.asked.size() == 1) requestCancel();
        return fetch(p, body, max, extra);
    };
    std::string path, error;
    uint32_t before = clock.ticks();
    // A cancel gives 2, not the 1 of a lost link, even though the last answer was a silence.
    EXPECT_EQ(downloadAppFile(quitAfterTwo, dlList(bytes), progress, path, error), 2);
    EXPECT_EQ(silent.asked.size(), 2u);
    // The first wait takes at least 1.5 s and at most 2.5 s, and a full second one would add at
    // least 3 s. Anything below 4 s therefore shows that the second wait was not sat through.
    EXPECT_LT(clock.ticks() - before, 4000u);  // the second wait ended at once
}

struct ProgramDownloadCdn : ProgramDownload {
    test::TempDir root;
    test::TrustTestCa trust;
    std::string bytes = dlBytes(2 * kDlMiB + 300, 5);
    // Optional because the process can only be started in SetUp, after the program file has been
    // written to its folder.
    std::optional<test::CdnServerProcess> cdn;
    void SetUp() override {
        // Has to come first: it clears appCdnBase, which is set at the end of this function.
        ProgramDownload::SetUp();
        root.write("_cdn/app/" + std::string(kDlFile), bytes);
        cdn.emplace(root.path);
        ASSERT_NE(cdn->port, 0);
        module().appCdnBase = cdn->base() + "/app/";
    }
};

TEST_F(ProgramDownloadCdn, PiecesComeFromTheCdnWhileItServesThemRight) {
    DlServer server{bytes};
    std::string path, error;
    ASSERT_EQ(run(server, dlList(bytes), path, error), 0) << error;
    EXPECT_TRUE(server.asked.empty());
    auto lines = cdn->requests();
    // The file is 2 MiB + 300 bytes, so there are two full pieces and a last one of 300 bytes,
    // 2097152-2097451.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("GET /app/torvanex-47.exe -> 206 1048576 - | "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("| Range: bytes=0-1048575"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("| Range: bytes=2097152-2097451"), std::string::npos) << lines[2];
    // Logged once for the download, not once for each piece.
    EXPECT_EQ(logged(std::string("[update] the app file ") + kDlFile + ": from the CDN"), 1u);
}

TEST_F(ProgramDownloadCdn, ACdnThatFailsAPieceIsNotAskedAgain) {
    cdn->setSwitches("status 404:/app/\n");
    DlServer server{bytes};
    std::string path, error;
    ASSERT_EQ(run(server, dlList(bytes), path, error), 0) << error;
    EXPECT_EQ(cdn->count("/app/"), 1u);
    // The piece the CDN refused is asked for again from its first byte, here 0, so the content
    // server ends up giving all three.
    EXPECT_EQ(server.asked, (std::vector<std::string>{"0-1048575", "1048576-2097151", "2097152-2097451"}));
    EXPECT_EQ(logged(std::string("[update] the CDN did not give a piece of ") + kDlFile +
                     " (404): the rest from the content server"),
              1u);
    EXPECT_FALSE(appCdnOff());  // only this download went without it
}

// Wrong bytes show only in the hash over the whole file, which cannot tell which piece was bad. So
// the whole file is dropped and the CDN is left out for the rest of the run, unlike after a piece
// that merely fails.
TEST_F(ProgramDownloadCdn, AWrongCdnPieceTurnsTheCdnOffForTheRun) {
    cdn->setSwitches("fault wrong:/app/\n");
    DlServer server{bytes};
    std::string path, error;
    EXPECT_EQ(run(server, dlList(bytes), path, error), 2);
    EXPECT_EQ(error, "not the file the list names (changed on the way, or on the server)");
    EXPECT_TRUE(appCdnOff());
    EXPECT_EQ(appCdnUrl(kDlFile), "");
    EXPECT_EQ(logged("[update] (parts of it came from the CDN: the next try takes all of it from the content server)"),
              1u);
    // The next try takes every piece from the content server.
    size_t asked = cdn->requests().size();
    ASSERT_EQ(run(server, dlList(bytes), path, error), 0) << error;
    EXPECT_EQ(cdn->requests().size(), asked);
    // The same server object served both tries, so 3 in all also shows that the first try took
    // nothing from it.
    EXPECT_EQ(server.asked.size(), 3u);
    EXPECT_EQ(platform::readWholeFile(path), bytes);
}

// The same against the local content server and the client's own requests.
TEST(ProgramDownloadServer, FaultsOfTheContentServer) {
    test::DrivenClock clock;  // the retries' waits pass at once
    test::TempDir store;
    test::ScopedCwd cwd{store.path};
    const std::string bytes = dlBytes(3 * kDlMiB + 1000, 11), small = dlBytes(5000, 12);
    test::ContentTree tree(1);
    const std::string part = store.file(std::string("update/apk/") + kDlFile + ".part");
    struct Case {
        std::vector<std::string> args;
        const std::string* file;
        int result;
        const char* error;
        // 3 MiB + 1000 bytes make four pieces, so three answers of "unavailable" give 3 + 4 = 7
        // requests. With the drop, two pieces come first and then ten tries, the first of them
        // sent twice: 2 + 10 + 1 = 13.
        size_t requests;
    } cases[] = {
        {{"--unavailable", "3:/update/"}, &bytes, 0, "", 7},
        // (A whole file above the piece limit would be too big an answer: a piece that did not come.)
        {{"--fault", "norange:/update/"}, &small, 2, "the server does not have that file (200)", 1},
        {{"--fault", "shortrange:/update/"}, &bytes, 2, "the server's file is not the size the list names", 1},
        // The first request after the drop goes out twice: once more on a new connection.
        {{"--drop-from", "2097152"}, &bytes, 1, "the link was lost", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Each case starts without a held piece or an old log. What the last case leaves is looked
        // at after the loop, so the case with the drop has to stay last.
        fs::remove_all(store.file("update"));
        fs::remove(store.file("client.log"));
        tree.dir.write(std::string("_server/update/") + kDlFile, *c.file);
        test::ContentServerProcess server(tree.dir.path, c.args);
        test::setUpContent(store.path, server.port);
        Progress progress;
        std::string path, error;
        EXPECT_EQ(downloadAppFile(contentFetch, dlList(*c.file), progress, path, error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(server.count(std::string("/update/") + kDlFile), c.requests);
        if (c.result == 0) {
            EXPECT_EQ(platform::readWholeFile(path), *c.file);
        }
    }
    const UpdateList list = dlList(bytes);
    auto log = test::readLines(store.file("client.log"));
    EXPECT_EQ(test::linesWith(log, std::string("a piece of ") + kDlFile + " did not come (-1): try 10 of 10"), 1u);
    // The two pieces before the drop stay, and the next run goes on from there.
    EXPECT_EQ(platform::fileSize(part), 2 * kDlMiB);
    // A server without faults over the same tree. The store still has the ".part" and ".sha" of
    // the dropped download.
    test::ContentServerProcess server(tree.dir.path);
    test::setUpContent(store.path, server.port);
    Progress progress;
    std::string path, error;
    ASSERT_EQ(downloadAppFile(contentFetch, list, progress, path, error), 0) << error;
    auto lines = server.requests();
    // With 2 MiB held, one full piece and the 1000 bytes at the end are all that is left to ask
    // for.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" -> 206 1048576 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" -> 206 1000 "), std::string::npos) << lines[1];
    EXPECT_EQ(platform::readWholeFile(path), bytes);
}

// An empty address means that the CDN is not used. That is the answer for a base without https,
// for one with no host after it, and for no base at all; slashes at the end are dropped before the
// name is joined on.
TEST(ProgramCdnUrl, NeedsAnHttpsBase) {
    const struct {
        const char* base;
        const char* url;
    } cases[] = {
        {"https://cdn.example/app", "https://cdn.example/app/t.exe"},
        {"https://cdn.example/app///", "https://cdn.example/app/t.exe"},
        {"http://cdn.example/app", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        module().appCdnBase = c.base;
        EXPECT_EQ(appCdnUrl("t.exe"), c.url) << c.base;
    }
    module().appCdnBase = "https://cdn.example";
    // The base is a good one here, so the empty address can come only from the switch, which wins
    // over any base.
    setAppCdnOff(true);
    EXPECT_EQ(appCdnUrl("t.exe"), "");
}

}  // namespace
}  // namespace kovrane::phone
