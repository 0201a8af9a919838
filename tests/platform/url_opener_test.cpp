// Whether an address can be handed to a browser: an executable xdg-open in one of PATH's folders, nothing else.

#include "platform/UrlOpener.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kovrane::test {
namespace {

TEST(UrlOpener, AnExecutableXdgOpenOnThePathAndNothingElse) {
    TempDir empty, plain, opener;
    plain.write("xdg-open", "#!/bin/sh\n");  // there, but not executable
    opener.write("xdg-open", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(opener.file("xdg-open").c_str(), 0755), 0);
    struct Case {
        std::string path;
        bool present;
    } cases[] = {
        {empty.path, false},
        {plain.path, false},
        {opener.path, true},
        {empty.path + ":" + plain.path + ":" + opener.path, true},  // the last folder counts too
        {"", false},
    };
    for (const Case& c : cases) {
        ScopedEnv path("PATH", c.path.c_str());
        EXPECT_EQ(platform::urlOpenerPresent(), c.present) << c.path;
    }
    ScopedEnv none("PATH", nullptr);
    EXPECT_FALSE(platform::urlOpenerPresent()) << "no PATH";
}

TEST(UrlOpener, TheCheckTestsSetStandsInUntilCleared) {
    TempDir empty;
    ScopedEnv path("PATH", empty.path.c_str());
    platform::setUrlOpenerCheck([] { return true; });
    EXPECT_TRUE(platform::urlOpenerPresent());
    platform::setUrlOpenerCheck({});
    EXPECT_FALSE(platform::urlOpenerPresent());
}

}  // namespace
}  // namespace kovrane::test
