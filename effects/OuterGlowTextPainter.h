// TOuterGlowTextPainter: the text in its font colour over a glow of it in Color, the glow moved
// by Radiation. With Radius 0 there is no glow pass and it draws what TTextPainter draws, in the
// text box that Radiation shortens.
#pragma once

#include "effects/RadiateTextPainter.h"

class TOuterGlowTextPainter : public TRadiateTextPainter {
public:
    TOuterGlowTextPainter() = default;

    // replace != 0: DrawReplaced, else DrawComposited.
    void DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    // The glow painter's measurement, then grown by Radiation (when it has width and height).
    void CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) override;
    void CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) override;
    // Deletes the painter.
    void Release() override;
    ~TOuterGlowTextPainter() override;

    // Glow (when Radius > 0) and then the text, blended over the target.
    template <TextChar Ch>
    void DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format, bool premultiplied);
    template <TextChar Ch>
    void DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format, bool premultiplied);
    // Glow and text put in place of the target's pixels. The text image is always Premultiplied
    // and is never premultiplied a second time; with premultiplied false the canvas form
    // premultiplies its Straight glow before the text goes over it, while the bitmap form leaves
    // the glow that it builds in the target Straight. The canvas form leaves the canvas in
    // cmSrcCopy; the bitmap form leaves the brush in Color (in the font colour without a Radius);
    // both also when rect is empty.
    template <TextChar Ch>
    void DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format, bool premultiplied);
    template <TextChar Ch>
    void DrawReplaced(TBitmap* bitmap, const Ch* text, const TRect* rect, int format, bool premultiplied);

    TColor Color = 0xBFFFFF;  // of the glow
    TPoint Radiation;         // offset of the glow against the text, right and down when positive

private:
    template <TextChar Ch>
    void Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format);
};

// A new painter; the caller ends it with Release.
TOuterGlowTextPainter* NewOuterGlowTextPainter();
// A pf32bit bitmap of the given size with all four bytes of every pixel 0; owned by the caller.
TBitmap* CreateBlackBitmap(int width, int height);
