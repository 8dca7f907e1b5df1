// Small bitmaps and pixel access for the effects tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>

#include "vcl/Graphics.h"

// The fields are in the byte order of a 32-bit scanline, B, G, R, A, and default to all zeros.
struct Bgra {
    std::uint8_t B = 0, G = 0, R = 0, A = 0;
    bool operator==(const Bgra&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    return os << "(B " << int(p.B) << ", G " << int(p.G) << ", R " << int(p.R) << ", A " << int(p.A) << ")";
}

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

// pf24bit rows hold 3 bytes per pixel; these helpers read and write every other format as 4.
inline int BytesPerPixel(TBitmap& bitmap) {
    return bitmap.PixelFormat() == pf24bit ? 3 : 4;
}

// Reads one pixel; a pf24bit one reads with alpha 0.
inline Bgra PixelAt(TBitmap& bitmap, int x, int y) {
    // The pixel's address is row y's scanline plus x times the bytes per pixel. x and y are not
    // range-checked.
    const auto* p = static_cast<const std::uint8_t*>(bitmap.ScanLine(y)) + x * BytesPerPixel(bitmap);
    return Bgra{p[0], p[1], p[2], BytesPerPixel(bitmap) == 4 ? p[3] : std::uint8_t{0}};
}

inline void SetPixel(TBitmap& bitmap, int x, int y, Bgra value) {
    auto* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + x * BytesPerPixel(bitmap);
    p[0] = value.B;
    p[1] = value.G;
    p[2] = value.R;
    // A 3-byte pixel has no alpha byte, so value.A is dropped.
    if (BytesPerPixel(bitmap) == 4) p[3] = value.A;
}

inline void Fill(TBitmap& bitmap, Bgra value) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) SetPixel(bitmap, x, y, value);
}

// The pixel format is set before the size, then every pixel is filled, all zeros by default.
inline std::unique_ptr<TBitmap> NewBitmap(int width, int height, TPixelFormat format = pf32bit,
                                          Bgra fill = {}) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    Fill(*bitmap, fill);
    return bitmap;
}

// A bold face large enough that its strokes have fully covered cores.
inline void UseHeavyFont(TCanvas* canvas, TColor colour, int height = -40) {
    canvas->Font()->SetName(L"Arial");
    // A negative height asks for that character height in pixels, leaving out internal leading.
    canvas->Font()->SetHeight(height);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Font()->SetColor(colour);
}

// Every pixel of two bitmaps of the same size and format, byte for byte.
inline bool SamePixels(TBitmap& a, TBitmap& b) {
    // A difference in size or format counts as unequal without comparing any bytes.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return false;
    // Only Width times the bytes per pixel is compared in each row, so any padding at the end of a
    // scanline is left out.
    const size_t rowBytes = static_cast<size_t>(a.Width()) * BytesPerPixel(a);
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0) return false;
    return true;
}
