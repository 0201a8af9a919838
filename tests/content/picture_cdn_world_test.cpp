// The generated world served by the content server and the local HTTPS CDN: the
// start-up worker takes the index from the picture list's copy (the content
// server confirms the pin's tag) and the start set from the CDN.
#include "content/CdnFixture.h"
#include "content/ContentFixture.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "content/Progress.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

using test::linesWith;

TEST(PictureCdnWorld, TheStartSetOfTheGeneratedWorldComesFromTheCdn) {
    test::GeneratedWorldOverCdn w;
    ASSERT_TRUE(w.made());
    ASSERT_EQ(w.runStartUp(false), stateDone);
    const test::TempDir &world = w.world, &store = w.store;

    EXPECT_EQ(linesWith(w.clientLog(), "(img's copy, the server's (304)"), 1u);
    // The index came from the list: the content server only confirmed the pin's tag.
    auto asked = w.server->requests();
    ASSERT_EQ(linesWith(asked, "GET /index "), 1u);
    EXPECT_EQ(linesWith(asked, "GET /index inm=" + w.server->etag + " "), 1u);
    EXPECT_EQ(w.server->count("/pack/") + w.server->count("/some/") + w.server->count("/f/"), 0u);
    EXPECT_EQ(w.cdn->count("/c/index.z"), 1u);
    EXPECT_GT(w.cdn->count("/c/p/"), 0u);

    // Every copy is the world's file, with its time.
    size_t copies = 0;
    for (const auto& e : fs::recursive_directory_iterator(store.file("content"))) {
        if (!e.is_regular_file()) continue;
        std::string name = fs::relative(e.path(), store.file("content")).generic_string();
        EXPECT_EQ(store.read("content/" + name), world.read(name)) << name;
        EXPECT_EQ(test::mtimeOf(e.path().string()), test::mtimeOf(world.file(name))) << name;
        ++copies;
    }
    EXPECT_GT(copies, 100u);
}

}  // namespace
}  // namespace kovrane::phone
