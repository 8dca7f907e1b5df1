#include "vcl/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vcl/GdiObjects.h"

namespace {

// ---- Pixel stores --------------------------------------------------------------------------
// Pixels travel between formats as one 32-bit value laid out like a pf32bit pixel in memory:
// B | G << 8 | R << 16 | A << 24.
using Bgra = std::uint32_t;

int StorageBits(TPixelFormat format) {
    switch (format) {
        case pfDevice:
        case pf32bit:
            return 32;
        case pf24bit:
            return 24;
        case pf8bit:
            return 8;
        default:
            return 0;
    }
}

int StorageBitsOrThrow(TPixelFormat format) {
    const int bits = StorageBits(format);
    if (bits == 0) throw EInvalidGraphicOperation(L"Unsupported pixel format");
    return bits;
}

std::vector<RGBQUAD> GreyPalette() {
    std::vector<RGBQUAD> palette(256);
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

// A colour as a pixel value, alpha 0: what GDI itself writes when it fills a 32-bit DIB.
Bgra BgraOf(TColor color) {
    const std::uint32_t rgb = ColorToRGB(color);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

BYTE BlueOf(Bgra p) {
    return static_cast<BYTE>(p);
}
BYTE GreenOf(Bgra p) {
    return static_cast<BYTE>(p >> 8);
}
BYTE RedOf(Bgra p) {
    return static_cast<BYTE>(p >> 16);
}

// Index of the palette entry nearest to a colour. The grey ramp answers by arithmetic; any other
// table is searched, remembering the last answer since neighbouring pixels tend to repeat.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const std::vector<RGBQUAD>& palette) : FPalette(palette) {
        FGrey = palette.size() == 256;
        for (size_t i = 0; FGrey && i < palette.size(); ++i)
            FGrey = palette[i].rgbBlue == i && palette[i].rgbGreen == i && palette[i].rgbRed == i;
    }

    BYTE Match(Bgra pixel) {
        pixel &= 0xFFFFFF;
        // The grey nearest in RGB distance is the rounded mean; thirds never tie.
        if (FGrey) return static_cast<BYTE>((BlueOf(pixel) + GreenOf(pixel) + RedOf(pixel) + 1) / 3);
        if (FHasLast && pixel == FLastPixel) return FLastIndex;
        int best = 0;
        long bestDistance = -1;
        for (size_t i = 0; i < FPalette.size(); ++i) {
            const long db = long(FPalette[i].rgbBlue) - BlueOf(pixel);
            const long dg = long(FPalette[i].rgbGreen) - GreenOf(pixel);
            const long dr = long(FPalette[i].rgbRed) - RedOf(pixel);
            const long distance = db * db + dg * dg + dr * dr;
            if (bestDistance < 0 || distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        FHasLast = true;
        FLastPixel = pixel;
        FLastIndex = static_cast<BYTE>(best);
        return FLastIndex;
    }

private:
    const std::vector<RGBQUAD>& FPalette;
    bool FGrey = false;
    bool FHasLast = false;
    Bgra FLastPixel = 0;
    BYTE FLastIndex = 0;
};

// A view of rows of pixels in one of the stored formats.
struct PixelRows {
    std::uint8_t* Bits = nullptr;
    int Stride = 0;
    int BitsPerPixel = 32;
    const std::vector<RGBQUAD>* Palette = nullptr;  // pf8bit only

    std::uint8_t* Row(int y) const { return Bits + static_cast<size_t>(y) * Stride; }

    // Colours read from the palette or from 24 bits have alpha 0.
    Bgra Read(const std::uint8_t* row, int x) const {
        switch (BitsPerPixel) {
            case 32: {
                Bgra p;
                std::memcpy(&p, row + 4 * x, 4);
                return p;
            }
            case 24: {
                const std::uint8_t* p = row + 3 * x;
                return Bgra(p[0]) | Bgra(p[1]) << 8 | Bgra(p[2]) << 16;
            }
            default: {
                const RGBQUAD& q = (*Palette)[row[x]];
                return Bgra(q.rgbBlue) | Bgra(q.rgbGreen) << 8 | Bgra(q.rgbRed) << 16;
            }
        }
    }

    void Write(std::uint8_t* row, int x, Bgra pixel, PaletteMatcher& matcher) const {
        switch (BitsPerPixel) {
            case 32:
                std::memcpy(row + 4 * x, &pixel, 4);
                return;
            case 24: {
                std::uint8_t* p = row + 3 * x;
                p[0] = BlueOf(pixel);
                p[1] = GreenOf(pixel);
                p[2] = RedOf(pixel);
                return;
            }
            default:
                row[x] = matcher.Match(pixel);
                return;
        }
    }
};

// Copies the top-left width x height pixels of src into dst, converting the format.
void CopyPixels(const PixelRows& src, const PixelRows& dst, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (src.BitsPerPixel == dst.BitsPerPixel) {
        const size_t bytes = static_cast<size_t>(width) * src.BitsPerPixel / 8;
        for (int y = 0; y < height; ++y) std::memcpy(dst.Row(y), src.Row(y), bytes);
        return;
    }
    static const std::vector<RGBQUAD> none;
    PaletteMatcher matcher(dst.Palette ? *dst.Palette : none);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = src.Row(y);
        std::uint8_t* out = dst.Row(y);
        for (int x = 0; x < width; ++x) dst.Write(out, x, src.Read(in, x), matcher);
    }
}

// Fills the pixels of rows [top, bottom) from column left on with one colour.
void FillPixels(const PixelRows& dst, int left, int top, int right, int bottom, Bgra pixel) {
    if (left >= right || top >= bottom) return;
    if (dst.BitsPerPixel == 32) {
        // Every frame starts with this fill: one pass of whole pixels per row.
        for (int y = top; y < bottom; ++y)
            std::fill_n(reinterpret_cast<Bgra*>(dst.Row(y)) + left, right - left, pixel);
        return;
    }
    static const std::vector<RGBQUAD> none;
    PaletteMatcher matcher(dst.Palette ? *dst.Palette : none);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = dst.Row(y);
        for (int x = left; x < right; ++x) dst.Write(row, x, pixel, matcher);
    }
}

// True when a pixel of this value is stored as zero bytes, which a new DIB section holds already.
bool StoredAsZero(const PixelRows& rows, Bgra pixel) {
    if (rows.BitsPerPixel != 8) return (rows.BitsPerPixel == 32 ? pixel : pixel & 0xFFFFFF) == 0;
    static const std::vector<RGBQUAD> none;
    PaletteMatcher matcher(rows.Palette ? *rows.Palette : none);
    return matcher.Match(pixel) == 0;
}

int StrideOrThrow(int width, int height, int bitsPerPixel) {
    const long long stride = (static_cast<long long>(width) * bitsPerPixel + 31) / 32 * 4;
    if (stride > 0x7FFFFFFF || stride * height > 0x7FFFFFFF)
        throw EInvalidGraphicOperation(L"Bitmap too large");
    return static_cast<int>(stride);
}

// A BITMAPINFO with room for a full colour table.
struct DibInfo {
    BITMAPINFOHEADER Header{};
    RGBQUAD Colors[256]{};

    DibInfo(int width, int height, int bitsPerPixel, const std::vector<RGBQUAD>* palette) {
        Header.biSize = sizeof(BITMAPINFOHEADER);
        Header.biWidth = width;
        Header.biHeight = -height;  // top-down: row 0 first in memory
        Header.biPlanes = 1;
        Header.biBitCount = static_cast<WORD>(bitsPerPixel);
        Header.biCompression = BI_RGB;
        if (bitsPerPixel == 8 && palette) {
            const size_t count = std::min<size_t>(palette->size(), 256);
            std::copy_n(palette->begin(), count, Colors);
            Header.biClrUsed = static_cast<DWORD>(count);
        }
    }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Frames and work bitmaps of the same few sizes come and go many times a second, and the system
// pays for fresh DIB memory page by page on first touch. So a few recently freed sections of 24
// or 32 bits are kept and handed out again, cleared, in place of new ones. A kept section is not
// in use, so it does not count as a live object.
class DibRecycler {
public:
    struct Entry {
        HBITMAP Handle = nullptr;
        std::uint8_t* Bits = nullptr;
        int Width = 0, Height = 0, BitsPerPixel = 0, Stride = 0;
        size_t Bytes() const { return static_cast<size_t>(Stride) * Height; }
    };

    // A kept section of this geometry, zero-filled like a new one and counted again; false if none.
    bool Take(int width, int height, int bitsPerPixel, Entry& taken) {
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->Width != width || it->Height != height || it->BitsPerPixel != bitsPerPixel) continue;
            taken = *it;
            FEntries.erase(it);
            FBytes -= taken.Bytes();
            GdiFlush();
            std::memset(taken.Bits, 0, taken.Bytes());
            gdi::TrackCreated(taken.Handle);
            return true;
        }
        return false;
    }

    // Keeps a section that is no longer used, or deletes it. Palettes differ, so 8-bit ones go.
    void Give(const Entry& freed) {
        if (freed.BitsPerPixel == 8 || freed.Bytes() > MaxBytes / 4) {
            gdi::DeleteTracked(freed.Handle);
            return;
        }
        gdi::TrackDeleted(freed.Handle);
        FEntries.push_back(freed);
        FBytes += freed.Bytes();
        while (FEntries.size() > MaxEntries || FBytes > MaxBytes) {
            FBytes -= FEntries.front().Bytes();
            DeleteObject(FEntries.front().Handle);
            FEntries.erase(FEntries.begin());
        }
    }

private:
    static constexpr size_t MaxEntries = 24;
    static constexpr size_t MaxBytes = 48u << 20;
    std::vector<Entry> FEntries;  // oldest first
    size_t FBytes = 0;
};

// Never destroyed: bitmaps owned by static objects are freed after every function-local static.
DibRecycler& Recycler() {
    static auto* recycler = new DibRecycler;
    return *recycler;
}

// A new top-down DIB section, counted and zero-filled.
struct Dib {
    gdi::ScopedObject<HBITMAP> Handle;
    std::uint8_t* Bits = nullptr;
    int Stride = 0;

    Dib(int width, int height, int bitsPerPixel, const std::vector<RGBQUAD>* palette) {
        DibRecycler::Entry kept;
        if (bitsPerPixel != 8 && Recycler().Take(width, height, bitsPerPixel, kept)) {
            // Already counted again by Take: adopt it without counting twice.
            Handle.Adopt(kept.Handle);
            Bits = kept.Bits;
            Stride = kept.Stride;
            return;
        }
        Handle.Reset(Create(width, height, bitsPerPixel, palette));
        Stride = StrideOrThrow(width, height, bitsPerPixel);
        DIBSECTION section{};
        if (Handle.get() && GetObjectW(Handle.get(), sizeof section, &section) == sizeof section)
            Bits = static_cast<std::uint8_t*>(section.dsBm.bmBits);
        if (!Bits) throw EInvalidGraphicOperation(L"Out of system resources");
    }

private:
    static HBITMAP Create(int width, int height, int bitsPerPixel, const std::vector<RGBQUAD>* palette) {
        StrideOrThrow(width, height, bitsPerPixel);
        DibInfo info(width, height, bitsPerPixel, palette);
        void* bits = nullptr;
        return CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    }
};

}  // namespace

// ---- TFont ---------------------------------------------------------------------------------
TFont::TFont() : FName(L"Tahoma"), FHeight(-11), FColor(clWindowText), FCharset(DEFAULT_CHARSET) {}

TFont::~TFont() {
    FreeHandle();
}

void TFont::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TFont*>(Source);
    if (!source) return TPersistent::Assign(Source);
    const bool fontChanged = FName != source->FName || FHeight != source->FHeight ||
                             FStyle != source->FStyle || FCharset != source->FCharset;
    FName = source->FName;
    FHeight = source->FHeight;
    FColor = source->FColor;
    FStyle = source->FStyle;
    FCharset = source->FCharset;
    Changed(fontChanged);
}

void TFont::SetName(const UnicodeString& value) {
    if (value == FName) return;
    FName = value;
    Changed(true);
}

void TFont::SetHeight(int value) {
    if (value == FHeight) return;
    FHeight = value;
    Changed(true);
}

void TFont::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    // The colour is not part of the HFONT: the canvas applies it as the text colour.
    Changed(false);
}

void TFont::SetStyle(TFontStyles value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed(true);
}

void TFont::SetCharset(BYTE value) {
    if (value == FCharset) return;
    FCharset = value;
    Changed(true);
}

HFONT TFont::Handle() {
    if (FHandle) return FHandle;
    LOGFONTW font{};
    font.lfHeight = FHeight;
    font.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FStyle.Contains(fsItalic);
    font.lfUnderline = FStyle.Contains(fsUnderline);
    font.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    font.lfCharSet = FCharset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // A longer name than LOGFONT holds is cut, never written past the buffer.
    const size_t length = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    FName.copy(font.lfFaceName, length);
    font.lfFaceName[length] = L'\0';
    FHandle = CreateFontIndirectW(&font);
    gdi::TrackCreated(FHandle);
    return FHandle;
}

void TFont::Changed(bool fontChanged) {
    if (fontChanged) FreeHandle();
    if (OnChange) OnChange(this);
}

void TFont::FreeHandle() {
    if (!FHandle) return;
    if (FBeforeFreeHandle) FBeforeFreeHandle();
    gdi::DeleteTracked(FHandle);
    FHandle = nullptr;
}

// ---- TBrush --------------------------------------------------------------------------------
TBrush::TBrush() : FColor(clWhite) {}

TBrush::~TBrush() {
    FreeHandle();
}

void TBrush::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TBrush*>(Source);
    if (!source) return TPersistent::Assign(Source);
    if (source->FColor != FColor) FreeHandle();
    FColor = source->FColor;
    if (OnChange) OnChange(this);
}

void TBrush::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    FreeHandle();
    if (OnChange) OnChange(this);
}

HBRUSH TBrush::Handle() {
    if (FHandle) return FHandle;
    FHandle = CreateSolidBrush(ColorToRGB(FColor) & 0xFFFFFF);
    gdi::TrackCreated(FHandle);
    return FHandle;
}

void TBrush::FreeHandle() {
    if (!FHandle) return;
    if (FBeforeFreeHandle) FBeforeFreeHandle();
    gdi::DeleteTracked(FHandle);
    FHandle = nullptr;
}

// ---- TCanvas -------------------------------------------------------------------------------
TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()) {
    FFont->FBeforeFreeHandle = [this] { DeselectFont(); };
    FBrush->FBeforeFreeHandle = [this] { DeselectBrush(); };
}

TCanvas::~TCanvas() {
    FFont->FBeforeFreeHandle = nullptr;
    FBrush->FBeforeFreeHandle = nullptr;
    // The subclass has freed its DC by now; if it has not, at least let go of our font and brush
    // so they can be deleted.
    DeselectFont();
    DeselectBrush();
}

HDC TCanvas::Handle() {
    if (!FHandle) FHandle = CreateHandle();
    if (!FHandle) return nullptr;
    SelectAttributes();
    return FHandle;
}

void TCanvas::FreeHandle() {
    if (!FHandle) return;
    DeselectFont();
    DeselectBrush();
    HDC dc = FHandle;
    FHandle = nullptr;
    DestroyHandle(dc);
}

// Done on every Handle() so that changes made since the last call show. The background mode is
// left alone: painters set it on the DC and expect it to stay.
void TCanvas::SelectAttributes() {
    HGDIOBJ previous = SelectObject(FHandle, FFont->Handle());
    if (!FOldFont) FOldFont = previous;
    SetTextColor(FHandle, ColorToRGB(FFont->Color()) & 0xFFFFFF);
    previous = SelectObject(FHandle, FBrush->Handle());
    if (!FOldBrush) FOldBrush = previous;
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()) & 0xFFFFFF);
}

void TCanvas::DeselectFont() {
    if (!FHandle || !FOldFont) return;
    SelectObject(FHandle, FOldFont);
    FOldFont = nullptr;
}

void TCanvas::DeselectBrush() {
    if (!FHandle || !FOldBrush) return;
    SelectObject(FHandle, FOldBrush);
    FOldBrush = nullptr;
}

void TCanvas::FillRect(const TRect& rect) {
    HDC dc = Handle();
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(dc, &r, FBrush->Handle());
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    if (!Canvas) return;
    HDC source = Canvas->Handle();
    HDC dest = Handle();
    StretchBlt(dest, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), source, Source.Left, Source.Top,
               Source.Width(), Source.Height(), FCopyMode);
}

// ---- TBitmapCanvas -------------------------------------------------------------------------
HDC TBitmapCanvas::CreateHandle() {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    gdi::TrackCreated(dc);
    if (HBITMAP bitmap = FBitmap->SelectableHandle()) FOldBitmap = SelectObject(dc, bitmap);
    return dc;
}

void TBitmapCanvas::DestroyHandle(HDC dc) {
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    gdi::TrackDeleted(dc);
    DeleteDC(dc);
}

// ---- TBitmap -------------------------------------------------------------------------------
TBitmap::TBitmap() : FCanvas(std::make_unique<TBitmapCanvas>(this)) {}

TBitmap::~TBitmap() {
    FreeImage();
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        FreeImage();
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    auto* source = dynamic_cast<TBitmap*>(Source);
    if (!source) return TPersistent::Assign(Source);

    const int bits = StorageBits(source->FPixelFormat);
    std::unique_ptr<Dib> copy;
    if (source->FBits) {
        copy = std::make_unique<Dib>(source->FWidth, source->FHeight, bits, &source->FPalette);
        GdiFlush();
        std::memcpy(copy->Bits, source->FBits, static_cast<size_t>(source->FStride) * source->FHeight);
    }
    FreeImage();
    if (copy) {
        FHandle = copy->Handle.release();
        FBits = copy->Bits;
        FStride = copy->Stride;
    }
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FPixelFormat = source->FPixelFormat;
    FPalette = source->FPalette;
    Changed();
}

void TBitmap::SetWidth(int value) {
    SetSize(value, FHeight);
}

void TBitmap::SetHeight(int value) {
    SetSize(FWidth, value);
}

void TBitmap::SetSize(int width, int height) {
    // A negative size is taken as none rather than refused: callers compute sizes from
    // rectangles that may be inverted.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight) return;
    Resize(width, height);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == FPixelFormat) return;
    const int bits = StorageBitsOrThrow(value);
    if (bits != StorageBits(FPixelFormat)) Rebuild(FWidth, FHeight, value, false);
    FPixelFormat = value;
    Changed();
}

void* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= FHeight || !FBits) throw EInvalidGraphicOperation(L"Scan line index out of range");
    // GDI may still hold drawing for this surface in its batch.
    GdiFlush();
    return FBits + static_cast<size_t>(y) * FStride;
}

HBITMAP TBitmap::Handle() {
    // A bitmap can be selected into one DC at a time; whoever asks for the handle may select it.
    FCanvas->FreeHandle();
    return SelectableHandle();
}

void TBitmap::SetHandle(HBITMAP value) {
    if (value && value == FHandle) return;
    if (!value) {
        FreeImage();
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    AdoptForeign(value);
    gdi::DeleteTracked(value);
    Changed();
}

void TBitmap::Changed() {
    if (OnChange) OnChange(this);
}

void TBitmap::Resize(int width, int height) {
    Rebuild(width, height, FPixelFormat, true);
}

void TBitmap::Rebuild(int width, int height, TPixelFormat format, bool fillWithBrush) {
    const int bits = StorageBitsOrThrow(format);
    std::vector<RGBQUAD> palette;
    if (bits == 8) palette = StorageBits(FPixelFormat) == 8 && !FPalette.empty() ? FPalette : GreyPalette();

    std::unique_ptr<Dib> dib;
    if (width > 0 && height > 0) {
        dib = std::make_unique<Dib>(width, height, bits, &palette);
        const PixelRows to{dib->Bits, dib->Stride, bits, &palette};
        const int keptWidth = FBits ? std::min(width, FWidth) : 0;
        const int keptHeight = FBits ? std::min(height, FHeight) : 0;
        if (FBits) {
            GdiFlush();
            CopyPixels(PixelRows{FBits, FStride, StorageBits(FPixelFormat), &FPalette}, to, keptWidth,
                       keptHeight);
        }
        const Bgra fill = BgraOf(FCanvas->Brush()->Color());
        // The system hands out new DIB sections zero-filled: a black fill needs no pass at all.
        if (fillWithBrush && !StoredAsZero(to, fill)) {
            FillPixels(to, keptWidth, 0, width, keptHeight, fill);
            FillPixels(to, 0, keptHeight, width, height, fill);
        }
    }
    FreeImage();
    if (dib) {
        FHandle = dib->Handle.release();
        FBits = dib->Bits;
        FStride = dib->Stride;
    }
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
    FPalette = std::move(palette);
}

HBITMAP TBitmap::SelectableHandle() {
    if (!FHandle && FWidth > 0 && FHeight > 0) Rebuild(FWidth, FHeight, FPixelFormat, true);
    return FHandle;
}

void TBitmap::FreeImage() {
    FCanvas->FreeHandle();
    if (FHandle) Recycler().Give({FHandle, FBits, FWidth, FHeight, StorageBits(FPixelFormat), FStride});
    FHandle = nullptr;
    FBits = nullptr;
    FStride = 0;
}

// Copies a GDI bitmap of any kind into a new top-down DIB of ours. GetDIBits rather than the
// source's bits: GetObject does not tell a top-down DIB section from a bottom-up one (it reports
// both heights as positive), GDI itself knows. Between equal depths it copies every byte, so a
// 32-bit source keeps its alpha.
void TBitmap::AdoptForeign(HBITMAP value) {
    BITMAP info{};
    if (GetObjectW(value, sizeof info, &info) < static_cast<int>(sizeof info))
        throw EInvalidGraphicOperation(L"Invalid bitmap handle");
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    const int sourceBits = info.bmBitsPixel * info.bmPlanes;
    // Depths we do not store become 24 bits: none of them carries alpha.
    const TPixelFormat format = sourceBits == 32 ? pf32bit : sourceBits == 8 ? pf8bit : pf24bit;
    const int bits = StorageBits(format);

    std::vector<RGBQUAD> palette;
    std::unique_ptr<Dib> dib;
    if (width > 0 && height > 0) {
        gdi::ScopedMemoryDC dc;
        DibInfo request(width, height, bits, nullptr);
        if (bits == 8) {
            // Asking for no rows fills in the source's colour table.
            GetDIBits(dc.get(), value, 0, 0, nullptr, request.Info(), DIB_RGB_COLORS);
            palette.assign(request.Colors, request.Colors + 256);
            request = DibInfo(width, height, bits, &palette);
        }
        dib = std::make_unique<Dib>(width, height, bits, &palette);
        GdiFlush();
        GetDIBits(dc.get(), value, 0, static_cast<UINT>(height), dib->Bits, request.Info(), DIB_RGB_COLORS);
    }
    FreeImage();
    if (dib) {
        FHandle = dib->Handle.release();
        FBits = dib->Bits;
        FStride = dib->Stride;
    }
    FWidth = dib ? width : 0;
    FHeight = dib ? height : 0;
    FPixelFormat = format;
    FPalette = bits == 8 ? (palette.empty() ? GreyPalette() : std::move(palette)) : std::vector<RGBQUAD>{};
}
