#include "content/CdnFixture.h"
#include "content/Https.h"
#include "content/Module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <set>
#include <thread>

#include <signal.h>

namespace kovrane::phone {
namespace {

constexpr int64_t mib = 1048576;

std::string bytesOf(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed + i / 251) & 0xff);
    return s;
}

// The connection a request came on, the first field of the server's log line.
int connectionOf(const std::string& line) { return std::atoi(line.c_str()); }

std::set<int> connectionsOf(const std::vector<std::string>& lines) {
    std::set<int> ids;
    for (const std::string& line : lines) ids.insert(connectionOf(line));
    return ids;
}

// One CDN for the whole file: a big and a small file, and one under _cdn/.
struct HttpsGetTest : ::testing::Test {
    static test::TempDir* root;
    static test::CdnServerProcess* cdn;
    static std::string big, small;
    test::TrustTestCa trust;

    static void SetUpTestSuite() {
        root = new test::TempDir;
        big = bytesOf(mib + 100, 1);
        small = bytesOf(3000, 2);
        root->write("pics/big.bin", big);
        root->write("pics/small.png", small);
        root->write("pics/tiny.bin", bytesOf(40, 3));
        root->write("_cdn/c/index.z", "the list");
        cdn = new test::CdnServerProcess(root->path, {"--stall-ms", "30000", "--trickle-ms", "50"});
    }
    static void TearDownTestSuite() {
        delete cdn;
        delete root;
    }
    void SetUp() override { cdn->setSwitches(""); }

    static std::string url(const std::string& path) { return cdn->base() + path; }
    static std::string lastRequest() {
        auto lines = cdn->requests();
        return lines.empty() ? std::string() : lines.back();
    }
};
test::TempDir* HttpsGetTest::root = nullptr;
test::CdnServerProcess* HttpsGetTest::cdn = nullptr;
std::string HttpsGetTest::big, HttpsGetTest::small;

struct GetCase {
    const char* what;
    const char* switches;  // the server's switches for the case
    const char* path;
    int64_t maxBytes;
    int64_t first, last;
    bool withTag;          // If-None-Match with the file's real tag
    int32_t status;
    int64_t bodyBytes;     // -1: the body must be empty
};

TEST_F(HttpsGetTest, AnswersFollowTheResultRules) {
    const int64_t bigSize = static_cast<int64_t>(big.size());
    const int64_t smallSize = static_cast<int64_t>(small.size());
    const GetCase cases[] = {
        {"a whole file", "", "/c/f/pics/big.bin?v=1-2", 64 * mib, -1, 0, false, 200, bigSize},
        {"exactly maxBytes", "", "/c/f/pics/small.png", smallSize, -1, 0, false, 200, smallSize},
        {"one byte over maxBytes", "", "/c/f/pics/small.png", smallSize - 1, -1, 0, false, -1, -1},
        {"a file from the CDN's own folder", "", "/c/index.z", 1000, -1, 0, false, 200, 8},
        {"not there", "", "/c/f/pics/none.png", 1000, -1, 0, false, 404, -1},
        {"1 MiB range answered 206", "", "/c/f/pics/big.bin", 8 * mib, 0, mib - 1, false, 206, mib},
        {"a range answered by a whole 200", "fault norange", "/c/f/pics/big.bin", 8 * mib, 0, mib - 1, false, -1, -1},
        {"a range answered short", "", "/c/f/pics/small.png", 8 * mib, 0, smallSize + 10, false, -1, -1},
        {"a range past the end", "", "/c/f/pics/small.png", 8 * mib, smallSize, smallSize + 5, false, 416, -1},
        {"revalidated", "", "/c/f/pics/small.png", 8 * mib, -1, 0, true, 304, -1},
        {"a redirect is returned", "fault redirect", "/c/f/pics/small.png", 8 * mib, -1, 0, false, 302, -1},
        {"too many requests", "status 429:/c/", "/c/f/pics/small.png", 8 * mib, -1, 0, false, 429, -1},
        {"a server error", "status 500:/c/", "/c/f/pics/small.png", 8 * mib, -1, 0, false, 500, -1},
        {"a body cut by a close", "fault cut", "/c/f/pics/big.bin", 8 * mib, -1, 0, false, -1, -1},
        {"a whole but short body is passed on", "fault short", "/c/f/pics/small.png", 8 * mib, -1, 0, false, 200,
         smallSize - 1},
        {"a short 206 with a range", "fault short", "/c/f/pics/small.png", 8 * mib, 0, 99, false, -1, -1},
    };
    // The tag the server gives the small file.
    ContentAnswer plain = httpsGet(url("/c/f/pics/small.png"), 8 * mib, -1, 0, 3000, 15000, "");
    ASSERT_EQ(plain.status, 200);
    ASSERT_FALSE(plain.etag.empty());
    for (const GetCase& c : cases) {
        SCOPED_TRACE(c.what);
        cdn->setSwitches(c.switches);
        size_t before = cdn->requests().size();
        ContentAnswer a =
            httpsGet(url(c.path), c.maxBytes, c.first, c.last, 3000, 15000, c.withTag ? plain.etag : std::string());
        EXPECT_EQ(a.status, c.status);
        if (c.bodyBytes < 0) {
            EXPECT_TRUE(a.body.empty());
        } else {
            EXPECT_EQ(static_cast<int64_t>(a.body.size()), c.bodyBytes);
        }
        // Exactly one request, whatever the answer: a redirect is not followed, nothing is retried.
        EXPECT_EQ(cdn->requests().size(), before + 1);
        if (c.status == 206) {
            EXPECT_EQ(a.body, big.substr(static_cast<size_t>(c.first), static_cast<size_t>(mib)));
        }
        if (c.status == 200 && c.bodyBytes == static_cast<int64_t>(big.size())) {
            EXPECT_EQ(a.body, big);
        }
        if (c.status == 304) {
            EXPECT_EQ(a.etag, plain.etag);  // the tag of a 304 is kept
        }
    }
}

TEST_F(HttpsGetTest, BadArgumentsAreRefusedBeforeAnyNetworkUse) {
    const struct {
        const char* what;
        std::string url;
        int64_t maxBytes, first, last;
    } cases[] = {
        {"http, not https", "http://127.0.0.1:" + std::to_string(cdn->port) + "/c/f/pics/small.png", mib, -1, 0},
        {"nothing after the scheme", "https://", mib, -1, 0},
        {"no scheme", "127.0.0.1/c/index.z", mib, -1, 0},
        {"a negative limit", url("/c/index.z"), -1, -1, 0},
        {"a range that ends before it begins", url("/c/index.z"), mib, 10, 9},
        {"a limit below the range", url("/c/index.z"), 99, 0, 99},
    };
    size_t before = cdn->requests().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentAnswer a = httpsGet(c.url, c.maxBytes, c.first, c.last, 3000, 15000, "\"t\"");
        EXPECT_EQ(a.status, -1);
        EXPECT_TRUE(a.body.empty());
        EXPECT_TRUE(a.etag.empty());
    }
    EXPECT_EQ(cdn->requests().size(), before);
    // The boundary of the last one is allowed.
    EXPECT_EQ(httpsGet(url("/c/f/pics/small.png"), 100, 0, 99, 3000, 15000, "").status, 206);
}

TEST_F(HttpsGetTest, SendsItsHeaderLinesInOrder) {
    ContentAnswer a = httpsGet(url("/c/f/pics/small.png?v=5-3000"), mib, 10, 19, 3000, 15000, "\"abc\"");
    EXPECT_EQ(a.status, 206);
    EXPECT_EQ(a.body, small.substr(10, 10));
    std::string line = lastRequest();
    EXPECT_NE(line.find(" GET /c/f/pics/small.png?v=5-3000 -> 206 10 "), std::string::npos) << line;
    size_t agent = line.find("| User-Agent: Torvanex");
    size_t encoding = line.find("| Accept-Encoding: identity");
    size_t range = line.find("| Range: bytes=10-19");
    size_t tag = line.find("| If-None-Match: \"abc\"");
    EXPECT_NE(agent, std::string::npos) << line;
    ASSERT_NE(encoding, std::string::npos) << line;
    ASSERT_NE(range, std::string::npos) << line;
    ASSERT_NE(tag, std::string::npos) << line;
    EXPECT_LT(encoding, range);
    EXPECT_LT(range, tag);
    EXPECT_EQ(line.find("| Accept:"), std::string::npos) << line;  // no accept types

    // Without range and tag only the encoding line is added.
    httpsGet(url("/c/index.z"), mib, -1, 0, 3000, 15000, "");
    line = lastRequest();
    EXPECT_NE(line.find("| Accept-Encoding: identity"), std::string::npos);
    EXPECT_EQ(line.find("Range:"), std::string::npos);
    EXPECT_EQ(line.find("If-None-Match:"), std::string::npos);
}

TEST_F(HttpsGetTest, AnAddressWithoutAPathAsksForTheRoot) {
    ContentAnswer a = httpsGet("https://127.0.0.1:" + std::to_string(cdn->port), mib, -1, 0, 3000, 15000, "");
    EXPECT_EQ(a.status, 400);  // the fixture serves no "/"
    EXPECT_NE(lastRequest().find(" GET / -> 400"), std::string::npos) << lastRequest();
}

TEST(HttpsUrl, SplitsHostPortAndPath) {
    const struct {
        const char* url;
        bool ok;
        const char* host;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"https://cdn.example", true, "cdn.example", 443, "/"},
        {"https://cdn.example/c/f/a%20b.png?v=1-2", true, "cdn.example", 443, "/c/f/a%20b.png?v=1-2"},
        {"https://127.0.0.1:8781/c/index.z", true, "127.0.0.1", 8781, "/c/index.z"},
        {"https://h:70000/", true, "h", 4464, "/"},  // kept to 16 bits
        {"https://[::1]/x", true, "[::1]", 443, "/x"},
        {"https://[::1]:8443/x", true, "[::1]:8443", 443, "/x"},  // a bracketed host keeps port 443
        {"https://a", true, "a", 443, "/"},
        {"https://", false, "", 0, ""},
        {"http://cdn.example/x", false, "", 0, ""},
        {"HTTPS://cdn.example/x", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpsTarget t;
        ASSERT_EQ(splitHttpsUrl(c.url, t), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(t.host, c.host);
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.path, c.path);
    }
}

TEST_F(HttpsGetTest, AStalledAnswerEndsAtTheSendAndReceiveLimit) {
    // After a whole answer the connection is kept; after a cut body it is not.
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "on a kept connection" : "on a new connection");
        cdn->setSwitches(kept ? "" : "fault cut");
        httpsGet(url("/c/f/pics/big.bin"), 8 * mib, -1, 0, 3000, 15000, "");
        const int previous = connectionOf(lastRequest());
        cdn->setSwitches("fault stall");
        auto start = std::chrono::steady_clock::now();
        ContentAnswer a = httpsGet(url("/c/f/pics/big.bin"), 8 * mib, -1, 0, 3000, 1000, "");
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(a.status, -1);
        EXPECT_TRUE(a.body.empty());
        EXPECT_GE(ms, 900);
        EXPECT_LT(ms, 10000);  // the server would stall for 30 s
        EXPECT_EQ(connectionOf(lastRequest()) == previous, kept) << lastRequest();
    }
}

// A byte every 50 ms never stalls the answer; the whole answer's deadline
// (shrunk from 20 s to half a second) ends it, whole or ranged.
TEST_F(HttpsGetTest, ATrickledAnswerEndsAtItsDeadline) {
    test::ShortAnswerGrace grace(500);
    cdn->setSwitches("fault trickle");
    for (int64_t last : {int64_t{-1}, int64_t{39}}) {
        SCOPED_TRACE(last < 0 ? "whole" : "ranged");
        ContentAnswer a = httpsGet(url("/c/f/pics/tiny.bin"), mib, last < 0 ? -1 : 0, last, 3000, 15000, "");
        EXPECT_EQ(a.status, -1);
        EXPECT_TRUE(a.body.empty());
    }
    // A prompt answer is not touched by the shrunk deadline's base.
    cdn->setSwitches("");
    EXPECT_EQ(httpsGet(url("/c/f/pics/tiny.bin"), mib, -1, 0, 3000, 15000, "").status, 200);
}

// The CDN's lying trickle: it announces a length whatever the answer, then sends a byte every 300 ms. A
// length the caller takes ends at the grace (not at what 64 MiB may take), one above it before any byte
// of the body, a 404's as well as a 200's. Each call has a bound of its own: with the rule broken the
// claimed length would hold it for half an hour; the server then goes away and the case fails.
TEST_F(HttpsGetTest, ATrickleThatClaimsALengthEndsAtTheGraceOrAtOnce) {
    struct Case {
        const char* claim;
        const char* path;
        int64_t graceMs;
        int64_t atLeastMs, belowMs;
        NoAnswer failure;
    } cases[] = {
        {"67108863", "/c/f/pics/small.png", 1000, 900, 8000, NoAnswer::tooSlow},
        {"4294967296", "/c/f/pics/small.png", 20000, 0, 2500, NoAnswer::tooBig},
        {"4294967296", "/c/f/pics/none.png", 20000, 0, 2500, NoAnswer::tooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.claim) + " " + c.path);
        std::optional<test::CdnServerProcess> liar;
        liar.emplace(root->path, std::vector<std::string>{"--fault", "liar", "--claim-length", c.claim, "--trickle-ms", "300"});
        ASSERT_NE(liar->port, 0);
        const std::string address = liar->base() + c.path;
        test::ShortAnswerGrace grace(c.graceMs);
        ContentAnswer a;
        const auto start = std::chrono::steady_clock::now();
        const bool inTime = test::endsWithin(
            static_cast<int>(2 * c.belowMs), [&] { a = httpsGet(address, 64 * mib, -1, 0, 3000, 15000, ""); },
            [&] { liar.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after " << 2 * c.belowMs << " ms";
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(a.status, -1);
        EXPECT_TRUE(a.body.empty());
        EXPECT_EQ(a.failure, c.failure);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
        EXPECT_EQ(liar->count(c.path), 1u);
    }
}

// A request the server drops on a kept connection looks like a connection the
// server closed while idle: it goes once more on a new one. On a new connection
// it is not repeated.
TEST_F(HttpsGetTest, ADroppedRequestIsRepeatedOnlyWhenItsConnectionWasKept) {
    ASSERT_EQ(httpsGet(url("/c/f/pics/small.png"), mib, -1, 0, 3000, 15000, "").status, 200);
    const int kept = connectionOf(lastRequest());
    cdn->setSwitches("fault drop");
    size_t before = cdn->requests().size();
    ContentAnswer a = httpsGet(url("/c/f/pics/small.png"), mib, -1, 0, 3000, 15000, "");
    EXPECT_EQ(a.status, -1);
    EXPECT_TRUE(a.body.empty());
    auto lines = cdn->requests();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(connectionOf(lines[before]), kept);
    EXPECT_NE(connectionOf(lines[before + 1]), kept);

    // Both connections are gone: the next drop comes on a new one and stays a single request.
    before = lines.size();
    EXPECT_EQ(httpsGet(url("/c/f/pics/small.png"), mib, -1, 0, 3000, 15000, "").status, -1);
    EXPECT_EQ(cdn->requests().size(), before + 1);
}

TEST_F(HttpsGetTest, ManyThreadsAtOnce) {
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            ContentAnswer a = httpsGet(url("/c/f/pics/small.png"), mib, -1, 0, 3000, 15000, "");
            if (a.status == 200 && a.body == small) ++good;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 8);
}

// Connections kept between calls: how many the server sees, and what a kept
// connection may be used for.
struct HttpsReuseTest : ::testing::Test {
    test::TempDir root;
    std::string small = bytesOf(3000, 3), big = bytesOf(300000, 4);
    test::TrustTestCa trust;

    HttpsReuseTest() {
        root.write("pics/small.png", small);
        root.write("pics/big.bin", big);
    }
};

// The program ends while other threads are inside calls (the fetch worker can be): TLS state in use
// must not be torn down under them, which crashed the exit now and then.
TEST_F(HttpsReuseTest, TheProgramEndsCleanlyWithCallsUnderWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EXIT(
            {
                static test::CdnServerProcess* cdn = new test::CdnServerProcess(root.path);
                static pid_t serverPid = cdn->process.pid;
                std::atexit([] { ::kill(serverPid, SIGKILL); });
                static std::atomic<int> answered{0};
                const std::string address = cdn->base() + "/c/f/pics/big.bin";
                for (int i = 0; i < 6; ++i)
                    std::thread([address] {
                        for (;;)
                            if (httpsGet(address, mib, -1, 0, 3000, 15000, "").status == 200) ++answered;
                    }).detach();
                while (answered.load() < 12) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(HttpsReuseTest, CallAfterCallGoesOverOneConnection) {
    test::CdnServerProcess cdn(root.path);
    std::string tag;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ContentAnswer whole = httpsGet(cdn.base() + "/c/f/pics/big.bin", mib, -1, 0, 3000, 15000, "");
        EXPECT_EQ(whole.status, 200);
        EXPECT_EQ(whole.body, big);
        ContentAnswer part = httpsGet(cdn.base() + "/c/f/pics/big.bin", mib, 1000, 1999, 3000, 15000, "");
        EXPECT_EQ(part.status, 206);
        EXPECT_EQ(part.body, big.substr(1000, 1000));
        EXPECT_EQ(httpsGet(cdn.base() + "/c/f/pics/big.bin", mib, -1, 0, 3000, 15000, whole.etag).status, 304);
        EXPECT_EQ(httpsGet(cdn.base() + "/c/f/pics/none.png", mib, -1, 0, 3000, 15000, "").status, 404);
    }
    auto lines = cdn.requests();
    EXPECT_EQ(lines.size(), 20u);
    EXPECT_EQ(connectionsOf(lines), std::set<int>{1});
}

// A head that starts with a folded line, after a whole answer: nothing of the
// last answer's head is there to fold it onto, so the answer is refused, and
// the calls after it go on as before.
TEST_F(HttpsReuseTest, AFoldedFirstLineAfterAnAnswerIsRefusedSafely) {
    test::CdnServerProcess cdn(root.path, {"--fault", "folded:/c/f/pics/big"});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ContentAnswer plain = httpsGet(cdn.base() + "/c/f/pics/small.png", mib, -1, 0, 3000, 15000, "");
        EXPECT_EQ(plain.status, 200);
        EXPECT_TRUE(plain.body == small);
        ContentAnswer folded = httpsGet(cdn.base() + "/c/f/pics/big.bin", mib, -1, 0, 3000, 15000, "");
        EXPECT_EQ(folded.status, -1);
        EXPECT_TRUE(folded.body.empty());
    }
}

TEST_F(HttpsReuseTest, ManyThreadsShareAFewConnections) {
    test::CdnServerProcess cdn(root.path);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                const bool whole = (t + i) % 2 == 0;
                ContentAnswer a = httpsGet(cdn.base() + (whole ? "/c/f/pics/big.bin" : "/c/f/pics/small.png"), mib,
                                           -1, 0, 3000, 15000, "");
                if (a.status == 200 && a.body == (whole ? big : small)) ++good;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 160);
    // At most one connection for each call under way at once.
    auto lines = cdn.requests();
    EXPECT_EQ(lines.size(), 160u);
    EXPECT_LE(connectionsOf(lines).size(), 8u);
}

// A call that ends before its answer is whole must not leave the rest of that
// answer in a connection the next call reads from.
TEST_F(HttpsReuseTest, AnAnswerLeftUnfinishedClosesItsConnection) {
    test::CdnServerProcess cdn(root.path, {"--stall-ms", "20000"});
    const struct {
        const char* what;
        const char* switches;
        int64_t maxBytes, first, last;
        int32_t stallMs;
        bool closed;  // the connection cannot be used again
    } cases[] = {
        {"a body over maxBytes", "", 1000, -1, 0, 15000, true},
        {"a stalled body", "fault stall", mib, -1, 0, 1000, true},
        {"a body cut by a close", "fault cut", mib, -1, 0, 15000, true},
        {"a short 206", "fault short", mib, 0, 99, 15000, false},
        {"a range answered by a whole 200", "fault norange", mib, 0, 99, 15000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cdn.setSwitches("");
        ASSERT_EQ(httpsGet(cdn.base() + "/c/f/pics/small.png", mib, -1, 0, 3000, 15000, "").status, 200);
        // The server logs each request before its answer: one more line for each call.
        const auto good = cdn.requests();
        ASSERT_FALSE(good.empty());
        const int kept = connectionOf(good.back());
        cdn.setSwitches(c.switches);
        ContentAnswer bad = httpsGet(cdn.base() + "/c/f/pics/big.bin", c.maxBytes, c.first, c.last, 3000, c.stallMs, "");
        EXPECT_EQ(bad.status, -1);
        const auto afterBad = cdn.requests();
        ASSERT_EQ(afterBad.size(), good.size() + 1);
        EXPECT_EQ(connectionOf(afterBad.back()), kept);  // the failed call had the kept connection
        cdn.setSwitches("");
        ContentAnswer next = httpsGet(cdn.base() + "/c/f/pics/big.bin", mib, -1, 0, 3000, 15000, "");
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, big);
        const auto afterNext = cdn.requests();
        ASSERT_EQ(afterNext.size(), good.size() + 2);
        if (c.closed) {
            EXPECT_NE(connectionOf(afterNext.back()), kept);
        }
    }
}

TEST_F(HttpsReuseTest, EachHostAndPortHasItsOwnConnection) {
    test::CdnServerProcess first(root.path), second(root.path);
    const std::string byName = "https://localhost:" + std::to_string(first.port);
    for (int round = 0; round < 3; ++round)
        for (const std::string& base : {first.base(), second.base(), byName}) {
            ContentAnswer a = httpsGet(base + "/c/f/pics/small.png", mib, -1, 0, 3000, 15000, "");
            EXPECT_EQ(a.status, 200) << base;
            EXPECT_EQ(a.body, small) << base;
        }
    std::vector<std::string> byAddress, byHostName;
    for (const std::string& line : first.requests())
        (line.find("| Host: localhost:") != std::string::npos ? byHostName : byAddress).push_back(line);
    ASSERT_EQ(byAddress.size(), 3u);
    ASSERT_EQ(byHostName.size(), 3u);
    EXPECT_EQ(connectionsOf(byAddress).size(), 1u);
    EXPECT_EQ(connectionsOf(byHostName).size(), 1u);
    EXPECT_NE(connectionsOf(byAddress), connectionsOf(byHostName));
    EXPECT_EQ(second.requests().size(), 3u);
    EXPECT_EQ(connectionsOf(second.requests()).size(), 1u);
}

// A connection (or TLS session) made while one CA was trusted is not taken
// again once another CA file is set: the new setting is checked in a handshake.
TEST_F(HttpsReuseTest, AChangedCaFileIsNotAnsweredOverAKeptConnection) {
    test::CdnServerProcess cdn(root.path);
    const std::string url = cdn.base() + "/c/f/pics/small.png";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(httpsGet(url, mib, -1, 0, 3000, 15000, "").status, 200);
    ASSERT_EQ(connectionsOf(cdn.requests()), std::set<int>{1});
    for (const std::string& other : {test::testCaFolder() + "/unknown-ca.pem", std::string()}) {
        SCOPED_TRACE(other.empty() ? "the system's store" : "an unknown CA");
        setHttpsCaFile(other);
        ContentAnswer a = httpsGet(url, mib, -1, 0, 3000, 15000, "");
        EXPECT_EQ(a.status, -1);
        EXPECT_TRUE(a.body.empty());
        EXPECT_EQ(cdn.targets().size(), 2u);  // no request reached the server
    }
    // Each refusal was a new connection's handshake.
    ASSERT_TRUE(test::waitUntil([&] { return cdn.requests().size() == 4; }, 3000));
    for (size_t i = 2; i < 4; ++i) {
        const std::string line = cdn.requests()[i];
        EXPECT_TRUE(line.find("handshake failed") != std::string::npos ||
                    line.find("closed without a request") != std::string::npos)
            << line;
    }
    setHttpsCaFile(test::testCaFolder() + "/ca.pem");
    EXPECT_EQ(httpsGet(url, mib, -1, 0, 3000, 15000, "").status, 200);
}

// Certificates the client must refuse: verification is always on, and only the
// CA given through the setting (or the system's store) is trusted.
TEST(HttpsCertificates, OnlyTheTrustedCaAndTheRightHostAreAccepted) {
    test::TempDir root;
    root.write("_cdn/c/index.z", "list");
    const struct {
        const char* what;
        const char* certificate;
        bool trustTestCa;
        int32_t status;
    } cases[] = {
        {"the test CA's certificate for 127.0.0.1", "localhost", true, 200},
        {"a certificate for another host", "otherhost", true, -1},
        {"a certificate from an unknown CA", "stranger", true, -1},
        {"the test CA not trusted (the system's store)", "localhost", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::CdnServerProcess cdn(root.path, {}, c.certificate);
        std::string old = httpsCaFile();
        setHttpsCaFile(c.trustTestCa ? test::testCaFolder() + "/ca.pem" : std::string());
        ContentAnswer a = httpsGet(cdn.base() + "/c/index.z", mib, -1, 0, 3000, 15000, "");
        setHttpsCaFile(old);
        EXPECT_EQ(a.status, c.status);
        if (c.status < 0) {
            EXPECT_TRUE(a.body.empty());
            // The client gave up in the handshake: no request reached the server.
            EXPECT_EQ(cdn.targets().size(), 0u);
            // The server notes the failed handshake on its own thread, maybe after the client gave up.
            ASSERT_TRUE(test::waitUntil([&] { return !cdn.requests().empty(); }, 3000));
            const std::string line = cdn.requests()[0];
            EXPECT_TRUE(line.find("handshake failed") != std::string::npos ||
                        line.find("closed without a request") != std::string::npos)
                << line;
        } else {
            EXPECT_EQ(a.body, "list");
        }
    }
}

TEST(HttpsCertificates, NoServerListeningGivesMinusOne) {
    test::TrustTestCa trust;
    // Port 1 on the loopback: nothing listens there.
    ContentAnswer a = httpsGet("https://127.0.0.1:1/c/index.z", mib, -1, 0, 1000, 1000, "");
    EXPECT_EQ(a.status, -1);
    EXPECT_TRUE(a.body.empty());
}

}  // namespace
}  // namespace kovrane::phone
