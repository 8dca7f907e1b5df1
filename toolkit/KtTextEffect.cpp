/*
 * Holds a caption's glow settings, font and offset, and draws text with them.
 * KtTextRadiationEffect keeps no copies of the glow values: its getters and setters read and write
 * the fields of the glow painter it obtains at construction and releases at destruction, and those
 * setters report through OnChange only when a value really changes. KtOuterGlowTextEffectPainter
 * draws for one effect, loading the effect's font into the target canvas before each call; only
 * its bitmap overloads apply the offset. KtTextMargins is a four-sided margin whose setters report
 * on every call.
 */
#include "toolkit/KtTextEffect.h"

#include <memory>

#include "effects/BlendHelpers.h"
#include "effects/OuterGlowTextPainter.h"

namespace kt {

// ---- KtTextMargins -------------------------------------------------------------------------

void KtTextMargins::SetLeft(int value) {
    // Unlike the effect's setters, these report even when the value is unchanged.
    Left = value;
    Changed();
}

void KtTextMargins::SetRight(int value) {
    Right = value;
    Changed();
}

void KtTextMargins::SetTop(int value) {
    Top = value;
    Changed();
}

void KtTextMargins::SetBottom(int value) {
    Bottom = value;
    Changed();
}

void KtTextMargins::Changed() {
    if (OnChange) OnChange(this);
}

void KtTextMargins::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtTextMargins*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Fields are written directly so that the destination reports once, not four times.
    dest->Left = Left;
    dest->Top = Top;
    dest->Right = Right;
    dest->Bottom = Bottom;
    dest->Changed();
}

// ---- KtTextRadiationEffect -----------------------------------------------------------------

KtTextRadiationEffect::KtTextRadiationEffect() { Init(); }

KtTextRadiationEffect::KtTextRadiationEffect(TNotifyEvent onChange) : OnChange(std::move(onChange)) { Init(); }

void KtTextRadiationEffect::Init() {
    // The glow painter comes from a factory and is given back with Release, never deleted.
    GlowPainter = NewOuterGlowTextPainter();
    try {
        Font = new TFont();
        EffectPainter = new KtOuterGlowTextEffectPainter(this);
    } catch (...) {
        delete Font;
        GlowPainter->Release();
        throw;
    }
}

KtTextRadiationEffect::~KtTextRadiationEffect() {
    delete Font;
    Font = nullptr;
    GlowPainter->Release();
    GlowPainter = nullptr;
    if (EffectPainter != nullptr) {
        delete EffectPainter;
        EffectPainter = nullptr;
    }
}

// The glow painter's fields are the only storage for these settings.
unsigned char KtTextRadiationEffect::GetOpacity() const { return GlowPainter->Opacity; }
unsigned int KtTextRadiationEffect::GetRadius() const { return GlowPainter->Radius; }
unsigned char KtTextRadiationEffect::GetSpread() const { return GlowPainter->Spread; }
TColor KtTextRadiationEffect::GetColor() const { return GlowPainter->Color; }
int KtTextRadiationEffect::GetRadiationX() const { return GlowPainter->Radiation.x; }
int KtTextRadiationEffect::GetRadiationY() const { return GlowPainter->Radiation.y; }

namespace {

// Stores value and reports only when it differs from what is stored.
template <class T>
bool Store(T& stored, T value) {
    // With Radius 5, SetRadius(5) stops here and nothing is reported; SetRadius(6) stores and
    // reports.
    if (stored == value) return false;
    stored = value;
    return true;
}

}  // namespace

void KtTextRadiationEffect::SetOpacity(unsigned char value) {
    if (Store(GlowPainter->Opacity, value)) Changed();
}

void KtTextRadiationEffect::SetRadius(unsigned int value) {
    if (Store(GlowPainter->Radius, value)) Changed();
}

void KtTextRadiationEffect::SetSpread(unsigned char value) {
    if (Store(GlowPainter->Spread, value)) Changed();
}

void KtTextRadiationEffect::SetColor(TColor value) {
    if (Store(GlowPainter->Color, value)) Changed();
}

void KtTextRadiationEffect::SetRadiationX(int value) {
    if (Store(GlowPainter->Radiation.x, value)) Changed();
}

void KtTextRadiationEffect::SetRadiationY(int value) {
    if (Store(GlowPainter->Radiation.y, value)) Changed();
}

void KtTextRadiationEffect::SetOffsetX(int value) {
    // The offsets live on the effect itself, not on the glow painter, and only the bitmap
    // overloads of the painter use them.
    if (Store(OffsetX, value)) Changed();
}

void KtTextRadiationEffect::SetOffsetY(int value) {
    if (Store(OffsetY, value)) Changed();
}

void KtTextRadiationEffect::SetFont(TFont* value) {
    // Identity, not equality: another font with the same attributes still counts as a change.
    if (value == Font) return;
    // The given font's attributes are copied into the owned font, which the effect keeps for its
    // whole life.
    Font->Assign(value);
    Changed();
}

void KtTextRadiationEffect::Changed() {
    if (OnChange) OnChange(this);
}

void KtTextRadiationEffect::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtTextRadiationEffect*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Straight into the fields, so the destination reports once for the whole copy.
    dest->GlowPainter->Opacity = GlowPainter->Opacity;
    dest->GlowPainter->Radius = GlowPainter->Radius;
    dest->GlowPainter->Spread = GlowPainter->Spread;
    dest->GlowPainter->Color = GlowPainter->Color;
    dest->OffsetX = OffsetX;
    dest->OffsetY = OffsetY;
    dest->GlowPainter->Radiation = GlowPainter->Radiation;
    dest->Font->Assign(Font);
    // One report for the whole copy, even when nothing differed.
    dest->Changed();
}

// ---- KtOuterGlowTextEffectPainter ----------------------------------------------------------

void KtOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const char* text, TRect* rect, int format,
                                            int replace, bool premultiplied) {
    // The canvas overloads ignore OffsetX and OffsetY and draw in place.
    canvas->Font()->Assign(Effect->GetFont());
    Effect->GetGlowPainter()->DrawText(canvas, text, rect, format, replace, premultiplied);
}

void KtOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format,
                                            int replace, bool premultiplied) {
    canvas->Font()->Assign(Effect->GetFont());
    Effect->GetGlowPainter()->DrawText(canvas, text, rect, format, replace, premultiplied);
}

void KtOuterGlowTextEffectPainter::DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format,
                                            int replace, bool premultiplied) {
    // Both bitmap overloads share one template for the two character widths.
    DrawOffsetText(bitmap, text, rect, format, replace, premultiplied);
}

void KtOuterGlowTextEffectPainter::DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format,
                                            int replace, bool premultiplied) {
    DrawOffsetText(bitmap, text, rect, format, replace, premultiplied);
}

void KtOuterGlowTextEffectPainter::CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) {
    // Measurement uses the effect's font but not its offset.
    canvas->Font()->Assign(Effect->GetFont());
    Effect->GetGlowPainter()->CalcRect(canvas, text, rect, format);
}

void KtOuterGlowTextEffectPainter::CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) {
    canvas->Font()->Assign(Effect->GetFont());
    Effect->GetGlowPainter()->CalcRect(canvas, text, rect, format);
}

// With an offset the text is drawn moved on a copy of the bitmap, and only the caller's
// rectangle of that copy comes back: the shifted text is cut to the rectangle and nothing
// outside it changes.
template <class Char>
void KtOuterGlowTextEffectPainter::DrawOffsetText(TBitmap* bitmap, const Char* text, const TRect* rect,
                                                  int format, int replace, bool premultiplied) {
    // A working copy, since the glow painter takes a mutable rectangle while the caller's stays as
    // given.
    TRect r = *rect;
    const int offsetX = Effect->GetOffsetX();
    const int offsetY = Effect->GetOffsetY();
    TOuterGlowTextPainter* glow = Effect->GetGlowPainter();
    if (offsetX == 0 && offsetY == 0) {
        bitmap->Canvas()->Font()->Assign(Effect->GetFont());
        glow->DrawText(bitmap, text, &r, format, replace, premultiplied);
        return;
    }
    // A rect of (10, 10, 50, 30) with offset (2, 2) becomes (12, 12, 52, 32).
    r.Left += offsetX;
    r.Right += offsetX;
    r.Top += offsetY;
    r.Bottom += offsetY;
    // The copy is freed on every path, including a throw from the drawing.
    auto copy = std::make_unique<TBitmap>();
    // The copy starts with the original pixels, so the glow blends over the same background and
    // the untouched parts come back unchanged.
    copy->Assign(bitmap);
    copy->Canvas()->Font()->Assign(Effect->GetFont());
    glow->DrawText(copy.get(), text, &r, format, replace, premultiplied);
    CopyBitmapToCanvas(bitmap->Canvas(), *rect, copy.get(), TPoint(rect->Left, rect->Top));
}

}  // namespace kt
