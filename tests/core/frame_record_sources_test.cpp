// A frame may be skipped when its record matches the last presented one, so a draw call or texture
// write that bypasses the record could leave a changed screen unshown. The program's own sources
// must draw through the record only.

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(FrameRecordSources, NoDrawCallBypassesTheRecord) {
    const std::regex direct(
        R"(\bSDL_(RenderCopy|RenderCopyEx|RenderCopyF|RenderCopyExF|RenderGeometry|RenderFillRect|RenderFillRects|)"
        R"(RenderDrawRect|RenderDrawRects|RenderDrawLine|RenderDrawLines|RenderDrawPoint|RenderDrawPoints|)"
        R"(RenderClear|UpdateTexture|DestroyTexture|LockTexture)\s*\()");
    int scanned = 0;
    const std::string offenders = kovrane::test::sourceLinesMatching(direct, {"SDL_"}, "core/FrameRecord.cpp", scanned);
    EXPECT_GT(scanned, 100) << "the source folders were not found";
    EXPECT_EQ(offenders, "") << "draw through kovrane::frameRecord instead";
}

}  // namespace
