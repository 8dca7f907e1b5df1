// Graphics of the framework layer, on GDI:
//   TFont, TBrush  - persistent drawing attributes with a lazily made GDI handle
//   TCanvas        - a device context with a current font, brush and copy mode
//   TBitmap        - a top-down DIB section (pf8bit, pf24bit, pf32bit) with its own canvas
//
// Pixel layout: a pf32bit pixel is 4 bytes B, G, R, A; a pf24bit pixel 3 bytes B, G, R; rows are
// top-down, so ScanLine(y) is row y. Whether the alpha of a 32-bit bitmap is straight or
// premultiplied is the caller's convention; the bitmap does not know.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Classes.h"
#include "Win.h"

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

enum TFontStyle { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

using TFontStyles = SmallSet<TFontStyle, std::uint8_t>;

// Raster operation codes for TCanvas::CopyMode.
using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;

// ---- TFont ---------------------------------------------------------------------------------
class TFont : public TPersistent {
public:
    // The framework's default font: "Tahoma", Height -11, clWindowText, DEFAULT_CHARSET, no style.
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    UnicodeString ClassName() const override { return L"TFont"; }

    // Copies name, height, colour, style and charset from another TFont; anything else (null
    // included) raises EConvertError. Fires OnChange.
    void Assign(TPersistent* Source) override;

    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    BYTE Charset() const { return FCharset; }
    void SetCharset(BYTE value);

    // The HFONT for the current attributes; made on demand, remade after a change.
    HFONT Handle();

    TNotifyEvent OnChange;

private:
    friend class TCanvas;
    void Changed(bool fontChanged);
    void FreeHandle();

    // Set by the canvas that owns this font: a DC must let go of the HFONT before it is deleted.
    std::function<void()> FBeforeFreeHandle;
    UnicodeString FName;
    int FHeight;
    TColor FColor;
    TFontStyles FStyle;
    BYTE FCharset;
    HFONT FHandle = nullptr;  // owned
};

// ---- TBrush --------------------------------------------------------------------------------
class TBrush : public TPersistent {
public:
    TBrush();  // solid, clWhite
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;
    UnicodeString ClassName() const override { return L"TBrush"; }
    void Assign(TPersistent* Source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // A solid HBRUSH of the current colour; made on demand, remade after a change.
    HBRUSH Handle();

    TNotifyEvent OnChange;

private:
    friend class TCanvas;
    void FreeHandle();

    // Set by the canvas that owns this brush: a DC must let go of the HBRUSH before it is deleted.
    std::function<void()> FBeforeFreeHandle;
    TColor FColor;
    HBRUSH FHandle = nullptr;  // owned
};

// ---- TCanvas -------------------------------------------------------------------------------
// A canvas hands out a device context with its font selected, the font colour as text colour
// and its brush selected, so raw GDI text calls on Handle() draw in the canvas's font and colour.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    UnicodeString ClassName() const override { return L"TCanvas"; }

    // The DC, made on demand (CreateHandle) and refreshed with the current font and brush.
    HDC Handle();
    // Lets go of the DC (deselects everything, frees a DC the canvas made). The next Handle()
    // makes it again.
    void FreeHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* Font() { return FFont.get(); }
    TBrush* Brush() { return FBrush.get(); }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode value) { FCopyMode = value; }

    // Fills the rectangle with the brush.
    void FillRect(const TRect& rect);
    // Copies Source's rectangle onto Dest of this canvas with StretchBlt and CopyMode.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

protected:
    // Subclasses make the DC here (and select their surface into it).
    virtual HDC CreateHandle() = 0;
    // Subclasses undo CreateHandle here. Called with the DC's font and brush already deselected.
    // DestroyHandle cannot be reached from ~TCanvas: a subclass calls FreeHandle in its own
    // destructor.
    virtual void DestroyHandle(HDC dc) = 0;

private:
    void SelectAttributes();
    void DeselectFont();
    void DeselectBrush();

    HDC FHandle = nullptr;
    HGDIOBJ FOldFont = nullptr;
    HGDIOBJ FOldBrush = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    TCopyMode FCopyMode = cmSrcCopy;
};

// ---- TBitmap -------------------------------------------------------------------------------
class TBitmap;

// The canvas of a bitmap: a memory DC with the bitmap selected into it.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
    ~TBitmapCanvas() override { FreeHandle(); }
    UnicodeString ClassName() const override { return L"TBitmapCanvas"; }

protected:
    HDC CreateHandle() override;
    void DestroyHandle(HDC dc) override;

private:
    TBitmap* FBitmap;  // not owned: the bitmap owns this canvas
    HGDIOBJ FOldBitmap = nullptr;
};

class TBitmap : public TPersistent {
public:
    // Empty: 0 x 0, pfDevice, no handle.
    TBitmap();
    ~TBitmap() override;
    UnicodeString ClassName() const override { return L"TBitmap"; }

    // Copies another bitmap's picture (size, format, pixels); null empties this bitmap.
    // Fires OnChange. Anything else raises EConvertError.
    void Assign(TPersistent* Source) override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size keeps the overlapping pixels and fills the rest with the canvas brush.
    void SetWidth(int value);
    void SetHeight(int value);
    void SetSize(int width, int height);
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the existing pixels in place (32 -> 24 drops alpha; 24 -> 32 gives alpha 0; pf8bit
    // goes through its palette, a grey ramp unless SetHandle brought another). pfDevice is kept
    // as 32 bits a pixel. pf1bit, pf4bit, pf15bit, pf16bit and pfCustom raise
    // EInvalidGraphicOperation: nothing in the program uses them.
    void SetPixelFormat(TPixelFormat value);

    // Row y (top-down) of the pixel data. Raises EInvalidGraphicOperation for a bad index.
    void* ScanLine(int y);

    TCanvas* Canvas() { return FCanvas.get(); }

    // The HBITMAP, made when the bitmap has a size but no handle yet. The bitmap's own canvas
    // lets go of it first, so the caller can select it into another DC.
    HBITMAP Handle();
    // Takes over a GDI bitmap (DDB or DIB; it is turned into a DIB section of the matching
    // format). Null empties the bitmap. Fires OnChange.
    void SetHandle(HBITMAP value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TNotifyEvent OnChange;

private:
    friend class TBitmapCanvas;
    void Changed();
    void Resize(int width, int height);
    // Replaces the pixel store by a new DIB of the given geometry, copying what fits.
    void Rebuild(int width, int height, TPixelFormat format, bool fillWithBrush);
    HBITMAP SelectableHandle();  // the handle without making the canvas let go
    void FreeImage();
    void AdoptForeign(HBITMAP value);

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    HBITMAP FHandle = nullptr;  // owned DIB section
    std::uint8_t* FBits = nullptr;
    int FStride = 0;
    std::vector<RGBQUAD> FPalette;  // the colour table of a pf8bit bitmap, else empty
    std::unique_ptr<TBitmapCanvas> FCanvas;
};
