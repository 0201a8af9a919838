#include "core/CrashReport.h"
#include "net/Packet.h"
#include "net/FakeGameProcess.h"
#include "net/Messages.h"
#include "net/ServerLink.h"
#include "platform/Files.h"
#include "support/ClosedPorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The crash and hang report sent over a real game link to the fake game server.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct CrashReportLink : ::testing::Test {
    test::TempDir work;
    // Built from work.path, so work must stay declared above it; members are destroyed in reverse,
    // so cwd ends before the directory object does.
    test::ScopedCwd cwd{work.path};

    // Files and job texts start out equal, so a test that needs a difference has to write the file
    // after this call.
    CrashReport::CrashUploadJob job(const std::string& report, uint16_t port) {
        CrashReport::CrashUploadJob j;
        j.report = report;
        j.host = "127.0.0.1";
        j.port = port;
        j.crashFile = work.file("crash.txt");
        j.hangFile = work.file("hang.txt");
        j.crashText = "kind=crash\n";
        j.hangText = "kind=hang\n";
        work.write("crash.txt", j.crashText);
        work.write("hang.txt", j.hangText);
        return j;  // no link maker: the real ServerLink
    }
};

// The payloads of the CrashReportChunk requests the server opened, in order.
std::vector<std::vector<uint8_t>> chunkPayloads(const std::vector<std::string>& lines) {
    std::vector<std::vector<uint8_t>> out;
    // The trailing space keeps a longer number with the same first digits, such as 290 for 29,
    // from matching.
    const std::string prefix = "request " + std::to_string(msg::CrashReportChunk) + " ";
    for (const std::string& l : lines) {
        if (l.rfind(prefix, 0) != 0) continue;
        std::string hex = l.substr(prefix.size());
        std::vector<uint8_t> bytes(hex.size() / 2);
        EXPECT_TRUE(fromHex(hex.c_str(), bytes.data(), bytes.size())) << l;
        out.push_back(bytes);
    }
    return out;
}

std::string pattern(size_t n) {
    std::string s(n, ' ');
    // 7 and 26 share no factor, so the text runs through all 26 letters before it repeats: a, h,
    // o, v, c and so on. Chunks of 1800 start at a, q and g, so swapped chunks would change the
    // joined text.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i * 7 % 26);
    return s;
}

TEST_F(CrashReportLink, EveryChunkReachesTheServerAndTheSentFilesGo) {
    FakeGameProcess fake;
    const std::string report = pattern(4000);  // three chunks: 1800, 1800, 400
    CrashReport::CrashUploadJob j = job(report, fake.port);
    ASSERT_TRUE(CrashReport::upload(j));

    auto payloads = chunkPayloads(fake.waitFor("request 29 ", 3));
    ASSERT_EQ(payloads.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < payloads.size(); ++i) {
        const auto& p = payloads[i];
        ASSERT_GE(p.size(), 4u);
        EXPECT_EQ(p[0], i);
        EXPECT_EQ(p[1], 3);
        // After the chunk's index and the chunk count comes a little-endian length: 1800 arrives
        // as 08 07, and 0x08 | 0x07 << 8 gives 1800, for a payload of 1804 bytes.
        size_t n = static_cast<size_t>(p[2] | p[3] << 8);
        ASSERT_EQ(p.size(), 4 + n);
        joined.append(p.begin() + 4, p.end());
    }
    EXPECT_EQ(joined, report);
    EXPECT_FALSE(platform::fileExists(work.file("crash.txt")));
    EXPECT_FALSE(platform::fileExists(work.file("hang.txt")));
}

TEST_F(CrashReportLink, AFileWrittenAgainAfterTheReportWasBuiltStays) {
    FakeGameProcess fake;
    CrashReport::CrashUploadJob j = job("short report", fake.port);
    // Now j.hangText differs from the disk, so the upload may remove only crash.txt.
    work.write("hang.txt", "kind=hang\nrecovered after 9000 ms\n");
    ASSERT_TRUE(CrashReport::upload(j));
    EXPECT_EQ(chunkPayloads(fake.waitFor("request 29 ", 1)).size(), 1u);
    EXPECT_FALSE(platform::fileExists(work.file("crash.txt")));
    EXPECT_EQ(work.read("hang.txt"), "kind=hang\nrecovered after 9000 ms\n");
}

// The real link, with a handshake limit of its own.
CrashReport::LinkOps linkWithHandshakeLimit(int ms) {
    // Each lambda below holds its own shared_ptr copy, so the link lives as long as any of them.
    auto link = std::make_shared<ServerLink>();
    link->handshakeTimeoutMs = ms;
    CrashReport::LinkOps ops;
    ops.connect = [link](const std::string& host, uint16_t port) { return link->connect(host, port); };
    ops.send = [link](const Packet& packet) { link->send(packet); };
    ops.isConnected = [link] { return link->isConnected(); };
    ops.close = [link] { link->close(); };
    return ops;
}

TEST_F(CrashReportLink, ServersThatRefuseOrDropTheLinkLeaveTheReportForTheNextStart) {
    for (const char* fault : {"busy", "hangup"}) {
        FakeGameProcess fake({"--fault", fault});
        // Writes both files afresh, so each fault starts from the same state.
        CrashReport::CrashUploadJob j = job("a report", fake.port);
        // A busy answer is known at the handshake's limit: a short one instead of the 4 s.
        if (std::string(fault) == "busy") j.makeLink = [] { return linkWithHandshakeLimit(500); };
        EXPECT_FALSE(CrashReport::upload(j)) << fault;
        EXPECT_EQ(work.read("crash.txt"), "kind=crash\n") << fault;
        EXPECT_EQ(work.read("hang.txt"), "kind=hang\n") << fault;
    }
}

TEST_F(CrashReportLink, NoServerListeningKeepsTheReport) {
    test::ClosedPorts closed;
    CrashReport::CrashUploadJob j = job("a report", closed.port);
    EXPECT_FALSE(CrashReport::upload(j));
    EXPECT_TRUE(platform::fileExists(work.file("crash.txt")));
}

}  // namespace
}  // namespace kovrane
