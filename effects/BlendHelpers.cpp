#include "effects/BlendHelpers.h"

#include <algorithm>
#include <cstdint>

#include "effects/PainterSupport.h"

namespace {

std::int64_t Clamp32(std::int64_t v) {
    return std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX);
}

}  // namespace

TRect ClipBlitRect(TBitmap* dst, const TRect& area, TBitmap* src, TPoint& srcOrigin) {
    // 64-bit intermediates: an extreme area or origin must clip, not wrap around.
    std::int64_t left = area.Left, top = area.Top;
    std::int64_t ox = srcOrigin.x, oy = srcOrigin.y;
    if (left < 0) {
        ox -= left;
        left = 0;
    }
    if (ox < 0) {
        left -= ox;
        ox = 0;
    }
    if (top < 0) {
        oy -= top;
        top = 0;
    }
    if (oy < 0) {
        top -= oy;
        oy = 0;
    }
    const std::int64_t availW = std::max<std::int64_t>(0, src->Width() - ox);
    const std::int64_t availH = std::max<std::int64_t>(0, src->Height() - oy);
    const std::int64_t right =
        std::min({std::int64_t{area.Right}, std::int64_t{dst->Width()}, left + availW});
    const std::int64_t bottom =
        std::min({std::int64_t{area.Bottom}, std::int64_t{dst->Height()}, top + availH});

    srcOrigin = TPoint(static_cast<int>(Clamp32(ox)), static_cast<int>(Clamp32(oy)));
    return TRect(static_cast<int>(Clamp32(left)), static_cast<int>(Clamp32(top)),
                 static_cast<int>(Clamp32(right)), static_cast<int>(Clamp32(bottom)));
}

// Expects a Premultiplied pf32bit source (or any other format, blended by opacity alone).
void AlphaBlendRect(TBitmap* dst, const TRect& r, TBitmap* src, const TPoint& srcOrigin,
                    std::uint8_t opacity) {
    if (r.IsEmpty()) return;
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = opacity;
    blend.AlphaFormat = src->PixelFormat() == pf32bit ? AC_SRC_ALPHA : 0;
    const int w = r.Width(), h = r.Height();
    ::AlphaBlend(dst->Canvas()->Handle(), r.Left, r.Top, w, h, src->Canvas()->Handle(), srcOrigin.x,
                 srcOrigin.y, w, h, blend);
}

// Expects a Straight pf32bit source; the destination is 24-bit and has no alpha to keep. A pf24bit
// source counts as opaque (blended by opacity alone, as AlphaBlend does); other formats draw nothing.
void BlendRect24(TBitmap* dst, const TRect& r, TBitmap* src, const TPoint& srcOrigin, std::uint8_t opacity) {
    // Each step rounds exactly where it does on purpose (extended precision, doubles where stored):
    // 255 at alpha 128 over 0 must come out 127, and a source at alpha 255 must copy exactly.
    const double k = static_cast<double>(opacity * kReciprocal255);
    if (dst->PixelFormat() != pf24bit) dst->SetPixelFormat(pf24bit);
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    const TPixelFormat srcFormat = src->PixelFormat();
    if (srcFormat != pf32bit && srcFormat != pf24bit) return;
    const int srcBytes = srcFormat == pf32bit ? 4 : 3;

    ::GdiFlush();
    for (int i = 0; i < h; ++i) {
        const auto* s =
            static_cast<const std::uint8_t*>(src->ScanLine(srcOrigin.y + i)) + srcBytes * srcOrigin.x;
        auto* d = static_cast<std::uint8_t*>(dst->ScanLine(r.Top + i)) + 3 * r.Left;
        for (int j = 0; j < w; ++j, s += srcBytes, d += 3) {
            const unsigned srcAlphaByte = srcBytes == 4 ? s[3] : 255;
            const double srcAlpha = static_cast<double>(srcAlphaByte * kReciprocal255);
            const double a = static_cast<double>(static_cast<long double>(k) * srcAlpha);
            const double e = static_cast<double>(1.0L - a);
            for (int c = 0; c < 3; ++c) {
                const long double v = static_cast<long double>(s[c]) * a + static_cast<long double>(d[c]) * e;
                d[c] = static_cast<std::uint8_t>(static_cast<int>(v));
            }
        }
    }
}

void AlphaBlendBitmap(TBitmap* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                      std::uint8_t opacity) {
    TPoint origin = srcOrigin;
    const TRect r = ClipBlitRect(dst, area, src, origin);
    AlphaBlendRect(dst, r, src, origin, opacity);
}

void BlendBitmap24(TBitmap* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                   std::uint8_t opacity) {
    TPoint origin = srcOrigin;
    const TRect r = ClipBlitRect(dst, area, src, origin);
    BlendRect24(dst, r, src, origin, opacity);
}

// Turns Straight pf32bit pixels into Premultiplied ones, truncating.
void PremultiplyAlpha(TBitmap* bmp) {
    if (bmp->PixelFormat() != pf32bit) return;
    const int w = bmp->Width(), h = bmp->Height();
    ::GdiFlush();
    for (int y = 0; y < h; ++y) {
        auto* p = static_cast<std::uint8_t*>(bmp->ScanLine(y));
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            p[0] = static_cast<std::uint8_t>(p[0] * a / 255);
            p[1] = static_cast<std::uint8_t>(p[1] * a / 255);
            p[2] = static_cast<std::uint8_t>(p[2] * a / 255);
        }
    }
}

void CopyBitmapToCanvas(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin) {
    const TRect source(srcOrigin.x, srcOrigin.y, srcOrigin.x + area.Width(), srcOrigin.y + area.Height());
    dst->SetCopyMode(cmSrcCopy);
    // An inverted area is empty too, while the platform's stretching copy would mirror it.
    if (area.IsEmpty()) return;
    dst->CopyRect(area, src->Canvas(), source);
}

void CopyCanvasToBitmap(TCanvas* src, TBitmap* dst, const TRect& r) {
    const int w = std::max(0, r.Width()), h = std::max(0, r.Height());
    dst->SetWidth(w);
    dst->SetHeight(h);
    dst->Canvas()->SetCopyMode(cmSrcCopy);
    dst->Canvas()->CopyRect(TRect(0, 0, w, h), src, r);
}

namespace {

// The canvas's pixels under area go into a scratch bitmap, are blended there and come back.
template <class Blend>
void BlendOntoCanvas(TCanvas* dst, const TRect& area, TPixelFormat stagingFormat, Blend blend) {
    TBitmap staging;
    staging.SetPixelFormat(stagingFormat);
    CopyCanvasToBitmap(dst, &staging, area);
    blend(&staging, TRect(0, 0, staging.Width(), staging.Height()));
    CopyBitmapToCanvas(dst, area, &staging, TPoint(0, 0));
}

}  // namespace

// Expects a Straight pf32bit source; whatever alpha the canvas had under area is lost.
void BlendBitmapOntoCanvas24(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                             std::uint8_t opacity) {
    BlendOntoCanvas(dst, area, pf24bit, [&](TBitmap* staging, const TRect& all) {
        BlendBitmap24(staging, all, src, srcOrigin, opacity);
    });
}

// Expects a Premultiplied pf32bit source.
void AlphaBlendBitmapOntoCanvas(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                                std::uint8_t opacity) {
    BlendOntoCanvas(dst, area, pf32bit, [&](TBitmap* staging, const TRect& all) {
        AlphaBlendBitmap(staging, all, src, srcOrigin, opacity);
    });
}
