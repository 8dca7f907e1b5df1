// Painters and canvas blends given a rectangle with nothing to draw in it: they draw nothing, and
// still leave the canvas as a real drawing would (copy mode, brush colour, text background mode),
// because callers go on drawing with that canvas and must not see a difference that depends on
// the size of a label.
#include <gtest/gtest.h>

#include <memory>

#include "effects/BlendHelpers.h"
#include "effects/OuterGlowTextPainter.h"
#include "effects/RadiateTextPainter.h"
#include "effects/TextPainter.h"
#include "tests/effects/PixelFixtures.h"

namespace {

constexpr TColor kOrange = 0x0080FF;  // the font colour
constexpr TColor kGreen = 0x00C000;   // the outer glow's own colour
constexpr TColor kBrush = 0x123456;   // the caller's brush before the call
constexpr TCopyMode kCopyMode = SRCAND;

// Empty (zero or negative width or height) and wholly outside the 40 x 40 target.
const TRect kNothingToDraw[] = {
    TRect(10, 10, 10, 30), TRect(10, 10, 30, 10),     TRect(30, 10, 10, 30),    TRect(10, 30, 30, 10),
    TRect(30, 30, 10, 10), TRect(100, 100, 160, 140), TRect(-70, -50, -10, -5),
};

// A pattern that any stray fill, blend or (mirrored) copy would disturb.
std::unique_ptr<TBitmap> PatternedTarget() {
    auto bmp = NewBitmap(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            SetPixel(*bmp, x, y, {std::uint8_t(6 * x), std::uint8_t(6 * y), 77, std::uint8_t(100 + x)});
    return bmp;
}

// The canvas as a caller hands it over: none of its settings is what a painter would leave.
void PrepareCanvas(TCanvas* canvas) {
    UseHeavyFont(canvas, kOrange, -20);
    canvas->Brush()->SetColor(kBrush);
    canvas->SetCopyMode(kCopyMode);
    ::SetBkMode(canvas->Handle(), OPAQUE);
}

// What the target's pixels must be afterwards: untouched, in the format the path leaves.
std::unique_ptr<TBitmap> Untouched(TBitmap& before, TPixelFormat format) {
    auto want = NewBitmap(1, 1);
    want->Assign(&before);
    want->SetPixelFormat(format);
    return want;
}

enum class Painter { Base, Radiate, OuterGlowNoRadius, OuterGlow };
enum class On { Canvas, Bitmap };
enum class Brush { Kept, FontColour, GlowColour };

const char* NameOf(Painter p) {
    switch (p) {
        case Painter::Base:
            return "base";
        case Painter::Radiate:
            return "radiate";
        case Painter::OuterGlowNoRadius:
            return "outer glow, radius 0";
        case Painter::OuterGlow:
            return "outer glow, radius 3";
    }
    return "?";
}

std::unique_ptr<TTextPainter> MakePainter(Painter kind) {
    if (kind == Painter::Base) return std::make_unique<TTextPainter>();
    if (kind == Painter::Radiate) {
        auto radiate = std::make_unique<TRadiateTextPainter>();
        radiate->Radius = 3;
        return radiate;
    }
    std::unique_ptr<TOuterGlowTextPainter> glow(NewOuterGlowTextPainter());
    glow->Radius = kind == Painter::OuterGlow ? 3 : 0;
    glow->Radiation = TPoint(1, 1);
    glow->Color = kGreen;
    return glow;
}

struct PainterCase {
    Painter painter;
    On target;
    int replace;
    bool premultiplied;
    bool srcCopyAfter;  // the copy mode is cmSrcCopy afterwards, else the caller's
    Brush brush;
    bool transparentText;  // the background mode is TRANSPARENT afterwards (else not looked at)
    TPixelFormat format;   // of the target afterwards
};

// Every DrawText entry of every painter, with the canvas state that its drawing leaves.
const PainterCase kPainterCases[] = {
    // painter, target, replace, premultiplied; cmSrcCopy, brush, TRANSPARENT and format afterwards
    {Painter::Base, On::Canvas, 1, true, true, Brush::Kept, false, pf32bit},
    {Painter::Base, On::Canvas, 1, false, true, Brush::Kept, false, pf32bit},
    {Painter::Base, On::Canvas, 0, true, true, Brush::Kept, false, pf32bit},
    {Painter::Base, On::Canvas, 0, false, false, Brush::Kept, true, pf32bit},
    {Painter::Base, On::Bitmap, 1, true, false, Brush::FontColour, false, pf32bit},
    {Painter::Base, On::Bitmap, 1, false, false, Brush::FontColour, false, pf32bit},
    {Painter::Base, On::Bitmap, 0, true, false, Brush::Kept, false, pf32bit},
    {Painter::Base, On::Bitmap, 0, false, false, Brush::Kept, true, pf32bit},

    {Painter::Radiate, On::Canvas, 1, true, true, Brush::Kept, false, pf32bit},
    {Painter::Radiate, On::Canvas, 1, false, true, Brush::Kept, false, pf32bit},
    {Painter::Radiate, On::Canvas, 0, true, true, Brush::Kept, false, pf32bit},
    {Painter::Radiate, On::Canvas, 0, false, true, Brush::Kept, false, pf32bit},
    {Painter::Radiate, On::Bitmap, 1, true, false, Brush::FontColour, true, pf32bit},
    {Painter::Radiate, On::Bitmap, 1, false, false, Brush::FontColour, true, pf32bit},
    {Painter::Radiate, On::Bitmap, 0, true, false, Brush::Kept, false, pf32bit},
    {Painter::Radiate, On::Bitmap, 0, false, false, Brush::Kept, false, pf24bit},

    {Painter::OuterGlowNoRadius, On::Canvas, 1, true, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Canvas, 1, false, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Canvas, 0, true, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Canvas, 0, false, false, Brush::Kept, true, pf32bit},
    {Painter::OuterGlowNoRadius, On::Bitmap, 1, true, false, Brush::FontColour, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Bitmap, 1, false, false, Brush::FontColour, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Bitmap, 0, true, false, Brush::Kept, false, pf32bit},
    {Painter::OuterGlowNoRadius, On::Bitmap, 0, false, false, Brush::Kept, true, pf32bit},

    {Painter::OuterGlow, On::Canvas, 1, true, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlow, On::Canvas, 1, false, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlow, On::Canvas, 0, true, true, Brush::Kept, false, pf32bit},
    {Painter::OuterGlow, On::Canvas, 0, false, true, Brush::Kept, true, pf32bit},
    {Painter::OuterGlow, On::Bitmap, 1, true, false, Brush::GlowColour, true, pf32bit},
    {Painter::OuterGlow, On::Bitmap, 1, false, false, Brush::GlowColour, true, pf32bit},
    {Painter::OuterGlow, On::Bitmap, 0, true, false, Brush::Kept, false, pf32bit},
    {Painter::OuterGlow, On::Bitmap, 0, false, false, Brush::Kept, true, pf24bit},
};

TColor BrushColourOf(Brush brush) {
    switch (brush) {
        case Brush::Kept:
            return kBrush;
        case Brush::FontColour:
            return kOrange;
        case Brush::GlowColour:
            return kGreen;
    }
    return kBrush;
}

template <class Ch>
void Draw(TTextPainter& painter, const PainterCase& c, TBitmap* target, const Ch* text, TRect rect) {
    if (c.target == On::Canvas) {
        painter.DrawText(target->Canvas(), text, &rect, 0, c.replace, c.premultiplied);
    } else {
        painter.DrawText(target, text, &rect, 0, c.replace, c.premultiplied);
    }
}

TEST(EmptyRect, EveryPainterEntryDrawsNothingAndLeavesItsCanvasState) {
    for (const PainterCase& c : kPainterCases) {
        for (bool wide : {false, true}) {
            for (const TRect& rect : kNothingToDraw) {
                SCOPED_TRACE(testing::Message()
                             << NameOf(c.painter) << (c.target == On::Canvas ? ", canvas" : ", bitmap")
                             << ", replace " << c.replace << ", premultiplied " << c.premultiplied
                             << (wide ? ", wide" : ", ANSI") << ", rect " << rect);
                auto target = PatternedTarget();
                PrepareCanvas(target->Canvas());
                auto want = Untouched(*target, c.format);
                auto painter = MakePainter(c.painter);
                if (wide) {
                    Draw(*painter, c, target.get(), L"W\u2588", rect);
                } else {
                    Draw(*painter, c, target.get(), "WM", rect);
                }

                TCanvas* canvas = target->Canvas();
                EXPECT_TRUE(SamePixels(*target, *want));
                EXPECT_EQ(canvas->CopyMode(), c.srcCopyAfter ? cmSrcCopy : kCopyMode);
                EXPECT_EQ(canvas->Brush()->Color(), BrushColourOf(c.brush));
                EXPECT_EQ(canvas->Font()->Color(), kOrange);
                if (c.transparentText) {
                    EXPECT_EQ(::GetBkMode(canvas->Handle()), TRANSPARENT);
                }
            }
        }
    }
}

TEST(EmptyRect, CanvasBlendsAndCopiesDrawNothingAndLeaveSrcCopy) {
    auto source = NewBitmap(60, 60, pf32bit, {200, 10, 90, 255});
    const struct {
        const char* name;
        void (*run)(TCanvas*, const TRect&, TBitmap*);
    } cases[] = {
        {"CopyBitmapToCanvas", [](TCanvas* dst, const TRect& area,
                                  TBitmap* src) { CopyBitmapToCanvas(dst, area, src, TPoint(20, 20)); }},
        {"AlphaBlendBitmapOntoCanvas",
         [](TCanvas* dst, const TRect& area, TBitmap* src) {
             AlphaBlendBitmapOntoCanvas(dst, area, src, TPoint(20, 20), 255);
         }},
        {"BlendBitmapOntoCanvas24",
         [](TCanvas* dst, const TRect& area, TBitmap* src) {
             BlendBitmapOntoCanvas24(dst, area, src, TPoint(20, 20), 255);
         }},
    };
    for (const auto& c : cases) {
        for (const TRect& rect : kNothingToDraw) {
            SCOPED_TRACE(testing::Message() << c.name << ", area " << rect);
            auto target = PatternedTarget();
            PrepareCanvas(target->Canvas());
            auto want = Untouched(*target, pf32bit);
            c.run(target->Canvas(), rect, source.get());
            EXPECT_TRUE(SamePixels(*target, *want));
            EXPECT_EQ(target->Canvas()->CopyMode(), cmSrcCopy);
            EXPECT_EQ(target->Canvas()->Brush()->Color(), kBrush);
        }
    }
}

// The glow's alpha pass paints the rectangle in the glow colour first; with nothing to paint the
// brush still ends in that colour.
TEST(EmptyRect, ApplyGlowAlphaLeavesTheBrushInTheGlowColour) {
    for (bool premultiplied : {false, true}) {
        for (const TRect& rect : kNothingToDraw) {
            SCOPED_TRACE(testing::Message() << "premultiplied " << premultiplied << ", rect " << rect);
            auto target = PatternedTarget();
            PrepareCanvas(target->Canvas());
            auto want = Untouched(*target, pf32bit);
            TRadiateTextPainter painter;
            painter.Radius = 2;
            painter.ApplyGlowAlpha(target.get(), &rect, kGreen, premultiplied);
            EXPECT_TRUE(SamePixels(*target, *want));
            EXPECT_EQ(target->Canvas()->Brush()->Color(), kGreen);
        }
    }
}

}  // namespace
