/*
 * Tests the client log, which is appended to client.log in the working folder and moved to
 * client.old.log once it is larger than 4194304 bytes. The tests that touch files each switch to a
 * temporary folder first, so they start without a log.
 */
#include "core/Log.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

TEST(Log, RotationBoundary) {
    struct Case {
        long long size;
        bool moved;
    } cases[] = {{4194304, false}, {4194305, true}, {10, false}};
    for (const Case& c : cases) {
        test::TempDir dir;
        test::ScopedCwd cwd(dir.path);
        dir.write("client.old.log", "older");
        dir.write("client.log", std::string(static_cast<size_t>(c.size), 'x'));
        rotateLog();
        EXPECT_EQ(platform::fileExists("client.log"), !c.moved) << c.size;
        // Unmoved, the old log keeps the 5 bytes of "older"; moved, it is replaced and not
        // appended to.
        EXPECT_EQ(platform::fileSize("client.old.log"), c.moved ? c.size : 5) << c.size;
    }
}

TEST(Log, NoLogIsNoError) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path);
    rotateLog();
    EXPECT_FALSE(platform::fileExists("client.old.log"));
}

TEST(Log, LinesAreAppendedAndCut) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path);
    logLine("[net] one");
    logf("[fps] %d", 2);
    // The limit of 8 counts a terminating zero, so 7 characters stay before the newline.
    logfCut(8, "%s", "0123456789");
    EXPECT_EQ(dir.read("client.log"), "[net] one\n[fps] 2\n0123456\n");
}

TEST(Log, OutsideTextLosesControlCharacters) {
    EXPECT_EQ(cleanForLog("name\n[fps] forged\r\x1b[31m"), "name[fps] forged[31m");
    EXPECT_EQ(cleanForLog("한국어 中文"), "한국어 中文");
}

}  // namespace
}  // namespace kovrane
