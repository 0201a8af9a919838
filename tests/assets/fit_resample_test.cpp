// The Lanczos-3 resampler against a plain reference: a direct two-dimensional
// sum over every source pixel in double precision, written straight from the
// filter's definition.

#include "assets/Fit.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace kovrane {
namespace {

// ---- Reference ----------------------------------------------------------------

double refKernel(double u) {
    // The kernel is even, so the distance alone matters.
    u = std::fabs(u);
    // The formula below is 0 / 0 at the centre, where its limit is 1.
    if (u < 1e-9) return 1;
    if (u >= 3) return 0;
    // sinc(u) times sinc(u / 3); the factor 3 comes from the second sinc's denominator.
    return 3 * std::sin(std::numbers::pi * u) * std::sin(std::numbers::pi * u / 3) / (std::numbers::pi * std::numbers::pi * u * u);
}

// Weight of source pixel s for destination pixel i along one axis.
double refWeight(int s, int i, int n, double b, double c, bool clamp) {
    // b is where the picture begins, in destination pixels, and c is how many source pixels one
    // destination pixel spans. With b = 0 and c = 2, pixel 0 has its centre at 0.5 x 2 = 1.
    double centre = (i + 0.5 - b) * c;
    double total = 0, mine = 0;
    // Stretched by c, the kernel reaches 3c source pixels to each side. The two extra steps cover
    // rounding and add nothing, since the kernel is 0 there.
    for (int t = static_cast<int>(std::floor(centre - 3 * c)) - 2; t <= static_cast<int>(std::ceil(centre + 3 * c)) + 2;
         ++t) {
        double w = refKernel((t + 0.5 - centre) / c);
        total += w;
        int at = t;
        if (t < 0 || t >= n) {
            // Without clamping, a tap outside the source stays in the total but gives its share to
            // no pixel, so the picture fades out at its border. With clamping the edge pixel takes
            // that share, and the weights of the source pixels add up to 1.
            if (!clamp) continue;
            at = t < 0 ? 0 : n - 1;
        }
        if (at == s) mine += w;
    }
    return total != 0 ? mine / total : 0;
}

struct Rgba {
    double r, g, b, a;
};

// Straight colours of the destination; a colour is undefined (filled from neighbours) where alpha < 0.5.
std::vector<Rgba> refResample(SDL_Surface* src, int w, int h, double bx, double cx, double by, double cy, bool clamp) {
    std::vector<Rgba> out(static_cast<size_t>(w) * h);
    std::vector<bool> defined(out.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sr = 0, sg = 0, sb = 0, sa = 0;
            for (int j = 0; j < src->h; ++j) {
                double wy = refWeight(j, y, src->h, by, cy, clamp);
                if (wy == 0) continue;
                for (int i = 0; i < src->w; ++i) {
                    double wx = refWeight(i, x, src->w, bx, cx, clamp);
                    if (wx == 0) continue;
                    uint32_t p = test::surfacePixel(src, i, j);
                    // Colour is weighted by alpha so that the hidden colour of transparent pixels
                    // cannot leak in. Opaque red and fully transparent green in equal parts give
                    // 255 x 127.5 / 127.5 = 255 red and no green.
                    double a = (p >> 24) * wx * wy;
                    sr += ((p >> 16) & 0xFF) * a;
                    sg += ((p >> 8) & 0xFF) * a;
                    sb += (p & 0xFF) * a;
                    sa += a;
                }
            }
            Rgba& o = out[static_cast<size_t>(y) * w + x];
            // The kernel has negative lobes, so sums can overshoot on both sides and need the
            // clamp.
            o.a = std::clamp(std::round(sa), 0.0, 255.0);
            // 0.5 is the least sum that rounds to alpha 1, so a colour is defined exactly where
            // the stored alpha is not 0. Dividing by a smaller or negative sum would give a
            // meaningless colour.
            if (sa >= 0.5) {
                defined[static_cast<size_t>(y) * w + x] = true;
                o.r = std::clamp(sr / sa, 0.0, 255.0);
                o.g = std::clamp(sg / sa, 0.0, 255.0);
                o.b = std::clamp(sb / sa, 0.0, 255.0);
            }
        }
    // The fill reads out and writes filled, so a colour travels one pixel at most and the result
    // does not depend on the scan order.
    std::vector<Rgba> filled = out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (defined[static_cast<size_t>(y) * w + x]) continue;
            double r = 0, g = 0, b = 0;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && defined[static_cast<size_t>(ny) * w + nx]) {
                        const Rgba& q = out[static_cast<size_t>(ny) * w + nx];
                        r += q.r, g += q.g, b += q.b, ++n;
                    }
                }
            Rgba& f = filled[static_cast<size_t>(y) * w + x];
            // The plain mean of the defined ones among the eight neighbours, or black when there
            // are none.
            f.r = n ? r / n : 0, f.g = n ? g / n : 0, f.b = n ? b / n : 0;
        }
    return filled;
}

// ---- Tests --------------------------------------------------------------------

SDL_Surface* randomPicture(int w, int h, unsigned seed, bool holes) {
    std::mt19937 rng(seed);
    return test::makeSurface(w, h, [&](int, int) {
        uint32_t v = rng();
        // With holes about a quarter of the pixels get alpha 0, yet they keep a random colour that
        // would show if it leaked. The others range from 64 to 64 + 63 x 3 = 253.
        uint32_t a = holes && (v & 3) == 0 ? 0 : 0x40 + (v >> 26) * 3;
        return a << 24 | (rng() & 0xFFFFFF);
    });
}

void expectMatchesReference(SDL_Surface* src, int w, int h, double bx, double cx, double by, double cy, bool clamp) {
    WeightList xw, yw;
    lanczosWeights(src->w, bx, cx, w, clamp, xw);
    lanczosWeights(src->h, by, cy, h, clamp, yw);
    SDL_Surface* out = resampleSurface(src, w, h, xw, yw);
    // An ASSERT leaves only this helper, not the test that called it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->w, w);
    ASSERT_EQ(out->h, h);
    std::vector<Rgba> want = refResample(src, w, h, bx, cx, by, cy, clamp);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t got = test::surfacePixel(out, x, y);
            const Rgba& r = want[static_cast<size_t>(y) * w + x];
            // The reference alpha is already rounded, while its colours are still fractions and
            // are rounded here.
            int d[4] = {static_cast<int>(got >> 24) - static_cast<int>(r.a),
                        static_cast<int>((got >> 16) & 0xFF) - static_cast<int>(std::lround(r.r)),
                        static_cast<int>((got >> 8) & 0xFF) - static_cast<int>(std::lround(r.g)),
                        static_cast<int>(got & 0xFF) - static_cast<int>(std::lround(r.b))};
            for (int v : d) worst = std::max(worst, std::abs(v));
        }
    EXPECT_LE(worst, 1);  // float sums against double
    SDL_FreeSurface(out);
}

TEST(FitResample, ShrinkingMatchesTheReference) {
    struct Case {
        int sw, sh, dw, dh;
        bool holes;
    };
    // Uneven ratios (13 / 5 = 2.6), an exact one (24 / 6 = 4), an axis that keeps its size (9 to
    // 9), and two very different ratios in one picture (17 / 16 and 31 / 3).
    const Case cases[] = {{13, 11, 5, 4, false}, {24, 24, 6, 6, true}, {40, 9, 7, 9, true}, {17, 31, 16, 3, false}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh));
        SDL_Surface* src = randomPicture(c.sw, c.sh, seed++, c.holes);
        ASSERT_NO_FATAL_FAILURE(expectMatchesReference(src, c.dw, c.dh, 0, double(c.sw) / c.dw, 0, double(c.sh) / c.dh, true));
        SDL_FreeSurface(src);
    }
}

TEST(FitResample, CellPlacementMatchesTheReference) {
    // A 20 x 16 picture drawn 7.375 x 5.25 device pixels at sub-pixel offsets 3/8 and 5/8.
    SDL_Surface* src = randomPicture(20, 16, 7, true);
    // Sizes and offsets are in eighths of a device pixel: 59 / 8 = 7.375 and 3 / 8. Adding 7
    // rounds up to whole pixels and the 4 is a border of two on each side, so the cell is 8 + 4 =
    // 12 wide and 6 + 4 = 10 high. The picture then begins at 2 + 3 / 8.
    int spanX8 = 59, spanY8 = 42, ox = 3, oy = 5;
    int cellW = (spanX8 + ox + 7) / 8 + 4, cellH = (spanY8 + oy + 7) / 8 + 4;
    ASSERT_NO_FATAL_FAILURE(expectMatchesReference(src, cellW, cellH, ox / 8.0 + 2, 20 / (spanX8 / 8.0), oy / 8.0 + 2, 16 / (spanY8 / 8.0),
                           false));
    SDL_FreeSurface(src);
}

TEST(FitResample, WeightsOfEveryRunAddUpToOneWhenClamped) {
    for (auto [n, m] : {std::pair{512, 40}, {2048, 512}, {7, 3}, {5, 5}}) {
        WeightList w;
        lanczosWeights(n, 0, double(n) / m, m, true, w);
        // Run i is pairs[starts[i]] up to, not including, pairs[starts[i + 1]], so m runs need m +
        // 1 starts. The loop below relies on that last entry.
        ASSERT_EQ(w.starts.size(), static_cast<size_t>(m) + 1);
        for (int i = 0; i < m; ++i) {
            double sum = 0;
            for (int k = w.starts[i]; k < w.starts[i + 1]; ++k) {
                ASSERT_GE(w.pairs[k].index, 0);
                ASSERT_LT(w.pairs[k].index, n);
                sum += w.pairs[k].weight;
            }
            // 512 to 40 adds about 6 x 12.8 = 77 float weights per run, so the sum is compared
            // with a tolerance.
            EXPECT_NEAR(sum, 1.0, 1e-5) << n << "->" << m << " at " << i;
        }
    }
}

TEST(FitResample, SameSizeIsTheIdentity) {
    WeightList w;
    // At ratio 1 the taps lie at whole distances from the centre, where the kernel is 1 at 0 and 0
    // at 1 and 2.
    lanczosWeights(6, 0, 1, 6, true, w);
    for (int i = 0; i < 6; ++i)
        for (int k = w.starts[i]; k < w.starts[i + 1]; ++k) {
            if (w.pairs[k].index == i)
                EXPECT_NEAR(w.pairs[k].weight, 1.0f, 1e-6f);
            else
                EXPECT_NEAR(w.pairs[k].weight, 0.0f, 1e-6f);  // the kernel's zeros, up to rounding
        }
    SDL_Surface* src = randomPicture(6, 6, 3, false);
    WeightList h;
    lanczosWeights(6, 0, 1, 6, true, h);
    SDL_Surface* out = resampleSurface(src, 6, 6, w, h);
    // Exact equality holds although the weights are off by up to a millionth: on a 0 to 255 scale
    // that is far below the half step that would change the rounding.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(test::surfacePixel(out, x, y), test::surfacePixel(src, x, y));
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST(FitResample, TransparentEdgesTakeTheColourOfTheirVisibleNeighbours) {
    // A red square in the middle of a transparent picture, halved: the transparent
    // pixels next to it must not be black, or bilinear filtering darkens the edge.
    SDL_Surface* src = test::makeSurface(32, 32, [](int x, int y) {
        return x >= 8 && x < 24 && y >= 8 && y < 24 ? 0xFFFF0000u : 0x00000000u;
    });
    WeightList w;
    lanczosWeights(32, 0, 2, 16, true, w);
    SDL_Surface* out = resampleSurface(src, 16, 16, w, w);
    ASSERT_NE(out, nullptr);
    // Pixel 8 has its centre at 8.5 x 2 = 17 and reaches 6 source pixels each way, from 11 to 23.
    // That is wholly inside the square, so the red must be exact.
    EXPECT_EQ(test::surfacePixel(out, 8, 8), 0xFFFF0000u);
    // Beside the square alpha falls to zero while the colour stays red.
    bool seen = false;
    for (int x = 0; x < 16; ++x) {
        uint32_t p = test::surfacePixel(out, x, 8);
        // A pixel with alpha 0 has no colour of its own to compute, so red here can only come from
        // the fill out of its neighbours.
        if (p >> 24 == 0 && (p & 0xFFFFFFu) == 0xFF0000u) seen = true;
    }
    EXPECT_TRUE(seen);
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

TEST(FitResample, RefusesWhatItCannotMake) {
    SDL_Surface* rgb = test::makeSurface(8, 8, {}, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* argb = test::makeSurface(8, 8, {});
    WeightList w, big;
    // Weights that suit an 8 pixel source and 4 outputs, so the next two refusals are due to the
    // pixel format and to the zero width.
    lanczosWeights(8, 0, 2, 4, true, w);
    EXPECT_EQ(resampleSurface(rgb, 4, 4, w, w), nullptr);
    EXPECT_EQ(resampleSurface(argb, 0, 4, w, w), nullptr);
    // The weights match this size, so it is the width of 4097 itself that is refused.
    lanczosWeights(8, 0, 8.0 / 4097, 4097, true, big);
    EXPECT_EQ(resampleSurface(argb, 4097, 4, big, w), nullptr);
    WeightList wrong;
    // Clamping for a source of 9 yields index 8, one past the last column of the 8 wide picture;
    // using these weights would read outside its rows.
    lanczosWeights(9, 0, 2, 4, true, wrong);  // made for a wider source
    EXPECT_EQ(resampleSurface(argb, 4, 4, wrong, w), nullptr);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(argb);
}

TEST(FitResample, StepsAndSizes) {
    struct Case {
        float ratio;
        int step;
    };
    // A step is a sixteenth of a doubling: 16 x log2(3) = 25.4 gives 25. Ratios below 2 give 0,
    // even 1.99, and the steps end at 80, which is ratio 32.
    const Case cases[] = {{1.9f, 0}, {1.99f, 0}, {2.0f, 16}, {3.0f, 25}, {4.0f, 32}, {100.0f, 80}, {32.0f, 80}};
    for (const Case& c : cases) EXPECT_EQ(fitStep(c.ratio), c.step) << c.ratio;
    // Variant sizes follow the step and not the exact ratio: 2 to the power 25 / 16 is 2.95, so
    // 300 becomes 102 and not 100.
    EXPECT_EQ(std::lround(300 / std::exp2(25 / 16.0)), 102);
    EXPECT_EQ(scaleFitName(32, 0, "ui_new/a.png"), "#fit/32,0/ui_new/a.png");
    // The @ keeps cell names apart from scale names, which share the prefix. The four numbers are
    // the x and y offsets and the drawn size in eighths, so 408 means 51 device pixels.
    EXPECT_EQ(cellFitName(3, 0, 408, 96, "ui/b.png"), "#fit/@3,0,408,96/ui/b.png");
}

}  // namespace
}  // namespace kovrane
