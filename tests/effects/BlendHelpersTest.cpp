// Clipping, the software and AlphaBlend blends, premultiplying and the canvas copies.
#include <gtest/gtest.h>

#include <climits>

#include "effects/BlendHelpers.h"
#include "tests/effects/PixelFixtures.h"

namespace {

// area is in destination coordinates, and origin is the source point drawn at its top-left. The
// expected values are the clipped area and the origin moved by whatever was cut from the area's
// start.
struct ClipCase {
    const char* name;
    TRect area;
    TPoint origin;
    int srcW, srcH, dstW, dstH;
    TRect expected;
    TPoint expectedOrigin;
};

TEST(ClipBlitRect, CutsToBothBitmapsAndMovesTheOrigin) {
    // Traces: in the first case, a left edge of -10 becomes 0 and the origin moves to 10, which
    // leaves 100 - 10 = 90 source columns. In the second case, origin -5 has no source before
    // column 0, so the area starts at 10 + 5 = 15 and ends at 15 + 50 = 65. In the last case,
    // origin (30, 10) leaves 20 columns and 40 rows, giving right 5 + 20 = 25 and bottom 5 + 40 =
    // 45.
    const ClipCase cases[] = {
        {"cut on the left keeps all 90 visible columns",
         {-10, 0, 90, 50},
         {0, 0},
         100,
         50,
         200,
         200,
         {0, 0, 90, 50},
         {10, 0}},
        {"negative origin moves the area",
         {10, 0, 110, 50},
         {-5, 0},
         50,
         50,
         200,
         200,
         {15, 0, 65, 50},
         {0, 0}},
        {"cut on the top", {0, -7, 10, 10}, {2, 0}, 20, 20, 20, 20, {0, 0, 10, 10}, {2, 7}},
        {"negative origin on the vertical axis",
         {0, 3, 10, 10},
         {0, -4},
         20,
         20,
         20,
         20,
         {0, 7, 10, 10},
         {0, 0}},
        {"area larger than the destination",
         {0, 0, 300, 300},
         {0, 0},
         250,
         250,
         200,
         100,
         {0, 0, 200, 100},
         {0, 0}},
        {"source smaller still wins", {0, 0, 300, 300}, {0, 0}, 50, 40, 200, 100, {0, 0, 50, 40}, {0, 0}},
        {"source remaining right of the origin",
         {5, 5, 100, 100},
         {30, 10},
         50,
         50,
         200,
         200,
         {5, 5, 25, 45},
         {30, 10}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = NewBitmap(c.srcW, c.srcH);
        auto dst = NewBitmap(c.dstW, c.dstH);
        TPoint origin = c.origin;
        // ClipBlitRect updates origin through its reference argument, so the moved origin is
        // checked separately.
        EXPECT_EQ(ClipBlitRect(dst.get(), c.area, src.get(), origin), c.expected);
        EXPECT_EQ(origin, c.expectedOrigin);
    }
}

TEST(ClipBlitRect, NothingOfTheSourceLeftGivesAnEmptyRect) {
    auto src = NewBitmap(100, 50);
    auto dst = NewBitmap(200, 200);
    // Origins at or past the source's width or height leave no source pixel to draw.
    for (TPoint origin : {TPoint(100, 0), TPoint(150, 0), TPoint(0, 50)}) {
        TPoint o = origin;
        EXPECT_TRUE(ClipBlitRect(dst.get(), TRect(0, 0, 90, 50), src.get(), o).IsEmpty()) << origin;
    }
    TPoint o(0, 0);
    // An area wholly to the right of the 200-wide destination is empty too.
    EXPECT_TRUE(ClipBlitRect(dst.get(), TRect(250, 0, 300, 50), src.get(), o).IsEmpty());
}

// Widths such as INT_MAX - INT_MIN do not fit in an int, and an origin near INT_MAX cannot move
// further. The test accepts either an empty result or one inside the 10x10 bitmaps, but never a
// wrapped one.
TEST(ClipBlitRect, ExtremeAreasClipInsteadOfWrapping) {
    auto src = NewBitmap(10, 10);
    auto dst = NewBitmap(10, 10);
    TPoint o(INT_MAX - 5, 0);
    EXPECT_TRUE(ClipBlitRect(dst.get(), TRect(INT_MIN, 0, INT_MAX, 10), src.get(), o).IsEmpty());
    TPoint o2(0, 0);
    const TRect r = ClipBlitRect(dst.get(), TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), src.get(), o2);
    EXPECT_TRUE(r.IsEmpty() || (r.Left >= 0 && r.Right <= 10 && r.Top >= 0 && r.Bottom <= 10)) << r;
}

// ---- BlendRect24 / BlendBitmap24 -------------------------------------------------------------

struct BlendCase {
    const char* name;
    std::uint8_t srcValue, srcAlpha, dstValue, opacity, expected;
};

TEST(BlendBitmap24, RoundsAsTheExtendedPrecisionBlend) {
    // Several expected values sit one below the exact blend. For 255 at alpha 128 over 0,
    // 255·128/255 = 128 but 127 is expected, and 200 over 200 gives 199. These cases pin the
    // rounding, not just the formula.
    const BlendCase cases[] = {
        {"255 at alpha 128 over 0 is 127, not 128", 255, 128, 0, 255, 127},
        {"200 at alpha 5 over 200", 200, 5, 200, 255, 199},
        {"0 at alpha 64 over 255", 0, 64, 255, 255, 191},
        {"opacity 128 on an opaque source", 255, 255, 0, 128, 127},
        {"alpha 255 copies", 77, 255, 200, 255, 77},
        {"alpha 0 keeps", 77, 0, 200, 255, 200},
        {"opacity 0 keeps", 77, 255, 200, 0, 200},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = NewBitmap(1, 1, pf32bit, {c.srcValue, c.srcValue, c.srcValue, c.srcAlpha});
        auto dst = NewBitmap(1, 1, pf24bit, {c.dstValue, c.dstValue, c.dstValue, 0});
        BlendBitmap24(dst.get(), TRect(0, 0, 1, 1), src.get(), TPoint(0, 0), c.opacity);
        EXPECT_EQ(PixelAt(*dst, 0, 0), (Bgra{c.expected, c.expected, c.expected, 0}));
    }
}

// Every source and destination byte pair: alpha 255 gives the source exactly, alpha 0 the
// destination exactly, channel by channel.
TEST(BlendBitmap24, OpaqueCopiesAndTransparentKeepsForEveryByte) {
    // Covers every byte value in each channel across 65536 pixels. Mismatches are counted rather
    // than reported one by one, to keep the output short.
    for (std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{0}}) {
        SCOPED_TRACE(int(alpha));
        auto src = NewBitmap(256, 256);
        auto dst = NewBitmap(256, 256, pf24bit);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                SetPixel(*src, x, y, {std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(y), alpha});
                SetPixel(*dst, x, y, {std::uint8_t(y), std::uint8_t(x), std::uint8_t(255 - y), 0});
            }
        }
        BlendBitmap24(dst.get(), TRect(0, 0, 256, 256), src.get(), TPoint(0, 0), 255);
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const Bgra want = alpha ? Bgra{std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(y), 0}
                                        : Bgra{std::uint8_t(y), std::uint8_t(x), std::uint8_t(255 - y), 0};
                wrong += PixelAt(*dst, x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BlendBitmap24, BlendsOnlyTheClippedAreaAtTheMovedOrigin) {
    auto src = NewBitmap(4, 4, pf32bit, {0, 0, 0, 0});
    SetPixel(*src, 1, 2, {10, 20, 30, 255});
    auto dst = NewBitmap(6, 6, pf24bit, {99, 99, 99, 0});
    // Area starts one column left of the bitmap: source column 1 lands on destination column 0.
    BlendBitmap24(dst.get(), TRect(-1, 3, 3, 7), src.get(), TPoint(0, 0), 255);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelAt(*dst, x, y), (x == 0 && y == 5 ? Bgra{10, 20, 30, 0} : Bgra{99, 99, 99, 0}))
                << x << "," << y;
}

// The area lies wholly outside the 4x4 destination. The conversion happens anyway, keeping the
// colour bytes and dropping alpha.
TEST(BlendBitmap24, TurnsTheDestinationInto24BitEvenWhenNothingIsDrawn) {
    auto src = NewBitmap(2, 2, pf32bit, {1, 2, 3, 255});
    auto dst = NewBitmap(4, 4, pf32bit, {50, 60, 70, 80});
    BlendBitmap24(dst.get(), TRect(10, 10, 20, 20), src.get(), TPoint(0, 0), 255);
    EXPECT_EQ(dst->PixelFormat(), pf24bit);
    EXPECT_EQ(PixelAt(*dst, 3, 3), (Bgra{50, 60, 70, 0}));
}

TEST(BlendBitmap24, A24BitSourceCountsAsOpaque) {
    // A 24-bit source has no alpha byte, so it blends as alpha 255 and is copied.
    auto src = NewBitmap(2, 2, pf24bit, {1, 2, 3, 0});
    auto dst = NewBitmap(2, 2, pf24bit, {200, 200, 200, 0});
    BlendBitmap24(dst.get(), TRect(0, 0, 2, 2), src.get(), TPoint(0, 0), 255);
    EXPECT_EQ(PixelAt(*dst, 1, 1), (Bgra{1, 2, 3, 0}));
}

// ---- PremultiplyAlpha ----------------------------------------------------------------------

TEST(PremultiplyAlpha, TruncatesEachColourByItsAlpha) {
    // Truncation rather than rounding: 128·128/255 = 64.25 gives 64, and 1·128/255 = 0.5 gives 0.
    // Alpha 255 leaves the colours as they are, and alpha 0 zeroes them. Both pixels are checked
    // so a pass that stops after the first pixel would show.
    const struct {
        Bgra in, out;
    } cases[] = {
        {{255, 128, 1, 128}, {128, 64, 0, 128}},
        {{255, 128, 1, 255}, {255, 128, 1, 255}},
        {{255, 128, 1, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto bmp = NewBitmap(2, 1, pf32bit, c.in);
        PremultiplyAlpha(bmp.get());
        EXPECT_EQ(PixelAt(*bmp, 0, 0), c.out) << c.in;
        EXPECT_EQ(PixelAt(*bmp, 1, 0), c.out) << c.in;
    }
}

TEST(PremultiplyAlpha, LeavesA24BitBitmapAlone) {
    // A 24-bit bitmap is neither converted nor changed.
    auto bmp = NewBitmap(2, 2, pf24bit, {255, 128, 1, 0});
    PremultiplyAlpha(bmp.get());
    EXPECT_EQ(bmp->PixelFormat(), pf24bit);
    EXPECT_EQ(PixelAt(*bmp, 1, 1), (Bgra{255, 128, 1, 0}));
}

// ---- AlphaBlendBitmap ----------------------------------------------------------------------

TEST(AlphaBlendBitmap, AnOpaque24BitSourceCoversTheArea) {
    auto src = NewBitmap(4, 4, pf24bit, {10, 20, 30, 0});
    auto dst = NewBitmap(6, 6, pf32bit, {200, 200, 200, 255});
    AlphaBlendBitmap(dst.get(), TRect(1, 1, 5, 5), src.get(), TPoint(0, 0), 255);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const Bgra p = PixelAt(*dst, x, y);
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
            const Bgra want = inside ? Bgra{10, 20, 30, 0} : Bgra{200, 200, 200, 255};
            // Inside the area only the colours are compared, because the alpha written there is
            // not pinned down. Outside, every byte including alpha 255 must stay untouched.
            EXPECT_EQ((Bgra{p.B, p.G, p.R, inside ? std::uint8_t{0} : p.A}), want) << x << "," << y;
        }
    }
}

// Premultiplied source over: out = src + (255 - srcAlpha) / 255 x dst, alpha included.
TEST(AlphaBlendBitmap, BlendsAPremultipliedSourceOverTheDestination) {
    auto src = NewBitmap(3, 1);
    SetPixel(*src, 0, 0, {0, 0, 0, 0});
    SetPixel(*src, 1, 0, {40, 80, 120, 128});
    SetPixel(*src, 2, 0, {1, 2, 3, 255});
    auto dst = NewBitmap(3, 1, pf32bit, {100, 100, 100, 200});
    // Trace for the half-alpha pixel: 40 + 100·127/255 = 40 + 49 = 89. The tolerance of 1 allows
    // for the blend's own rounding. A source of all zeros leaves the destination as it was, and
    // alpha 255 replaces it.
    AlphaBlendBitmap(dst.get(), TRect(0, 0, 3, 1), src.get(), TPoint(0, 0), 255);
    EXPECT_EQ(PixelAt(*dst, 0, 0), (Bgra{100, 100, 100, 200}));
    const Bgra half = PixelAt(*dst, 1, 0);
    EXPECT_NEAR(half.B, 40 + 100 * 127 / 255, 1);
    EXPECT_NEAR(half.R, 120 + 100 * 127 / 255, 1);
    EXPECT_NEAR(half.A, 128 + 200 * 127 / 255, 1);
    EXPECT_EQ(PixelAt(*dst, 2, 0), (Bgra{1, 2, 3, 255}));
}

TEST(AlphaBlendBitmap, ClipsAnAreaThatLeavesTheDestination) {
    auto src = NewBitmap(4, 4, pf32bit, {5, 5, 5, 255});
    SetPixel(*src, 2, 2, {9, 9, 9, 255});
    auto dst = NewBitmap(3, 3, pf32bit, {0, 0, 0, 0});
    // Clipping gives area (0,0,2,2) with origin (2,2). Source (2,2) lands at (0,0), source (3,3)
    // at (1,1), and destination (2,2) lies outside the area.
    AlphaBlendBitmap(dst.get(), TRect(-2, -2, 2, 2), src.get(), TPoint(0, 0), 255);
    EXPECT_EQ(PixelAt(*dst, 0, 0), (Bgra{9, 9, 9, 255}));
    EXPECT_EQ(PixelAt(*dst, 1, 1), (Bgra{5, 5, 5, 255}));
    EXPECT_EQ(PixelAt(*dst, 2, 2), (Bgra{0, 0, 0, 0}));
}

// ---- Copies and the canvas variants --------------------------------------------------------

TEST(CopyBitmapToCanvas, CopiesTheSourceRegionAtTheOriginWithAlpha) {
    auto src = NewBitmap(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            SetPixel(*src, x, y, {std::uint8_t(x), std::uint8_t(y), 7, std::uint8_t(x + y)});
    auto dst = NewBitmap(40, 40, pf32bit, {1, 1, 1, 1});
    // SRCPAINT is set first to show that the call itself sets the copy mode to cmSrcCopy and
    // leaves it that way.
    dst->Canvas()->SetCopyMode(SRCPAINT);
    CopyBitmapToCanvas(dst->Canvas(), TRect(10, 10, 20, 30), src.get(), TPoint(5, 5));
    EXPECT_EQ(dst->Canvas()->CopyMode(), cmSrcCopy);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 30;
            // Destination (x, y) takes source (x - 5, y - 5); for example (10,10) takes (5,5).
            // ASSERT stops at the first wrong pixel instead of reporting up to 1600.
            const Bgra want = inside ? PixelAt(*src, x - 5, y - 5) : Bgra{1, 1, 1, 1};
            ASSERT_EQ(PixelAt(*dst, x, y), want) << x << "," << y;
        }
    }
}

TEST(CopyCanvasToBitmap, SizesTheBitmapToTheRegionAndKeepsItsFormat) {
    auto src = NewBitmap(30, 30, pf32bit, {0, 0, 0, 0});
    SetPixel(*src, 3, 4, {11, 22, 33, 44});
    SetPixel(*src, 12, 23, {55, 66, 77, 88});
    TBitmap dst;
    dst.SetPixelFormat(pf32bit);
    // The region is 10x20. Source (3,4) becomes (0,0) and source (12,23) becomes (9,19), the last
    // pixel.
    CopyCanvasToBitmap(src->Canvas(), &dst, TRect(3, 4, 13, 24));
    EXPECT_EQ(dst.Width(), 10);
    EXPECT_EQ(dst.Height(), 20);
    EXPECT_EQ(dst.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Bgra{11, 22, 33, 44}));
    EXPECT_EQ(PixelAt(dst, 9, 19), (Bgra{55, 66, 77, 88}));
}

// The canvas variants must give what the bitmap blends give, touching nothing outside the area.
TEST(BlendOntoCanvas, StagedBlendsMatchTheBitmapBlends) {
    auto src = NewBitmap(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(*src, x, y, {std::uint8_t(20 * x), 90, std::uint8_t(20 * y), std::uint8_t(30 * x)});
    // From origin (1,0), the 8x8 source has 7 columns and 8 rows left. The 12x12 destination
    // leaves the area 7 columns (2..9) and 6 rows (3..9), so nothing is clipped away inside it.
    // Opacity 200 exercises the partial-opacity path.
    const TRect area(2, 3, 9, 9);
    const TPoint origin(1, 0);
    const Bgra background{30, 60, 90, 255};

    auto reference24 = NewBitmap(12, 12, pf32bit, background);
    BlendBitmap24(reference24.get(), area, src.get(), origin, 200);
    auto canvas24 = NewBitmap(12, 12, pf32bit, background);
    BlendBitmapOntoCanvas24(canvas24->Canvas(), area, src.get(), origin, 200);

    auto premultiplied = NewBitmap(8, 8);
    // The premultiplied copy feeds both 32-bit blends, so the two are given the same input.
    premultiplied->Assign(src.get());
    PremultiplyAlpha(premultiplied.get());
    auto reference32 = NewBitmap(12, 12, pf32bit, background);
    AlphaBlendBitmap(reference32.get(), area, premultiplied.get(), origin, 200);
    auto canvas32 = NewBitmap(12, 12, pf32bit, background);
    AlphaBlendBitmapOntoCanvas(canvas32->Canvas(), area, premultiplied.get(), origin, 200);

    EXPECT_EQ(canvas24->PixelFormat(), pf32bit);  // the canvas keeps its surface
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
            const Bgra r24 = PixelAt(*reference24, x, y), c24 = PixelAt(*canvas24, x, y);
            // Only the colours are compared for the 24-bit variant, because the canvas stays
            // 32-bit while the reference became 24-bit. Outside the area, whole pixels must still
            // equal the background.
            EXPECT_EQ((Bgra{c24.B, c24.G, c24.R}), (Bgra{r24.B, r24.G, r24.R})) << x << "," << y;
            if (!inside) {
                EXPECT_EQ(c24, background) << x << "," << y;
            }
            EXPECT_EQ(PixelAt(*canvas32, x, y), PixelAt(*reference32, x, y)) << x << "," << y;
        }
    }
}

}  // namespace
