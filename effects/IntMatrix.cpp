/*
 * Keeps integer matrices as arrays of separately allocated rows and moves the glow's data through
 * them. LuminanceMatrix reads a bitmap region into a zeroed matrix, ApplyFilter runs a Filter over
 * each cell into a second one, and the alpha writers clamp that result and store it as the
 * region's alpha. Each bitmap pass calls GdiFlush first, so GDI drawing that is still batched
 * reaches the pixels before ScanLine memory is touched.
 */
#include "effects/IntMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/GlowFilter.h"
#include "effects/PainterSupport.h"

// If a row allocation throws, the rows made so far are freed with the row array and the exception
// goes on; *out is written only once every row exists.
void AllocMatrix(IntMatrix* out, unsigned rows, int cols) {
    IntMatrix m = new int*[rows];
    unsigned made = 0;
    try {
        for (; made < rows; ++made) m[made] = new int[cols];
    } catch (...) {
        FreeMatrix(m, made);
        throw;
    }
    *out = m;
}

// A null matrix is allowed, which MatrixOwner relies on after it has given its matrix away.
void FreeMatrix(IntMatrix m, unsigned rows) {
    if (!m) return;
    for (unsigned i = 0; i < rows; ++i) delete[] m[i];
    delete[] m;
}

// i and j are relative to the region; the filter gets its height and width so that it can leave
// out neighbours beyond it.
void ApplyFilter(Filter* f, IntMatrix src, int srcRow0, int srcCol0, int height, int width, IntMatrix dst,
                 int dstRow0, int dstCol0) {
    for (int i = 0; i < height; ++i) {
        int* out = dst[dstRow0 + i] + dstCol0;
        for (int j = 0; j < width; ++j) out[j] = f->Apply(src, srcRow0, srcCol0, height, width, i, j);
    }
}

namespace {

// Double weights, extended-precision products and sums in this order, 0.5 added last and the sum
// truncated. (R 0, G 12, B 4) lands just below 7.5 and
// gives 7.
int Luminance(unsigned b, unsigned g, unsigned r) {
    const long double sum = static_cast<long double>(r) * 0.299 + static_cast<long double>(g) * 0.587 +
                            static_cast<long double>(b) * 0.114 + 0.5L;
    return static_cast<int>(sum);
}

}  // namespace

void LuminanceMatrix(TBitmap* bmp, TRect region, IntMatrix* out) {
    // A negative height or width counts as 0 and gives an empty matrix.
    const int rows = std::max(0, region.Height()), cols = std::max(0, region.Width());
    AllocMatrix(out, static_cast<unsigned>(rows), cols);
    int bytes = 4;
    if (bmp->PixelFormat() == pf24bit) {
        bytes = 3;
    } else if (bmp->PixelFormat() != pf32bit) {
        bmp->SetPixelFormat(pf24bit);
        bytes = 3;
    }

    int x0, x1, y0, y1;
    // The region's offsets that lie inside the bitmap. For example, Left -2 with 5 columns in a
    // bitmap 10 wide gives x0 2 and x1 5.
    ClipSpan(region.Left, cols, bmp->Width(), x0, x1);
    ClipSpan(region.Top, rows, bmp->Height(), y0, y1);
    ::GdiFlush();
    for (int i = 0; i < rows; ++i) {
        int* row = (*out)[i];
        // AllocMatrix leaves cells uninitialised, so each row is zeroed before its clipped part is
        // read.
        std::fill(row, row + cols, 0);
        if (i < y0 || i >= y1) continue;
        const auto* p = static_cast<const std::uint8_t*>(bmp->ScanLine(region.Top + i)) +
                        static_cast<std::ptrdiff_t>(region.Left) * bytes;
        for (int j = x0; j < x1; ++j) {
            const std::uint8_t* px = p + static_cast<std::ptrdiff_t>(j) * bytes;
            row[j] = Luminance(px[0], px[1], px[2]);
        }
    }
}

namespace {

// Shared pass of the two alpha writers; scale is told the pixel and its new alpha.
template <class Scale>
void WriteAlphaPass(TBitmap* bmp, const TRect& region, IntMatrix m, Scale scale) {
    if (bmp->PixelFormat() != pf32bit) return;
    const int rows = std::max(0, region.Height()), cols = std::max(0, region.Width());
    int x0, x1, y0, y1;
    ClipSpan(region.Left, cols, bmp->Width(), x0, x1);
    ClipSpan(region.Top, rows, bmp->Height(), y0, y1);
    ::GdiFlush();
    // Only the rows and columns inside the bitmap are visited; cells of m outside it are neither
    // clamped nor used.
    for (int i = y0; i < y1; ++i) {
        int* row = m[i];
        auto* p = static_cast<std::uint8_t*>(bmp->ScanLine(region.Top + i)) +
                  4 * static_cast<std::ptrdiff_t>(region.Left);
        for (int j = x0; j < x1; ++j) {
            if (row[j] > 255) row[j] = 255;
            std::uint8_t* px = p + 4 * static_cast<std::ptrdiff_t>(j);
            px[3] = static_cast<std::uint8_t>(row[j]);
            scale(px, px[3]);
        }
    }
}

}  // namespace

void WriteAlpha(TBitmap* bmp, TRect region, IntMatrix m) {
    WriteAlphaPass(bmp, region, m, [](std::uint8_t*, unsigned) {});
}

void WriteAlphaPremultiplied(TBitmap* bmp, TRect region, IntMatrix m) {
    // Rounds to nearest, unlike PremultiplyAlpha: colour 1 at alpha 128 stays 1.
    double factor[256];
    // Example: alpha 128 gives a factor near 0.50196, so colour 255 becomes about 128.5 and
    // truncates to 128.
    for (unsigned a = 0; a < 256; ++a) factor[a] = static_cast<double>(a * kReciprocal255);
    WriteAlphaPass(bmp, region, m, [&factor](std::uint8_t* px, unsigned a) {
        const long double f = factor[a];
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(static_cast<int>(px[c] * f + 0.5L));
    });
}

double GaussianFalloff(double x, double variance) {
    const double exponent = static_cast<double>(-static_cast<long double>(x) * x / (2.0L * variance));
    return std::exp(exponent);
}
