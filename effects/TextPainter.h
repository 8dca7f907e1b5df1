// TTextPainter: the interface through which the program draws and measures text, and its plain
// implementation.
//
// Text reaches a surface in one of three ways, chosen by DrawText's replace and premultiplied flags:
//   - plain GDI text with a transparent background (no alpha handling at all);
//   - composited: the text is built as a Premultiplied 32-bit image of the font colour with its
//     coverage as alpha (DrawAlphaText) and alpha-blended onto the surface;
//   - replaced: that image takes the place of the surface's pixels.
// Every operation that takes text exists for ANSI (DrawTextA) and UTF-16 (DrawTextW) text.
#pragma once

#include <concepts>

#include "vcl/Graphics.h"

template <class Ch>
concept TextChar = std::same_as<Ch, char> || std::same_as<Ch, wchar_t>;

class TTextPainter {
public:
    TTextPainter() = default;
    TTextPainter(const TTextPainter&) = delete;
    TTextPainter& operator=(const TTextPainter&) = delete;

    // The order of these eight is part of the interface; derived painters keep it.
    // replace != 0: the text image replaces the target's pixels (alpha included) in rect.
    // Else premultiplied: the text image is alpha-blended over the target. Else plain GDI text.
    virtual void DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                          bool premultiplied);
    virtual void DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                          bool premultiplied);
    virtual void DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                          bool premultiplied);
    virtual void DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                          bool premultiplied);
    // Measures the text in the canvas's font: Left and Top stay, Right and Bottom are set.
    virtual void CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format);
    virtual void CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format);
    // How an owner gives the painter up. This one does nothing: an adapter built on it is deleted by
    // its owner, while the glow painters delete themselves here.
    virtual void Release();
    virtual ~TTextPainter();

    // GDI text in the canvas's font and colour; leaves the canvas's background mode TRANSPARENT.
    template <TextChar Ch>
    void DrawTextTransparent(TCanvas* canvas, const Ch* text, const TRect* rect, int format);
    // A pf32bit bitmap of rect's size with canvas's font; owned by the caller, pixels undefined.
    TBitmap* CreateWorkBitmap(TCanvas* canvas, const TRect* rect);
    // Builds the text inside rect of bitmap as a Premultiplied image of the font colour with the
    // coverage as alpha: every pixel of rect is replaced, all four bytes 0 where no glyph is. The
    // result is Premultiplied whatever premultiplied says. A bitmap of another format is converted
    // to pf32bit first; the part of rect outside the bitmap is cut off. The canvas's brush ends in
    // the font colour, also when rect is empty.
    template <TextChar Ch>
    void DrawAlphaText(TBitmap* bitmap, const Ch* text, const TRect* rect, int format, bool premultiplied);
    // The text image blended over the target at rect. This and DrawReplaced leave a canvas in
    // cmSrcCopy, also when rect is empty.
    template <TextChar Ch>
    void DrawComposited(TCanvas* canvas, const Ch* text, const TRect* rect, int format);
    template <TextChar Ch>
    void DrawComposited(TBitmap* bitmap, const Ch* text, const TRect* rect, int format);
    // The text image copied over the canvas's pixels at rect.
    template <TextChar Ch>
    void DrawReplaced(TCanvas* canvas, const Ch* text, const TRect* rect, int format, bool premultiplied);

private:
    template <TextChar Ch>
    void DrawTextOn(TCanvas* canvas, const Ch* text, TRect* rect, int format, int replace,
                    bool premultiplied);
    template <TextChar Ch>
    void DrawTextOn(TBitmap* bitmap, const Ch* text, TRect* rect, int format, int replace,
                    bool premultiplied);
    template <TextChar Ch>
    void Measure(TCanvas* canvas, const Ch* text, TRect* rect, int format);
};
