/*
 * Draws the glow of text. The text is drawn white on black, its luminance is read into a matrix
 * and spread by the factory's filter (a weighted maximum over a square of reach Radius), and the
 * result is written as the alpha of a fill in the font colour. The composite forms blend a
 * rect-sized glow mask onto the target: AlphaBlend when premultiplied, the 24-bit software blend
 * otherwise. The replace forms copy the mask to a canvas or build the glow inside the target
 * bitmap.
 */
#include "effects/RadiateTextPainter.h"

#include <algorithm>
#include <memory>

#include "effects/BlendHelpers.h"
#include "effects/PainterSupport.h"

namespace {

// Frees a matrix when the draw call leaves, also by an exception.
class MatrixOwner {
public:
    // rows is clamped at 0, so a negative height frees no rows; after release the destructor
    // passes null, which FreeMatrix ignores.
    MatrixOwner(IntMatrix m, int rows) : FMatrix(m), FRows(static_cast<unsigned>(std::max(rows, 0))) {}
    ~MatrixOwner() { FreeMatrix(FMatrix, FRows); }
    MatrixOwner(const MatrixOwner&) = delete;
    MatrixOwner& operator=(const MatrixOwner&) = delete;
    IntMatrix get() const { return FMatrix; }
    IntMatrix release() {
        IntMatrix m = FMatrix;
        FMatrix = nullptr;
        return m;
    }

private:
    IntMatrix FMatrix;
    unsigned FRows;
};

// The one dispatch of the four DrawText forms.
template <class Target, TextChar Ch>
void Dispatch(TRadiateTextPainter& painter, Target* target, const Ch* text, const TRect* rect, int format,
              int replace, bool premultiplied) {
    if (replace != 0) {
        painter.DrawReplaced(target, text, rect, format, premultiplied);
    } else {
        painter.DrawComposited(target, text, rect, format, premultiplied);
    }
}

}  // namespace

// ComputeGlowMatrix's dynamic_cast relies on Factory being the OuterGlowFilterFactory made here;
// the destructor deletes it.
TRadiateTextPainter::TRadiateTextPainter() : Factory(new OuterGlowFilterFactory) {}

TRadiateTextPainter::~TRadiateTextPainter() {
    delete Factory;
}

void TRadiateTextPainter::Release() {
    delete this;
}

// ---- The interface --------------------------------------------------------------------------

void TRadiateTextPainter::DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                                   bool premultiplied) {
    Dispatch(*this, canvas, text, rect, format, replace, premultiplied);
}

void TRadiateTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                                   bool premultiplied) {
    Dispatch(*this, canvas, text, rect, format, replace, premultiplied);
}

void TRadiateTextPainter::DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                                   bool premultiplied) {
    Dispatch(*this, bitmap, text, rect, format, replace, premultiplied);
}

void TRadiateTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                                   bool premultiplied) {
    Dispatch(*this, bitmap, text, rect, format, replace, premultiplied);
}

void TRadiateTextPainter::CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

void TRadiateTextPainter::CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) {
    Measure(canvas, text, rect, format);
}

template <TextChar Ch>
void TRadiateTextPainter::Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format) {
    TTextPainter::CalcRect(canvas, text, rect, format);
    // Example: a 50 x 10 measurement with Radius 4 becomes 58 x 18, one Radius on each side; an
    // empty or inverted one is left as measured.
    if (rect->Width() <= 0 || rect->Height() <= 0) return;
    const int grow = 2 * static_cast<int>(Radius);
    rect->Right += grow;
    rect->Bottom += grow;
}

// ---- The glow -------------------------------------------------------------------------------

TBitmap* TRadiateTextPainter::CreateTextMask(TCanvas* canvas, const TRect* rect) {
    std::unique_ptr<TBitmap> mask(CreateWorkBitmap(canvas, rect));
    TCanvas* c = mask->Canvas();
    // With black everywhere, luminance is 0 outside the text, and the white font makes fully
    // covered text pixels 255.
    c->Brush()->SetColor(clBlack);
    c->FillRect(TRect(0, 0, mask->Width(), mask->Height()));
    c->Font()->SetColor(clWhite);
    return mask.release();
}

IntMatrix TRadiateTextPainter::ComputeGlowMatrix(TBitmap* bitmap, const TRect* rect) {
    // Sizes are clamped at 0 as LuminanceMatrix clamps them, so the owners free exactly the rows
    // that were made.
    const int h = std::max(0, rect->Height()), w = std::max(0, rect->Width());
    IntMatrix lum;
    LuminanceMatrix(bitmap, *rect, &lum);
    const MatrixOwner lumOwner(lum, h);
    IntMatrix out;
    AllocMatrix(&out, static_cast<unsigned>(h), w);
    MatrixOwner outOwner(out, h);  // given to the caller at the end

    auto* glow = dynamic_cast<OuterGlowFilterFactory*>(Factory);
    // Spread and Opacity are divided by 255 and narrowed to float; unchanged values keep the
    // factory's cached filter. For example, Opacity 255 gives 1.0f.
    glow->SetSpread(static_cast<float>(Spread * kReciprocal255));
    glow->SetOpacity(static_cast<float>(Opacity * kReciprocal255));
    // With Opacity 1 the flat part of the kernel weighs 256 and the filter divides by 256, so a
    // white pixel (255) gives 255 * 256 / 256 = 255 to every cell in that part around it.
    Filter* filter = Factory->CreateFilter(static_cast<int>(Radius), static_cast<int>(Radius));
    ApplyFilter(filter, lum, 0, 0, h, w, out, 0, 0);
    // The factory deletes only filters other than its cached one, so the cached filter stays for
    // the next call.
    Factory->ReleaseFilter(filter);

    return outOwner.release();
}

void TRadiateTextPainter::ApplyGlowAlpha(TBitmap* bitmap, const TRect* rect, TColor colour,
                                         bool premultiplied) {
    // The brush ends in the glow colour also when there is nothing to fill, as for any other rect.
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(colour);
    if (rect->IsEmpty()) return;
    const MatrixOwner glow(ComputeGlowMatrix(bitmap, rect), rect->Height());
    // The luminance is read before this fill covers the white text with the glow colour; in the
    // other order the matrix would hold only the glow colour's luminance.
    canvas->FillRect(*rect);
    if (premultiplied) {
        WriteAlphaPremultiplied(bitmap, *rect, glow.get());
    } else {
        WriteAlpha(bitmap, *rect, glow.get());
    }
}

template <TextChar Ch>
TBitmap* TRadiateTextPainter::BuildGlowMask(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                            bool premultiplied) {
    std::unique_ptr<TBitmap> mask(CreateTextMask(canvas, rect));
    const int r = static_cast<int>(Radius), w = rect->Width(), h = rect->Height();
    // The mask has rect's size with its origin at 0, and the text is inset by Radius on each side
    // so that its glow fits. For example, a 100 x 40 rect with Radius 4 gives the text box (4, 4,
    // 96, 36).
    const TRect textBox(r, r, w - r, h - r);
    DrawTextTransparent(mask->Canvas(), text, &textBox, format);
    const TRect all(0, 0, w, h);
    // The glow colour is the canvas font's colour at the time of the call.
    ApplyGlowAlpha(mask.get(), &all, canvas->Font()->Color(), premultiplied);
    return mask.release();
}

template <TextChar Ch>
void TRadiateTextPainter::DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                         bool premultiplied) {
    if (rect->IsEmpty()) {
        SkipCopyToCanvas(canvas);
        return;
    }
    const std::unique_ptr<TBitmap> mask(BuildGlowMask(canvas, text, rect, format, premultiplied));
    // The mask's colours are Premultiplied only when premultiplied is set, so the same flag picks
    // the blend that reads them that way.
    if (premultiplied) {
        AlphaBlendBitmapOntoCanvas(canvas, *rect, mask.get(), TPoint(0, 0), 255);
    } else {
        BlendBitmapOntoCanvas24(canvas, *rect, mask.get(), TPoint(0, 0), 255);
    }
}

template <TextChar Ch>
void TRadiateTextPainter::DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format,
                                         bool premultiplied) {
    if (rect->IsEmpty()) {
        // The straight blend leaves its target 24-bit even when there is nothing to draw.
        if (!premultiplied) bitmap->SetPixelFormat(pf24bit);
        return;
    }
    const std::unique_ptr<TBitmap> mask(BuildGlowMask(bitmap->Canvas(), text, rect, format, premultiplied));
    if (premultiplied) {
        AlphaBlendBitmap(bitmap, *rect, mask.get(), TPoint(0, 0), 255);
    } else {
        BlendBitmap24(bitmap, *rect, mask.get(), TPoint(0, 0), 255);
    }
}

template <TextChar Ch>
void TRadiateTextPainter::DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                                       bool premultiplied) {
    if (rect->IsEmpty()) {
        SkipCopyToCanvas(canvas);
        return;
    }
    const std::unique_ptr<TBitmap> mask(BuildGlowMask(canvas, text, rect, format, premultiplied));
    // The mask replaces rect's pixels, and the copy leaves the canvas in cmSrcCopy, as the empty
    // path does.
    CopyBitmapToCanvas(canvas, *rect, mask.get(), TPoint(0, 0));
}

template <TextChar Ch>
void TRadiateTextPainter::DrawReplaced(TBitmap* bitmap, const Ch* text, const TRect* rect, int format,
                                       bool premultiplied) {
    TCanvas* canvas = bitmap->Canvas();
    if (rect->IsEmpty()) {
        // Nothing to build, but the canvas is left as a built glow leaves it: text transparent and
        // the brush, through the empty alpha pass, in the glow colour.
        ::SetBkMode(canvas->Handle(), TRANSPARENT);
        ApplyGlowAlpha(bitmap, rect, canvas->Font()->Color(), premultiplied);
        return;
    }
    // The glow is written as alpha, which only a 32-bit target has.
    if (bitmap->PixelFormat() != pf32bit) bitmap->SetPixelFormat(pf32bit);
    // The black fill makes everything in rect outside the text read as luminance 0.
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(*rect);

    const int r = static_cast<int>(Radius);
    // The text box is in the bitmap's own coordinates, Radius in from each side of rect.
    const TRect textBox(rect->Left + r, rect->Top + r, rect->Right - r, rect->Bottom - r);
    // The text goes in white so that its luminance is its coverage; the glow takes the font colour
    // the caller had set, which comes back when the scope ends.
    const ScopedFontColor white(canvas->Font(), clWhite);
    DrawTextTransparent(canvas, text, &textBox, format);
    // ApplyGlowAlpha reads the white text, then fills rect with the saved colour and writes the
    // glow as alpha; the font turns back from white only after that.
    ApplyGlowAlpha(bitmap, rect, white.Saved(), premultiplied);
}

// These explicit instantiations give other files, such as the outer glow painter's qualified
// calls, the char and wchar_t forms that are defined only here.
#define OSD_RADIATE_PAINTER_FORMS(Ch)                                                                    \
    template void TRadiateTextPainter::DrawComposited<Ch>(TCanvas*, const Ch*, const TRect*, int, bool); \
    template void TRadiateTextPainter::DrawComposited<Ch>(TBitmap*, const Ch*, const TRect*, int, bool); \
    template void TRadiateTextPainter::DrawReplaced<Ch>(TCanvas*, const Ch*, const TRect*, int, bool);   \
    template void TRadiateTextPainter::DrawReplaced<Ch>(TBitmap*, const Ch*, const TRect*, int, bool);
OSD_RADIATE_PAINTER_FORMS(char)
OSD_RADIATE_PAINTER_FORMS(wchar_t)
#undef OSD_RADIATE_PAINTER_FORMS
