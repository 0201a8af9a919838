// A frame may be skipped when its record matches the last presented one, so a draw call or texture
// write that bypasses the record could leave a changed screen unshown. The program's own sources
// must draw through the record only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(FrameRecordSources, NoDrawCallBypassesTheRecord) {
    namespace fs = std::filesystem;
    const fs::path root = KOVRANE_SOURCE_ROOT;
    const std::regex direct(
        R"(\bSDL_(RenderCopy|RenderCopyEx|RenderCopyF|RenderCopyExF|RenderGeometry|RenderFillRect|RenderFillRects|)"
        R"(RenderDrawRect|RenderDrawRects|RenderDrawLine|RenderDrawLines|RenderDrawPoint|RenderDrawPoints|)"
        R"(RenderClear|UpdateTexture|DestroyTexture|LockTexture)\s*\()");
    std::string offenders;
    int scanned = 0;
    for (const char* folder : {"core", "assets", "ui", "net", "world", "control", "hud", "combat", "items", "improve",
                               "trade", "social", "travel", "content", "sound", "devtools", "platform"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            if (p.filename() == "FrameRecord.cpp") continue;
            std::ifstream in(p);
            std::stringstream text;
            text << in.rdbuf();
            ++scanned;
            std::string line;
            int number = 0;
            while (std::getline(text, line)) {
                ++number;
                if (std::regex_search(line, direct))
                    offenders += fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line + "\n";
            }
        }
    }
    EXPECT_GT(scanned, 100) << "the source folders were not found under " << root;
    EXPECT_EQ(offenders, "") << "draw through kovrane::frameRecord instead";
}

}  // namespace
