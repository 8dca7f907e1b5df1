// Integer matrices, the glow kernel and filter, the factory's cache, and the passes between
// matrices and bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "effects/GlowFilter.h"
#include "effects/IntMatrix.h"
#include "tests/effects/PixelFixtures.h"

namespace {

using Grid = std::vector<std::vector<int>>;

// An IntMatrix that frees itself.
class Matrix {
public:
    // The column count comes from the first row, and an empty grid allocates 0 rows by 0 columns;
    // each row's own length bounds its copy.
    explicit Matrix(const Grid& cells) : FRows(static_cast<unsigned>(cells.size())) {
        AllocMatrix(&FMatrix, FRows, static_cast<int>(cells.empty() ? 0 : cells[0].size()));
        for (unsigned i = 0; i < FRows; ++i)
            for (size_t j = 0; j < cells[i].size(); ++j) FMatrix[i][j] = cells[i][j];
    }
    // Fills rows x cols cells with one value; the tests pass -1 so any destination cell that a
    // pass leaves unwritten stays visibly -1.
    Matrix(int rows, int cols, int value) : Matrix(Grid(rows, std::vector<int>(cols, value))) {}
    // FRows is kept so the destructor can hand FreeMatrix the row count the matrix was allocated
    // with.
    ~Matrix() { FreeMatrix(FMatrix, FRows); }
    // The matrix stays owned by this object, so callers must not free it; writes through it still
    // change the cells even on a const Matrix, which the WriteAlpha test relies on.
    IntMatrix get() const { return FMatrix; }

private:
    IntMatrix FMatrix = nullptr;
    unsigned FRows;
};

// Copies rows x cols cells into a Grid so EXPECT_EQ can compare and print a whole matrix; the
// caller supplies the sizes, which the matrix itself does not carry.
Grid ToGrid(IntMatrix m, int rows, int cols) {
    Grid g(rows, std::vector<int>(cols));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) g[i][j] = m[i][j];
    return g;
}

float Float255(int value) {
    return static_cast<float>(value * (1.0L / 255.0L));
}

// The cast yields null if CreateFilter returns another Filter type; EXPECT_NE then records a
// non-fatal failure, so callers still ASSERT_NE before using the result.
NeighborWeightedFilter* GlowFilterOf(OuterGlowFilterFactory& factory, int radius) {
    auto* filter = dynamic_cast<NeighborWeightedFilter*>(factory.CreateFilter(radius, radius));
    EXPECT_NE(filter, nullptr);
    return filter;
}

// ---- The kernel ----------------------------------------------------------------------------

TEST(OuterGlowFilterFactory, BuildsTheWorkedKernelsValueForValue) {
    // Each kernel is (2 * radius + 1) square with 256 at full weight. Opacity scales the weights,
    // so the centre 256 becomes 128 at 128/255, and spread pushes the outer weights up towards
    // 256.
    const struct {
        const char* name;
        int radius;
        float spread, opacity;
        Grid kernel;
    } cases[] = {
        {"r 1", 1, 0.0f, 1.0f, {{155, 199, 155}, {199, 256, 199}, {155, 199, 155}}},
        {"r 2",
         2,
         0.0f,
         1.0f,
         {{67, 111, 131, 111, 67},
          {111, 183, 216, 183, 111},
          {131, 216, 256, 216, 131},
          {111, 183, 216, 183, 111},
          {67, 111, 131, 111, 67}}},
        {"r 2, opacity 128/255",
         2,
         0.0f,
         Float255(128),
         {{33, 55, 65, 55, 33},
          {55, 92, 108, 92, 55},
          {65, 108, 128, 108, 65},
          {55, 92, 108, 92, 55},
          {33, 55, 65, 55, 33}}},
        {"r 2, spread 1",
         2,
         1.0f,
         1.0f,
         {{181, 248, 256, 248, 181},
          {248, 256, 256, 256, 248},
          {256, 256, 256, 256, 256},
          {248, 256, 256, 256, 248},
          {181, 248, 256, 248, 181}}},
        {"r 0", 0, 0.0f, 1.0f, {{256}}},
        {"r 0, opacity 128/255", 0, 0.0f, Float255(128), {{128}}},
    };
    // Every case gets a fresh factory so that no cached filter from an earlier case carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OuterGlowFilterFactory factory;
        factory.SetSpread(c.spread);
        factory.SetOpacity(c.opacity);
        NeighborWeightedFilter* filter = GlowFilterOf(factory, c.radius);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->RadiusY, c.radius);
        EXPECT_EQ(filter->RadiusX, c.radius);
        EXPECT_EQ(filter->Divisor, 256);
        const int n = 2 * c.radius + 1;
        EXPECT_EQ(ToGrid(filter->Kernel, n, n), c.kernel);
        // Releasing the factory's cached filter does not delete it (see the release test below).
        factory.ReleaseFilter(filter);
    }
}

// ---- The filter ----------------------------------------------------------------------------

TEST(NeighborWeightedFilter, DilatesASingleLitCellByTheKernel) {
    // With one lit cell of 255 each result is 255 * weight / 256 with the fraction dropped: the
    // corner 155 gives 154, the edge 199 gives 198 and the centre 256 gives 255.
    OuterGlowFilterFactory factory;
    Filter* filter = factory.CreateFilter(1, 1);
    Grid cells(5, std::vector<int>(5, 0));
    cells[2][2] = 255;
    const Matrix src(cells);
    const Matrix dst(5, 5, -1);
    ApplyFilter(filter, src.get(), 0, 0, 5, 5, dst.get(), 0, 0);
    const Grid expected = {
        {0, 0, 0, 0, 0}, {0, 154, 198, 154, 0}, {0, 198, 255, 198, 0}, {0, 154, 198, 154, 0}, {0, 0, 0, 0, 0},
    };
    EXPECT_EQ(ToGrid(dst.get(), 5, 5), expected);
}

// The region is rows 1..3, columns 1..3 of a larger source. A lit source cell just outside it must
// not reach in, and the results land at the destination offset.
TEST(NeighborWeightedFilter, IgnoresNeighboursBeyondTheRegion) {
    OuterGlowFilterFactory factory;
    Filter* filter = factory.CreateFilter(1, 1);
    Grid cells(5, std::vector<int>(5, 0));
    cells[1][1] = 255;  // region (0, 0): on its corner
    cells[0][3] = 255;  // outside the region, next to region (0, 1) and (0, 2)
    cells[4][4] = 255;  // outside, diagonal to region (2, 2)
    const Matrix src(cells);
    const Matrix dst(4, 4, -1);
    // The source region is 3 by 3 at (1, 1) and lands at (1, 1) in dst, so row 0 and column 0 of
    // dst stay -1. Region cell (0, 2) reads source (1, 3), which sits right under the lit (0, 3),
    // yet comes out 0 because that neighbour lies outside the region.
    ApplyFilter(filter, src.get(), 1, 1, 3, 3, dst.get(), 1, 1);
    const Grid expected = {
        {-1, -1, -1, -1},
        {-1, 255, 198, 0},
        {-1, 198, 154, 0},
        {-1, 0, 0, 0},
    };
    EXPECT_EQ(ToGrid(dst.get(), 4, 4), expected);
}

// ---- The factory's cache -------------------------------------------------------------------

TEST(OuterGlowFilterFactory, KeepsItsFilterUntilASettingOrTheRadiusChanges) {
    // Spread 0 and opacity 1 are the factory's starting settings, as the "same" cases show by
    // keeping the cache.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        void (OuterGlowFilterFactory::*set)(float);
        float value;
        bool dropped;
    } cases[] = {
        {"same spread", &OuterGlowFilterFactory::SetSpread, 0.0f, false},
        {"same opacity", &OuterGlowFilterFactory::SetOpacity, 1.0f, false},
        {"other spread", &OuterGlowFilterFactory::SetSpread, 0.5f, true},
        {"other opacity", &OuterGlowFilterFactory::SetOpacity, 0.5f, true},
        {"NaN spread", &OuterGlowFilterFactory::SetSpread, nan, true},
        {"NaN opacity", &OuterGlowFilterFactory::SetOpacity, nan, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OuterGlowFilterFactory factory;
        EXPECT_TRUE(factory.IsCacheEmpty());
        Filter* first = factory.CreateFilter(1, 1);
        EXPECT_FALSE(factory.IsCacheEmpty());
        (factory.*c.set)(c.value);
        EXPECT_EQ(factory.IsCacheEmpty(), c.dropped);
        if (!c.dropped) {
            // A kept cache hands back the very same filter object.
            EXPECT_EQ(factory.CreateFilter(1, 1), first);
        }
    }

    // NaN never equals the stored NaN either: setting it again drops again.
    OuterGlowFilterFactory factory;
    // NaN compares unequal to the stored NaN, so the setting counts as a change and the cache is
    // dropped again.
    factory.SetSpread(nan);
    factory.CreateFilter(1, 1);
    factory.SetSpread(nan);
    EXPECT_TRUE(factory.IsCacheEmpty());
}

TEST(OuterGlowFilterFactory, ANaNOrHugeOpacityGivesDefinedWeights) {
    // The float-to-int weight is defined at the extremes: NaN gives 0, a huge positive value gives
    // INT_MAX and a huge negative value gives INT_MIN.
    for (const float opacity : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
        SCOPED_TRACE(opacity);
        for (const int radius : {0, 2}) {
            OuterGlowFilterFactory factory;
            factory.SetOpacity(opacity);
            auto* filter = dynamic_cast<NeighborWeightedFilter*>(factory.CreateFilter(radius, radius));
            ASSERT_NE(filter, nullptr);
            const int expected = std::isnan(opacity) ? 0 : opacity > 0 ? INT_MAX : INT_MIN;
            // Kernel[radius][radius] is the centre cell for both radius 0 and radius 2.
            EXPECT_EQ(filter->Kernel[radius][radius], expected);
        }
    }
}

TEST(OuterGlowFilterFactory, AnotherRadiusRebuildsTheKernel) {
    OuterGlowFilterFactory factory;
    // The radius 1 filter is cached first, so the next call must notice the new radius and rebuild
    // rather than reuse it.
    factory.CreateFilter(1, 1);
    NeighborWeightedFilter* filter = GlowFilterOf(factory, 2);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->RadiusY, 2);
    EXPECT_EQ(ToGrid(filter->Kernel, 5, 5)[2], (std::vector<int>{131, 216, 256, 216, 131}));
    // The cache now holds the radius 2 filter, so asking again returns it unchanged.
    EXPECT_EQ(factory.CreateFilter(2, 2), filter);
}

// Sets the flag it is given when destroyed, so the tests can see whether the factory deleted it;
// Apply does nothing and returns 0.
struct TrackedFilter : Filter {
    explicit TrackedFilter(bool* deleted) : Deleted(deleted) {}
    ~TrackedFilter() override { *Deleted = true; }
    int Apply(IntMatrix, int, int, int, int, int, int) override { return 0; }
    bool* Deleted;
};

TEST(OuterGlowFilterFactory, ReleaseDeletesOnlyFiltersItDoesNotCache) {
    OuterGlowFilterFactory factory;
    Filter* cached = factory.CreateFilter(1, 1);
    // Releasing the cached filter and then null both leave the cache intact.
    factory.ReleaseFilter(cached);
    factory.ReleaseFilter(nullptr);
    EXPECT_EQ(factory.CreateFilter(1, 1), cached);
    EXPECT_EQ(static_cast<NeighborWeightedFilter*>(cached)->Kernel[1][1], 256);  // still alive

    bool deleted = false;
    // A filter the factory did not cache is deleted on release.
    factory.ReleaseFilter(new TrackedFilter(&deleted));
    EXPECT_TRUE(deleted);

    // The cache is the factory's: it goes with the factory.
    bool cachedDeleted = false;
    {
        OuterGlowFilterFactory owner;
        // CachedFilter is a public field; whatever it holds is deleted along with the factory.
        owner.CachedFilter = new TrackedFilter(&cachedDeleted);
    }
    EXPECT_TRUE(cachedDeleted);
}

// ---- Luminance and alpha -------------------------------------------------------------------

TEST(LuminanceMatrix, WeighsTheChannelsAndRoundsJustBelowAHalfDown) {
    const struct {
        Bgra pixel;
        int luminance;
    } cases[] = {
        {{255, 255, 255, 0}, 255}, {{0, 0, 0, 255}, 0},   {{77, 77, 77, 0}, 77},
        {{4, 12, 0, 0}, 7},  // exactly 7.5 in decimals, just below in floating point
        {{0, 0, 255, 0}, 76},      {{0, 255, 0, 0}, 150}, {{255, 0, 0, 0}, 29},
    };
    // Bgra is blue, green, red, alpha, so the weights per full channel are 29 for blue, 150 for
    // green and 76 for red, together 255. Alpha plays no part: {0, 0, 0, 255} gives 0.
    for (TPixelFormat format : {pf32bit, pf24bit}) {
        for (const auto& c : cases) {
            // The pixel sits at (2, 1) of a region that starts at (1, 1): the region's offset and
            // the bytes per pixel both matter.
            auto bmp = NewBitmap(4, 3, format, {200, 200, 200, 200});
            SetPixel(*bmp, 2, 1, c.pixel);
            IntMatrix m;
            // TRect(1, 1, 3, 2) is one row by two columns, so m[0][1] reads bitmap (2, 1) and
            // m[0][0] reads the grey 200 at (1, 1); LuminanceMatrix allocates m and the test frees
            // its single row.
            LuminanceMatrix(bmp.get(), TRect(1, 1, 3, 2), &m);
            EXPECT_EQ(m[0][1], c.luminance) << c.pixel << " format " << format;
            EXPECT_EQ(m[0][0], 200);
            FreeMatrix(m, 1);
        }
    }
}

TEST(LuminanceMatrix, ConvertsAn8BitBitmapTo24Bit) {
    auto bmp = NewBitmap(2, 1, pf24bit, {90, 90, 90, 0});
    // The 8-bit round trip keeps the grey 90 pixel, so the later checks can test both the format
    // change and the value.
    bmp->SetPixelFormat(pf8bit);
    IntMatrix m;
    LuminanceMatrix(bmp.get(), TRect(0, 0, 2, 1), &m);
    EXPECT_EQ(bmp->PixelFormat(), pf24bit);
    EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgra{90, 90, 90, 0}));
    EXPECT_EQ(m[0][1], 90);
    FreeMatrix(m, 1);
}

TEST(LuminanceMatrix, ARegionBeyondTheBitmapReadsBlackThere) {
    auto bmp = NewBitmap(1, 1, pf32bit, {255, 255, 255, 255});
    IntMatrix m;
    // The region spans -1..2 over a 1 x 1 bitmap, giving a 3 x 3 matrix in which only the centre
    // cell reads a real pixel.
    LuminanceMatrix(bmp.get(), TRect(-1, -1, 2, 2), &m);
    EXPECT_EQ(ToGrid(m, 3, 3), (Grid{{0, 0, 0}, {0, 255, 0}, {0, 0, 0}}));
    FreeMatrix(m, 3);
}

TEST(WriteAlpha, ClampsTheMatrixAndLeavesColoursAlone) {
    auto bmp = NewBitmap(3, 2, pf32bit, {10, 20, 30, 40});
    const Matrix m(Grid{{300, 128}});
    // WriteAlpha clamps the matrix in place, 300 becoming 255, and writes alpha only inside the
    // rectangle; pixels outside keep their 40.
    WriteAlpha(bmp.get(), TRect(1, 1, 3, 2), m.get());
    EXPECT_EQ(m.get()[0][0], 255);
    EXPECT_EQ(PixelAt(*bmp, 1, 1), (Bgra{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(*bmp, 2, 1), (Bgra{10, 20, 30, 128}));
    EXPECT_EQ(PixelAt(*bmp, 0, 1), (Bgra{10, 20, 30, 40}));
    EXPECT_EQ(PixelAt(*bmp, 1, 0), (Bgra{10, 20, 30, 40}));
}

// Every colour byte against every alpha: the rounding is to nearest, (2ca + 255) / 510.
TEST(WriteAlphaPremultiplied, RoundsEveryColourAndAlphaToNearest) {
    // x is the alpha and y the colour byte c, with green set to 255 - c so both ends of the range
    // are covered on each row.
    auto bmp = NewBitmap(256, 256);
    Grid alphas(256, std::vector<int>(256));
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            SetPixel(*bmp, a, c, {std::uint8_t(c), std::uint8_t(255 - c), std::uint8_t(c), 0});
            alphas[c][a] = a;
        }
    }
    const Matrix m(alphas);
    WriteAlphaPremultiplied(bmp.get(), TRect(0, 0, 256, 256), m.get());
    // c = 255, a = 128: (2 * 255 * 128 + 255) / 510 = 65535 / 510 = 128. For c = 1: (256 + 255) /
    // 510 = 1.
    EXPECT_EQ(PixelAt(*bmp, 128, 255).B, 128);
    EXPECT_EQ(PixelAt(*bmp, 128, 1).B, 1);  // PremultiplyAlpha truncates this one to 0
    int wrong = 0;
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            const auto scaled = [a](int v) { return std::uint8_t((2 * v * a + 255) / 510); };
            // Each mismatching pixel adds 1, so a single total reports every wrong pixel without
            // 65536 separate failures.
            wrong += PixelAt(*bmp, a, c) != Bgra{scaled(c), scaled(255 - c), scaled(c), std::uint8_t(a)};
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
