// Single files of a megabyte and more go to disk while they come; the copy still
// appears under its name only when the answer came whole.

#include "content/ContentFixture.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "content/StartSet.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// Each byte depends on its offset: i * 131 runs through all 256 values in every 256 bytes, and i
// >> 12 adds one more for each further 4 KiB. Neighbouring blocks therefore differ in every byte,
// and one written twice or swapped with its neighbour shows when the bodies are compared.
std::string pattern(size_t n, int seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 131 + seed + (i >> 12)) & 0xff);
    return out;
}

// Everything under the folder whose name has ".part" in it.
std::vector<std::string> partFiles(const std::string& folder) {
    // The server thread starts looking before the client need have made the folder, so a missing
    // folder counts as one without part files.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.path().filename().string().find(".part") != std::string::npos) out.push_back(e.path().string());
    return out;
}

// The hand-written server holds back the last of three megabytes until it has seen a part file. A
// client that kept the answer in memory until it was whole would leave sawPart false, however good
// the final copy.
TEST(StartSetStream, ABigFileIsOnDiskBeforeItsLastBytesCome) {
    test::TempDir store;
    test::ScopedCwd in(store.path);
    const std::string body = pattern(3 << 20, 7);
    std::atomic<bool> sawPart{false};
    uint16_t port = 0;
    int listener = test::listenOnLoopback(port, 4);
    test::setUpContent(store.path, port);
    const std::string folder = contentPath("big");
    // Sends the head and two thirds of the body, waits until a ".part" file holds at
    // least a megabyte of it, then sends the rest.
    std::thread server([&] {
        // Serves one connection. If the client never connects, the shutdown of the listener below
        // makes accept4 fail and the thread ends.
        int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        char request[4096];
        ::recv(c, request, sizeof request, 0);
        // Content-Length names all 3 MiB although only 2 MiB follow, so the client has to go on
        // waiting for the rest.
        std::string first = "HTTP/1.1 200 OK\r\nServer: content\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\n\r\n" + body.substr(0, 2 << 20);
        ::send(c, first.data(), first.size(), MSG_NOSIGNAL);
        // Gives up after 500 rounds of 10 ms, about five seconds, and sends the rest anyway: a
        // client that writes nothing early fails the sawPart check instead of hanging the test.
        for (int i = 0; i < 500 && !sawPart; ++i) {
            // One megabyte is enough out of the two sent, which leaves room for bytes still in
            // buffers on the way to the disk.
            for (const std::string& p : partFiles(folder))
                if (fs::file_size(p) >= (1u << 20)) sawPart = true;
            if (!sawPart) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::send(c, body.data() + (2 << 20), body.size() - (2 << 20), MSG_NOSIGNAL);
        ::recv(c, request, sizeof request, 0);  // until the client lets go
        ::close(c);
    });
    bool fetched = false;
    std::thread([&] { fetched = fetchOne("big/file.bin", ListingEntry{static_cast<int64_t>(body.size()), 1500000123}); })
        .join();
    ::shutdown(listener, SHUT_RDWR);
    // The listener is closed only after the join, so its descriptor stays valid for as long as the
    // server thread may use it.
    server.join();
    ::close(listener);
    EXPECT_TRUE(sawPart.load());
    EXPECT_TRUE(fetched);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 3 MiB.
    EXPECT_TRUE(store.read("content/big/file.bin") == body);
    // The copy carries the time from the listing entry, not the time it arrived.
    EXPECT_EQ(test::mtimeOf(contentPath("big/file.bin")), 1500000123);
    EXPECT_TRUE(partFiles(folder).empty());
    resetRun();
}

// Runs every server behaviour against both files, each time with a new server and an empty store,
// so that the streamed and the small path must end alike.
TEST(StartSetStream, WhatTheServerDoesToABigOrSmallFile) {
    test::ContentTree tree(1);
    // 1060921 and 70000 bytes, one on each side of the megabyte from which files are streamed.
    const std::string big = pattern((1 << 20) + 12345, 3), small = pattern(70000, 5);
    tree.add("deep/er/big.bin", big);
    tree.add("deep/er/small.bin", small);
    struct Case {
        std::vector<std::string> args;
        bool fetched;
        // An empty string means the copy equals the listed bytes; null means no copy may exist.
        const char* grown;  // what follows the listed bytes in the stored copy
    } cases[] = {
        {{}, true, ""},
        {{"--fault", "grow:/f/"}, true, "GROWN"},
        {{"--fault", "short:/f/"}, false, nullptr},
        {{"--fault", "headonly:/f/"}, false, nullptr},
        {{"--status", "404:/f/"}, false, nullptr},
    };
    for (const Case& c : cases) {
        for (const char* file : {"big.bin", "small.bin"}) {
            const std::string& want = file[0] == 'b' ? big : small;
            std::string what = std::string(file) + (c.args.empty() ? "" : " " + c.args.back());
            test::ContentServerProcess server(tree.dir.path, c.args);
            test::TempDir store;
            test::ScopedCwd in(store.path);
            test::setUpContent(store.path, server.port);
            bool fetched = false;
            std::thread([&] {
                ListingPtr list = listing("deep/er");
                // An ASSERT in here leaves only the lambda; fetched then stays false.
                ASSERT_TRUE(list) << what;
                const ListingEntry* entry = list->find(file);
                ASSERT_TRUE(entry) << what;
                fetched = fetchOne(std::string("deep/er/") + file, *entry);
                if (fetched) {
                    // Holds for the grown copy too: small.bin is listed with 70000 bytes and
                    // stored with 70005, yet must not count as stale.
                    EXPECT_TRUE(isCurrent(contentPath(std::string("deep/er/") + file), *entry)) << what;
                }
            }).join();
            EXPECT_EQ(fetched, c.fetched) << what;
            if (c.grown) {
                EXPECT_TRUE(store.read(std::string("content/deep/er/") + file) == want + c.grown) << what;
                EXPECT_EQ(test::mtimeOf(store.file(std::string("content/deep/er/") + file)),
                          test::mtimeOf(tree.path(std::string("deep/er/") + file)))
                    << what;
            } else {
                EXPECT_FALSE(fs::exists(store.file(std::string("content/deep/er/") + file))) << what;
            }
            // Checked after failures as well, so a broken-off stream has to remove its part file.
            EXPECT_TRUE(partFiles(store.file("content")).empty()) << what;
            resetRun();
        }
    }
}

// A server that fails every pack would fill the log with a line a folder.
TEST(StartSetStream, PackFailuresAreLoggedAtMostTwentyTimesARun) {
    test::ContentTree tree(1);
    test::ContentServerProcess server(tree.dir.path, {"--status", "404:/pack/"});
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    auto failLines = [&] {
        auto lines = test::readLines(store.file("client.log"));
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("pack failed: ") != std::string::npos; });
    };
    std::thread([] {
        // Each call names another folder, so the limit must be kept for the whole run and not per
        // folder.
        for (int i = 0; i < 25; ++i) EXPECT_FALSE(fetchPack("folder" + std::to_string(i), Listing{}));
    }).join();
    EXPECT_EQ(failLines(), 20);
    // A new run logs again.
    resetRun();
    std::thread([] { EXPECT_FALSE(fetchPack("again", Listing{})); }).join();
    // The log file is kept across resetRun, so the 20 earlier lines are counted again along with
    // the new one.
    EXPECT_EQ(failLines(), 21);
}

}  // namespace
}  // namespace kovrane::phone
