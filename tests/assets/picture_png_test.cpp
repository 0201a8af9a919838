// The quick PNG decoder against SDL_image on the same bytes: the same surface
// for every row filter, chunk layout and picture size it takes; everything else
// refused with the bytes untouched, or, when found at fault after the image
// data was gathered, SDL_image's verdict on the file as it is on disk.

#include "assets/Assets.h"
#include "tests/assets/picture_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// Writes the value big-endian, as PNG stores its numbers: the shift runs 24, 16, 8, 0, so
// 0x01020304 goes out as 01 02 03 04 whatever the host's byte order.
void putWord(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>(v >> (8 * i));
}

// The length field counts the data alone, while the checksum covers the type and the data. With
// goodCrc false the lowest bit of the checksum is flipped, so it is sure to be wrong and nothing
// else about the chunk changes. The type must have at least four characters, as exactly four are
// read.
void putChunk(std::string& out, const char* type, const std::string& data, bool goodCrc = true) {
    putWord(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putWord(out, libdeflate_crc32(0, body.data(), body.size()) ^ (goodCrc ? 0u : 1u));
}

// Picks whichever of left (a), above (b) and above-left (c) lies nearest to a + b - c, ties going
// to a, then b. With a = 10, b = 20, c = 15 the estimate is 15 and c wins. The tie order is part
// of the PNG format; another order would give rows that decode differently.
uint8_t paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

struct PngCase {
    const char* what = "";
    int w = 1, h = 1;
    // Must not be empty: the row number is taken modulo its size.
    std::vector<int> filters = {0};  // per row, repeating
    // Must not be zero, or the loop that splits the data in encode would never advance.
    size_t idatSize = 1 << 20;       // image data split into chunks of this size
    std::string before = {};         // raw chunks between IHDR and the image data
    std::string after = "IEND";  // "IEND", "cut" (file ends after the data) or "junk" (a broken chunk)
    uint8_t colourType = 6, depth = 8, interlace = 0;
    // May be negative: -1 leaves the last row out while the header still promises it.
    int extraRows = 0;           // rows of data beyond the picture
    size_t cutData = 0;          // bytes dropped from the end of the compressed data
    bool badDataCrc = false;
};

// RGBA pixels: noise over gradients, with fully transparent corners.
std::vector<uint8_t> rgba(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    uint32_t s = 12345;
    for (size_t i = 0; i < p.size(); ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run.
        s = s * 1103515245u + 12345u;
        const size_t x = (i / 4) % static_cast<size_t>(w), y = (i / 4) / static_cast<size_t>(w);
        // The high four bits follow the gradient and the low four are noise. At x = 5, y = 3 the
        // gradient is 44 (0x2C), which leaves 0x20 plus a noise value of 0 to 15.
        p[i] = static_cast<uint8_t>(((x * 7 + y * 3) & 0xF0) | ((s >> 16) & 15));
        // Only the alpha byte is cleared. The colours under it stay, so a decoder that dropped the
        // colour of invisible pixels would differ from SDL_image.
        if (i % 4 == 3 && x < 2 && y < 2) p[i] = 0;
    }
    return p;
}

// Filters rows of generated pixels, compresses them as one zlib stream and wraps the stream in
// chunks. The faults a case asks for go in at the stage they belong to, so everything around them
// stays well formed.
std::string encode(const PngCase& want) {
    const int channels = want.colourType == 6 ? 4 : want.colourType == 2 ? 3 : 1;
    const size_t stride = static_cast<size_t>(want.w) * channels * want.depth / 8;
    const int rows = want.h + want.extraRows;
    // Twice the width gives 8 bytes for each pixel, enough for 16-bit RGBA, the widest rows encode
    // is asked for. The buffer is then read as plain bytes at the picture's own stride, so with
    // 8-bit RGBA each buffer row feeds two picture rows.
    std::vector<uint8_t> pixels = rgba(want.w * 2, rows);
    std::string raw;
    for (int y = 0; y < rows; ++y) {
        const int filter = want.filters[static_cast<size_t>(y) % want.filters.size()];
        raw += static_cast<char>(filter);
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * stride;
        // The first row has nothing above it, and PNG takes the missing bytes as zero.
        const uint8_t* up = y ? row - stride : nullptr;
        // The left neighbour is the same byte of the previous pixel: 4 back for 8-bit RGBA, 8 back
        // for 16-bit. It is never less than one whole byte.
        const size_t bpp = std::max<size_t>(1, static_cast<size_t>(channels) * want.depth / 8);
        for (size_t i = 0; i < stride; ++i) {
            // The neighbours come from the unfiltered pixels, since those are what a decoder has
            // restored by the time it reaches this byte.
            const int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
            // A filter number above 4 predicts 0 but is still written at the head of its row, so
            // such a stream inflates normally and the fault shows only when rows are unfiltered.
            const int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paethOf(a, b, c) : 0;
            // The difference wraps modulo 256: 3 - 5 is stored as 254, and adding the prediction
            // back gives 3 again.
            raw += static_cast<char>(row[i] - pred);
        }
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::string z(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    // A zlib stream ends in a 4-byte checksum, so cutting 6 bytes also takes the last 2 bytes of
    // the deflate data.
    z.resize(z.size() - want.cutData);

    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    putWord(ihdr, static_cast<uint32_t>(want.w));
    // The header has the height from the case, not the number of rows encoded; extraRows works
    // through that mismatch.
    putWord(ihdr, static_cast<uint32_t>(want.h));
    ihdr += std::string{static_cast<char>(want.depth), static_cast<char>(want.colourType), 0, 0,
                        static_cast<char>(want.interlace)};
    putChunk(png, "IHDR", ihdr);
    png += want.before;
    // Chunks are cut with no regard to rows or to the zlib header, so a decoder has to join them
    // before inflating.
    for (size_t at = 0; at < z.size(); at += want.idatSize)
        putChunk(png, "IDAT", z.substr(at, want.idatSize), !want.badDataCrc);
    if (want.after == "IEND") putChunk(png, "IEND", "");
    // Announces 5 bytes of data, but the file stops after the chunk type.
    if (want.after == "junk") png += std::string("\0\0\0\x05zzzz", 8);
    return png;
}

// The bytes are read in place, so they must outlive the call. IMG_LoadPNG_RW leaves the stream
// open, hence the explicit close.
SDL_Surface* imgLoad(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    return s;
}

// The ASSERTs return from this helper only, so callers wrap it in a no-fatal-failure check to stop
// or record the failure themselves.
void expectSameSurface(SDL_Surface* ours, SDL_Surface* theirs) {
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(ours->format->format, theirs->format->format);
    ASSERT_EQ(ours->w, theirs->w);
    ASSERT_EQ(ours->h, theirs->h);
    SDL_BlendMode ob, tb;
    SDL_GetSurfaceBlendMode(ours, &ob);
    SDL_GetSurfaceBlendMode(theirs, &tb);
    EXPECT_EQ(ob, tb);
    for (int y = 0; y < ours->h; ++y) {
        // Rows are compared one at a time because the two pitches may differ, and only w * 4 bytes
        // of each, as padding after a row has no defined content.
        const auto* a = static_cast<const uint8_t*>(ours->pixels) + static_cast<size_t>(y) * ours->pitch;
        const auto* b = static_cast<const uint8_t*>(theirs->pixels) + static_cast<size_t>(y) * theirs->pitch;
        ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(ours->w) * 4), 0) << "row " << y;
    }
}

struct PngTest : ::testing::Test {
    test::HeadlessSdl sdl{64, 64};
};

TEST_F(PngTest, DecodesWhatSdlImageDecodesTheSame) {
    // The explicit length keeps the zero byte that separates keyword and text, and the one letter
    // after it.
    const std::string text = std::string("comment\0x", 9);
    std::string ancillaryBadCrc, palette;
    putChunk(ancillaryBadCrc, "tEXt", text, false);
    putChunk(palette, "PLTE", std::string(6, '\x40'));
    const PngCase cases[] = {
        {.what = "every filter, odd width, data in 7-byte chunks", .w = 37, .h = 23, .filters = {0, 1, 2, 3, 4}, .idatSize = 7},
        {.what = "every filter from the first row", .w = 5, .h = 5, .filters = {4, 3, 2, 1, 0}},
        {.what = "one pixel, Paeth", .w = 1, .h = 1, .filters = {4}},
        {.what = "wide rows of Up and Avg", .w = 300, .h = 6, .filters = {2, 3}},
        {.what = "Paeth only", .w = 64, .h = 64, .filters = {4}, .idatSize = 100},
        {.what = "a broken ancillary chunk and a palette before the data", .w = 16, .h = 8, .filters = {1, 4},
         .before = ancillaryBadCrc + palette},
        {.what = "the file ends after the data", .w = 16, .h = 8, .filters = {0, 2}, .after = "cut"},
        {.what = "a broken chunk after the data", .w = 16, .h = 8, .filters = {3}, .after = "junk"},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encode(c);
        // The decoder works on a writable copy; SDL_image is given the bytes as they were encoded.
        std::string bytes = file;
        bool rearranged = false;
        SDL_Surface* ours = decodeRgbaPng(bytes.data(), bytes.size(), rearranged);
        SDL_Surface* theirs = imgLoad(file);
        ASSERT_NO_FATAL_FAILURE(expectSameSurface(ours, theirs));
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

TEST_F(PngTest, FilesSavedBySdlImageComeOutTheSame) {
    test::PictureContent content;
    // Every fifth diagonal is fully transparent, and elsewhere alpha runs from 255 down to 159.
    // The multiplication scatters the colours so that neighbouring pixels have little in common.
    ASSERT_NO_FATAL_FAILURE(content.png("a.png", 333, 257, [](int x, int y) {
        const uint32_t alpha = (x + y) % 5 == 0 ? 0u : 0xFFu - static_cast<uint32_t>(x % 97);
        return alpha << 24 | ((static_cast<uint32_t>(x * 31 + y * 7) * 2654435761u >> 8) & 0xFFFFFF);
    }));
    std::string bytes = content.dir.read("a.png");
    bool rearranged = false;
    SDL_Surface* quick = decodeRgbaPng(bytes.data(), bytes.size(), rearranged);
    EXPECT_NE(quick, nullptr);  // the quick way, not the fallback
    SDL_FreeSurface(quick);
    Assets assets;
    SDL_Surface* ours = assets.decodeFile(content.dir.file("a.png"), "a.png", false);
    SDL_Surface* theirs = IMG_Load(content.dir.file("a.png").c_str());
    ASSERT_NO_FATAL_FAILURE(expectSameSurface(ours, theirs));
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
}

TEST_F(PngTest, OtherKindsAndBrokenChunksAreLeftUntouched) {
    std::string unknownCritical, notLetters;
    putChunk(unknownCritical, "ZZZZ", "x");
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \xbd escape. Bit 0x20 of the first byte marks a chunk as ancillary, and 0xBD has it set.
    putChunk(notLetters, "\xbd" "EXt", "x");  // ancillary by its bit, but not a chunk type libpng takes
    const PngCase cases[] = {
        {.what = "RGB", .w = 8, .h = 8, .filters = {1}, .colourType = 2},
        {.what = "16 bits per channel", .w = 8, .h = 8, .filters = {1}, .depth = 16},
        {.what = "interlaced", .w = 8, .h = 8, .filters = {1}, .interlace = 1},
        {.what = "a bad checksum on the image data", .w = 8, .h = 8, .filters = {1}, .badDataCrc = true},
        {.what = "an unknown critical chunk", .w = 8, .h = 8, .filters = {1}, .before = unknownCritical},
        {.what = "a chunk type that is not letters", .w = 8, .h = 8, .filters = {1}, .before = notLetters},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encode(c);
        std::string bytes = file;
        // Starts out true, so the check below passes only if the decoder itself sets it to false
        // on refusal.
        bool rearranged = true;
        EXPECT_EQ(decodeRgbaPng(bytes.data(), bytes.size(), rearranged), nullptr);
        EXPECT_FALSE(rearranged);
        EXPECT_EQ(bytes, file);
    }
    std::string cut = encode({.what = "", .w = 8, .h = 8, .filters = {1}});
    // The IEND chunk takes 12 of the 20 bytes; the other 8 are the checksum of the image data and
    // its last 4 bytes.
    cut.resize(cut.size() - 20);  // inside the last image data chunk
    bool rearranged = true;
    EXPECT_EQ(decodeRgbaPng(cut.data(), cut.size(), rearranged), nullptr);
    EXPECT_FALSE(rearranged);
}

// Found at fault only once inflated: the cache reads the file again and gives it to SDL_image.
TEST_F(PngTest, DataFoundAtFaultGetsSdlImagesVerdict) {
    test::PictureContent content;
    // An intact 8 x 8 RGBA picture inflates to 8 x 33 = 264 bytes, a filter byte and 32 pixel
    // bytes per row. One row fewer gives 231 and two more give 330. Chunks of 9 bytes spread the
    // data over several, so gathering it in place has to change the buffer.
    const PngCase cases[] = {
        {.what = "an unknown row filter", .w = 8, .h = 8, .filters = {1, 5}, .idatSize = 9},
        {.what = "too little image data", .w = 8, .h = 8, .filters = {1}, .idatSize = 9, .extraRows = -1},
        {.what = "more image data than the picture", .w = 8, .h = 8, .filters = {2}, .idatSize = 9, .extraRows = 2},
        {.what = "the compressed data cut short", .w = 8, .h = 8, .filters = {4}, .idatSize = 9, .cutData = 6},
    };
    Assets assets;
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encode(c);
        std::string bytes = file;
        bool rearranged = false;
        EXPECT_EQ(decodeRgbaPng(bytes.data(), bytes.size(), rearranged), nullptr);
        EXPECT_TRUE(rearranged);
        EXPECT_NE(bytes, file);

        // Writes the encoded file, not the buffer the decoder has already changed.
        content.dir.write("bad.png", file);
        SDL_Surface* ours = assets.decodeFile(content.dir.file("bad.png"), "bad.png", false);
        SDL_Surface* theirs = imgLoad(file);
        // SDL_image may still accept a damaged file. The test does not say which ones it takes,
        // only that the cache agrees.
        if (theirs) {
            EXPECT_NO_FATAL_FAILURE(expectSameSurface(ours, theirs));
        } else {
            EXPECT_EQ(ours, nullptr);
        }
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

}  // namespace
}  // namespace kovrane
