// Local folders in log lines and crash reports: named by their place in the
// home folder, or by what they are.
#include "core/CrashReport.h"
#include "core/Log.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// folderForLog puts "~" in place of the home folder only where the match ends the path or a '/'
// follows, which keeps "/home/tester2/store" from turning into "~2/store". The rest of the path is
// kept as it stands, trailing slash included. A folder outside home gives the caller's
// placeholder, not its path.
TEST(LogPaths, FolderByItsPlaceInTheHomeFolder) {
    const std::string home = "/home/tester";
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/tester/.local/share/torvanex", "~/.local/share/torvanex"},
        {"/home/tester/games/torvanex/", "~/games/torvanex/"},
        {"/home/tester", "~"},
        {"/home/tester/", "~/"},
        {"/home/tester2/store", "<storage folder>"},  // another user's home, not this one
        {"/opt/torvanex/", "<storage folder>"},
        {"", "<storage folder>"},
        {"relative/store", "<storage folder>"},
    };
    for (const Case& c : cases) EXPECT_EQ(folderForLog(c.path, home, "<storage folder>"), c.shown) << c.path;
    // Without a home folder every folder is a placeholder.
    EXPECT_EQ(folderForLog("/home/tester/x", "", "<program folder>"), "<program folder>");
}

// withoutHomeFolder works on free text, so it replaces every match and not just one at the start.
// A closing quote ends a match as well as a '/' does: "'/home/tester'" gives "'~'", while
// "/home/testers" is left whole.
TEST(LogPaths, HomeFolderLeavesAnyText) {
    const std::string home = "/home/tester";
    struct Case {
        const char* text;
        const char* out;
    } cases[] = {
        {"IMG_Load failed: Couldn't open /home/tester/.local/share/x.png", "IMG_Load failed: Couldn't open ~/.local/share/x.png"},
        {"/home/tester", "~"},
        {"a '/home/tester' b /home/tester/c", "a '~' b ~/c"},
        {"/home/tester2/x /home/testers", "/home/tester2/x /home/testers"},  // other folders stay
        {"no path here", "no path here"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutHomeFolder(c.text, home), c.out) << c.text;
    // With no home folder known the text must come back unchanged; an empty search string would
    // match at every position.
    EXPECT_EQ(withoutHomeFolder("/home/tester/x", ""), "/home/tester/x");
}

TEST(LogPaths, HomeFolderComesFromTheEnvironment) {
    const char* saved = std::getenv("HOME");
    // The value is copied before the first setenv, which may invalidate the pointer from getenv.
    // After that, saved only tells whether HOME was set.
    std::string old = saved ? saved : "";
    struct Case {
        const char* value;
        const char* home;
    } cases[] = {{"/home/tester", "/home/tester"}, {"/home/tester/", "/home/tester"}, {"/", ""}, {"", ""},
                 {"relative", ""}};
    for (const Case& c : cases) {
        ::setenv("HOME", c.value, 1);
        // A trailing slash is dropped, and "/" counts as no home; otherwise every absolute path
        // would lie inside it.
        EXPECT_EQ(homeFolder(), c.home) << c.value;
    }
    ::unsetenv("HOME");
    EXPECT_EQ(homeFolder(), "");
    if (saved) ::setenv("HOME", old.c_str(), 1);
}

TEST(LogPaths, ReportTextCarriesNoHomePath) {
    const char* saved = std::getenv("HOME");
    std::string old = saved ? saved : "";
    ::setenv("HOME", "/home/tester", 1);
    // A log written before the folders were named by their place still has them.
    std::string report = CrashReport::buildReport("kind=crash\n", "kind=hang\nin /home/tester/x\n",
                                                  "[content] storage /home/tester/.local/share/torvanex\n",
                                                  "0123456789abcdef");
    // Both the hang text and the log text held the path, so each must have been rewritten.
    EXPECT_EQ(report.find("/home/tester"), std::string::npos) << report;
    EXPECT_NE(report.find("storage ~/.local/share/torvanex"), std::string::npos) << report;
    if (saved) ::setenv("HOME", old.c_str(), 1);
    else ::unsetenv("HOME");
}

}  // namespace
}  // namespace kovrane
