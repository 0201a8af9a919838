/*
 * Checks how the previous run's crash and hang files become one report text, how that text is cut
 * into packets, and how an upload delivers it and then decides which files may go. The CrashText
 * tests work on strings alone. The CrashFiles tests run in a temporary folder against FakeServers,
 * whose links record connects and packets. There preparePaths must run after client.log is
 * written, because it loads the log tail, and before build or job, which use its paths.
 * CrashSendThread adds the real thread between send and finish.
 */
#include "core/CrashReport.h"
#include "core/DeviceId.h"
#include "core/Prefs.h"
#include "net/Messages.h"
#include "platform/Files.h"
#include "platform/MachineId.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace kovrane {
namespace {

// The two halves differ, so a header that took the wrong half would not match: it shows the first
// 16 of these 32 characters.
const std::string device = "0123456789abcdeffedcba9876543210";
const std::string header = "app build 46, pc, device 0123456789abcdef\n";
const std::string tailTitle = "--- the end of that run's client.log ---\n";

// Repeats every 23 bytes. Since 1800 % 23 is 6, text taken from one 1800-byte chunk too early or
// too late starts at another character and fails the comparison.
std::string pattern(size_t n, char first) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
}

// Hexadecimal has no padding, so zero is 0x0. INT64_MIN is the hard case: its magnitude,
// 9223372036854775808, is one more than an int64_t can hold, so negating it as a signed value
// would overflow.
TEST(CrashText, FixedTextNumbers) {
    CrashReport::FixedText t;
    t.clear();
    t.appendHex(0);
    t.append(" ");
    t.appendHex(0xdeadbeef);
    t.append(" ");
    t.appendHex(UINT64_MAX);
    t.append(" ");
    t.appendDecimal(0);
    t.append(" ");
    t.appendDecimal(-46);
    t.append(" ");
    t.appendDecimal(INT64_MIN);
    t.append(" ");
    t.appendDecimal(INT64_MAX);
    EXPECT_STREQ(t.text, "0x0 0xdeadbeef 0xffffffffffffffff 0 -46 -9223372036854775808 9223372036854775807");
    EXPECT_EQ(t.length, std::strlen(t.text));
}

// Text past the limit is dropped, not an error. The appendHex that follows finds the buffer full
// and must leave both the length and the terminating null as they are.
TEST(CrashText, FixedTextStopsAt4095) {
    CrashReport::FixedText t;
    t.clear();
    std::string big(5000, 'x');
    t.append(big.c_str());
    t.appendHex(0xabc);
    EXPECT_EQ(t.length, 4095u);
    EXPECT_EQ(std::strlen(t.text), 4095u);
}

TEST(CrashText, ReportSections) {
    struct Case {
        std::string crash, hang, tail, expected;
    } cases[] = {
        {"kind=crash\n", "", "", header + "--- crash.txt ---\nkind=crash\n\n"},
        {"", "kind=hang\n", "", header + "--- hang.txt ---\nkind=hang\n\n"},
        {"C", "H", "line\n", header + "--- crash.txt ---\nC\n--- hang.txt ---\nH\n" + tailTitle + "line\n"},
    };
    // An empty part loses its title as well. One newline follows the crash and hang texts even
    // when they already end in one, hence the blank line after kind=crash; the tail gets none.
    for (const Case& c : cases)
        EXPECT_EQ(CrashReport::buildReport(c.crash, c.hang, c.tail, device), c.expected);
}

// All three parts are too long here. The crash text is cut to its first 3000 bytes and the hang
// text to its first 600, while the log keeps its end, where the last lines before the crash are.
TEST(CrashText, ReportCutsEachPart) {
    const std::string crash = pattern(10000, 'a'), hang = pattern(1000, 'A'), tail = pattern(10000, '0');
    std::string r = CrashReport::buildReport(crash, hang, tail, device);
    ASSERT_EQ(r.size(), 7200u);
    size_t at = header.size();
    EXPECT_EQ(r.substr(at, 18), "--- crash.txt ---\n");
    EXPECT_EQ(r.substr(at + 18, 3001), crash.substr(0, 3000) + "\n");
    at += 18 + 3001;
    EXPECT_EQ(r.substr(at, 17 + 601), "--- hang.txt ---\n" + hang.substr(0, 600) + "\n");
    at += 17 + 601;  // 3679 bytes so far: the tail keeps its last 7160 - 3679 bytes, cut at 7200 in all
    EXPECT_EQ(r.substr(at, tailTitle.size()), tailTitle);
    at += tailTitle.size();
    // With a 42-byte header and a 41-byte tail title, at is now 3720. The comparison therefore
    // covers 3480 bytes of the log, starting at its offset 6519.
    EXPECT_TRUE(r.substr(at) == tail.substr(10000 - 3481, 7200 - at));
}

// The size is 42 + 18 + 3001 + 41 + 3000 = 6102 bytes: three chunks of 1800 and a last one of 702.
TEST(CrashText, FullCrashSectionAndTailMakeFourChunks) {
    std::string r = CrashReport::buildReport(pattern(3000, 'a'), "", pattern(3000, '0'), device);
    EXPECT_EQ(r.size(), header.size() + 18 + 3001 + tailTitle.size() + 3000);
    auto chunks = CrashReport::reportChunks(r);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_LT(chunks[3].size(), chunks[0].size());
}

struct ChunkView {
    uint16_t frameLength;
    uint8_t opcode, index, count;
    uint16_t n;
    std::string bytes;
};
// Reads a packet back by hand instead of through the program's own reader, so the byte layout
// itself is tested. Both 16-bit fields are little-endian. The packet must have at least the 7
// bytes that come before the text.
ChunkView view(const Packet& p) {
    ChunkView v{};
    v.frameLength = static_cast<uint16_t>(p[0] | p[1] << 8);
    v.opcode = p[2];
    v.index = p[3];
    v.count = p[4];
    v.n = static_cast<uint16_t>(p[5] | p[6] << 8);
    v.bytes.assign(p.begin() + 7, p.end());
    return v;
}

TEST(CrashText, Chunking) {
    struct Case {
        size_t size;
        std::vector<size_t> lengths;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {1800, {1800}},
        {1801, {1800, 1}},
        {7200, {1800, 1800, 1800, 1800}},
        {9000, {1800, 1800, 1800, 1800}},  // never more than four
    };
    for (const Case& c : cases) {
        // The 9000-byte case would need five chunks; the last 1800 bytes are left out, and the
        // count field says 4, matching what is really sent.
        const std::string report = pattern(c.size, '!');
        auto chunks = CrashReport::reportChunks(report);
        ASSERT_EQ(chunks.size(), c.lengths.size()) << c.size;
        for (size_t i = 0; i < chunks.size(); ++i) {
            ChunkView v = view(chunks[i]);
            // The frame length leaves out its own two bytes but counts the opcode, index, count
            // and two-byte n, which makes 5 more than the text.
            EXPECT_EQ(v.frameLength, c.lengths[i] + 5);
            EXPECT_EQ(v.opcode, msg::CrashReportChunk);
            EXPECT_EQ(v.index, i);
            EXPECT_EQ(v.count, c.lengths.size());
            EXPECT_EQ(v.n, c.lengths[i]);
            EXPECT_EQ(v.bytes, report.substr(i * 1800, c.lengths[i]));
        }
    }
}

// --- the previous run's files, the upload ---

// Links that record what would be sent; each host answers as told.
struct FakeServers {
    // A host a test never mentions gets these defaults through hosts[host], so it refuses the
    // connection. With connects alone set, the link opens but isConnected then answers false, as
    // if the server had dropped it.
    struct Host {
        bool connects = false;
        bool staysUp = false;
    };
    // Guards the records below, because links may run on the upload thread while the test reads
    // them. It is not recursive, so code already holding it must not call a link or release the
    // last copy of one.
    std::mutex lock;
    std::map<std::string, Host> hosts;
    std::vector<std::string> connects;  // "host:port"
    std::vector<std::pair<std::string, Packet>> sent;
    int made = 0, closed = 0, destroyed = 0;
    // Called on the uploading thread just before a connect is recorded. It is read without the
    // lock, so set it before the upload starts.
    std::function<void()> beforeConnect;

    CrashReport::LinkMaker maker() {
        // Each call makes one link. Its four functions share a State, so destroyed goes up only
        // when the last of them is released, which shows that the upload let go of the link. The
        // State points back here, so this object must outlive every link.
        return [this] {
            struct State {
                FakeServers* servers;
                std::string host;
                bool up = false;
                ~State() {
                    std::lock_guard<std::mutex> hold(servers->lock);
                    ++servers->destroyed;
                }
            };
            auto s = std::make_shared<State>();
            s->servers = this;
            {
                std::lock_guard<std::mutex> hold(lock);
                ++made;
            }
            CrashReport::LinkOps ops;
            ops.connect = [s](const std::string& host, uint16_t port) {
                // Runs before the lock is taken, so a hook that blocks does not stop the test from
                // reading the records.
                if (s->servers->beforeConnect) s->servers->beforeConnect();
                std::lock_guard<std::mutex> hold(s->servers->lock);
                s->servers->connects.push_back(host + ":" + std::to_string(port));
                s->host = host;
                s->up = s->servers->hosts[host].connects;
                return s->up;
            };
            ops.send = [s](const Packet& p) {
                std::lock_guard<std::mutex> hold(s->servers->lock);
                s->servers->sent.emplace_back(s->host, p);
            };
            ops.isConnected = [s] {
                std::lock_guard<std::mutex> hold(s->servers->lock);
                return s->up && s->servers->hosts[s->host].staysUp;
            };
            ops.close = [s] {
                std::lock_guard<std::mutex> hold(s->servers->lock);
                ++s->servers->closed;
                s->up = false;
            };
            return ops;
        };
    }
    // Joins the text of the packets in the order they were sent. It takes no lock: hold it
    // yourself if an upload thread may still be running.
    std::string reportSentTo(const std::string& host) {
        std::string r;
        for (auto& [to, p] : sent)
            if (to == host) r += view(p).bytes;
        return r;
    }
};

// Captures the lines written through SDL_Log.
struct SdlLogCapture {
    // Static because SDL takes a plain function pointer, so the callback cannot capture an object.
    // Only one capture can be in use at a time, and each new one starts by clearing the lines.
    static inline std::mutex lock;
    static inline std::vector<std::string> lines;
    SDL_LogOutputFunction oldFn = nullptr;
    void* oldData = nullptr;
    SdlLogCapture() {
        SDL_LogGetOutputFunction(&oldFn, &oldData);
        lines.clear();
        SDL_LogSetOutputFunction(
            [](void*, int, SDL_LogPriority, const char* m) {
                std::lock_guard<std::mutex> hold(lock);
                lines.emplace_back(m);
            },
            nullptr);
    }
    ~SdlLogCapture() { SDL_LogSetOutputFunction(oldFn, oldData); }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> hold(lock);
        return lines;
    }
};

struct CrashFiles : ::testing::Test {
    // Must stay the first member: cwd and prefs are built from its path, and members are
    // initialised in the order they are declared.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    test::ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/").c_str()};
    test::DrivenClock clock;  // the upload's 500 ms wait passes at once
    FakeServers servers;
    SdlLogCapture log;

    void SetUp() override {
        resetPrefsFolderForTest();
        resetDeviceIdForTest();
        dir.write("machine-id", device + "\n");
        platform::setMachineIdFiles(dir.file("machine-id"), dir.file("none"));
    }
    void TearDown() override {
        CrashReport::setLinkMaker({});
        platform::setMachineIdFiles("/etc/machine-id", "/var/lib/dbus/machine-id");
        resetDeviceIdForTest();
        resetPrefsFolderForTest();
        CrashReport::logTail.clear();
    }
    // Takes a snapshot of both files as they are now. Call it after preparePaths and after writing
    // the files; whatever a test writes later counts as a change made during the upload.
    CrashReport::CrashUploadJob job(const std::string& report) {
        CrashReport::CrashUploadJob j;
        j.report = report;
        j.host = "main.test";
        j.port = 7777;
        j.extraHosts = {"spare1.test", "spare2.test"};
        j.crashFile = CrashReport::crashPath;
        j.hangFile = CrashReport::hangPath;
        j.crashText = platform::readWholeFile(j.crashFile);
        j.hangText = platform::readWholeFile(j.hangFile);
        j.makeLink = servers.maker();
        return j;
    }
};

TEST_F(CrashFiles, PathsAndLogTailAtInstall) {
    dir.write("client.log", pattern(5000, 'a'));
    CrashReport::preparePaths();
    EXPECT_EQ(std::string(CrashReport::crashPath), platform::currentDirectory() + "/crash.txt");
    EXPECT_EQ(std::string(CrashReport::hangPath), platform::currentDirectory() + "/hang.txt");
    EXPECT_EQ(CrashReport::logTail, "");  // nothing pending: the log is not read

    dir.write("hang.txt", "kind=hang\n");
    CrashReport::preparePaths();
    // Only the last 3000 of the 5000 bytes are kept, so the tail begins at offset 2000.
    EXPECT_EQ(CrashReport::logTail, pattern(5000, 'a').substr(2000));

    dir.write("client.log", "short\n");
    CrashReport::preparePaths();
    EXPECT_EQ(CrashReport::logTail, "short\n");
}

TEST_F(CrashFiles, BuildReadsTheFilesAndTheIdentity) {
    CrashReport::preparePaths();
    EXPECT_EQ(CrashReport::build(), "");
    dir.write("crash.txt", "");
    dir.write("hang.txt", "");
    EXPECT_EQ(CrashReport::build(), "");  // empty files count as none

    dir.write("crash.txt", "kind=crash\n");
    dir.write("client.log", "[net] one\n");
    // Needed again because the log tail is loaded here, and only when a crash or hang file is
    // waiting. The build calls above needed no such step to see the new files.
    CrashReport::preparePaths();
    const std::string id = deviceIdFromMachine(device, platform::computerName());
    EXPECT_EQ(CrashReport::build(), "app build 46, pc, device " + id.substr(0, 16) +
                                         "\n--- crash.txt ---\nkind=crash\n\n" + tailTitle + "[net] one\n");
}

TEST_F(CrashFiles, TriesEveryAddressInOrderUntilOneKeepsTheLink) {
    dir.write("crash.txt", "kind=crash\n");
    dir.write("hang.txt", "kind=hang\n");
    CrashReport::preparePaths();
    // main.test has no entry and so refuses. This host receives the whole report, yet the dropped
    // link means the upload cannot count it as delivered and goes on to the next.
    servers.hosts["spare1.test"] = {true, false};  // takes the link, then drops it
    servers.hosts["spare2.test"] = {true, true};
    const std::string report = CrashReport::buildReport("kind=crash\n", "kind=hang\n", pattern(3000, 'a'), device);
    auto j = job(report);

    EXPECT_TRUE(CrashReport::upload(j));
    EXPECT_EQ(servers.connects,
              (std::vector<std::string>{"main.test:7777", "spare1.test:7777", "spare2.test:7777"}));
    EXPECT_EQ(servers.reportSentTo("spare1.test"), report);
    EXPECT_EQ(servers.reportSentTo("spare2.test"), report);
    EXPECT_EQ(servers.made, 3);  // a fresh link for each address
    EXPECT_EQ(servers.destroyed, 3);
    // Two, not three: the link to main.test never opened, so it is released without a close.
    EXPECT_EQ(servers.closed, 2);
    EXPECT_FALSE(platform::fileExists(dir.file("crash.txt")));
    EXPECT_FALSE(platform::fileExists(dir.file("hang.txt")));
    const std::string line = "[crash] the last run's report went to spare2.test:7777 (" +
                             std::to_string(report.size()) + " bytes)";
    EXPECT_EQ(log.taken(), std::vector<std::string>{line});
    EXPECT_EQ(dir.read("client.log"), line + "\n") << "the client's log says it too";
}

TEST_F(CrashFiles, WhenNoServerTakesItTheFilesStay) {
    dir.write("crash.txt", "kind=crash\n");
    dir.write("hang.txt", "kind=hang\n");
    CrashReport::preparePaths();
    servers.hosts["main.test"] = {true, false};
    auto j = job(CrashReport::buildReport("kind=crash\n", "kind=hang\n", "", device));

    EXPECT_FALSE(CrashReport::upload(j));
    EXPECT_EQ(servers.connects.size(), 3u);
    EXPECT_EQ(dir.read("crash.txt"), "kind=crash\n");
    EXPECT_EQ(dir.read("hang.txt"), "kind=hang\n");
    const std::string line = "[crash] the last run's report could not be sent: kept for the next start";
    EXPECT_EQ(log.taken(), std::vector<std::string>{line});
    EXPECT_EQ(dir.read("client.log"), line + "\n") << "the client's log says it too";
    // The next start builds the same report again.
    CrashReport::preparePaths();
    EXPECT_NE(CrashReport::build().find("--- crash.txt ---\nkind=crash\n\n--- hang.txt ---\nkind=hang\n"),
              std::string::npos);
}

// No hang.txt existed when the job was made, so its hangText is empty. A file that appears later
// was not in the report, and deleting it would lose the new stall.
TEST_F(CrashFiles, FilesWrittenAfterTheReportWasBuiltStay) {
    dir.write("crash.txt", "kind=crash\n");
    CrashReport::preparePaths();
    servers.hosts["main.test"] = {true, true};
    auto j = job(CrashReport::buildReport("kind=crash\n", "", "", device));
    // This run's watchdog reports a stall while the upload runs.
    const std::string newHang = "kind=hang\nbuild=46\nthe game loop stopped for 8 s or more (the app in front)\n";
    servers.beforeConnect = [&] { dir.write("hang.txt", newHang); };

    EXPECT_TRUE(CrashReport::upload(j));
    EXPECT_FALSE(platform::fileExists(dir.file("crash.txt")));
    EXPECT_EQ(dir.read("hang.txt"), newHang);
    EXPECT_FALSE(platform::fileExists(dir.file("crash.txt.sent")));
}

TEST_F(CrashFiles, AChangedFileStays) {
    dir.write("crash.txt", "kind=crash\nold\n");
    dir.write("hang.txt", "kind=hang\n");
    CrashReport::preparePaths();
    servers.hosts["main.test"] = {true, true};
    auto j = job("report");
    // The job still holds the old text, so the upload can tell that crash.txt is no longer the
    // file it reported. The unchanged hang.txt is deleted in the same run, which shows that each
    // file is judged by itself.
    servers.beforeConnect = [&] { dir.write("crash.txt", "kind=crash\nnew\n"); };

    EXPECT_TRUE(CrashReport::upload(j));
    EXPECT_EQ(dir.read("crash.txt"), "kind=crash\nnew\n");
    EXPECT_FALSE(platform::fileExists(dir.file("hang.txt")));
    EXPECT_FALSE(platform::fileExists(dir.file("crash.txt.sent")));
}

// Goes through send and finish without any file: no link may even be made, and finish must return
// though there is no upload to wait for.
TEST_F(CrashFiles, NothingToSendConnectsNowhere) {
    CrashReport::preparePaths();
    CrashReport::setLinkMaker(servers.maker());
    CrashReport::send("main.test", 7777, {});
    CrashReport::finish();
    EXPECT_EQ(servers.made, 0);
}

// The real thread: send hands the job over, finish waits for it.
struct CrashSendThread : CrashFiles {
    void SetUp() override {
        CrashFiles::SetUp();
        clock::drive(nullptr);  // the thread waits its 500 ms in real time
    }
};

TEST_F(CrashSendThread, SendsOnItsOwnThreadAndFinishWaits) {
    dir.write("hang.txt", "kind=hang\n");
    dir.write("client.log", "[net] one\n");
    CrashReport::preparePaths();
    // Built before send, which empties logTail; after the upload hang.txt is gone too, so the same
    // text could not be built any more.
    const std::string expected = CrashReport::build();
    servers.hosts["main.test"] = {true, true};
    CrashReport::setLinkMaker(servers.maker());

    CrashReport::send("main.test", 7777, {});
    EXPECT_EQ(CrashReport::logTail, "");  // handed to the job
    CrashReport::finish();
    std::lock_guard<std::mutex> hold(servers.lock);
    EXPECT_EQ(servers.reportSentTo("main.test"), expected);
    EXPECT_EQ(servers.destroyed, 1);  // the job and its link went before finish returned
    EXPECT_FALSE(platform::fileExists(dir.file("hang.txt")));
}

TEST_F(CrashSendThread, FinishLeavesAHangingUploadAfterASecond) {
    clock::drive(&clock.driven);  // finish's second is real time; the released upload need not wait its 500 ms
    dir.write("hang.txt", "kind=hang\n");
    CrashReport::preparePaths();
    servers.hosts["main.test"] = {true, true};
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // Holds the upload inside connect until release is set. The hook refers to locals of this
    // test, so the test may not return while the upload can still use them.
    servers.beforeConnect = [&] {
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [&] { return release; });
    };
    CrashReport::setLinkMaker(servers.maker());

    CrashReport::send("main.test", 7777, {});
    auto start = std::chrono::steady_clock::now();
    CrashReport::finish();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bounds are loose around one second, to allow for timer rounding below and a busy machine
    // above.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 5.0);
    EXPECT_TRUE(platform::fileExists(dir.file("hang.txt")));

    // Let the abandoned upload end before this test's objects go.
    {
        std::lock_guard<std::mutex> hold(m);
        release = true;
    }
    cv.notify_all();
    // Waits up to 500 x 10 ms = 5 seconds for the link to be destroyed. The lock is dropped before
    // each sleep, because the State's destructor needs it to raise the count.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> hold(servers.lock);
            if (servers.destroyed == 1) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> hold(servers.lock);
    EXPECT_EQ(servers.destroyed, 1);
    // The abandoned upload still did its work once released: the report went out and the file was
    // removed.
    EXPECT_FALSE(platform::fileExists(dir.file("hang.txt")));
}

}  // namespace
}  // namespace kovrane
