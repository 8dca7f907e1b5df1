/*
 * Implements the plain text painter. Each DrawText overload hands its flags to DrawTextOn, which
 * picks one of three routes: replaced, composited or transparent GDI text. The composited and
 * canvas-replaced routes build a rect-sized work bitmap with CreateWorkBitmap and fill it with
 * DrawAlphaText. They then blend or copy that bitmap onto the target at rect. DrawAlphaText fills
 * the area with the font colour and scales each pixel by the coverage of a white-on-black mask of
 * the text. CalcRect goes through Measure, which asks DrawText for the size without drawing.
 */
#include "effects/TextPainter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "effects/BlendHelpers.h"
#include "effects/PainterSupport.h"

namespace {

// A count of -1 makes DrawText take the text as null-terminated and find its length itself.
int PlatformDrawText(HDC dc, const char* text, RECT* rc, int format) {
    return ::DrawTextA(dc, text, -1, rc, static_cast<UINT>(format));
}

int PlatformDrawText(HDC dc, const wchar_t* text, RECT* rc, int format) {
    return ::DrawTextW(dc, text, -1, rc, static_cast<UINT>(format));
}

RECT ToRECT(const TRect& r) {
    return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

}  // namespace

// ---- The interface --------------------------------------------------------------------------

void TTextPainter::DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                            bool premultiplied) {
    DrawTextOn(canvas, text, rect, format, replace, premultiplied);
}

void TTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                            bool premultiplied) {
    DrawTextOn(canvas, text, rect, format, replace, premultiplied);
}

void TTextPainter::DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                            bool premultiplied) {
    DrawTextOn(bitmap, text, rect, format, replace, premultiplied);
}

void TTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                            bool premultiplied) {
    DrawTextOn(bitmap, text, rect, format, replace, premultiplied);
}

void TTextPainter::CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

void TTextPainter::CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

void TTextPainter::Release() {}

TTextPainter::~TTextPainter() = default;

template <TextChar Ch>
void TTextPainter::DrawTextOn(TCanvas* canvas, const Ch* text, TRect* rect, int format, int replace,
                              bool premultiplied) {
    // replace is tested first, so replace=1 with premultiplied=false still takes the replaced
    // route; premultiplied only matters when replace is 0.
    if (replace != 0) {
        DrawReplaced(canvas, text, rect, format, premultiplied);
    } else if (premultiplied) {
        DrawComposited(canvas, text, rect, format);
    } else {
        DrawTextTransparent(canvas, text, rect, format);
    }
}

template <TextChar Ch>
void TTextPainter::DrawTextOn(TBitmap* bitmap, const Ch* text, TRect* rect, int format, int replace,
                              bool premultiplied) {
    if (replace != 0) {
        // The bitmap's replaced route builds the text image straight in the target, with no work
        // bitmap or copy step.
        DrawAlphaText(bitmap, text, rect, format, premultiplied);
    } else if (premultiplied) {
        DrawComposited(bitmap, text, rect, format);
    } else {
        DrawTextTransparent(bitmap->Canvas(), text, rect, format);
    }
}

template <TextChar Ch>
void TTextPainter::Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format) {
    RECT rc = ToRECT(*rect);
    // DT_CALCRECT makes DrawText compute the text's extent and write it into rc without drawing
    // anything.
    PlatformDrawText(canvas->Handle(), text, &rc, format | DT_CALCRECT);
    *rect = TRect(rc.left, rc.top, rc.right, rc.bottom);
}

// ---- Building blocks ------------------------------------------------------------------------

template <TextChar Ch>
void TTextPainter::DrawTextTransparent(TCanvas* canvas, const Ch* text, const TRect* rect, int format) {
    RECT rc = ToRECT(*rect);  // DrawText may write into the box; the caller's stays as it is
    const HDC dc = canvas->Handle();
    ::SetBkMode(dc, TRANSPARENT);
    PlatformDrawText(dc, text, &rc, format);
}

TBitmap* TTextPainter::CreateWorkBitmap(TCanvas* canvas, const TRect* rect) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    // Every user fills the work bitmap before reading it; with a black brush sizing it costs no pass.
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    // Clamping keeps an inverted rect from giving a negative size; for example Left 10 and Right 4
    // give width 0.
    bitmap->SetWidth(std::max(0, rect->Width()));
    bitmap->SetHeight(std::max(0, rect->Height()));
    // The font is copied so that text drawn into the work bitmap has the same glyphs and metrics
    // as on the target.
    bitmap->Canvas()->Font()->Assign(canvas->Font());
    return bitmap.release();
}

template <TextChar Ch>
void TTextPainter::DrawAlphaText(TBitmap* bitmap, const Ch* text, const TRect* rect, int format,
                                 bool /*premultiplied*/) {
    // The brush takes the font colour also when there is nothing to fill, as for any other rect.
    TCanvas* target = bitmap->Canvas();
    // The brush is set before the size check, so an empty rect leaves the brush in the same state
    // as a drawn one.
    target->Brush()->SetColor(target->Font()->Color());
    const int w = rect->Width(), h = rect->Height();
    if (w <= 0 || h <= 0) return;
    // The pixel loop below steps 4 bytes per pixel, so the target must be pf32bit before its scan
    // lines are read.
    if (bitmap->PixelFormat() != pf32bit) bitmap->SetPixelFormat(pf32bit);
    const std::unique_ptr<TBitmap> mask(CreateWorkBitmap(target, rect));
    // Filling with the font-colour brush gives every pixel of rect the full font colour, which the
    // loop then scales down by coverage.
    target->FillRect(*rect);

    // The text in white on black: any one channel of the mask is the text's coverage.
    TCanvas* maskCanvas = mask->Canvas();
    maskCanvas->Font()->SetColor(clWhite);
    maskCanvas->Brush()->SetColor(clBlack);
    // The mask has rect's size, so the text is laid out in the mask's own coordinates starting at
    // 0,0.
    const TRect box(0, 0, w, h);
    maskCanvas->FillRect(box);
    DrawTextTransparent(maskCanvas, text, &box, format);

    int x0, x1, y0, y1;
    // The loop uses x and y as offsets into rect: it reads the mask at x and writes the target at
    // rect->Left + x.
    ClipSpan(rect->Left, w, bitmap->Width(), x0, x1);
    ClipSpan(rect->Top, h, bitmap->Height(), y0, y1);
    ::GdiFlush();
    for (int y = y0; y < y1; ++y) {
        const auto* m = static_cast<const std::uint8_t*>(mask->ScanLine(y));
        auto* p = static_cast<std::uint8_t*>(bitmap->ScanLine(rect->Top + y)) +
                  4 * static_cast<std::ptrdiff_t>(rect->Left);
        for (int x = x0; x < x1; ++x) {
            // Byte 0 of the mask pixel holds its coverage, since white text on black makes all
            // channels equal. For example, colour byte 200 at coverage 128 becomes 200*128/255 =
            // 100 with alpha 128, and coverage 0 makes all four bytes 0.
            const unsigned a = m[4 * x];
            std::uint8_t* px = p + 4 * static_cast<std::ptrdiff_t>(x);
            px[0] = static_cast<std::uint8_t>(px[0] * a / 255);
            px[1] = static_cast<std::uint8_t>(px[1] * a / 255);
            px[2] = static_cast<std::uint8_t>(px[2] * a / 255);
            px[3] = static_cast<std::uint8_t>(a);
        }
    }
}

template <TextChar Ch>
void TTextPainter::DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format) {
    // Even with nothing to draw, the canvas is passed through SkipCopyToCanvas so that it still
    // ends in cmSrcCopy.
    if (rect->IsEmpty()) {
        SkipCopyToCanvas(canvas);
        return;
    }
    const std::unique_ptr<TBitmap> work(CreateWorkBitmap(canvas, rect));
    const TRect box(0, 0, rect->Width(), rect->Height());
    // The work bitmap has rect's size, so the text goes in at the origin; the image DrawAlphaText
    // makes is Premultiplied, as the blend expects.
    DrawAlphaText(work.get(), text, &box, format, true);
    AlphaBlendBitmapOntoCanvas(canvas, *rect, work.get(), TPoint(0, 0), 255);
}

template <TextChar Ch>
void TTextPainter::DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format) {
    // Unlike the canvas form, the bitmap form leaves the target untouched when rect is empty.
    if (rect->IsEmpty()) return;
    const std::unique_ptr<TBitmap> work(CreateWorkBitmap(bitmap->Canvas(), rect));
    const TRect box(0, 0, rect->Width(), rect->Height());
    DrawAlphaText(work.get(), text, &box, format, true);
    AlphaBlendBitmap(bitmap, *rect, work.get(), TPoint(0, 0), 255);
}

template <TextChar Ch>
void TTextPainter::DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                bool premultiplied) {
    if (rect->IsEmpty()) {
        SkipCopyToCanvas(canvas);
        return;
    }
    const std::unique_ptr<TBitmap> work(CreateWorkBitmap(canvas, rect));
    const TRect box(0, 0, rect->Width(), rect->Height());
    // premultiplied is passed through, but DrawAlphaText yields a Premultiplied image whatever it
    // says.
    DrawAlphaText(work.get(), text, &box, format, premultiplied);
    CopyBitmapToCanvas(canvas, *rect, work.get(), TPoint(0, 0));
}

// The ANSI and wide forms of the building blocks.
#define OSD_TEXT_PAINTER_FORMS(Ch)                                                               \
    template void TTextPainter::DrawTextTransparent<Ch>(TCanvas*, const Ch*, const TRect*, int); \
    template void TTextPainter::DrawAlphaText<Ch>(TBitmap*, const Ch*, const TRect*, int, bool); \
    template void TTextPainter::DrawComposited<Ch>(TCanvas*, const Ch*, const TRect*, int);      \
    template void TTextPainter::DrawComposited<Ch>(TBitmap*, const Ch*, const TRect*, int);      \
    template void TTextPainter::DrawReplaced<Ch>(TCanvas*, const Ch*, const TRect*, int, bool);
// The templates are defined in this file, so these explicit instantiations give other files the
// char and wchar_t forms to link against.
OSD_TEXT_PAINTER_FORMS(char)
OSD_TEXT_PAINTER_FORMS(wchar_t)
#undef OSD_TEXT_PAINTER_FORMS
