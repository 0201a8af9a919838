// What the start set reports as stored: every copy now on disk and current,
// with its own size, including copies kept as they came when the server's file
// had grown since its index.

#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

TEST(StartSetCount, GrownCopiesCountWithTheSizeTheyCameWith) {
    test::ContentTree tree(3);
    // Single files come through /f/, which the server grows by five bytes.
    test::ContentServerProcess server(tree.dir.path, {"--fault", "grow:/f/"});
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    ASSERT_EQ(test::runWorker(), stateDone);
    int64_t stored = 0, grown = 0;
    for (const auto& e : fs::recursive_directory_iterator(store.file("content"))) {
        if (!e.is_regular_file()) continue;
        stored += static_cast<int64_t>(e.file_size());
        std::string rel = fs::relative(e.path(), store.file("content")).generic_string();
        grown += static_cast<int64_t>(e.file_size()) - static_cast<int64_t>(fs::file_size(tree.path(rel)));
    }
    EXPECT_GE(grown, 5);  // sounds/sounds.json at least came alone
    auto lines = test::readLines(store.file("client.log"));
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("[content] start set: " + std::to_string(stored) + " bytes in ")) << stored;
    EXPECT_FALSE(has("did not come"));
    resetRun();
}

}  // namespace
}  // namespace kovrane::phone
