// The base text painter: plain, composited and replaced text on bitmaps and canvases, measuring.
// Fonts differ between Wine and Windows, so nothing here depends on glyph shapes: the text image
// that DrawAlphaText builds serves as the coverage that the other paths are checked against.
#include <gtest/gtest.h>

#include <memory>

#include "effects/TextPainter.h"
#include "tests/effects/PixelFixtures.h"

namespace {

// Each drawing test compares this string with TextImage of the same string instead of expecting
// glyph shapes.
const wchar_t* const kText = L"W\u2588";
constexpr TColor kOrange = 0x0080FF;  // red 255, green 128, blue 0

// The text image of kText in a fresh w x h bitmap: Premultiplied font colour, coverage as alpha.
std::unique_ptr<TBitmap> TextImage(int w, int h, TColor colour, int format = 0, int fontHeight = -40) {
    auto image = NewBitmap(w, h);
    UseHeavyFont(image->Canvas(), colour, fontHeight);
    TTextPainter painter;
    const TRect box(0, 0, w, h);
    // The format flags are passed through, so a reference can be built for DT_CENTER and similar
    // layouts.
    painter.DrawAlphaText(image.get(), kText, &box, format, true);
    return image;
}

bool Inside(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// In replace mode both premultiplied flags must give the premultiplied image: the font colour
// scaled by coverage and truncated, with the coverage as alpha.
TEST(TextPainter, ReplaceBuildsThePremultipliedTextImageInTheRect) {
    const TRect rect(5, 4, 115, 56);
    for (bool premultiplied : {true, false}) {
        SCOPED_TRACE(premultiplied);
        const Bgra background{10, 20, 30, 40};
        auto bmp = NewBitmap(120, 60, pf32bit, background);
        UseHeavyFont(bmp->Canvas(), kOrange);
        TTextPainter painter;
        TRect r = rect;
        // Replace 1 in the bitmap form. Outside the rect the background must stay.
        painter.DrawText(bmp.get(), kText, &r, 0, 1, premultiplied);
        EXPECT_EQ(r, rect);
        // The brush is left in the font colour.
        EXPECT_EQ(bmp->Canvas()->Brush()->Color(), kOrange);

        int cores = 0, edges = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                const Bgra p = PixelAt(*bmp, x, y);
                if (!Inside(rect, x, y)) {
                    ASSERT_EQ(p, background) << x << "," << y;
                    continue;
                }
                // Font colour times coverage, truncated; all four bytes 0 where no glyph is.
                const unsigned a = p.A;
                // Truncated, not rounded: at alpha 200, green is 128 * 200 / 255 = 100. Where
                // there is no glyph, all four bytes are 0.
                ASSERT_EQ(p, (Bgra{0, std::uint8_t(128 * a / 255), std::uint8_t(255 * a / 255), p.A}))
                    << x << "," << y;
                cores += a == 255;
                // Partly covered pixels must exist, so anti-aliasing reaches the alpha byte.
                edges += a > 0 && a < 255;
            }
        }
        EXPECT_GT(cores, 100);
        EXPECT_GT(edges, 0);
    }
}

TEST(TextPainter, ReplaceAwayFromTheOriginIsTheSameImageMoved) {
    auto moved = NewBitmap(200, 100, pf32bit, {1, 2, 3, 4});
    UseHeavyFont(moved->Canvas(), kOrange, -16);
    TTextPainter painter;
    // A 100 x 20 rect at (30,20). Its pixels must be the origin image of the same size moved by
    // (30,20).
    TRect r(30, 20, 130, 40);
    painter.DrawText(moved.get(), kText, &r, DT_CENTER, 1, true);

    auto atOrigin = TextImage(100, 20, kOrange, DT_CENTER, -16);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Bgra want = Inside(r, x, y) ? PixelAt(*atOrigin, x - 30, y - 20) : Bgra{1, 2, 3, 4};
            ASSERT_EQ(PixelAt(*moved, x, y), want) << x << "," << y;
        }
    }
}

TEST(TextPainter, ReplaceOutsideTheBitmapIsCutAndOtherFormatsBecome32Bit) {
    auto full = TextImage(120, 60, kOrange);
    // The rect reaches 20 pixels beyond the left and top of a 24-bit bitmap.
    auto bmp = NewBitmap(100, 40, pf24bit, {9, 9, 9, 0});
    UseHeavyFont(bmp->Canvas(), kOrange);
    TTextPainter painter;
    // 120 x 60, the same size as full, so each pixel of the bitmap matches full at (x + 20, y +
    // 20).
    TRect r(-20, -20, 100, 40);
    painter.DrawText(bmp.get(), kText, &r, 0, 1, true);
    // The replace converts the bitmap to pf32bit so the alpha can be stored.
    ASSERT_EQ(bmp->PixelFormat(), pf32bit);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(*bmp, x, y), PixelAt(*full, x + 20, y + 20)) << x << "," << y;
}

// Composited: text + (255 - text alpha) / 255 x old pixel, for colour and alpha; glyph cores get the
// font colour at alpha 255 and pixels that no glyph touches keep their values exactly.
TEST(TextPainter, CompositeBlendsTheTextImageOverTheBitmap) {
    const TRect rect(6, 3, 126, 63);
    auto bmp = NewBitmap(130, 66);
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 130; ++x) SetPixel(*bmp, x, y, {std::uint8_t(x % 90), 60, std::uint8_t(y), 200});
    auto before = NewBitmap(130, 66);
    // An unchanged copy, used below as the old pixel.
    before->Assign(bmp.get());
    UseHeavyFont(bmp->Canvas(), kOrange);
    TTextPainter painter;
    TRect r = rect;
    painter.DrawText(bmp.get(), kText, &r, 0, 0, true);

    auto text = TextImage(rect.Width(), rect.Height(), kOrange);
    for (int y = 0; y < 66; ++y) {
        for (int x = 0; x < 130; ++x) {
            const Bgra old = PixelAt(*before, x, y), got = PixelAt(*bmp, x, y);
            if (!Inside(rect, x, y)) {
                ASSERT_EQ(got, old) << x << "," << y;
                continue;
            }
            const Bgra t = PixelAt(*text, x - rect.Left, y - rect.Top);
            // No coverage: the pixel must keep its old value exactly.
            if (t.A == 0) {
                ASSERT_EQ(got, old) << x << "," << y;
            }
            // Full coverage: the text alone shows, at the font colour and alpha 255.
            if (t.A == 255) {
                ASSERT_EQ(got, (Bgra{0, 128, 255, 255})) << x << "," << y;
            }
            // Source-over with the premultiplied text: text + (255 - text alpha) / 255 * old. A
            // tolerance of 1 allows for rounding.
            const auto over = [&](int tc, int oc) { return tc + (255 - t.A) * oc / 255.0; };
            ASSERT_NEAR(got.B, over(t.B, old.B), 1.0) << x << "," << y;
            ASSERT_NEAR(got.G, over(t.G, old.G), 1.0) << x << "," << y;
            ASSERT_NEAR(got.R, over(t.R, old.R), 1.0) << x << "," << y;
            ASSERT_NEAR(got.A, over(t.A, old.A), 1.0) << x << "," << y;
        }
    }
}

// A canvas is reached through staging bitmaps and a copy; on a bitmap's canvas the result must be
// what the bitmap forms give.
TEST(TextPainter, CanvasFormsMatchTheBitmapForms) {
    for (int replace : {0, 1}) {
        SCOPED_TRACE(replace);
        auto viaBitmap = NewBitmap(120, 60, pf32bit, {40, 50, 60, 128});
        auto viaCanvas = NewBitmap(120, 60, pf32bit, {40, 50, 60, 128});
        UseHeavyFont(viaBitmap->Canvas(), kOrange);
        UseHeavyFont(viaCanvas->Canvas(), kOrange);
        // SRCAND would change the result if the painter used it, so the painter must copy with
        // SRCCOPY, which is the mode it leaves set.
        viaCanvas->Canvas()->SetCopyMode(SRCAND);
        TTextPainter painter;
        TRect r(10, 5, 110, 55);
        painter.DrawText(viaBitmap.get(), kText, &r, 0, replace, true);
        painter.DrawText(viaCanvas->Canvas(), kText, &r, 0, replace, true);
        EXPECT_TRUE(SamePixels(*viaBitmap, *viaCanvas));
        // The copy mode ends as cmSrcCopy, not the SRCAND the test set.
        EXPECT_EQ(viaCanvas->Canvas()->CopyMode(), cmSrcCopy);
    }
}

TEST(TextPainter, PlainTextDrawsGlyphsTransparentlyAndLeavesTheModeSo) {
    const Bgra background{40, 50, 60, 70};
    auto bmp = NewBitmap(120, 60, pf32bit, background);
    UseHeavyFont(bmp->Canvas(), kOrange);
    TTextPainter painter;
    TRect r(0, 0, 120, 60);
    // Plain text: composite mode, not premultiplied, onto the canvas directly.
    painter.DrawText(bmp->Canvas(), kText, &r, 0, 0, false);
    // The background mode is left TRANSPARENT, so the empty parts of the text box keep their
    // pixels.
    EXPECT_EQ(::GetBkMode(bmp->Canvas()->Handle()), TRANSPARENT);

    auto text = TextImage(120, 60, kOrange);
    int cores = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Bgra t = PixelAt(*text, x, y), got = PixelAt(*bmp, x, y);
            if (t.A == 0) {
                ASSERT_EQ(got, background) << x << "," << y;
            }
            if (t.A == 255) {
                // Only the colour bytes are compared; what the drawing leaves in the alpha byte is
                // not checked.
                ASSERT_EQ((Bgra{got.B, got.G, got.R, 0}), (Bgra{0, 128, 255, 0})) << x << "," << y;
                ++cores;
            }
        }
    }
    EXPECT_GT(cores, 100);
}

TEST(TextPainter, CalcRectMeasuresOneLineWithoutDrawing) {
    const Bgra background{1, 2, 3, 4};
    auto bmp = NewBitmap(50, 50, pf32bit, background);
    UseHeavyFont(bmp->Canvas(), kOrange, -20);
    // The reference measurement is taken from GDI directly on the same font.
    SIZE extent{};
    ::GetTextExtentPoint32W(bmp->Canvas()->Handle(), L"WM", 2, &extent);
    ASSERT_GT(extent.cx, 0);

    TTextPainter painter;
    TRect wide(0, 0, 0, 0), ansi(0, 0, 0, 0);
    painter.CalcRect(bmp->Canvas(), L"WM", &wide, DT_SINGLELINE);
    painter.CalcRect(bmp->Canvas(), "WM", &ansi, DT_SINGLELINE);
    // One line from the origin measures to the extent reported by GDI.
    EXPECT_EQ(wide, TRect(0, 0, extent.cx, extent.cy));
    EXPECT_EQ(ansi, wide);

    // A rect away from the origin keeps its Left and Top; only Right and Bottom move.
    TRect moved(7, 9, 7, 9);
    painter.CalcRect(bmp->Canvas(), L"WM", &moved, DT_SINGLELINE);
    EXPECT_EQ(moved, TRect(7, 9, 7 + extent.cx, 9 + extent.cy));
    auto untouched = NewBitmap(50, 50, pf32bit, background);
    // Measuring leaves every pixel as it was.
    EXPECT_TRUE(SamePixels(*bmp, *untouched));
}

// ANSI and wide text go through the same logic: the same ASCII text gives the same pixels.
TEST(TextPainter, AnsiAndWideFormsDrawAlike) {
    // All 8 combinations of replace mode, premultiplied flag and target form are run with ASCII
    // text.
    for (int replace : {0, 1}) {
        for (bool premultiplied : {true, false}) {
            for (bool onCanvas : {false, true}) {
                SCOPED_TRACE(testing::Message() << replace << premultiplied << onCanvas);
                auto wide = NewBitmap(100, 40, pf32bit, {7, 8, 9, 10});
                auto ansi = NewBitmap(100, 40, pf32bit, {7, 8, 9, 10});
                UseHeavyFont(wide->Canvas(), kOrange, -24);
                UseHeavyFont(ansi->Canvas(), kOrange, -24);
                TTextPainter painter;
                TRect r(2, 2, 98, 38);
                if (onCanvas) {
                    painter.DrawText(wide->Canvas(), L"WM", &r, DT_CENTER, replace, premultiplied);
                    painter.DrawText(ansi->Canvas(), "WM", &r, DT_CENTER, replace, premultiplied);
                } else {
                    painter.DrawText(wide.get(), L"WM", &r, DT_CENTER, replace, premultiplied);
                    painter.DrawText(ansi.get(), "WM", &r, DT_CENTER, replace, premultiplied);
                }
                EXPECT_TRUE(SamePixels(*wide, *ansi));
            }
        }
    }
}

TEST(TextPainter, AnEmptyRectDrawsNothing) {
    const Bgra background{1, 2, 3, 4};
    // Zero width, zero height and an inverted rect. Each must leave the bitmap untouched in both
    // replace modes and both forms.
    for (TRect rect : {TRect(10, 10, 10, 30), TRect(10, 10, 30, 10), TRect(30, 30, 10, 10)}) {
        for (int replace : {0, 1}) {
            auto bmp = NewBitmap(40, 40, pf32bit, background);
            UseHeavyFont(bmp->Canvas(), kOrange, -20);
            TTextPainter painter;
            painter.DrawText(bmp.get(), kText, &rect, 0, replace, true);
            painter.DrawText(bmp->Canvas(), kText, &rect, 0, replace, true);
            auto untouched = NewBitmap(40, 40, pf32bit, background);
            EXPECT_TRUE(SamePixels(*bmp, *untouched)) << rect << " replace " << replace;
        }
    }
}

}  // namespace
