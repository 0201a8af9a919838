// A loading screen picture the client refuses is named in client.log once a run, though every new
// renderer tries it again; a good picture is still drawn by each.

#include "content/LoadingKit.h"
#include "support/Harness.h"
#include "tests/assets/picture_fixture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kovrane::test {
namespace {

struct LoadingPictureLines : ::testing::Test {
    TempDir work;
    ScopedCwd cwd{work.path};
    void SetUp() override { phone::setLoadingBackground(work.file("loading/loading_bg.jpg")); }
    void TearDown() override { phone::setLoadingBackground(""); }
    void write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(work.file("loading"));
        std::ofstream(work.file("loading/" + name), std::ios::binary) << bytes;
    }
    size_t linesNaming(const std::string& name) const {
        const std::vector<std::string> log = readLines(work.file("client.log"));
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find("loading/" + name + ":") != std::string::npos;
        }));
    }
    // One loading frame on the renderer: the background and the kit.
    static void draw(SDL_Renderer* r) {
        phone::drawLoadingBackground(r, 320, 200, 1.0f);
        phone::loadLoadingKit(r);
    }
};

TEST_F(LoadingPictureLines, ABrokenPictureIsNamedOnceForAllRenderers) {
    write("loading_bg.jpg", "\xFF\xD8\xFF cut short");
    write("kit_panel.png", "not a picture");
    SDL_Surface* s = makeSurface(4, 4, [](int, int) { return 0xFFC86432u; });
    std::filesystem::create_directories(work.file("loading"));
    ASSERT_EQ(IMG_SavePNG(s, work.file("loading/bar_fill.png").c_str()), 0);
    SDL_FreeSurface(s);

    // Both windows live at once, so the second renderer cannot take the first one's address.
    HeadlessSdl first{320, 200}, second{320, 200};
    ASSERT_NE(first.renderer, second.renderer);
    draw(first.renderer);
    draw(first.renderer);
    draw(second.renderer);
    draw(first.renderer);

    EXPECT_EQ(linesNaming("loading_bg.jpg"), 1u);
    EXPECT_EQ(linesNaming("kit_panel.png"), 1u);
    EXPECT_EQ(linesNaming("bar_fill.png"), 0u);
    EXPECT_NE(phone::loadLoadingKit(second.renderer).barFill.texture, nullptr) << "the good picture on the second";
    EXPECT_EQ(phone::loadLoadingKit(second.renderer).panel.texture, nullptr);
}

}  // namespace
}  // namespace kovrane::test
