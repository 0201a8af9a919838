// The usual PNG of the game's files (8 bits per channel, RGBA, not interlaced)
// decoded without libpng: its image data is gathered in place, inflated in one
// call by libdeflate (a few times faster than zlib on large pictures, which
// otherwise decode longest of all) straight into the surface's memory, and the
// row filters are undone in place. Every other kind, and anything libpng would
// refuse, is left to SDL_image.

#include "assets/Picture.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kovrane {

namespace {

constexpr size_t pngPixelBytes = 4;
constexpr uint32_t pngSideLimit = 1000000;  // libpng's default limit on either side

uint32_t pngWord(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool chunkIs(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunk types are four ASCII letters; libpng refuses a file with any other.
bool chunkTypeValid(const unsigned char* type) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = type[i] & 0xDF;  // upper case
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* threadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    return d.get();
}

uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row, byte by byte: the first row (nothing above it) and machines without SSE2.
void unfilterBytes(unsigned filter, const uint8_t* in, uint8_t* out, const uint8_t* up, size_t stride) {
    for (size_t i = 0; i < stride; ++i) {
        const int a = i >= pngPixelBytes ? out[i - pngPixelBytes] : 0;
        const int b = up ? up[i] : 0;
        const int c = up && i >= pngPixelBytes ? up[i - pngPixelBytes] : 0;
        const int x = in[i];
        switch (filter) {
            case 1: out[i] = static_cast<uint8_t>(x + a); break;
            case 2: out[i] = static_cast<uint8_t>(x + b); break;
            case 3: out[i] = static_cast<uint8_t>(x + (a + b) / 2); break;
            case 4: out[i] = static_cast<uint8_t>(x + paeth(a, b, c)); break;
            default: out[i] = static_cast<uint8_t>(x); break;
        }
    }
}

#if defined(__SSE2__)
__m128i loadPixel(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
void storePixel(uint8_t* p, __m128i v) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

// A pixel at a time (each depends on the one before), four channels at once. Every load of `in`
// comes before the store that may overwrite it: the row is undone in place.
void unfilterPixels(unsigned filter, const uint8_t* in, uint8_t* out, const uint8_t* up, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    if (filter == 2) {
        size_t i = 0;
        for (; i + 16 <= stride; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
        }
        for (; i < stride; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
        return;
    }
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < stride; i += pngPixelBytes) {
        const __m128i x = loadPixel(in + i);
        __m128i d;
        if (filter == 1) {
            d = _mm_add_epi8(x, a);
        } else if (filter == 3) {
            const __m128i b = loadPixel(up + i);
            // The floor of the mean: the rounded-up mean less the bit it rounded.
            const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
            d = _mm_add_epi8(x, mean);
        } else {
            const __m128i b = loadPixel(up + i);
            const __m128i a16 = _mm_unpacklo_epi8(a, zero), b16 = _mm_unpacklo_epi8(b, zero),
                          c16 = _mm_unpacklo_epi8(c, zero);
            __m128i pa = _mm_sub_epi16(b16, c16), pb = _mm_sub_epi16(a16, c16);
            __m128i pc = _mm_add_epi16(pa, pb);
            pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
            pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
            pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
            const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // Ties go to a, then b, then c.
            const __m128i isA = _mm_cmpeq_epi16(least, pa), isB = _mm_cmpeq_epi16(least, pb);
            const __m128i bc = _mm_or_si128(_mm_and_si128(isB, b16), _mm_andnot_si128(isB, c16));
            const __m128i pred = _mm_or_si128(_mm_and_si128(isA, a16), _mm_andnot_si128(isA, bc));
            d = _mm_add_epi8(x, _mm_packus_epi16(pred, zero));
            c = b;
        }
        storePixel(out + i, d);
        a = d;
    }
}
#endif

// Row y's filtered bytes (the filter type, then the row) start at y * (stride + 1); its pixels go to
// y * stride, never past a byte still to be read.
bool unfilterInPlace(uint8_t* data, size_t stride, size_t height) {
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* in = data + y * (stride + 1);
        const unsigned filter = *in++;
        uint8_t* out = data + y * stride;
        const uint8_t* up = y ? out - stride : nullptr;
        if (filter > 4) return false;
        if (filter == 0) {
            std::memmove(out, in, stride);
            continue;
        }
#if defined(__SSE2__)
        if (up) {
            unfilterPixels(filter, in, out, up, stride);
            continue;
        }
#endif
        unfilterBytes(filter, in, out, up, stride);
    }
    return true;
}

}  // namespace

SDL_Surface* decodeRgbaPng(char* bytes, size_t size, bool& rearranged) {
    rearranged = false;
    auto* b = reinterpret_cast<unsigned char*>(bytes);
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 45 || std::memcmp(b, signature, 8) != 0 || pngWord(b + 8) != 13 || !chunkIs(b + 12, "IHDR"))
        return nullptr;
    const uint32_t width = pngWord(b + 16), height = pngWord(b + 20);
    if (width == 0 || height == 0 || width > pngSideLimit || height > pngSideLimit) return nullptr;
    // Depth 8, RGBA, deflate, the one filter method, no interlace.
    if (b[24] != 8 || b[25] != 6 || b[26] != 0 || b[27] != 0 || b[28] != 0) return nullptr;
    if (libdeflate_crc32(0, b + 12, 17) != pngWord(b + 29)) return nullptr;

    // Walk the chunks up to the end of the image data; the critical ones are checked as libpng does.
    // Ancillary chunks are skipped, as libpng drops them on a bad checksum.
    size_t at = 33, dataStart = 0, dataEnd = 0;
    bool inData = false;
    while (at + 12 <= size) {
        const size_t length = pngWord(b + at);
        const unsigned char* type = b + at + 4;
        if (length > 0x7FFFFFFFu || length > size - at - 12 || !chunkTypeValid(type)) return nullptr;
        const bool data = chunkIs(type, "IDAT");
        if (inData && !data) break;  // the image data is complete
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && !data && !chunkIs(type, "PLTE")) return nullptr;  // IEND before the data, or unknown
        if (critical && libdeflate_crc32(0, type, length + 4) != pngWord(b + at + 8 + length)) return nullptr;
        if (data && !inData) {
            inData = true;
            dataStart = dataEnd = at + 8;
        }
        at += 12 + length;
        if (data) dataEnd += length;  // moved below, once every checksum is known good
    }
    if (!inData) return nullptr;

    // Second walk: the data of every IDAT chunk moved down to follow the first one's.
    rearranged = true;
    for (size_t from = dataStart - 8, to = dataStart; from + 12 <= size;) {
        const size_t length = pngWord(b + from);
        if (!chunkIs(b + from + 4, "IDAT")) break;
        if (to != from + 8) std::memmove(b + to, b + from + 8, length);
        to += length;
        from += 12 + length;
    }

    const size_t stride = size_t{width} * pngPixelBytes;
    const size_t filtered = (stride + 1) * height;
    void* pixels = SDL_malloc(filtered);
    libdeflate_decompressor* d = threadDecompressor();
    size_t used = 0;  // asked for so that bytes after the stream are let be, as libpng lets them be
    if (!pixels || !d ||
        libdeflate_zlib_decompress_ex(d, b + dataStart, dataEnd - dataStart, pixels, filtered, &used, nullptr) !=
            LIBDEFLATE_SUCCESS ||
        !unfilterInPlace(static_cast<uint8_t*>(pixels), stride, height)) {
        SDL_free(pixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, static_cast<int>(width), static_cast<int>(height),
                                                              32, static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    surface->flags &= ~static_cast<uint32_t>(SDL_PREALLOC);  // the surface owns its pixels: SDL_FreeSurface frees them
    return surface;
}

}  // namespace kovrane
