// The local world with content from the content server, where the look-again for missing pictures runs
// every 5 s: a cursor picture and a ground picture of the map whose files claim 60000 x 60000 are each
// named once in client.log, however long the game runs.
#include "content/Content.h"
#include "tests/assets/picture_fixture.h"
#include "tests/net/LocalWorldFixture.h"

#include <filesystem>
#include <fstream>

namespace kovrane {
namespace {

using test::FakeGameProcess;

struct RefusedInTheWorld : test::LocalWorldFixture {
    // The generated world served with these files replaced (its files are hard links: a new file each).
    void bringInWith(const std::vector<std::pair<std::string, std::string>>& files) {
        ASSERT_TRUE(test::copyGeneratedWorld(world.file("content")));
        for (const auto& [name, bytes] : files) {
            const std::string path = world.file("content/" + name);
            std::filesystem::remove(path);
            std::ofstream(path, std::ios::binary) << bytes;
        }
        content = std::make_unique<test::ContentServerProcess>(world.file("content"));
        test::setUpContent(store.path, content->port);
        ASSERT_EQ(test::runWorker(), phone::stateDone);
    }
    size_t linesNaming(const std::string& name) const { return logLines("[tex] " + name + ":").size(); }
};

TEST_F(RefusedInTheWorld, ARefusedCursorAndMapPictureAreNamedOnceInSixteenSeconds) {
    const std::string cursor = "ui/cursor/c0.png";  // the minimap's arrow, drawn every frame
    const std::string ground = "world_hd/MAP0001/ground_1_0.jpg";  // the map's ground, around the character
    const std::string claim = test::pngClaiming(60000, 60000);
    ASSERT_NO_FATAL_FAILURE(bringInWith({{cursor, claim}, {ground, claim}}));
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enterWorld(fake));
    ASSERT_TRUE(phone::remoteContentOn());
    ASSERT_TRUE(g.assets.isKnownMissing(ground)) << "the ground was read as the world opened";
    ASSERT_EQ(linesNaming(ground), 1u);

    for (int frame = 0; frame < 160; ++frame) {  // 16 s of game time: three look-agains
        g.update(0.1f);
        g.assets.pump(3.0);
        g.render();
    }
    EXPECT_TRUE(g.assets.isKnownMissing(cursor));
    EXPECT_EQ(linesNaming(cursor), 1u);
    EXPECT_EQ(linesNaming(ground), 1u);
}

}  // namespace
}  // namespace kovrane
