// Small pieces shared by the effects' .cpp files (not used outside effects/):
//   kReciprocal255   - 1/255 in extended precision, the factor of every alpha scaling
//   ClipSpan         - the part of a run of pixels that lies inside a bitmap's extent
//   ScopedFontColor  - sets a font's colour and puts the old one back at scope end
//   SkipCopyToCanvas - what a canvas path with nothing to draw leaves on the canvas
#pragma once

#include <algorithm>
#include <cstdint>

#include "vcl/Graphics.h"

// Rounded to the 64-bit mantissa this lies just above 1/255; the blends and kernels depend on
// exactly this value, so it is never spelled as a double.
inline constexpr long double kReciprocal255 = 1.0L / 255.0L;

// For a run of `length` pixels starting at `origin`, the offsets [from, to) whose positions lie in
// [0, limit). Empty (from >= to) when none do. Computed in 64 bits so that no sum overflows.
inline void ClipSpan(int origin, int length, int limit, int& from, int& to) {
    const std::int64_t o = origin;
    from = static_cast<int>(std::clamp<std::int64_t>(-o, 0, std::max(length, 0)));
    to = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{limit} - o, 0, std::max(length, 0)));
}

class ScopedFontColor {
public:
    ScopedFontColor(TFont* font, TColor colour) : FFont(font), FSaved(font->Color()) {
        font->SetColor(colour);
    }
    ~ScopedFontColor() { FFont->SetColor(FSaved); }
    ScopedFontColor(const ScopedFontColor&) = delete;
    ScopedFontColor& operator=(const ScopedFontColor&) = delete;
    TColor Saved() const { return FSaved; }

private:
    TFont* FFont;
    TColor FSaved;
};

// Every canvas composite or replace ends with a copy back onto the canvas, which leaves it in
// cmSrcCopy. A path with an empty rectangle skips its scratch bitmaps but must leave the canvas
// the same, so that what the caller draws next does not depend on whether there was anything to
// draw.
inline void SkipCopyToCanvas(TCanvas* canvas) {
    canvas->SetCopyMode(cmSrcCopy);
}
