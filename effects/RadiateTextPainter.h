// TRadiateTextPainter: draws the radiation of a text, a soft glow image in one colour whose alpha
// is the glow filter applied to the luminance of the text drawn white on black. The glyphs are the
// fully weighted core of that image; no separate crisp text is drawn.
#pragma once

#include <cstdint>

#include "effects/GlowFilter.h"
#include "effects/TextPainter.h"

class TRadiateTextPainter : public TTextPainter {
public:
    TRadiateTextPainter();

    // replace != 0: DrawReplaced, else DrawComposited.
    void DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    // The text's size grown by 2 x Radius in both directions (only a measurement with positive
    // width and height grows).
    void CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) override;
    void CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) override;
    // Deletes the painter.
    void Release() override;
    ~TRadiateTextPainter() override;

    // A black pf32bit bitmap of rect's size with canvas's font in white; owned by the caller.
    TBitmap* CreateTextMask(TCanvas* canvas, const TRect* rect);
    // The glow values of rect's pixels: h rows by w columns, freed by the caller with FreeMatrix.
    IntMatrix ComputeGlowMatrix(TBitmap* bitmap, const TRect* rect);
    // Turns a white-on-black text in rect into the glow image in colour: Premultiplied or Straight.
    // The brush ends in colour, also when rect is empty.
    void ApplyGlowAlpha(TBitmap* bitmap, const TRect* rect, TColor colour, bool premultiplied);

    // The glow image in the target's font colour, blended over the target at rect. The canvas forms
    // of this and DrawReplaced leave the canvas in cmSrcCopy, also when rect is empty.
    template <TextChar Ch>
    void DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format, bool premultiplied);
    template <TextChar Ch>
    void DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format, bool premultiplied);
    // The glow image in the target's font colour in place of the target's pixels at rect. The
    // bitmap form builds it in the target itself, converting a bitmap of another format to pf32bit,
    // and leaves the brush in the glow colour and text transparent, also when rect is empty.
    template <TextChar Ch>
    void DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format, bool premultiplied);
    template <TextChar Ch>
    void DrawReplaced(TBitmap* bitmap, const Ch* text, const TRect* rect, int format, bool premultiplied);

    std::uint8_t Opacity = 255;    // of the glow, handed to the factory as Opacity / 255
    std::uint32_t Radius = 0;      // reach of the glow in pixels; the text is inset by it
    std::uint8_t Spread = 0;       // share of Radius, as Spread / 255, at full weight
    FilterFactory* const Factory;  // owned; always an OuterGlowFilterFactory

private:
    // The glow image of the text in the target canvas's font colour, in a new mask of rect's size.
    template <TextChar Ch>
    TBitmap* BuildGlowMask(TCanvas* canvas, const Ch* text, const TRect* rect, int format,
                           bool premultiplied);
    template <TextChar Ch>
    void Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format);
};
