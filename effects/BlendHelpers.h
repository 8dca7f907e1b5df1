// Putting the pixels of one bitmap onto another bitmap or onto a canvas.
//
// Three families:
//   - AlphaBlendRect, AlphaBlendBitmap, AlphaBlendBitmapOntoCanvas: GDI's AlphaBlend; a pf32bit
//     source is taken as Premultiplied, any other source blends with the constant opacity only.
//   - BlendRect24, BlendBitmap24, BlendBitmapOntoCanvas24: a software blend of a Straight 32-bit
//     source into a destination that is turned into pf24bit first.
//   - ClipBlitRect, PremultiplyAlpha, CopyBitmapToCanvas, CopyCanvasToBitmap: clipping, copies and
//     the Straight -> Premultiplied conversion.
// None of them keeps state. Rectangles and points are read only, except ClipBlitRect's origin.
#pragma once

#include <cstdint>

#include "vcl/Graphics.h"

// The part of area that can be drawn from src at srcOrigin into dst. When area is cut on the left
// or top, srcOrigin moves along so that the pixels that remain stay where they were. The result
// may be empty.
TRect ClipBlitRect(TBitmap* dst, const TRect& area, TBitmap* src, TPoint& srcOrigin);

// AlphaBlend of src (Premultiplied when pf32bit) at srcOrigin onto dst at r; r must be clipped.
void AlphaBlendRect(TBitmap* dst, const TRect& r, TBitmap* src, const TPoint& srcOrigin,
                    std::uint8_t opacity);
// Software blend of a Straight pf32bit src into dst at r (a pf24bit src counts as opaque, other
// formats draw nothing); dst becomes pf24bit, even for an empty r. r must be clipped.
void BlendRect24(TBitmap* dst, const TRect& r, TBitmap* src, const TPoint& srcOrigin, std::uint8_t opacity);

// Clipped forms of the two above: safe for any area and origin.
void AlphaBlendBitmap(TBitmap* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                      std::uint8_t opacity);
void BlendBitmap24(TBitmap* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                   std::uint8_t opacity);

// Straight -> Premultiplied in place (truncating); bitmaps other than pf32bit are left alone.
void PremultiplyAlpha(TBitmap* bmp);

// SRCCOPY of the area-sized region of src at srcOrigin onto dst at area; dst's CopyMode stays
// cmSrcCopy, also when an empty area copies nothing.
void CopyBitmapToCanvas(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin);
// Sizes dst to r and copies the canvas's region r into it; dst keeps its pixel format.
void CopyCanvasToBitmap(TCanvas* src, TBitmap* dst, const TRect& r);

// The blends onto any canvas, staged through a scratch bitmap of the area's size (pf24bit for the
// Straight blend, pf32bit for the Premultiplied one).
void BlendBitmapOntoCanvas24(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                             std::uint8_t opacity);
void AlphaBlendBitmapOntoCanvas(TCanvas* dst, const TRect& area, TBitmap* src, const TPoint& srcOrigin,
                                std::uint8_t opacity);
