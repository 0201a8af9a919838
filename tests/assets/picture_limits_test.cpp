// Pictures are sized from their header before anything is decoded: a file that
// claims more pixels than a texture may hold is refused with one "[tex]" line, and
// a broken file on a decoder thread is named in a "[tex]" line too.

#include "assets/Assets.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// Overwrites bytes of s in place, highest first, so the length stays as it was and s must already
// reach at + bytes. With two bytes, 60000 (0xEA60) is stored as EA at at and 60 after it.
void putBigEndian(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(v >> (8 * (bytes - 1 - i)));
}

// Encodes a generated picture in memory and returns exactly the file's bytes, so tests can patch
// or cut them before writing. In the colour expression the product wraps at 32 bits and is shifted
// before the OR, which leaves the top byte free for full alpha.
std::string savedPicture(bool jpeg, int w, int h) {
    SDL_Surface* s = test::makeSurface(w, h, [](int x, int y) { return 0xFF000000u | (x * 37 + y * 101) * 2654435761u >> 8; },
                                       jpeg ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888);
    // The stream cannot grow past this 1 MiB. The largest picture asked for here, 64x64, is only
    // 16 KiB even as raw 32-bit pixels.
    std::vector<char> buffer(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (jpeg)
        IMG_SaveJPG_RW(s, rw, 0, 90);
    else
        IMG_SavePNG_RW(s, rw, 0);
    // The write position is the encoded length. It has to be read before the stream is closed, and
    // without it the string would carry the rest of the zeroed buffer.
    const auto size = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

// A real 8x8 JPEG whose frame header claims another size.
std::string jpegClaiming(uint16_t w, uint16_t h) {
    std::string jpg = savedPicture(true, 8, 8);
    // FF C0 marks a baseline frame header. After the two marker bytes come two of length and one
    // of precision, so the height sits at +5 and the width at +7, height first. A JPEG header has
    // no checksum, so unlike the PNG helper nothing else needs correcting.
    const size_t sof = jpg.find("\xFF\xC0");
    putBigEndian(jpg, sof + 5, h, 2);
    putBigEndian(jpg, sof + 7, w, 2);
    return jpg;
}

// ru_maxrss is a high-water mark, in KiB on Linux, and does not drop when memory is freed. A
// reading taken after the calls therefore covers buffers that were already released.
long peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Matches by prefix and keeps the log's order. Callers that mean one file end the prefix with a
// colon or further text, while a bare "items/a" counts a whole family of names.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
        if (l.starts_with(prefix)) found.push_back(l);
    return found;
}

// Each test makes its own Assets in its body, so the cache and its decoders are gone before the
// renderer and the content folder are destroyed. It also lets a test choose whether to call
// start() at all.
struct Limits : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
    test::PictureContent content;
};

TEST_F(Limits, HugeClaimsAreRefusedBeforeDecodingOnTheMainThread) {
    // 60000 x 60000 is 3.6 billion pixels, beyond a signed 32-bit count. 20000 x 20000 is 400
    // million pixels or 1.6 billion bytes, which still fits one, so overflow alone would not get
    // it refused.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"items/huge.png", test::pngClaiming(60000, 60000)},
        {"items/wide.png", test::pngClaiming(20000, 20000)},
        {"items/huge.jpg", jpegClaiming(60000, 60000)},
        {"items/wide.jpg", jpegClaiming(20000, 20000)},
    };
    // start() is not called, so there are no decoder threads and texture() must do the refusing
    // itself.
    Assets assets;
    assets.renderer = sdl.renderer;
    // Read after the cases are built, so encoding the sample files does not count against the
    // limit below.
    const long before = peakRssMiB();
    for (const auto& c : cases) {
        content.prepare(c.name);
        content.dir.write(c.name, c.bytes);
        EXPECT_EQ(assets.texture(c.name, true), nullptr) << c.name;
        EXPECT_TRUE(assets.isKnownMissing(c.name)) << c.name;
        EXPECT_EQ(assets.texture(c.name, true), nullptr) << c.name;  // asked again: known missing, no second line
    }
    // Not one of them was decoded: 20000 x 20000 alone takes 1.5 GiB of pixels.
    EXPECT_LT(peakRssMiB() - before, 200);
    const std::vector<std::string> log = content.log();
    for (const auto& c : cases)
        EXPECT_EQ(linesStartingWith(log, std::string("[tex] ") + c.name + ":").size(), 1u) << c.name;
}

TEST_F(Limits, HugeClaimsAreRefusedOnTheDecoderThreads) {
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    content.prepare("world/MAP0001/ground_0_0.jpg");
    // The file must be there before its name is queued, since a running decoder may take the
    // request at once.
    content.dir.write("world/MAP0001/ground_0_0.jpg", jpegClaiming(60000, 60000));
    content.prepare("items/claim.png");
    content.dir.write("items/claim.png", test::pngClaiming(60000, 60000));
    const long before = peakRssMiB();
    // One urgent and one ordinary request, so the refusal is checked for both queues.
    assets.queueDecode("world/MAP0001/ground_0_0.jpg", true);
    assets.queueDecode("items/claim.png", false);
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        return assets.isKnownMissing("world/MAP0001/ground_0_0.jpg") && assets.isKnownMissing("items/claim.png");
    }));
    EXPECT_LT(peakRssMiB() - before, 200);
    const std::vector<std::string> log = content.log();
    EXPECT_EQ(linesStartingWith(log, "[tex] world/MAP0001/ground_0_0.jpg:").size(), 1u);
    EXPECT_EQ(linesStartingWith(log, "[tex] items/claim.png:").size(), 1u);
}

TEST_F(Limits, TheRenderersTextureLimitHolds) {
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    // Set before any picture is requested. All three pictures are far below the general pixel
    // limit, so only these two values can refuse one.
    assets.maxTextureWidth = 256;
    assets.maxTextureHeight = 128;
    // Exactly at both limits must pass, while one pixel over on either side must not. The wide one
    // is then asked for through texture() and the high one through a decoder, to cover both paths.
    ASSERT_NO_FATAL_FAILURE(content.png("items/fits.png", 256, 128));
    ASSERT_NO_FATAL_FAILURE(content.png("items/tooWide.png", 257, 8));
    ASSERT_NO_FATAL_FAILURE(content.png("items/tooHigh.png", 8, 129));
    Picture* fits = assets.texture("items/fits.png", true);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->width, 256);
    EXPECT_EQ(assets.texture("items/tooWide.png", true), nullptr);
    assets.queueDecode("items/tooHigh.png", true);
    ASSERT_TRUE(test::pumpUntil(assets, [&] { return assets.isKnownMissing("items/tooHigh.png"); }));
    const std::vector<std::string> log = content.log();
    // The prefix includes the size and the reason, so a line about a failed decode would not
    // satisfy it.
    EXPECT_EQ(linesStartingWith(log, "[tex] items/tooWide.png: 257x8 is larger").size(), 1u);
    EXPECT_EQ(linesStartingWith(log, "[tex] items/tooHigh.png: 8x129 is larger").size(), 1u);
    EXPECT_TRUE(linesStartingWith(log, "[tex] items/fits.png").empty());
}

TEST_F(Limits, CutShortPicturesFailOnTheDecoderThreadsWithALine) {
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    const std::string png = savedPicture(false, 64, 64), jpg = savedPicture(true, 64, 64);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"items/cut.png", png.substr(0, png.size() / 2)},
        {"items/cut.jpg", jpg.substr(0, jpg.size() / 2)},   // inside the picture data
        {"items/head.jpg", jpg.substr(0, 40)},              // inside the headers
        {"items/text.png", "not a picture at all"},
    };
    for (const auto& c : cases) {
        content.prepare(c.name);
        content.dir.write(c.name, c.bytes);
        assets.queueDecode(c.name, true);
    }
    // The same JPEG uncut goes through the same threads, so a failure of the others comes from
    // their bytes. Its folder already exists from the loop above.
    content.dir.write("items/whole.jpg", jpg);
    assets.queueDecode("items/whole.jpg", true);
    ASSERT_TRUE(test::pumpUntil(assets, [&] {
        return std::all_of(std::begin(cases), std::end(cases), [&](const auto& c) { return assets.isKnownMissing(c.name); }) &&
               assets.peekTexture("items/whole.jpg");
    }));
    const std::vector<std::string> log = content.log();
    for (const auto& c : cases) {
        const auto lines = linesStartingWith(log, std::string("[tex] ") + c.name + " could not be decoded");
        EXPECT_EQ(lines.size(), 1u) << c.name;
        for (const std::string& l : lines) EXPECT_EQ(l.find(content.dir.path), std::string::npos) << l;  // no local path
    }
    EXPECT_TRUE(linesStartingWith(log, "[tex] items/whole.jpg").empty());
}

TEST_F(Limits, DecoderLinesAreRateLimited) {
    // Declared before the cache, so the driven time is in place when the decoders start and is
    // removed only after they are gone.
    test::DrivenClock clock;
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    // An ASSERT inside the lambda leaves only the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    auto breakAll = [&](const std::string& tag, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("items/" + tag + std::to_string(i) + ".png");
            content.prepare(names.back());
            content.dir.write(names.back(), "broken");
            assets.queueDecode(names.back(), false);
        }
        ASSERT_TRUE(test::pumpUntil(assets, [&] {
            return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return assets.isKnownMissing(n); });
        }));
    };
    ASSERT_NO_FATAL_FAILURE(breakAll("a", 20));
    // Of 20 failures 8 are written. The other 12 are only counted, and the first line written
    // after the clock moves on reports them.
    EXPECT_EQ(linesStartingWith(content.log(), "[tex] items/a").size(), 8u);
    clock.advanceMs(10000);
    ASSERT_NO_FATAL_FAILURE(breakAll("b", 1));
    const auto later = linesStartingWith(content.log(), "[tex] items/b0.png");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NE(later[0].find("(12 such lines left out)"), std::string::npos) << later[0];
}

TEST(PictureHeader, SizesFromPngAndJpegHeaders) {
    // Width and height differ in both pictures, so a reader that swapped them would fail.
    const std::string png = savedPicture(false, 3, 5), jpg = savedPicture(true, 7, 2);
    std::string progressive = jpegClaiming(300, 200);
    // C2 marks a progressive frame header with the same layout, so changing the marker alone is
    // enough for a test of the header.
    progressive[progressive.find("\xFF\xC0") + 1] = '\xC2';
    std::string scanFirst = jpg;
    // DA marks the start of a scan. With the frame header's marker replaced, the reader meets
    // picture data before any size.
    scanFirst[scanFirst.find("\xFF\xC0") + 1] = '\xDA';
    // The last two bytes are the end marker. Without them kind and size are still read, and only
    // complete turns false.
    std::string withoutEnd = jpg.substr(0, jpg.size() - 2);
    const struct {
        const char* what;
        std::string bytes;
        PictureHeader::Kind kind;
        int64_t w, h;
        bool complete;
    } cases[] = {
        {"png", png, PictureHeader::Png, 3, 5, true},
        {"png claiming 4294967295 wide", test::pngClaiming(0xFFFFFFFFu, 1), PictureHeader::Unknown, 0, 0, true},
        {"png claiming 0 high", test::pngClaiming(1, 0), PictureHeader::Unknown, 0, 0, true},
        {"png cut in its header", png.substr(0, 20), PictureHeader::Unknown, 0, 0, true},
        {"jpeg", jpg, PictureHeader::Jpeg, 7, 2, true},
        {"progressive jpeg", progressive, PictureHeader::Jpeg, 300, 200, true},
        {"jpeg with a scan before its frame header", scanFirst, PictureHeader::Unknown, 0, 0, true},
        {"jpeg without its end", withoutEnd, PictureHeader::Jpeg, 7, 2, false},
        {"jpeg claiming 0 high", jpegClaiming(8, 0), PictureHeader::Unknown, 0, 0, true},
        {"jpeg cut in its headers", jpg.substr(0, 30), PictureHeader::Unknown, 0, 0, true},
        {"gif", "GIF89a\x01\x00\x01\x00", PictureHeader::Unknown, 0, 0, true},
        {"empty", "", PictureHeader::Unknown, 0, 0, true},
    };
    for (const auto& c : cases) {
        const PictureHeader h = readPictureHeader(c.bytes);
        EXPECT_EQ(h.kind, c.kind) << c.what;
        // For an Unknown header the sizes and the complete flag in the table are fillers and are
        // not compared.
        if (c.kind == PictureHeader::Unknown) continue;
        EXPECT_EQ(h.width, c.w) << c.what;
        EXPECT_EQ(h.height, c.h) << c.what;
        EXPECT_EQ(h.complete, c.complete) << c.what;
    }
}

TEST(PictureHeader, AllowedSizes) {
    // A maximum of 0 means no limit on that side, which is why 16777216 x 1 passes: it has as many
    // pixels as 4096 x 4096. With limits set, 2049 x 16 fails on its width although its area is
    // tiny.
    const struct {
        int64_t w, h;
        int32_t maxW, maxH;
        bool allowed;
    } cases[] = {
        {4096, 4096, 0, 0, true},  // exactly 64 MiB of pixels
        {4096, 4097, 0, 0, false},
        {16777216, 1, 0, 0, true},
        {16777217, 1, 0, 0, false},
        {60000, 60000, 0, 0, false},
        {2147483647, 2147483647, 0, 0, false},
        {2048, 2048, 2048, 2048, true},
        {2049, 16, 2048, 2048, false},
        {16, 2049, 2048, 2048, false},
        {0, 16, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureSizeAllowed(c.w, c.h, c.maxW, c.maxH), c.allowed) << c.w << "x" << c.h << " " << c.maxW;
}

TEST(PictureHeader, LineLimiterWindows) {
    LineLimiter limiter;
    limiter.perWindow = 2;
    limiter.windowMs = 1000;
    // Starts at -1 so that the 0 expected below must have been written by allow().
    int32_t leftOut = -1;
    EXPECT_TRUE(limiter.allow(5000, leftOut));
    EXPECT_EQ(leftOut, 0);
    EXPECT_TRUE(limiter.allow(5100, leftOut));
    EXPECT_FALSE(limiter.allow(5200, leftOut));
    EXPECT_FALSE(limiter.allow(5999, leftOut));
    // 6000 is exactly windowMs after 5000 and already belongs to a new window. It reports the
    // lines refused at 5200 and 5999, and the count is handed out once, so 6001 gets 0.
    EXPECT_TRUE(limiter.allow(6000, leftOut));
    EXPECT_EQ(leftOut, 2);
    EXPECT_TRUE(limiter.allow(6001, leftOut));
    EXPECT_EQ(leftOut, 0);
}

}  // namespace
}  // namespace kovrane
