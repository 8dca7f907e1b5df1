/*
 * Draws text in its font colour over a glow in Color that is shifted by Radiation. Every DrawText
 * form goes through Dispatch to this class's DrawReplaced or DrawComposited. The composite forms
 * call the TRadiateTextPainter glow and then the TTextPainter text onto the target. The replaced
 * forms render the text into a scratch black bitmap and blend it over a glow that is either built
 * in a second scratch bitmap and copied to a canvas, or drawn into the target bitmap itself.
 */
#include "effects/OuterGlowTextPainter.h"

#include <memory>

#include "effects/BlendHelpers.h"
#include "effects/PainterSupport.h"

namespace {

TCanvas* CanvasOf(TCanvas* canvas) {
    return canvas;
}
TCanvas* CanvasOf(TBitmap* bitmap) {
    return bitmap->Canvas();
}

// A copy of the base's Dispatch is needed because member templates cannot be virtual: the base's
// copy would reach TRadiateTextPainter's DrawReplaced and DrawComposited, not these.
template <class Target, TextChar Ch>
void Dispatch(TOuterGlowTextPainter& painter, Target* target, const Ch* text, const TRect* rect, int format,
              int replace, bool premultiplied) {
    if (replace != 0) {
        painter.DrawReplaced(target, text, rect, format, premultiplied);
    } else {
        painter.DrawComposited(target, text, rect, format, premultiplied);
    }
}

// The base drawings are reached by qualified calls: through the painter's own slots they would
// come back here.
template <class Target, TextChar Ch>
void Composite(TOuterGlowTextPainter& painter, Target* target, const Ch* text, const TRect* rect, int format,
               bool premultiplied) {
    const int r = static_cast<int>(painter.Radius);
    const TPoint shift = painter.Radiation;
    if (r != 0) {  // no radius, no glow pass: the font colour need not change either
        const ScopedFontColor glowColour(CanvasOf(target)->Font(), painter.Color);
        // Example: rect (0, 0, 100, 40), Radius 4 and Radiation (3, 2) give the glow box (3, 2,
        // 100, 40) and the text box (4, 4, 93, 34). The text then starts at (4, 4) and its glow,
        // Radius inside the glow box, at (7, 6).
        TRect glowBox(rect->Left + shift.x, rect->Top + shift.y, rect->Right, rect->Bottom);
        // The glow pass takes the canvas font's colour as its glow colour; glowColour holds it at
        // Color only until this block ends, so the text below keeps the caller's colour.
        painter.TRadiateTextPainter::DrawText(target, text, &glowBox, format, 0, premultiplied);
    }
    TRect textBox(rect->Left + r, rect->Top + r, rect->Right - r - shift.x, rect->Bottom - r - shift.y);
    painter.TTextPainter::DrawText(target, text, &textBox, format, 0, premultiplied);
}

}  // namespace

TOuterGlowTextPainter* NewOuterGlowTextPainter() {
    return new TOuterGlowTextPainter;
}

TBitmap* CreateBlackBitmap(int width, int height) {
    // The brush is set before the size: a newly sized bitmap is filled with it, which leaves every
    // pixel transparent black.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    // Ownership passes to the caller only once the size is set; if sizing throws, the unique_ptr
    // frees the bitmap.
    return bitmap.release();
}

TOuterGlowTextPainter::~TOuterGlowTextPainter() = default;

void TOuterGlowTextPainter::Release() {
    delete this;
}

// ---- The interface --------------------------------------------------------------------------

void TOuterGlowTextPainter::DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                                     bool premultiplied) {
    Dispatch(*this, canvas, text, rect, format, replace, premultiplied);
}

void TOuterGlowTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format,
                                     int replace, bool premultiplied) {
    Dispatch(*this, canvas, text, rect, format, replace, premultiplied);
}

void TOuterGlowTextPainter::DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                                     bool premultiplied) {
    Dispatch(*this, bitmap, text, rect, format, replace, premultiplied);
}

void TOuterGlowTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format,
                                     int replace, bool premultiplied) {
    Dispatch(*this, bitmap, text, rect, format, replace, premultiplied);
}

void TOuterGlowTextPainter::CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

void TOuterGlowTextPainter::CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

template <TextChar Ch>
void TOuterGlowTextPainter::Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format) {
    // Example: a 50 x 10 measurement with Radius 4 and Radiation (3, 2) becomes 58 x 18 in the
    // base and 61 x 20 here.
    TRadiateTextPainter::CalcRect(canvas, text, rect, format);
    // Unlike the glow's growth this tests for non-zero, so an inverted measurement grows too.
    if (rect->Width() == 0 || rect->Height() == 0) return;
    rect->Right += Radiation.x;
    rect->Bottom += Radiation.y;
}

// ---- Drawing --------------------------------------------------------------------------------

template <TextChar Ch>
void TOuterGlowTextPainter::DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                           bool premultiplied) {
    Composite(*this, canvas, text, rect, format, premultiplied);
}

template <TextChar Ch>
void TOuterGlowTextPainter::DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format,
                                           bool premultiplied) {
    Composite(*this, bitmap, text, rect, format, premultiplied);
}

template <TextChar Ch>
void TOuterGlowTextPainter::DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                         bool premultiplied) {
    const int r = static_cast<int>(Radius), w = rect->Width(), h = rect->Height();
    const int rx = Radiation.x, ry = Radiation.y;
    if (r == 0) {
        const TRect textBox(rect->Left, rect->Top, rect->Right - rx, rect->Bottom - ry);
        // With no Radius, only the text replaces the pixels, in rect shortened by Radiation; false
        // is passed whatever premultiplied is.
        TTextPainter::DrawReplaced(canvas, text, &textBox, format, false);
        return;
    }
    if (rect->IsEmpty()) {
        // An empty rect builds nothing, and the canvas ends in cmSrcCopy, as it would after the
        // copy at the end.
        SkipCopyToCanvas(canvas);
        return;
    }

    const std::unique_ptr<TBitmap> glow(CreateBlackBitmap(w, h));
    glow->Canvas()->Font()->Assign(canvas->Font());
    // The colour goes on the scratch bitmap's own font, which the glow pass reads as its glow
    // colour, so the caller's font is never changed.
    glow->Canvas()->Font()->SetColor(Color);
    TRect glowBox(rx, ry, w, h);
    // With replace 1 the base fills the glow box black and writes the glow there as alpha; the
    // strip left of and above the box keeps CreateBlackBitmap's transparent black.
    TRadiateTextPainter::DrawText(glow.get(), text, &glowBox, format, 1, premultiplied);

    const std::unique_ptr<TBitmap> txt(CreateBlackBitmap(w, h));
    txt->Canvas()->Font()->Assign(canvas->Font());
    TRect textBox(r, r, w - rx - r, h - ry - r);
    TTextPainter::DrawText(txt.get(), text, &textBox, format, 1, premultiplied);

    // The text image is Premultiplied already; only a Straight glow needs it before the blend.
    if (!premultiplied) PremultiplyAlpha(glow.get());
    AlphaBlendBitmap(glow.get(), TRect(0, 0, w, h), txt.get(), TPoint(0, 0), 255);
    // SRCCOPY puts the whole w x h result in place of rect's pixels and leaves the canvas in
    // cmSrcCopy.
    CopyBitmapToCanvas(canvas, *rect, glow.get(), TPoint(0, 0));
}

template <TextChar Ch>
void TOuterGlowTextPainter::DrawReplaced(TBitmap* bitmap, const Ch* text, const TRect* rect, int format,
                                         bool premultiplied) {
    const int r = static_cast<int>(Radius), w = rect->Width(), h = rect->Height();
    const int rx = Radiation.x, ry = Radiation.y;
    // textArea is rect in the bitmap's coordinates, shortened by Radiation at the right and
    // bottom; both the plain text and the blended text image go there.
    const TRect textArea(rect->Left, rect->Top, rect->Right - rx, rect->Bottom - ry);
    if (r == 0) {
        TTextPainter::DrawAlphaText(bitmap, text, &textArea, format, premultiplied);
        return;
    }
    if (rect->IsEmpty()) {
        // Nothing to draw; the glow pass, given the empty rect itself, still leaves the canvas as
        // it would after a glow in Color.
        const ScopedFontColor glowColour(bitmap->Canvas()->Font(), Color);
        TRadiateTextPainter::DrawReplaced(bitmap, text, rect, format, premultiplied);
        return;
    }

    const std::unique_ptr<TBitmap> txt(CreateBlackBitmap(w, h));
    txt->Canvas()->Font()->Assign(bitmap->Canvas()->Font());
    const TRect textBox(r, r, w - rx - r, h - ry - r);
    // The box sits Radius in from txt's origin, and the blend below puts that origin at rect's
    // top-left, so the text lands Radius in from rect, as in the other paths.
    TTextPainter::DrawAlphaText(txt.get(), text, &textBox, format, premultiplied);
    {
        const ScopedFontColor glowColour(bitmap->Canvas()->Font(), Color);
        TRect glowBox(rect->Left + rx, rect->Top + ry, rect->Right, rect->Bottom);
        // With replace 1 the base makes the bitmap pf32bit, fills the glow box black and writes
        // the glow as alpha over a fill in Color. The scope ends right after, so the blend runs
        // with the font back in the caller's colour.
        TRadiateTextPainter::DrawText(bitmap, text, &glowBox, format, 1, premultiplied);
    }
    // The text image is Premultiplied already and goes over the glow as it is.
    AlphaBlendBitmap(bitmap, textArea, txt.get(), TPoint(0, 0), 255);
}

// The templates are defined only here, so these explicit instantiations give the files that call
// them through the header the char and wchar_t forms to link against.
#define OSD_OUTER_GLOW_PAINTER_FORMS(Ch)                                                                   \
    template void TOuterGlowTextPainter::DrawComposited<Ch>(TCanvas*, const Ch*, const TRect*, int, bool); \
    template void TOuterGlowTextPainter::DrawComposited<Ch>(TBitmap*, const Ch*, const TRect*, int, bool); \
    template void TOuterGlowTextPainter::DrawReplaced<Ch>(TCanvas*, const Ch*, const TRect*, int, bool);   \
    template void TOuterGlowTextPainter::DrawReplaced<Ch>(TBitmap*, const Ch*, const TRect*, int, bool);
OSD_OUTER_GLOW_PAINTER_FORMS(char)
OSD_OUTER_GLOW_PAINTER_FORMS(wchar_t)
#undef OSD_OUTER_GLOW_PAINTER_FORMS
