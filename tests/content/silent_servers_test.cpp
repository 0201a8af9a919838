// Servers that take a request and then say nothing, or trickle, cost one deadline per file: nothing
// that used up its deadline is asked for again, and each such failure has its line. Only a connection
// that closed before any byte of the answer is worth a second request.
#include "content/CdnFixture.h"
#include "content/DataPack.h"
#include "content/Http.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "content/Progress.h"
#include "core/Sha256.h"

#include "Packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace kovrane::phone {
namespace {

constexpr int64_t silentGraceMs = 2000;

int64_t silentMsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

struct SilentServerCase : ::testing::Test {
    test::ContentTree tree{1};
    test::TempDir store;
    test::ScopedCwd in{store.path};
    void TearDown() override {
        module().pictureBase.clear();
        module().cdnBase.clear();
        resetRun();
    }
    size_t logged(const std::string& text) const { return test::linesWith(test::readLines(store.file("client.log")), text); }
};

// The connection a request came on, the first field of a server's log line.
int silentConnectionOf(const std::string& line) { return std::atoi(line.c_str()); }

// A conditional ask for PATH that gets no answer: how the server fails it, how many asks it then sees and the
// client's line for the failure (once; none when the connection closed before any byte).
struct ConditionalAskCase {
    std::string what;
    std::vector<std::string> args;
    size_t asks;
    std::string line;
};
std::vector<ConditionalAskCase> conditionalAskCases(const std::string& path) {
    return {
        {"silent", {"--fault", "silent:" + path}, 1, "[content] no answer in 2 s: " + path},
        {"trickling", {"--fault", "liar:" + path, "--claim-length", "67108863", "--trickle-ms", "300"}, 1,
         "[content] answer too slow (2 s): " + path},
        {"closed before any byte", {"--fault", "refuse:" + path}, 2, ""},
    };
}

TEST_F(SilentServerCase, ASilentContentServerCostsOneDeadlineAndSaysSo) {
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "on a kept connection" : "on a new connection");
        std::optional<test::ContentServerProcess> server;
        server.emplace(tree.dir.path, std::vector<std::string>{"--fault", "silent:/index"});
        ASSERT_NE(server->port, 0);
        test::setUpContent(store.path, server->port);
        test::ShortAnswerGrace grace(silentGraceMs);
        const std::string line = "[content] no answer in 2 s: /index";
        const size_t before = logged(line);
        ContentAnswer a;
        int status = 0;
        int64_t ms = 0;
        const bool inTime = test::endsWithin(
            20000,
            [&] {
                if (kept) {
                    ContentAnswer first;
                    EXPECT_EQ(contentGet("/ls/ui", first, 1 << 20), 200);
                }
                const auto start = std::chrono::steady_clock::now();
                status = contentGet("/index", a, 64 << 20);
                ms = silentMsSince(start);
            },
            [&] { server.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after 20 s";
        EXPECT_EQ(status, -1);
        EXPECT_EQ(a.failure, NoAnswer::silent);
        EXPECT_GE(ms, silentGraceMs - 100);
        // One deadline: the server saw one request. A wall-clock bound would only measure the machine's load.
        EXPECT_EQ(server->count("/index"), 1u);
        EXPECT_EQ(logged(line), before + 1);
        if (kept) {
            const auto lines = server->requests();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(silentConnectionOf(lines[0]), silentConnectionOf(lines[1])) << "the silence came on the kept connection";
        }
    }
}

// The picture server's copy of the index is confirmed with a conditional request; when that gets no
// answer, the plain request follows only after a connection that closed before any byte.
TEST_F(SilentServerCase, TheIndexIsAskedPlainlyOnlyAfterAConnectionClosedEarly) {
    auto cdn = std::make_shared<CdnIndex>();
    cdn->text = "R2IX 1\n/ui\tPF\nf0.png\t3000\t1600000100\n";
    cdn->sha256 = std::string(64, '1');
    for (const ConditionalAskCase& c : conditionalAskCases("/index")) {
        SCOPED_TRACE(c.what);
        std::optional<test::ContentServerProcess> server;
        server.emplace(tree.dir.path, c.args);
        ASSERT_NE(server->port, 0);
        test::setUpContent(store.path, server->port);
        pin().indexTag = "\"pinned\"";
        pin().indexSha256 = cdn->sha256;
        test::ShortAnswerGrace grace(silentGraceMs);
        const size_t before = c.line.empty() ? 0 : logged(c.line);
        IndexPtr index;
        int64_t ms = 0;
        const bool inTime = test::endsWithin(
            20000,
            [&] {
                const auto start = std::chrono::steady_clock::now();
                index = loadIndex(cdn);
                ms = silentMsSince(start);
            },
            [&] { server.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after 20 s";
        EXPECT_FALSE(index);
        const auto lines = server->requests();
        ASSERT_EQ(lines.size(), c.asks);
        EXPECT_NE(lines[0].find("inm=\"pinned\""), std::string::npos) << lines[0];
        if (!c.line.empty()) {
            EXPECT_GE(ms, silentGraceMs - 100);
            EXPECT_EQ(logged(c.line), before + 1);
        } else {
            EXPECT_NE(lines[1].find("inm=- "), std::string::npos) << lines[1];
        }
        EXPECT_EQ(logged("index: none from the server (-1): folder listings instead"), 1u);
        resetRun();
        std::filesystem::remove(store.file("client.log"));
    }
}

// The picture server's copy of the data pack is confirmed with a conditional request; when that gets
// no answer, the plain request follows only after a connection that closed before any byte.
TEST_F(SilentServerCase, TheDataPackIsAskedPlainlyOnlyAfterAConnectionClosedEarly) {
    test::TrustTestCa trust;
    const std::string pack = contentgen::zlibCompress(contentgen::dpak({{"items.json", tree.dir.read("items.json")}}));
    tree.dir.write("_cdn/datapack/p.z", pack);
    Sha256 sha;
    sha.update(pack.data(), pack.size());
    const std::string packSha256 = sha256Hex(sha);
    test::CdnServerProcess cdn(tree.dir.path);
    ASSERT_NE(cdn.port, 0);
    for (const ConditionalAskCase& c : conditionalAskCases("/datapack")) {
        SCOPED_TRACE(c.what);
        std::optional<test::ContentServerProcess> server;
        server.emplace(tree.dir.path, c.args);
        ASSERT_NE(server->port, 0);
        test::setUpContent(store.path, server->port);
        pin().dataPackTag = "\"dp-1\"";
        pin().dataPackSha256 = packSha256;
        pin().dataPackPath = "datapack/p.z";
        module().cdnBase = cdn.base();
        test::ShortAnswerGrace grace(silentGraceMs);
        const size_t cdnAsksBefore = cdn.count("/datapack/p.z");
        int written = 0;
        int64_t received = 7;
        const bool inTime = test::endsWithin(
            20000, [&] { written = loadDataPack(received); }, [&] { server.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after 20 s";
        EXPECT_EQ(written, -1);
        EXPECT_EQ(received, 0);
        EXPECT_EQ(cdn.count("/datapack/p.z"), cdnAsksBefore + 1);
        const auto lines = server->requests();
        ASSERT_EQ(lines.size(), c.asks);
        EXPECT_NE(lines[0].find("inm=\"dp-1\""), std::string::npos) << lines[0];
        if (!c.line.empty()) {
            EXPECT_EQ(logged(c.line), 1u);
        } else {
            EXPECT_NE(lines[1].find("inm=- "), std::string::npos) << lines[1];
        }
        EXPECT_EQ(logged("data pack: the server answered -1 to cdn's copy"), 1u);
        EXPECT_EQ(logged("data pack: none from the server (-1)"), 1u);
        resetRun();
        std::filesystem::remove(store.file("client.log"));
    }
}

// The start-up asks for the picture server's list once; a second time only after a connection that
// closed before any byte. The start set then comes from the content server.
TEST_F(SilentServerCase, TheCdnListIsAskedOnceMoreOnlyAfterAConnectionClosedEarly) {
    test::TrustTestCa trust;
    test::ContentServerProcess server(tree.dir.path);
    ASSERT_NE(server.port, 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        size_t asks;
        const char* line;  // the failure's line, once, before the address
    } cases[] = {
        {"silent", {"--fault", "silent:/c/index.z"}, 1, "[content] no answer in 2 s: "},
        {"claiming 4 GiB", {"--fault", "liar:/c/index.z", "--claim-length", "4294967296"}, 1,
         "[content] answer claims 4294967296 bytes, more than 64 MiB: "},
        {"closed before any byte", {"--fault", "drop:/c/index.z"}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<test::CdnServerProcess> cdn;
        cdn.emplace(tree.dir.path, c.args);
        ASSERT_NE(cdn->port, 0);
        const std::string line = c.line ? c.line + cdn->base() + "/c/index.z" : std::string();
        test::setUpContent(store.path, server.port);
        module().pictureBase = cdn->base();
        test::ShortAnswerGrace grace(silentGraceMs);
        int state = -1;
        const bool inTime = test::endsWithin(
            30000, [&] { state = test::runWorker(); },
            [&] { cdn.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after 30 s";
        EXPECT_EQ(state, stateDone);
        EXPECT_EQ(cdn->count("/c/index.z"), c.asks);
        EXPECT_EQ(logged("[content] pictures' CDN: no list (-1) - all from the content server this run"), c.asks);
        if (c.line) {
            EXPECT_EQ(logged(line), 1u);
        }
        for (const std::string& name : tree.names) {
            if (name.rfind("world/MAP0001/", 0) == 0) continue;
            EXPECT_EQ(store.read("content/" + name), tree.dir.read(name)) << name;
        }
        resetRun();
        module().pictureBase.clear();
        std::filesystem::remove(store.file("client.log"));
    }
}

}  // namespace
}  // namespace kovrane::phone
