// The Lanczos-3 resampler behind the fitted variants. Pure functions over
// surfaces; they run on the decoder threads.

#include "assets/Fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovrane {

namespace {

// The sinc of u times the sinc of u / 3, for a distance u that is not negative. Close to 0 the
// formula would divide 0 by 0, so its limit 1 is returned. Between the zeros the weight can be
// negative, about -0.135 at u = 1.5, which is why results are clamped later.
double lanczos3(double u) {
    if (u < 1e-9) return 1.0;
    if (u >= 3.0) return 0.0;
    double pu = std::numbers::pi * u;
    return 3.0 * std::sin(pu) * std::sin(pu / 3.0) / (pu * pu);
}

// Destination i owns the pairs from starts[i] up to starts[i + 1], hence m + 1 starts that never
// fall and end at the number of pairs. resampleSurface indexes pixels and pairs without further
// checks and relies on this one.
bool validList(const WeightList& list, int m, int n) {
    if (static_cast<int>(list.starts.size()) != m + 1) return false;
    for (size_t i = 0; i + 1 < list.starts.size(); ++i)
        if (list.starts[i] < 0 || list.starts[i] > list.starts[i + 1]) return false;
    if (list.starts.back() != static_cast<int32_t>(list.pairs.size())) return false;
    for (const WeightPair& p : list.pairs)
        if (p.index < 0 || p.index >= n) return false;
    return true;
}

}  // namespace

// Lists, for each of m destination pixels, the source pixels it mixes out of n. c is the number of
// source pixels per destination pixel and must be above 0; b is the destination position where
// source pixel 0 begins. With b 0 and c 2, pixel 0 is centred at 1 and looks at pixels -5 to 7.
// With clamp, the weight of -5 to -1 goes to pixel 0.
void lanczosWeights(int n, double b, double c, int m, bool clamp, WeightList& out) {
    out.starts.clear();
    out.pairs.clear();
    if (n <= 0 || m <= 0) {
        // Still m + 1 starts, all 0, so that an empty list has the shape validList asks for.
        out.starts.assign(static_cast<size_t>(std::max(m, 0)) + 1, 0);
        return;
    }
    std::vector<double> acc(static_cast<size_t>(n), 0.0);
    out.starts.reserve(static_cast<size_t>(m) + 1);
    for (int i = 0; i < m; ++i) {
        out.starts.push_back(static_cast<int32_t>(out.pairs.size()));
        double centre = (i + 0.5 - b) * c;
        auto lo = static_cast<int64_t>(std::floor(centre - 3 * c));
        auto hi = static_cast<int64_t>(std::ceil(centre + 3 * c));
        double sum = 0;
        for (int64_t t = lo; t <= hi; ++t) {
            double w = lanczos3(std::fabs((static_cast<double>(t) + 0.5 - centre) / c));
            if (t >= 0 && t < n)
                acc[static_cast<size_t>(t)] += w;
            else if (clamp)
                acc[t < 0 ? 0 : static_cast<size_t>(n - 1)] += w;
            // Weight outside the source counts here even without clamp, so the pairs then add up
            // to less than 1 and the picture fades out at its edge.
            sum += w;
        }
        // A run entirely past one edge still lands its clamped weight on the edge pixel.
        int64_t from = std::clamp<int64_t>(lo, 0, n - 1), to = std::clamp<int64_t>(hi, 0, n - 1);
        for (int64_t j = from; j <= to; ++j) {
            double& a = acc[static_cast<size_t>(j)];
            if (a != 0 && sum != 0) out.pairs.push_back(WeightPair{static_cast<int32_t>(j), static_cast<float>(a / sum)});
            // acc is shared by all destination pixels and has to be back at zero before the next
            // one.
            a = 0;
        }
    }
    // The closing start, which gives the last destination pixel its end.
    out.starts.push_back(static_cast<int32_t>(out.pairs.size()));
}

// Shrinks or stretches in two passes, columns by xw and then rows by yw, and returns a new surface
// of the source's format that the caller owns. Input it can't handle gives null, and the source is
// neither changed nor freed.
SDL_Surface* resampleSurface(SDL_Surface* source, int w, int h, const WeightList& xw, const WeightList& yw) {
    if (!source || source->format->BytesPerPixel != 4 || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // Shared read-only between decoders, so it is never locked here.
    if (SDL_MUSTLOCK(source)) return nullptr;
    if (!validList(xw, w, source->w) || !validList(yw, h, source->h)) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format);
    if (!out) return nullptr;

    const SDL_PixelFormat* f = source->format;
    const bool alpha = f->Amask != 0;
    // Only source rows named by yw are resampled, so a cell of a large picture doesn't pay for the
    // rest. Rows in across therefore count from rowLo.
    int rowLo = 0, rowHi = 0;
    if (!yw.pairs.empty()) {
        rowLo = rowHi = yw.pairs[0].index;
        for (const WeightPair& p : yw.pairs) {
            rowLo = std::min(rowLo, p.index);
            rowHi = std::max(rowHi, p.index);
        }
    }
    rowHi = std::min(rowHi, source->h - 1);

    // Horizontal pass: premultiplied sums (R, G, B, A) per destination column of each used source row.
    const size_t rowFloats = static_cast<size_t>(w) * 4;
    std::vector<float> across(static_cast<size_t>(rowHi - rowLo + 1) * rowFloats, 0.0f);
    for (int r = rowLo; r <= rowHi; ++r) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                                static_cast<size_t>(r) * source->pitch);
        float* row = &across[static_cast<size_t>(r - rowLo) * rowFloats];
        for (int x = 0; x < w; ++x) {
            float sr = 0, sg = 0, sb = 0, sa = 0;
            for (int32_t k = xw.starts[x]; k < xw.starts[x + 1]; ++k) {
                uint32_t px = src[xw.pairs[k].index];
                // Colour is weighted by alpha so that hidden colours of transparent pixels don't
                // bleed in. An opaque 255 at weight 1 adds 65025 to the colour and 255 to sa, and
                // the later division by sa gives 255 again.
                float wgt = xw.pairs[k].weight * (alpha ? static_cast<float>((px & f->Amask) >> f->Ashift) : 255.0f);
                sr += static_cast<float>((px & f->Rmask) >> f->Rshift) * wgt;
                sg += static_cast<float>((px & f->Gmask) >> f->Gshift) * wgt;
                sb += static_cast<float>((px & f->Bmask) >> f->Bshift) * wgt;
                sa += wgt;
            }
            row[x * 4 + 0] = sr;
            row[x * 4 + 1] = sg;
            row[x * 4 + 2] = sb;
            row[x * 4 + 3] = sa;
        }
    }

    // Vertical pass into straight colours; a pixel with almost no alpha has no colour of its own yet.
    const size_t count = static_cast<size_t>(w) * h;
    std::vector<float> colour(count * 3, 0.0f);
    std::vector<uint8_t> defined(count, 0), alphaOut(count, 0);
    std::vector<float> sums(rowFloats);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int32_t k = yw.starts[y]; k < yw.starts[y + 1]; ++k) {
            const float* row = &across[static_cast<size_t>(yw.pairs[k].index - rowLo) * rowFloats];
            float wgt = yw.pairs[k].weight;
            for (size_t i = 0; i < rowFloats; ++i) sums[i] += wgt * row[i];
        }
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y) * w + x;
            float sa = sums[x * 4 + 3];
            // Negative weights can push a sum below 0 or above 255, so it is clamped before it is
            // narrowed.
            alphaOut[at] = static_cast<uint8_t>(std::clamp<long>(std::lround(sa), 0, 255));
            // The same half at which alphaOut rounds up to 1: a pixel is defined exactly when its
            // stored alpha is not 0.
            if (sa >= 0.5f) {
                defined[at] = 1;
                for (int c = 0; c < 3; ++c) colour[at * 3 + c] = std::clamp(sums[x * 4 + c] / sa, 0.0f, 255.0f);
            }
        }
    }

    // Transparent pixels take the mean colour of their visible neighbours, so bilinear
    // filtering at the edges does not pull in black.
    std::vector<float> filled(colour);
    // Reads colour and writes filled, so a filled pixel is never a source for the next and the
    // fill reaches one pixel deep. Pixels with no visible neighbour turn black; alpha stays 0 for
    // all of them.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y) * w + x;
            if (defined[at]) continue;
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    size_t nb = static_cast<size_t>(ny) * w + nx;
                    if (!defined[nb]) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += colour[nb * 3 + c];
                    ++n;
                }
            for (int c = 0; c < 3; ++c) filled[at * 3 + c] = n ? sum[c] / static_cast<float>(n) : 0.0f;
        }
    }

    const SDL_PixelFormat* of = out->format;
    for (int y = 0; y < h; ++y) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y) * w + x;
            // Each value is within 0 to 255 by now, so no channel spills into its neighbour when
            // shifted.
            uint32_t v = static_cast<uint32_t>(std::lround(filled[at * 3 + 0])) << of->Rshift |
                         static_cast<uint32_t>(std::lround(filled[at * 3 + 1])) << of->Gshift |
                         static_cast<uint32_t>(std::lround(filled[at * 3 + 2])) << of->Bshift;
            if (alpha) v |= static_cast<uint32_t>(alphaOut[at]) << of->Ashift;
            dst[x] = v;
        }
    }
    return out;
}

// Steps 16 and 32 of a.png give "#fit/16,32/a.png". takeOneDecoded recognises fitted pictures by
// the "#fit/" prefix, so the two have to change together.
std::string scaleFitName(int stepX, int stepY, const std::string& source) {
    return "#fit/" + std::to_string(stepX) + "," + std::to_string(stepY) + "/" + source;
}

// The @ keeps these names apart from those of scaleFitName, where a number follows the prefix
// directly.
std::string cellFitName(int offsetX8, int offsetY8, int spanX8, int spanY8, const std::string& source) {
    return "#fit/@" + std::to_string(offsetX8) + "," + std::to_string(offsetY8) + "," + std::to_string(spanX8) + "," +
           std::to_string(spanY8) + "/" + source;
}

// Sixteen steps to each doubling, rounded down: a ratio of 2 gives 16, 3 gives 25 and 32 the top
// step, 80. The negated test also sends NaN to 0, and the 0.001 keeps a logarithm just short of a
// whole step from losing it.
int fitStep(float ratio) {
    if (!(ratio >= 2.0f)) return 0;
    double step = std::floor(std::log2(static_cast<double>(ratio)) * 16.0 + 0.001);
    // The cap comes before the cast, so an infinite ratio ends at 80 too.
    return step >= 80.0 ? 80 : static_cast<int>(step);
}

}  // namespace kovrane
