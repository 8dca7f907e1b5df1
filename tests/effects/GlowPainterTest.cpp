// The radiate and outer-glow painters: the glow image, where it goes, the text over it, measuring,
// and what a draw leaves on its target.
#include <gtest/gtest.h>

#include <memory>

#include "effects/GlowFilter.h"
#include "effects/IntMatrix.h"
#include "effects/OuterGlowTextPainter.h"
#include "effects/RadiateTextPainter.h"
#include "tests/effects/PixelFixtures.h"
#include "vcl/GdiObjects.h"

namespace {

// Every drawing test draws this string and checks it against a TextImage of the same string, so
// the checks never depend on glyph shapes.
const wchar_t* const kText = L"W\u2588";
// TColor keeps red in the low byte, so 0xFF0000 is blue 255, red 0 and green 0, and its glyph
// cores read as Bgra{255, 0, 0, 255}.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kOrange = 0x0080FF;  // red 255, green 128, blue 0

// The painters are given back through Release rather than deleted, so the smart pointers below
// hold them with this deleter.
struct PainterDeleter {
    void operator()(TTextPainter* p) const { p->Release(); }
};
using RadiatePtr = std::unique_ptr<TRadiateTextPainter, PainterDeleter>;
using OuterGlowPtr = std::unique_ptr<TOuterGlowTextPainter, PainterDeleter>;

// Half-open: Right and Bottom lie outside, which matches TRect::Width() and Height().
bool Inside(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// c * a / 255 rounded to nearest with halves up: 2ca + 255 over 510 is ca/255 + 0.5, floored. For
// colour 200 at alpha 127 that is (50800 + 255) / 510 = 100.
std::uint8_t Scaled(int colour, int alpha) {
    return std::uint8_t((2 * colour * alpha + 255) / 510);
}

// The base painter's text image of kText for a box of w x h.
std::unique_ptr<TBitmap> TextImage(int w, int h, TColor colour, int fontHeight = -40) {
    auto image = NewBitmap(w, h);
    UseHeavyFont(image->Canvas(), colour, fontHeight);
    TTextPainter painter;
    const TRect box(0, 0, w, h);
    // Format 0 and premultiplied true, so the image holds the font colour times coverage with the
    // coverage as alpha.
    painter.DrawAlphaText(image.get(), kText, &box, 0, true);
    return image;
}

// ---- The glow image ------------------------------------------------------------------------

// One white pixel on black, turned into the glow: the alpha by distance from it.
TEST(RadiateTextPainter, GlowAlphaOfOneLitPixelFollowsTheKernel) {
    // Each row gives the alpha expected at six offsets from the lit pixel. The loop below also
    // checks mirrored offsets, (0,-1), (-1,1) and (-2,-2), so the kernel has to be symmetric.
    const struct {
        const char* name;
        std::uint32_t radius;
        std::uint8_t spread, opacity;
        int side1, diagonal1, side2, knight, corner2, side3;  // alpha at (1,0) (1,1) (2,0) (2,1) (2,2) (3,0)
        int centre;
    } cases[] = {
        {"radius 1", 1, 0, 255, 198, 154, 0, 0, 0, 0, 255},
        {"radius 1 at opacity 128", 1, 0, 128, 99, 76, 0, 0, 0, 0, 127},
        {"radius 2, full spread", 2, 255, 255, 255, 255, 255, 247, 180, 0, 255},
        {"radius 0", 0, 0, 255, 0, 0, 0, 0, 0, 0, 255},
    };
    // Every pixel's colour bytes are compared against this colour below, including pixels whose
    // alpha is 0.
    const TColor colour = 0x3264C8;  // red 200, green 100, blue 50
    for (const auto& c : cases) {
        for (bool premultiplied : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (premultiplied ? " premultiplied" : " straight"));
            // 9 x 9 transparent black with the lit pixel at (4,4), so offsets up to 3 fit on every
            // side. Opacity 128 scales the centre to 127, not 128.
            auto bmp = NewBitmap(9, 9, pf32bit, {0, 0, 0, 0});
            SetPixel(*bmp, 4, 4, {255, 255, 255, 255});
            RadiatePtr painter(new TRadiateTextPainter);
            painter->Radius = c.radius;
            painter->Spread = c.spread;
            painter->Opacity = c.opacity;
            const TRect all(0, 0, 9, 9);
            // Applied over the whole bitmap, so every pixel's colour bytes are replaced, not only
            // those the kernel reaches.
            painter->ApplyGlowAlpha(bmp.get(), &all, colour, premultiplied);

            const auto alphaAt = [&](int dx, int dy) { return int(PixelAt(*bmp, 4 + dx, 4 + dy).A); };
            EXPECT_EQ(alphaAt(0, 0), c.centre);
            EXPECT_EQ(alphaAt(1, 0), c.side1);
            EXPECT_EQ(alphaAt(0, -1), c.side1);
            EXPECT_EQ(alphaAt(1, 1), c.diagonal1);
            EXPECT_EQ(alphaAt(-1, 1), c.diagonal1);
            EXPECT_EQ(alphaAt(2, 0), c.side2);
            EXPECT_EQ(alphaAt(2, 1), c.knight);
            EXPECT_EQ(alphaAt(-2, -2), c.corner2);
            EXPECT_EQ(alphaAt(3, 0), c.side3);
            // Straight output keeps B 50, G 100, R 200 at every alpha, alpha 0 included.
            // Premultiplied output scales each byte with Scaled. For example, the centre at
            // opacity 128 has alpha 127 and red Scaled(200, 127) = 100, and a pixel at alpha 0
            // becomes all zeros.
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const int a = PixelAt(*bmp, x, y).A;
                    const Bgra want =
                        premultiplied ? Bgra{Scaled(50, a), Scaled(100, a), Scaled(200, a), std::uint8_t(a)}
                                      : Bgra{50, 100, 200, std::uint8_t(a)};
                    ASSERT_EQ(PixelAt(*bmp, x, y), want) << x << "," << y;
                }
            }
        }
    }
}

// The painter keeps one filter per set of settings. The same settings give back the same filter,
// and a changed Radius gives a new one.
TEST(RadiateTextPainter, HandsItsSettingsToTheFactoryAndReusesTheFilter) {
    RadiatePtr painter(new TRadiateTextPainter);
    painter->Radius = 2;
    painter->Spread = 51;
    painter->Opacity = 128;
    auto bmp = NewBitmap(20, 20);
    const TRect all(0, 0, 20, 20);
    painter->ApplyGlowAlpha(bmp.get(), &all, kBlue, true);

    // After a draw, Factory is an OuterGlowFilterFactory that holds the painter's byte settings as
    // fractions of 1.
    auto* factory = dynamic_cast<OuterGlowFilterFactory*>(painter->Factory);
    ASSERT_NE(factory, nullptr);
    // Exact float equality: the expected value is worked out the same way as the factory's, in
    // long double times 1/255 and then cast, so 51 gives 0.2 and 128 gives about 0.502.
    EXPECT_EQ(factory->Spread, static_cast<float>(51 * (1.0L / 255.0L)));
    EXPECT_EQ(factory->Opacity, static_cast<float>(128 * (1.0L / 255.0L)));
    // Kept to check by address that the second call with unchanged settings makes no new filter.
    Filter* cached = factory->CachedFilter;
    ASSERT_NE(cached, nullptr);
    painter->ApplyGlowAlpha(bmp.get(), &all, kBlue, true);
    EXPECT_EQ(factory->CachedFilter, cached);
    painter->Radius = 3;
    painter->ApplyGlowAlpha(bmp.get(), &all, kBlue, true);
    // A new Radius shows up as RadiusX on the filter now cached.
    EXPECT_EQ(dynamic_cast<NeighborWeightedFilter*>(factory->CachedFilter)->RadiusX, 3);
}

// Radius 0 and full opacity: the glow is the text itself, in the font colour, its anti-aliasing as
// alpha. The luminance of the white text on black is drawn here the same way to compare with.
TEST(RadiateTextPainter, ReplaceAtRadius0IsTheTextWithItsLuminanceAsAlpha) {
    // The rect is inset in a larger bitmap, so the pixels outside it check that the replace stays
    // inside.
    const TRect rect(4, 3, 124, 63);
    for (bool premultiplied : {false, true}) {
        SCOPED_TRACE(premultiplied);
        const Bgra background{9, 8, 7, 6};
        auto bmp = NewBitmap(128, 66, pf32bit, background);
        UseHeavyFont(bmp->Canvas(), kOrange);
        RadiatePtr painter(new TRadiateTextPainter);
        TRect r = rect;
        // Replace 1: the rect's pixels are overwritten, not blended, so the expected values below
        // do not depend on the background.
        painter->DrawText(bmp.get(), kText, &r, 0, 1, premultiplied);
        // The font colour is left as it was, and the brush ends in the font colour.
        EXPECT_EQ(bmp->Canvas()->Font()->Color(), kOrange);
        EXPECT_EQ(bmp->Canvas()->Brush()->Color(), kOrange);

        // The reference is white text drawn transparently on transparent black, at the rect's size
        // and at the origin. Its luminance is the coverage that the glow's alpha must equal.
        auto white = NewBitmap(rect.Width(), rect.Height(), pf32bit, {0, 0, 0, 0});
        UseHeavyFont(white->Canvas(), clWhite);
        const TRect box(0, 0, rect.Width(), rect.Height());
        painter->DrawTextTransparent(white->Canvas(), kText, &box, 0);
        IntMatrix lum;
        LuminanceMatrix(white.get(), box, &lum);

        int cores = 0;
        for (int y = 0; y < 66; ++y) {
            for (int x = 0; x < 128; ++x) {
                const Bgra got = PixelAt(*bmp, x, y);
                if (!Inside(rect, x, y)) {
                    ASSERT_EQ(got, background) << x << "," << y;
                    continue;
                }
                // The matrix is indexed row first and relative to the rect, so the bitmap's
                // coordinates are moved back by rect.Top and rect.Left.
                const int a = lum[y - rect.Top][x - rect.Left];
                // Font colour B 0, G 128, R 255. It stays at full value when straight and is
                // scaled by the luminance when premultiplied.
                const Bgra want = premultiplied ? Bgra{0, Scaled(128, a), Scaled(255, a), std::uint8_t(a)}
                                                : Bgra{0, 128, 255, std::uint8_t(a)};
                ASSERT_EQ(got, want) << x << "," << y;
                // Fully covered pixels. More than 100 of them shows that the glyph interiors were
                // drawn, not only the edges.
                cores += a == 255;
            }
        }
        EXPECT_GT(cores, 100);
        // FreeMatrix needs the row count that LuminanceMatrix gave the matrix, which is the rect's
        // height.
        FreeMatrix(lum, static_cast<unsigned>(rect.Height()));
    }
}

// Composite with premultiplied false leaves the target as pf24bit, while premultiplied true keeps
// it pf32bit.
TEST(RadiateTextPainter, CompositeWithoutPremultiplyingLeavesA24BitBitmap) {
    for (bool premultiplied : {false, true}) {
        auto bmp = NewBitmap(60, 40, pf32bit, {0, 0, 0, 0});
        UseHeavyFont(bmp->Canvas(), kOrange, -20);
        RadiatePtr painter(new TRadiateTextPainter);
        painter->Radius = 2;
        TRect r(0, 0, 60, 40);
        painter->DrawText(bmp.get(), kText, &r, 0, 0, premultiplied);
        EXPECT_EQ(bmp->PixelFormat(), premultiplied ? pf32bit : pf24bit);
    }
}

// Text larger than its inset box: the glow reaches the rectangle's edge and is cut there.
TEST(RadiateTextPainter, TheGlowStopsAtTheDrawingRectangle) {
    // Only the rect is cleared to transparent black. The frame outside it keeps alpha 3, so any
    // glow that spilled out would show.
    const TRect rect(10, 10, 70, 60);
    for (int replace : {0, 1}) {
        SCOPED_TRACE(replace);
        const Bgra outside{3, 3, 3, 3};
        auto bmp = NewBitmap(80, 70, pf32bit, outside);
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) SetPixel(*bmp, x, y, {0, 0, 0, 0});
        // A font 60 high in a 60 x 50 rect with radius 8: the glow cannot fit, so it has to be cut
        // at the rect.
        UseHeavyFont(bmp->Canvas(), kOrange, -60);
        RadiatePtr painter(new TRadiateTextPainter);
        painter->Radius = 8;
        TRect r = rect;
        // Centred on a single line, so the glyph overflows the rect evenly above and below.
        painter->DrawText(bmp.get(), L"\u2588", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, replace, true);
        int edgeGlow = 0;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (!Inside(rect, x, y)) {
                    ASSERT_EQ(PixelAt(*bmp, x, y), outside) << x << "," << y;
                } else if (y == rect.Top || y == rect.Bottom - 1) {
                    // Only the top and bottom rows of the rect are counted, because that is where
                    // a glow cut at the edge still has alpha.
                    edgeGlow += PixelAt(*bmp, x, y).A > 0;
                }
            }
        }
        EXPECT_GT(edgeGlow, 0);
    }
}

// Measuring adds 2 * Radius to Right and Bottom of the base measurement and keeps Left and Top.
// Radius 3 adds 6.
TEST(RadiateTextPainter, CalcRectGrowsByTwiceTheRadius) {
    auto bmp = NewBitmap(10, 10);
    UseHeavyFont(bmp->Canvas(), kOrange, -20);
    TTextPainter base;
    RadiatePtr painter(new TRadiateTextPainter);
    painter->Radius = 3;

    TRect measured(0, 0, 0, 0);
    base.CalcRect(bmp->Canvas(), L"WM", &measured, DT_SINGLELINE);
    ASSERT_GT(measured.Width(), 0);
    TRect wide(0, 0, 0, 0), ansi(0, 0, 0, 0);
    painter->CalcRect(bmp->Canvas(), L"WM", &wide, DT_SINGLELINE);
    // The narrow-string overload must measure exactly as the wide one does.
    painter->CalcRect(bmp->Canvas(), "WM", &ansi, DT_SINGLELINE);
    EXPECT_EQ(wide, TRect(0, 0, measured.Right + 6, measured.Bottom + 6));
    EXPECT_EQ(ansi, wide);

    // A measurement without width stays as measured.
    TRect emptyBase(5, 5, 5, 5), empty(5, 5, 5, 5);
    base.CalcRect(bmp->Canvas(), L"", &emptyBase, DT_SINGLELINE);
    // An empty string measures 0 wide and gets no growth, so the rect is exactly what the base
    // painter leaves.
    painter->CalcRect(bmp->Canvas(), L"", &empty, DT_SINGLELINE);
    EXPECT_EQ(emptyBase.Width(), 0);
    EXPECT_EQ(empty, emptyBase);
}

// ---- The outer-glow painter ----------------------------------------------------------------

TEST(OuterGlowTextPainter, StartsWithTheDefaultsAndAFreshFactory) {
    // A new painter has Radius 0, Spread 0 and Opacity 255, and its factory has no cached filter
    // yet. The factory's Opacity 1.0 is 255/255.
    OuterGlowPtr painter(NewOuterGlowTextPainter());
    EXPECT_EQ(painter->Color, 0xBFFFFF);
    EXPECT_EQ(painter->Radiation, TPoint(0, 0));
    EXPECT_EQ(painter->Opacity, 255);
    EXPECT_EQ(painter->Radius, 0u);
    EXPECT_EQ(painter->Spread, 0);
    auto* factory = dynamic_cast<OuterGlowFilterFactory*>(painter->Factory);
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->IsCacheEmpty());
    EXPECT_EQ(factory->Spread, 0.0f);
    EXPECT_EQ(factory->Opacity, 1.0f);

    // CreateBlackBitmap gives a 32-bit bitmap of the asked size with every byte zero, alpha
    // included.
    std::unique_ptr<TBitmap> black(CreateBlackBitmap(5, 3));
    EXPECT_EQ(black->PixelFormat(), pf32bit);
    EXPECT_EQ(black->Width(), 5);
    EXPECT_EQ(black->Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(*black, x, y), (Bgra{0, 0, 0, 0}));
}

// Radius 0: no glow pass, the base painter's drawing in the text box that Radiation shortens.
TEST(OuterGlowTextPainter, Radius0DrawsWhatTheBasePainterDrawsInTheTextBox) {
    // With Radius 0 the result must match, byte for byte, the base painter's drawing in rect
    // shortened by Radiation on the right and bottom. For example, Radiation (3,2) gives the box
    // (6, 4, 123, 62).
    const TRect rect(6, 4, 126, 64);
    const struct {
        TPoint radiation;
        int replace;
        bool onCanvas;
    } cases[] = {
        {{0, 0}, 0, false}, {{3, 2}, 0, false}, {{3, 2}, 0, true},
        {{4, 3}, 1, false}, {{4, 3}, 1, true},  {{0, 0}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.radiation << " replace " << c.replace << " canvas " << c.onCanvas);
        // The backgrounds are partly transparent and not black, so composite and replace give
        // different results.
        auto glow = NewBitmap(130, 70, pf32bit, {20, 40, 60, 180});
        auto base = NewBitmap(130, 70, pf32bit, {20, 40, 60, 180});
        UseHeavyFont(glow->Canvas(), kOrange);
        UseHeavyFont(base->Canvas(), kOrange);
        OuterGlowPtr painter(NewOuterGlowTextPainter());
        painter->Radiation = c.radiation;
        TTextPainter plain;
        TRect r = rect;
        TRect textBox(rect.Left, rect.Top, rect.Right - c.radiation.x, rect.Bottom - c.radiation.y);
        if (c.onCanvas) {
            painter->DrawText(glow->Canvas(), kText, &r, 0, c.replace, true);
            plain.DrawText(base->Canvas(), kText, &textBox, 0, c.replace, true);
        } else {
            painter->DrawText(glow.get(), kText, &r, 0, c.replace, true);
            plain.DrawText(base.get(), kText, &textBox, 0, c.replace, true);
        }
        // The rect passed in is left unchanged.
        EXPECT_EQ(r, rect);
        EXPECT_TRUE(SamePixels(*glow, *base));
        EXPECT_EQ(glow->Canvas()->Font()->Color(), kOrange);
    }
}

// The halo is drawn first in Color; the text goes over it in the font colour.
TEST(OuterGlowTextPainter, CompositeDrawsTheTextOverAHaloInItsOwnColour) {
    // The text box is rect inset by the radius on every side and by Radiation again on the right
    // and bottom. Here that is (14, 12, 134, 73), or 120 x 61.
    const TRect rect(10, 8, 140, 78);
    const int radius = 4;
    const TPoint radiation(2, 1);
    for (bool onCanvas : {false, true}) {
        SCOPED_TRACE(onCanvas);
        const Bgra outside{5, 6, 7, 8};
        auto bmp = NewBitmap(150, 86, pf32bit, outside);
        // The rect is cleared to transparent black so that halo pixels can be read apart from the
        // background.
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) SetPixel(*bmp, x, y, {0, 0, 0, 0});
        UseHeavyFont(bmp->Canvas(), kBlue);
        OuterGlowPtr painter(NewOuterGlowTextPainter());
        painter->Radius = radius;
        painter->Radiation = radiation;
        // clRed keeps the halo apart from the blue text. A halo pixel should have blue and green 0
        // and red near its alpha.
        painter->Color = clRed;
        TRect r = rect;
        if (onCanvas) {
            painter->DrawText(bmp->Canvas(), kText, &r, 0, 0, true);
        } else {
            painter->DrawText(bmp.get(), kText, &r, 0, 0, true);
        }
        EXPECT_EQ(bmp->Canvas()->Font()->Color(), kBlue);

        const TRect textBox(rect.Left + radius, rect.Top + radius, rect.Right - radius - radiation.x,
                            rect.Bottom - radius - radiation.y);
        // The reference text image at the text box's size, in the font colour. Its alpha tells
        // which pixels are glyph core, glyph edge or empty.
        auto text = TextImage(textBox.Width(), textBox.Height(), kBlue);
        int halo = 0, cores = 0;
        for (int y = 0; y < 86; ++y) {
            for (int x = 0; x < 150; ++x) {
                const Bgra got = PixelAt(*bmp, x, y);
                if (!Inside(rect, x, y)) {
                    ASSERT_EQ(got, outside) << x << "," << y;
                    continue;
                }
                const int textAlpha =
                    Inside(textBox, x, y) ? PixelAt(*text, x - textBox.Left, y - textBox.Top).A : 0;
                // Glyph cores are fully covered, so the text hides the halo: pure blue at alpha
                // 255.
                if (textAlpha == 255) {
                    ASSERT_EQ(got, (Bgra{255, 0, 0, 255})) << x << "," << y;
                    ++cores;
                } else if (textAlpha == 0 && got.A > 0) {
                    // Only the glow here: Premultiplied red.
                    ASSERT_EQ((Bgra{got.B, got.G, 0, 0}), (Bgra{0, 0, 0, 0})) << x << "," << y;
                    // Premultiplied red equals alpha, within 1 for rounding.
                    ASSERT_NEAR(got.R, got.A, 1) << x << "," << y;
                    ++halo;
                }
            }
        }
        EXPECT_GT(cores, 100);
        EXPECT_GT(halo, 100);
    }
}

// The text image is Premultiplied as it is drawn; with premultiplied false only the Straight glow
// is premultiplied before the text goes over it, never the text a second time. With Opacity 0 the
// glow is invisible, so both flags must give the same pixels.
TEST(OuterGlowTextPainter, ReplaceDoesNotPremultiplyTheTextTwice) {
    // The results are indexed by the premultiplied flag, so results[0] is the straight run.
    std::unique_ptr<TBitmap> results[2];
    for (bool premultiplied : {false, true}) {
        auto bmp = NewBitmap(130, 70, pf32bit, {90, 90, 90, 255});
        UseHeavyFont(bmp->Canvas(), kOrange);
        OuterGlowPtr painter(NewOuterGlowTextPainter());
        painter->Radius = 3;
        // Opacity 0 makes the glow fully transparent, so only how the text is handled can make the
        // two runs differ.
        painter->Opacity = 0;
        painter->Radiation = TPoint(1, 2);
        TRect r(2, 2, 128, 68);
        // Canvas form, replace 1. The background is opaque grey, and the replace must leave
        // transparent black wherever no glyph lies.
        painter->DrawText(bmp->Canvas(), kText, &r, 0, 1, premultiplied);
        results[premultiplied] = std::move(bmp);
    }
    EXPECT_TRUE(SamePixels(*results[0], *results[1]));

    // And the text is there, in the font colour over a transparent rect.
    auto text = TextImage(126 - 6 - 1, 66 - 6 - 2, kOrange);
    for (int y = 0; y < text->Height(); ++y)
        for (int x = 0; x < text->Width(); ++x)
            ASSERT_EQ(PixelAt(*results[0], x + 5, y + 5), PixelAt(*text, x, y)) << x << "," << y;
}

// Bitmap form with a glow: the glow replaces the glow box, the text is blended over it at the text
// box, and what lies outside the rect is untouched.
TEST(OuterGlowTextPainter, ReplaceOnABitmapPutsTheTextOverTheGlow) {
    const TRect rect(8, 6, 138, 76);
    const Bgra outside{70, 80, 90, 100};
    auto bmp = NewBitmap(146, 82, pf32bit, outside);
    UseHeavyFont(bmp->Canvas(), kBlue);
    OuterGlowPtr painter(NewOuterGlowTextPainter());
    painter->Radius = 3;
    painter->Radiation = TPoint(2, 2);
    painter->Color = clRed;
    TRect r = rect;
    painter->DrawText(bmp.get(), kText, &r, 0, 1, true);
    EXPECT_EQ(bmp->Canvas()->Font()->Color(), kBlue);

    // Inset by the radius, 3, on the left and top, and by the radius plus Radiation, 3 + 2, on the
    // right and bottom.
    const TRect textBox(rect.Left + 3, rect.Top + 3, rect.Right - 5, rect.Bottom - 5);
    // The glow box is moved right and down by Radiation, 2, and reaches the rect's right and
    // bottom.
    const TRect glowBox(rect.Left + 2, rect.Top + 2, rect.Right, rect.Bottom);
    auto text = TextImage(textBox.Width(), textBox.Height(), kBlue);
    int cores = 0, kept = 0;
    for (int y = 0; y < 82; ++y) {
        for (int x = 0; x < 146; ++x) {
            const Bgra got = PixelAt(*bmp, x, y);
            if (!Inside(rect, x, y)) {
                ASSERT_EQ(got, outside) << x << "," << y;
            } else if (!Inside(glowBox, x, y)) {
                // The bitmap form builds the glow in its own box only: the rest of rect stays.
                ASSERT_EQ(got, outside) << x << "," << y;
                ++kept;
            } else if (Inside(textBox, x, y) && PixelAt(*text, x - textBox.Left, y - textBox.Top).A == 255) {
                ASSERT_EQ(got, (Bgra{255, 0, 0, 255})) << x << "," << y;
                ++cores;
            }
        }
    }
    EXPECT_GT(cores, 100);
    // The band left outside the glow box is 2 columns by 70 rows on the left and 2 rows by the
    // remaining 128 columns on the top: 140 + 256 = 396, written here as 2 * 130 + 2 * 68.
    EXPECT_EQ(kept, 2 * rect.Width() + 2 * (rect.Height() - 2));
}

// Over transparent black the canvas form (a whole new image of rect) and the bitmap form (the glow
// built in place, the text blended over it) must give the same picture, glow and all.
TEST(OuterGlowTextPainter, ReplaceGivesTheSamePictureOnACanvasAndOnABitmap) {
    const TRect rect(5, 4, 125, 70);
    // Both targets start as all-zero bytes, the one background on which the two forms must agree.
    auto onCanvas = NewBitmap(132, 76, pf32bit, Bgra{0, 0, 0, 0});
    auto onBitmap = NewBitmap(132, 76, pf32bit, Bgra{0, 0, 0, 0});
    UseHeavyFont(onCanvas->Canvas(), kBlue);
    UseHeavyFont(onBitmap->Canvas(), kBlue);
    OuterGlowPtr painter(NewOuterGlowTextPainter());
    painter->Radius = 2;
    painter->Radiation = TPoint(3, 1);
    painter->Color = clRed;
    TRect r1 = rect, r2 = rect;
    painter->DrawText(onCanvas->Canvas(), kText, &r1, 0, 1, true);
    painter->DrawText(onBitmap.get(), kText, &r2, 0, 1, true);
    EXPECT_TRUE(SamePixels(*onCanvas, *onBitmap));
    // And the glow is really there: some pixel is neither transparent nor the text's colour.
    bool glow = false;
    for (int y = rect.Top; y < rect.Bottom && !glow; ++y)
        for (int x = rect.Left; x < rect.Right && !glow; ++x) {
            const Bgra p = PixelAt(*onBitmap, x, y);
            // The text is blue, so a pixel where red shows and blue stays below red can only come
            // from the red glow.
            glow = p.A > 0 && p.R > 0 && p.B < p.R;
        }
    EXPECT_TRUE(glow);
}

// Measuring adds 2 * Radius plus Radiation: 4 + 3 = 7 to Right and 4 + 1 = 5 to Bottom.
TEST(OuterGlowTextPainter, CalcRectGrowsByTheGlowAndTheRadiation) {
    auto bmp = NewBitmap(10, 10);
    UseHeavyFont(bmp->Canvas(), kOrange, -20);
    TTextPainter base;
    OuterGlowPtr painter(NewOuterGlowTextPainter());
    painter->Radius = 2;
    painter->Radiation = TPoint(3, 1);

    TRect measured(0, 0, 0, 0);
    base.CalcRect(bmp->Canvas(), L"WM", &measured, DT_SINGLELINE);
    TRect wide(0, 0, 0, 0), ansi(0, 0, 0, 0);
    painter->CalcRect(bmp->Canvas(), L"WM", &wide, DT_SINGLELINE);
    painter->CalcRect(bmp->Canvas(), "WM", &ansi, DT_SINGLELINE);
    EXPECT_EQ(wide, TRect(0, 0, measured.Right + 7, measured.Bottom + 5));
    EXPECT_EQ(ansi, wide);

    TRect emptyBase(5, 5, 5, 5), empty(5, 5, 5, 5);
    base.CalcRect(bmp->Canvas(), L"", &emptyBase, DT_SINGLELINE);
    painter->CalcRect(bmp->Canvas(), L"", &empty, DT_SINGLELINE);
    EXPECT_EQ(empty, emptyBase);
}

// Every path makes and frees its own scratch bitmaps and leaves the target's font colour alone.
TEST(OuterGlowTextPainter, EveryPathFreesItsScratchAndRestoresTheFontColour) {
    // All 16 combinations of radius, replace mode, premultiplied flag and target form are run.
    for (std::uint32_t radius : {0u, 3u}) {
        for (int replace : {0, 1}) {
            for (bool premultiplied : {false, true}) {
                for (bool onCanvas : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "radius " << radius << " replace " << replace << " pm "
                                                    << premultiplied << " canvas " << onCanvas);
                    auto bmp = NewBitmap(80, 50, pf32bit, {1, 1, 1, 1});
                    UseHeavyFont(bmp->Canvas(), kOrange, -24);
                    // Asking for the handle makes the canvas's device context before the count is
                    // taken.
                    bmp->Canvas()->Handle();
                    OuterGlowPtr painter(NewOuterGlowTextPainter());
                    painter->Radius = radius;
                    painter->Radiation = TPoint(1, 1);
                    TRect r(0, 0, 80, 50);
                    // Warm up once so that lazily made handles of the target are not counted.
                    painter->DrawText(bmp.get(), L"W", &r, 0, replace, premultiplied);
                    // GDI objects alive before the measured draw. An equal count afterwards means
                    // every scratch bitmap and object made during the draw was freed.
                    const long live = gdi::LiveGdiObjects();
                    if (onCanvas) {
                        painter->DrawText(bmp->Canvas(), kText, &r, 0, replace, premultiplied);
                    } else {
                        painter->DrawText(bmp.get(), kText, &r, 0, replace, premultiplied);
                    }
                    EXPECT_EQ(gdi::LiveGdiObjects(), live);
                    EXPECT_EQ(bmp->Canvas()->Font()->Color(), kOrange);
                }
            }
        }
    }
}

}  // namespace
