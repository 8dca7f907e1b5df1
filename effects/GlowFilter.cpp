#include "effects/GlowFilter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

Filter::~Filter() = default;

NeighborWeightedFilter::NeighborWeightedFilter(IntMatrix kernel, int radiusY, int radiusX, int divisor)
    : Kernel(kernel), Divisor(divisor), RadiusY(radiusY), RadiusX(radiusX) {}

NeighborWeightedFilter::~NeighborWeightedFilter() {
    FreeMatrix(Kernel, static_cast<unsigned>(2 * RadiusY + 1));
}

int NeighborWeightedFilter::Apply(IntMatrix src, int srcRow0, int srcCol0, int height, int width, int y,
                                  int x) {
    // Neighbours outside the region do not count, so the loops start and end at its edges instead
    // of testing every neighbour.
    const int dyFrom = std::max(-RadiusY, -y), dyTo = std::min(RadiusY, height - 1 - y);
    const int dxFrom = std::max(-RadiusX, -x), dxTo = std::min(RadiusX, width - 1 - x);
    int best = 0;
    for (int dy = dyFrom; dy <= dyTo; ++dy) {
        const int* values = src[srcRow0 + y + dy] + srcCol0 + x;
        const int* weights = Kernel[RadiusY + dy] + RadiusX;
        for (int dx = dxFrom; dx <= dxTo; ++dx) {
            // A 32-bit product that wraps as the machine's does, without undefined behaviour.
            const int v =
                static_cast<int>(static_cast<unsigned>(values[dx]) * static_cast<unsigned>(weights[dx]));
            if (v > best) best = v;
        }
    }
    return best / Divisor;
}

FilterFactory::~FilterFactory() = default;

OuterGlowFilterFactory::~OuterGlowFilterFactory() {
    DropCachedFilter();
}

Filter* OuterGlowFilterFactory::CreateFilter(int radius1, int /*radius2*/) {
    const auto* cached = dynamic_cast<NeighborWeightedFilter*>(CachedFilter);
    if (!cached || cached->RadiusY != std::max(radius1, 0)) {
        DropCachedFilter();
        CachedFilter = BuildFilter(radius1);
    }
    return CachedFilter;
}

void OuterGlowFilterFactory::ReleaseFilter(Filter* filter) {
    if (filter && filter != CachedFilter) delete filter;
}

void OuterGlowFilterFactory::SetSpread(float value) {
    if (value == Spread) return;  // NaN never compares equal, so it always drops the cache
    Spread = value;
    DropCachedFilter();
}

void OuterGlowFilterFactory::SetOpacity(float value) {
    if (value == Opacity) return;
    Opacity = value;
    DropCachedFilter();
}

void OuterGlowFilterFactory::DropCachedFilter() {
    delete CachedFilter;
    CachedFilter = nullptr;
}

namespace {

// A weight truncated toward zero. An Opacity or Spread set to NaN or to a huge value has no sensible
// weight: NaN counts as 0 and the rest is held to the int range, so the conversion is always defined.
int TruncatedWeight(long double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<long double>(INT_MIN), static_cast<long double>(INT_MAX)));
}

}  // namespace

NeighborWeightedFilter* OuterGlowFilterFactory::BuildFilter(int r) {
    r = std::max(r, 0);  // a radius that came from a huge unsigned value means no reach at all
    const unsigned n = static_cast<unsigned>(2 * r + 1);
    IntMatrix k;
    AllocMatrix(&k, n, static_cast<int>(n));
    try {
        if (r == 0) {
            k[0][0] = TruncatedWeight(256.0L * Opacity);
        } else {
            BuildKernel(k, n, static_cast<unsigned>(r), 256);
        }
        return new NeighborWeightedFilter(k, r, r, 256);
    } catch (...) {
        FreeMatrix(k, n);
        throw;
    }
}

void OuterGlowFilterFactory::BuildKernel(IntMatrix k, unsigned n, unsigned r, int scale) {
    // The roundings below (to double where a value is stored, extended precision elsewhere) are
    // deliberate: the weights are truncated, so the last bit decides some of them.
    const double inner = static_cast<double>(static_cast<long double>(r) * Spread);
    const double variance = static_cast<double>((static_cast<long double>(r) - inner) + 1.0L);
    const int full = TruncatedWeight(static_cast<long double>(scale) * Opacity);
    const int centre = static_cast<int>(r);
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = 0; j < n; ++j) {
            const int di = static_cast<int>(i) - centre, dj = static_cast<int>(j) - centre;
            const double d = static_cast<double>(std::sqrt(static_cast<long double>(di * di + dj * dj)));
            if (!(d > inner)) {
                k[i][j] = full;
                continue;
            }
            double g = GaussianFalloff(static_cast<double>(static_cast<long double>(d) - inner), variance);
            if (g > 1.0) g = 1.0;
            k[i][j] = TruncatedWeight(static_cast<long double>(scale) * g * Opacity);
        }
    }
}
