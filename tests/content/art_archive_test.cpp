/*
 * Builds small artwork archives, bends or damages them, and checks which ones open and what copies
 * come out. The open() helpers write an archive to a temporary folder and hand its descriptor to
 * parseArtArchive; readArtEntry then turns a name into the path of a copy in a content folder,
 * written by the function it is given. The Extracting tests pass a counting writer whose counters
 * are global, so SetUp must reset them before a test reads them. The FullEdition tests run the
 * whole start-up worker beside a local content server and read its request log to prove that no
 * content was asked for.
 */
#include "content/ArtArchive.h"
#include "content/ContentFixture.h"
#include "content/Content.h"
#include "content/FirstScreen.h"
#include "content/Module.h"
#include "content/Progress.h"
#include "content/StartupWork.h"
#include "platform/Files.h"

#include "Packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;
using contentgen::ArtWrap;

// The second entry gives its length because its bytes hold a zero: 18 characters, the zero and 11
// more make 30, where a plain C string would end at 18. The names mix letter cases on purpose,
// since the tests look them up in other cases. Sizes and order matter too: tests refer to the
// entries by position.
const contentgen::NamedBytes kEntries = {
    {"ui/Button.PNG", std::string(300, 'b')},
    {"items/pic1.png", std::string("item picture bytes\0with a zero", 30)},
    {"world/MAP0001/tile_0.png", std::string(5000, 't')},
};

// The name rule handed to the parser with each archive; the index cases with a .. segment and a
// leading / run under it.
bool checkName(std::string_view name) { return isSafePath(name); }

// Opens the archive bytes through a file, as the program does.
bool open(ArtArchive& archive, const test::TempDir& dir, const contentgen::ArtFiles& files, std::string_view id) {
    dir.write("art.tvx", files.archive);
    // After a successful open the descriptor is found in archive.file, which one test closes by
    // hand to take the archive away.
    return parseArtArchive(archive, ::open(dir.file("art.tvx").c_str(), O_RDONLY | O_CLOEXEC), id, checkName);
}
bool open(ArtArchive& archive, const test::TempDir& dir, const contentgen::ArtFiles& files) {
    // The id text ends in one LF, which the parser does not get here; tests that need a wrong id
    // call the overload above.
    std::string id = files.id.substr(0, files.id.size() - 1);  // without its LF
    return open(archive, dir, files, id);
}

TEST(ArtArchive, Crc32IsTheStandardOne) {
    EXPECT_EQ(crc32("123456789", 9), 0xcbf43926u);
    EXPECT_EQ(crc32("", 0), 0u);
    // The third argument carries a checksum on: the sum of "1234" continued over "56789" must
    // equal the sum of all nine digits taken at once, so bytes can be summed piece by piece.
    EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xcbf43926u);
}

TEST(ArtArchive, OpensPlainAndStoredButNotCompressedMembers) {
    const std::pair<ArtWrap, bool> cases[] = {{ArtWrap::plain, true}, {ArtWrap::stored, true}, {ArtWrap::deflated, false}};
    for (const auto& [wrap, opens] : cases) {
        test::TempDir dir;
        ArtArchive archive;
        EXPECT_EQ(open(archive, dir, contentgen::artArchive(kEntries, wrap)), opens) << static_cast<int>(wrap);
        // A refused archive must leave no entries behind, so a later lookup finds nothing rather
        // than offsets into a file that was not accepted.
        EXPECT_EQ(archive.index.size(), opens ? kEntries.size() : 0u);
        if (!opens) continue;
        // The stored member's payload begins after its name and extra field.
        EXPECT_EQ(archive.payloadStart, wrap == ArtWrap::plain ? 0u : 30u + 17u + 8u);
        test::TempDir content;
        std::string path = readArtEntry(archive, "world/MAP0001/tile_0.png", content.path, writeFileAtomic);
        // The copy's path is in small letters throughout, folders included, whatever case the
        // archive used: MAP0001 becomes map0001.
        EXPECT_EQ(path, content.file("world/map0001/tile_0.png"));
        EXPECT_EQ(platform::readWholeFile(path), kEntries[2].second);
    }
}

TEST(ArtArchive, IdFileRules) {
    contentgen::ArtFiles good = contentgen::artArchive(kEntries, ArtWrap::plain);
    std::string digest = good.id.substr(0, 64);
    // The id is 64 digest characters, a blank, the size and an LF. The size begins at 65 and is
    // the whole length less 66: with a four-digit size the id has 70 characters, and 70 - 66 gives
    // the 4 digits.
    std::string size = good.id.substr(65, good.id.size() - 66);
    std::string upper = digest;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    struct Case {
        std::string id;
        bool opens;
    };
    // The archive is the same good one in each case, so a refusal comes from the id text alone.
    // The case with 23 sits one below 24, the 8 bytes before the first entry plus the 16 that
    // follow the index.
    const Case cases[] = {
        {digest + " " + size, true},
        {upper + " " + size, false},                 // the digest is compared in small letters
        {digest + " " + size + " ", false},          // trimming is the id file's, not the text's
        {digest + " +" + size, false},               // a sign
        {digest + " " + size.substr(0, 1) + " " + size.substr(1), false},  // a blank inside
        {digest + "  " + size, false},               // two blanks
        {digest + " " + size + "0", false},          // more payload than the file has
        {digest + " ", false},                       // no size
        {digest.substr(1) + "0 " + size, false},     // another digest
        {digest + " 23", false},                     // below the smallest payload
        {digest + " 99999999999999999999", false},   // over 64 bits
        {"", false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        ArtArchive archive;
        EXPECT_EQ(open(archive, dir, good, c.id), c.opens) << c.id;
    }
}

TEST(ArtArchive, IndexLineRules) {
    const std::string a(100, 'a'), b(50, 'b');
    // Two entries at 8 and 108; the index follows at 158.
    auto line = [&](const std::string& name, size_t offset, const std::string& bytes) {
        // Size and checksum are worked out from the bytes passed in, so through this helper a case
        // can be wrong only in its name or offset. Lines with other mistakes are spelled out by
        // hand as name, offset, size and checksum, parted by tabs.
        return contentgen::artIndexLine(name, offset, bytes);
    };
    const std::string goodA = line("ui/a.png", 8, a), goodB = line("ui/b.png", 108, b);
    struct Case {
        const char* what;
        std::string index;
        bool opens;
    };
    // Entry b fits exactly: 108 + 50 = 158, where the index begins, so offset 109 would end at 159
    // and overlap it by one byte. 4294967296 is 2 to the 32nd, the first size that no longer fits
    // 32 bits. In the last case both names fold to the key ui/a.png.
    const Case cases[] = {
        {"two good lines", goodA + goodB, true},
        {"last line without LF", goodA + goodB.substr(0, goodB.size() - 1), false},
        {"a .. segment", goodA + line("ui/../b.png", 108, b), false},
        {"a leading /", goodA + line("/ui/b.png", 108, b), false},
        {"CR before LF", goodA + goodB.substr(0, goodB.size() - 1) + "\r\n", false},
        {"runs into the index", goodA + line("ui/b.png", 109, b), false},
        {"offset inside the magic", line("ui/a.png", 7, a), false},
        {"three fields", "ui/a.png\t8\t100\n", false},
        {"a blank in a number", "ui/a.png\t 8\t100\t1\n", false},
        {"size over 32 bits", "ui/a.png\t8\t4294967296\t1\n", false},
        {"no lines", "", false},
        {"an empty name", line("", 8, a), false},
        {"the first line for a key wins", goodA + line("UI/A.PNG", 108, b), true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        ArtArchive archive;
        EXPECT_EQ(open(archive, dir, contentgen::artArchiveWithIndex(a + b, c.index, ArtWrap::plain)), c.opens) << c.what;
        if (c.opens) {
            // For the doubled key this tells which line won: the first has 100 bytes, the second
            // 50. The lookup uses the small-letter key.
            EXPECT_EQ(archive.index.at("ui/a.png").size, 100u) << c.what;
        }
    }
}

TEST(ArtArchive, DamagedFilesFailTheOpen) {
    contentgen::ArtFiles good = contentgen::artArchive(kEntries, ArtWrap::plain);
    // Works on a copy, so the cases do not add up, and leaves the id as it was for the undamaged
    // archive.
    auto changed = [&](size_t at, char c) {
        contentgen::ArtFiles f = good;
        f.archive[at] = c;
        return f;
    };
    // Positions count back from the end of the plain archive. The last 16 bytes hold the index
    // length at -16, the raw length at -12 and the closing magic up to -1, which makes -17 the
    // last byte of the index itself.
    const std::pair<const char*, contentgen::ArtFiles> cases[] = {
        {"first magic", changed(3, 'Y')},
        {"index magic", changed(good.archive.size() - 1, '2')},
        {"index byte", changed(good.archive.size() - 17, static_cast<char>(good.archive[good.archive.size() - 17] ^ 1))},
        {"index length", changed(good.archive.size() - 16, static_cast<char>(good.archive[good.archive.size() - 16] + 1))},
        {"raw length", changed(good.archive.size() - 12, static_cast<char>(good.archive[good.archive.size() - 12] + 1))},
        {"cut short", contentgen::ArtFiles{good.archive.substr(0, good.archive.size() - 1), good.id}},
    };
    for (const auto& [what, files] : cases) {
        test::TempDir dir;
        ArtArchive archive;
        EXPECT_FALSE(open(archive, dir, files, good.id.substr(0, good.id.size() - 1))) << what;
        EXPECT_TRUE(archive.index.empty()) << what;
    }
    ArtArchive archive;
    EXPECT_FALSE(parseArtArchive(archive, -1, good.id, checkName));  // no file
}

TEST(ArtArchive, ASecondOpenReplacesTheIndex) {
    test::TempDir dir, other;
    ArtArchive archive;
    ASSERT_TRUE(open(archive, dir, contentgen::artArchive(kEntries, ArtWrap::plain)));
    // Valid entries in a wrapping that is refused, so the second open fails after the first has
    // filled the index. It goes to its own folder, which leaves the first archive's file as it
    // was.
    contentgen::ArtFiles bad = contentgen::artArchive({{"x.png", "x"}}, ArtWrap::deflated);
    EXPECT_FALSE(open(archive, other, bad));
    EXPECT_TRUE(archive.index.empty());  // nothing of the first archive points into the second file
}

// Counters shared by all threads inside the writer: calls finished, calls running now, and the
// highest number that ran together. The running count needs no reset, because each call takes back
// the one it added.
std::atomic<int> g_writes{0};
std::atomic<int> g_inside{0};
std::atomic<int> g_mostInside{0};
bool countingWriter(const std::string& path, const void* bytes, size_t length, int64_t time) {
    int now = ++g_inside;
    int most = g_mostInside.load();
    // Raises the recorded peak without losing a higher one. A failed exchange reloads most: with
    // now at 2 and most at 1, another thread storing 3 makes the exchange fail, most becomes 3 and
    // the loop ends with 3 kept.
    while (now > most && !g_mostInside.compare_exchange_weak(most, now)) {
    }
    // Holds each write open for a moment, so that two extractions running together would overlap
    // here and show in the peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++g_writes;
    bool ok = writeFileAtomic(path, bytes, length, time);
    --g_inside;
    return ok;
}

// Uses the stored wrapping, where the payload does not begin at the start of the file, so each
// read here also depends on payloadStart being added.
struct Extracting : ::testing::Test {
    test::TempDir dir, content;
    ArtArchive archive;
    void SetUp() override {
        g_writes = 0;
        g_mostInside = 0;
        ASSERT_TRUE(open(archive, dir, contentgen::artArchive(kEntries, ArtWrap::stored)));
    }
    std::string get(const std::string& name) { return readArtEntry(archive, name, content.path, countingWriter); }
};

TEST_F(Extracting, NamesDifferingInLetterCaseShareOneSmallLetterCopy) {
    std::string path = get("UI/button.png");
    EXPECT_EQ(path, content.file("ui/button.png"));
    EXPECT_EQ(get("ui/BUTTON.png"), path);
    EXPECT_EQ(platform::readWholeFile(path), kEntries[0].second);
    // Two spellings asked for the same entry, yet only the first one wrote.
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(get("ui/missing.png"), "");
    EXPECT_EQ(get("../ui/button.png"), "");
}

TEST_F(Extracting, ACopyOfTheRightSizeIsUsedWithoutTheArchive) {
    std::string path = get("items/pic1.png");
    // A later run: the archive file is gone, the copy is checked and handed out.
    archive.checked.clear();
    ::close(archive.file);
    // With no descriptor left nothing can be read from the archive, so the path returned next can
    // only rest on the copy already in the content folder. Clearing checked makes the reader look
    // at that copy again, as a new run would.
    archive.file = -1;
    EXPECT_EQ(get("items/pic1.png"), path);
    EXPECT_EQ(g_writes, 1);
}

TEST_F(Extracting, ACopyOfTheWrongSizeOrWrongBytesIsExtractedAgain) {
    content.write("ui/button.png", "short");
    std::string path = get("ui/button.png");
    EXPECT_EQ(platform::readWholeFile(path), kEntries[0].second);
    // Damaged in place with the right size: mended on its first use in a run.
    archive.checked.clear();
    // Same length as the real entry, 300 bytes, so comparing sizes cannot notice it; only looking
    // at the bytes can.
    content.write("ui/button.png", std::string(300, 'X'));
    EXPECT_EQ(get("ui/button.png"), path);
    EXPECT_EQ(platform::readWholeFile(path), kEntries[0].second);
    // One write replaced the 5-byte file and one the 300 wrong bytes.
    EXPECT_EQ(g_writes, 2);
}

TEST_F(Extracting, AnEntryThatFailsItsCrcGivesNothingAndLeavesNoFile) {
    std::string bytes = "abcdefgh";
    // Both lines point at the same eight bytes at offset 8 and differ only in name and checksum,
    // so the wrong checksum alone makes bad.png fail.
    std::string index = "bad.png\t8\t8\t12345\n" + contentgen::artIndexLine("good.png", 8, bytes);
    ArtArchive damaged;
    test::TempDir other;
    // The log is read from client.log in the working directory, so the test moves into a folder of
    // its own to count only its own lines.
    test::ScopedCwd in{other.path};
    // The open succeeds despite the bad entry: a member's checksum matters when that member is
    // read, and one bad member does not cost the others.
    ASSERT_TRUE(open(damaged, other, contentgen::artArchiveWithIndex(bytes, index, ArtWrap::plain)));
    for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(readArtEntry(damaged, "BAD.png", content.path, countingWriter), "");
    EXPECT_FALSE(fs::exists(content.file("bad.png")));
    // The damaged member is named once, however often it is asked for.
    auto lines = test::readLines(other.file("client.log"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("art archive: bad.png is damaged") != std::string::npos; }),
              1);
    EXPECT_EQ(platform::readWholeFile(readArtEntry(damaged, "good.png", content.path, countingWriter)), bytes);
}

TEST_F(Extracting, ThreadsExtractOneEntryAtATime) {
    std::vector<std::thread> threads;
    std::atomic<int> empty{0};
    // Six threads ask three times each, 18 asks in all. The start is shifted by t, so different
    // entries are wanted at the same moment and each thread still asks for all three.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i)
                if (get(kEntries[static_cast<size_t>((t + i) % 3)].first).empty()) ++empty;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(empty, 0);
    // The peak covers different entries too, so extraction is one at a time for the whole archive
    // and not merely for each name.
    EXPECT_EQ(g_mostInside, 1);
    EXPECT_EQ(g_writes, 3);  // each copy written once, the others found it
}

// The full edition end to end on the worker: the archive beside the program
// opens, nothing is asked of the content server, and names come from it.
struct FullEdition : ::testing::Test {
    test::ContentTree tree{1};
    test::TempDir store, assets;
    // Declared after store, so it is destroyed first and the working directory is restored before
    // the folder goes. It also puts client.log where logged() looks.
    test::ScopedCwd in{store.path};
    void TearDown() override { resetRun(); }
    // Requests for content: the update check is the only thing the full edition asks.
    static size_t contentRequests(const test::ContentServerProcess& server) {
        auto targets = server.targets();
        return static_cast<size_t>(std::count_if(targets.begin(), targets.end(), [](const std::string& t) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            return t.rfind("/update/", 0) != 0;
        }));
    }
    bool logged(const std::string& text) const {
        auto l = test::readLines(store.file("client.log"));
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
    }
};

TEST_F(FullEdition, AGoodArchiveStartsWithoutFetchingAndServesItsNames) {
    test::ContentServerProcess server(tree.dir.path);
    contentgen::ArtFiles files = contentgen::artArchive(kEntries, ArtWrap::stored);
    assets.write("Torvanex-art.tvx", files.archive);
    assets.write("full-content.id", "  " + files.id + "  \r\n");  // the id file is trimmed
    test::setUpContent(store.path, server.port, assets.path);
    ASSERT_TRUE(fullEdition());
    Progress progress;
    // Runs on the test's own thread and returns at its end, so progress can be read straight after
    // without waiting.
    startupWork(progress);
    EXPECT_EQ(progress.state.load(), stateDone);
    EXPECT_EQ(progress.quit.load(), 0);
    EXPECT_EQ(contentRequests(server), 0u);
    EXPECT_TRUE(artArchiveHolds("UI/BUTTON.PNG"));
    EXPECT_FALSE(artArchiveHolds("ui/other.png"));
    EXPECT_EQ(artArchiveFile("world/MAP0001/tile_0.png"), store.file("full-art-40/world/map0001/tile_0.png"));
    // Counted again after the lookups, since asking for a name, held or not, must not reach the
    // server either.
    EXPECT_EQ(contentRequests(server), 0u);
}

TEST_F(FullEdition, ABadArchiveEndsTheStart) {
    test::ContentServerProcess server(tree.dir.path);
    // The id belongs to this very archive, so the wrapping is what makes it invalid.
    contentgen::ArtFiles files = contentgen::artArchive(kEntries, ArtWrap::deflated);
    assets.write("Torvanex-art.tvx", files.archive);
    assets.write("full-content.id", files.id);
    test::setUpContent(store.path, server.port, assets.path);
    Progress progress;
    startupWork(progress);
    EXPECT_EQ(progress.state.load(), stateStopped);
    EXPECT_EQ(progress.quit.load(), 1);
    EXPECT_TRUE(logged("Installed artwork missing or invalid"));
    // The player is told too, not only the log.
    EXPECT_EQ(stopNotice(progress), "Installed artwork missing or invalid");
    // A bad archive ends the start with no falling back to downloads, even though a working server
    // is there.
    EXPECT_EQ(contentRequests(server), 0u);
}

// A stop the player chose (a refused update: its question's text still there) needs no notice.
TEST(ArtArchiveStop, OnlyTheWorkersOwnStopIsNoticed) {
    Progress refused;
    // State and quit are set just as a bad archive leaves them, so those two alone cannot decide
    // whether there is a notice.
    std::strcpy(refused.text, "2.0.1");
    refused.quit = 1;
    refused.state = stateStopped;
    EXPECT_EQ(stopNotice(refused), "");
}

}  // namespace
}  // namespace kovrane::phone
