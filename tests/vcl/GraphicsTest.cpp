// TFont, TBrush, TCanvas and TBitmap, checked on bitmaps of a few pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "vcl/GdiPlus.h"
#include "vcl/Graphics.h"
#include "vcl/Win.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the bytes each pixel takes in memory: 3 for pf24bit, 1 for pf8bit and 4 for every other
// format, pfDevice included, because a pfDevice bitmap is stored as 32 bits.
int BytesPerPixel(TPixelFormat format) {
    return format == pf24bit ? 3 : format == pf8bit ? 1 : 4;
}

// Copies only Width times bytes-per-pixel from the scan line, so the padding at the end of a row
// is left out. For example, a 2-pixel pf24bit row gives 6 bytes, although its row in memory is 8
// bytes long.
Bytes Row(TBitmap& bitmap, int y) {
    const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
    return Bytes(row, row + bitmap.Width() * BytesPerPixel(bitmap.PixelFormat()));
}

// ASSERT_EQ inside a void helper returns only from this helper. On a size mismatch, the test is
// marked failed and the memcpy is skipped, but the calling test goes on running.
void SetRow(TBitmap& bitmap, int y, const Bytes& bytes) {
    ASSERT_EQ(bytes.size(), static_cast<size_t>(bitmap.Width() * BytesPerPixel(bitmap.PixelFormat())));
    std::memcpy(bitmap.ScanLine(y), bytes.data(), bytes.size());
}

// Bytes of one pixel repeated.
Bytes Repeat(const Bytes& pixel, int count) {
    // For example, Repeat({255, 255, 255, 0}, 2) gives the 8 bytes of two white 32-bit pixels.
    Bytes out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// Joins the parts in the order given, which is how a row of differing pixels is spelled out, left
// pixel first.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The brush colour is set before the size because a resize fills new pixels with the brush, so the
// whole new bitmap starts in that colour. With the default clBlack, every byte of a 32-bit bitmap
// is zero. After SetWidth alone, the height is still 0 and the bitmap stays empty until SetHeight.
std::unique_ptr<TBitmap> NewBitmap(TPixelFormat format, int width, int height, TColor brush = clBlack) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->Canvas()->Brush()->SetColor(brush);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    return bitmap;
}

// Counts the OnChange calls of whatever it is attached to.
struct ChangeCounter {
    int Count = 0;
    // The lambda captures this, so the counter must still exist whenever the event it was attached
    // to fires.
    TNotifyEvent Event() {
        return [this](TObject*) { ++Count; };
    }
};

// GetObjectW returns the number of bytes it wrote. Anything other than sizeof LOGFONTW means the
// handle was not a font. EXPECT rather than ASSERT lets the caller go on with a zeroed LOGFONTW.
LOGFONTW FontOf(HFONT font) {
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

// Returns the EConvertError message so tests can compare the exact text. Any other exception type
// propagates. When Assign succeeds, a sentinel text is returned so the comparison fails with a
// readable value.
UnicodeString AssignError(TPersistent& dest, TPersistent* source) {
    try {
        dest.Assign(source);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return L"(no exception)";
}

}  // namespace

// ---- TFont ---------------------------------------------------------------------------------

TEST(Font, StartsAsTheFrameworksDefaultFont) {
    TFont font;
    EXPECT_EQ(font.Name(), L"Tahoma");
    // A negative height is a character height in LOGFONT terms, not a cell height, and is carried
    // to lfHeight unchanged.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_TRUE(font.Style().Empty());
}

TEST(Font, SettersFireOnChangeOnlyOnARealChange) {
    // Each setSame writes the value the font already has by default, and each setNew writes a
    // different one.
    const struct {
        const char* name;
        std::function<void(TFont&)> setSame, setNew;
    } cases[] = {
        {"Name", [](TFont& f) { f.SetName(L"Tahoma"); }, [](TFont& f) { f.SetName(L"Arial"); }},
        {"Height", [](TFont& f) { f.SetHeight(-11); }, [](TFont& f) { f.SetHeight(-20); }},
        {"Color", [](TFont& f) { f.SetColor(clWindowText); }, [](TFont& f) { f.SetColor(clRed); }},
        {"Style", [](TFont& f) { f.SetStyle({}); }, [](TFont& f) { f.SetStyle({fsBold}); }},
        {"Charset", [](TFont& f) { f.SetCharset(DEFAULT_CHARSET); },
         [](TFont& f) { f.SetCharset(ANSI_CHARSET); }},
    };
    // A fresh font and counter per case keep the counts of one attribute from leaking into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        ChangeCounter changes;
        font.OnChange = changes.Event();
        c.setSame(font);
        EXPECT_EQ(changes.Count, 0);
        // The first setNew changes the value and fires once. The repeat at 210 finds it already
        // equal and must not fire.
        c.setNew(font);
        EXPECT_EQ(changes.Count, 1);
        c.setNew(font);
        EXPECT_EQ(changes.Count, 1);
    }
}

TEST(Font, HandleCarriesTheAttributesAndIsRemadeAfterAChange) {
    TFont font;
    LOGFONTW lf = FontOf(font.Handle());
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    EXPECT_EQ(font.Handle(), font.Handle());  // made once, not per call

    // Four attributes change before Handle is read again, so the LOGFONT read at 227 must carry
    // every one of them together.
    font.SetHeight(-24);
    font.SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
    font.SetCharset(SYMBOL_CHARSET);
    font.SetName(L"Courier New");
    lf = FontOf(font.Handle());
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_TRUE(lf.lfStrikeOut);
    EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, L"Courier New");
}

TEST(Font, ANameLongerThanTheSystemTakesIsCut) {
    TFont font;
    // A 100-character face name, longer than the LOGFONT field can hold.
    font.SetName(UnicodeString(100, L'x'));
    const LOGFONTW lf = FontOf(font.Handle());
    // LF_FACESIZE counts the terminating null, so at most LF_FACESIZE - 1 characters reach the
    // handle.
    EXPECT_EQ(std::wcslen(lf.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
    // Only the copy in the font handle is cut; the stored name keeps all 100 characters.
    EXPECT_EQ(font.Name().size(), 100u);
}

TEST(Font, AssignCopiesEveryAttributeAndFiresOnce) {
    TFont source;
    source.SetName(L"Arial");
    source.SetHeight(-30);
    source.SetColor(clGrayText);
    source.SetStyle({fsBold, fsUnderline});
    source.SetCharset(ANSI_CHARSET);
    TFont dest;
    // The handle taken before Assign lets 263 show that Assign rebuilt it rather than keeping the
    // old one.
    const HFONT before = dest.Handle();
    ChangeCounter changes;
    dest.OnChange = changes.Event();
    dest.Assign(&source);
    // Five attributes are copied but OnChange fires once for the whole Assign, not once per
    // attribute.
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(dest.Name(), L"Arial");
    EXPECT_EQ(dest.Height(), -30);
    EXPECT_EQ(dest.Color(), clGrayText);
    EXPECT_EQ(dest.Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(dest.Charset(), ANSI_CHARSET);
    EXPECT_NE(dest.Handle(), before);
    EXPECT_EQ(FontOf(dest.Handle()).lfHeight, -30);
}

TEST(Font, AssignRefusesNullAndOtherClasses) {
    TFont font;
    TBrush brush;
    ChangeCounter changes;
    font.OnChange = changes.Event();
    // The messages name the source class, or nil for a null source, and then the destination
    // class. The check runs both ways between TFont and TBrush.
    EXPECT_EQ(AssignError(font, nullptr), L"Cannot assign a nil to a TFont");
    EXPECT_EQ(AssignError(font, &brush), L"Cannot assign a TBrush to a TFont");
    EXPECT_EQ(AssignError(brush, &font), L"Cannot assign a TFont to a TBrush");
    // A refused Assign leaves the font untouched, so no OnChange fires.
    EXPECT_EQ(changes.Count, 0);
}

// ---- TBrush --------------------------------------------------------------------------------

TEST(Brush, IsSolidWithItsColourResolvedThroughTheSystemTable) {
    TBrush brush;
    EXPECT_EQ(brush.Color(), clWhite);
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(brush.Handle(), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    // 0xFFFFFF is white as a COLORREF: clWhite resolves to a plain RGB value.
    EXPECT_EQ(lb.lbColor, 0xFFFFFFu);

    ChangeCounter changes;
    brush.OnChange = changes.Event();
    // clBtnFace is a system colour, so the brush handle must carry whatever GetSysColor reports
    // for it, as checked at 294. The second identical call is not counted.
    brush.SetColor(clBtnFace);
    brush.SetColor(clBtnFace);
    EXPECT_EQ(changes.Count, 1);
    ASSERT_EQ(GetObjectW(brush.Handle(), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
}

// ---- TCanvas -------------------------------------------------------------------------------

TEST(Canvas, HandleAppliesTheCurrentFontColourAndBrushOnEveryCall) {
    auto bitmap = NewBitmap(pf32bit, 4, 4);
    TCanvas* canvas = bitmap->Canvas();
    // The first Handle call creates the DC and selects the current font and brush into it, and
    // sets the text colour from the font.
    HDC dc = canvas->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas->Font()->Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), canvas->Brush()->Handle());
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));

    // Changes after the DC exists show at the next Handle().
    canvas->Font()->SetHeight(-30);
    canvas->Font()->SetColor(clGrayText);
    canvas->Brush()->SetColor(clLime);
    // The DC stays the same after the changes; only the selected objects and the text colour are
    // replaced.
    ASSERT_EQ(canvas->Handle(), dc);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas->Font()->Handle());
    EXPECT_EQ(FontOf(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT))).lfHeight, -30);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), canvas->Brush()->Handle());

    // The painters set the background mode themselves and expect it to stay.
    SetBkMode(dc, TRANSPARENT);
    // Handle reapplies the font, colour and brush, but must leave the background mode as the
    // painter set it.
    canvas->Handle();
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

TEST(Canvas, RawDrawTextDrawsInTheCanvasFontAndColour) {
    auto bitmap = NewBitmap(pf24bit, 120, 60, clWhite);
    TCanvas* canvas = bitmap->Canvas();
    RECT small{0, 0, 0, 0}, large{0, 0, 0, 0};
    ::DrawTextW(canvas->Handle(), L"H", 1, &small, DT_CALCRECT | DT_SINGLELINE);
    canvas->Font()->SetHeight(-40);
    canvas->Font()->SetStyle({fsBold});
    canvas->Font()->SetColor(clRed);
    ::DrawTextW(canvas->Handle(), L"H", 1, &large, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_LT(small.bottom, 20);
    EXPECT_GE(large.bottom, 40);

    RECT box{0, 0, 120, 60};
    ::DrawTextW(canvas->Handle(), L"HH", 2, &box, DT_SINGLELINE | DT_NOPREFIX);
    // The most inked pixel is the core of a stem: exactly the font colour (B, G, R = 0, 0, 255).
    Bytes darkest{255, 255, 255};
    for (int y = 0; y < bitmap->Height(); ++y) {
        const Bytes row = Row(*bitmap, y);
        // A pf24bit row is 3 bytes per pixel, so pixel x starts at byte 3 * x with blue first.
        for (int x = 0; x < bitmap->Width(); ++x)
            if (row[3 * x + 1] < darkest[1]) darkest = Bytes(row.begin() + 3 * x, row.begin() + 3 * x + 3);
    }
    EXPECT_EQ(darkest, (Bytes{0, 0, 255}));
}

TEST(Canvas, FillRectFillsOnlyTheRectWithTheBrush) {
    auto bitmap = NewBitmap(pf32bit, 4, 3, clBlack);
    bitmap->Canvas()->Brush()->SetColor(TColor(0x336699));  // R 0x99, G 0x66, B 0x33
    // Right and bottom are exclusive: TRect(1, 2, 3, 3) covers only pixels 1 and 2 of row 2.
    bitmap->Canvas()->FillRect(TRect(1, 2, 3, 3));
    const Bytes zero = Repeat({0, 0, 0, 0}, 4);
    EXPECT_EQ(Row(*bitmap, 0), zero);
    EXPECT_EQ(Row(*bitmap, 1), zero);
    // GDI leaves the alpha byte 0 where it fills.
    EXPECT_EQ(Row(*bitmap, 2),
              Concat({{0, 0, 0, 0}, {0x33, 0x66, 0x99, 0}, {0x33, 0x66, 0x99, 0}, {0, 0, 0, 0}}));
}

TEST(Canvas, CopyRectCopiesAllFourBytesAndHonoursTheCopyMode) {
    auto source = NewBitmap(pf32bit, 2, 1);
    // The source alpha bytes are nonzero (4 and 0x80), so the result shows whether the fourth byte
    // is copied or cleared.
    SetRow(*source, 0, {1, 2, 3, 4, 0x10, 0x20, 0x30, 0x80});
    auto dest = NewBitmap(pf32bit, 3, 1);
    // The destination rectangle starts at x 1, so dest pixel 0 keeps its zero bytes and pixels 1
    // and 2 receive the source bytes unchanged.
    dest->Canvas()->CopyRect(TRect(1, 0, 3, 1), source->Canvas(), TRect(0, 0, 2, 1));
    EXPECT_EQ(Row(*dest, 0), (Bytes{0, 0, 0, 0, 1, 2, 3, 4, 0x10, 0x20, 0x30, 0x80}));

    auto dest24 = NewBitmap(pf24bit, 1, 1, TColor(0x102030));  // B 0x10, G 0x20, R 0x30
    auto source24 = NewBitmap(pf24bit, 1, 1, TColor(0x010204));
    // SRCPAINT ORs source into destination. Destination bytes B, G, R = 0x10, 0x20, 0x30 and
    // source bytes 0x01, 0x02, 0x04 give 0x11, 0x22, 0x34.
    dest24->Canvas()->SetCopyMode(SRCPAINT);
    dest24->Canvas()->CopyRect(TRect(0, 0, 1, 1), source24->Canvas(), TRect(0, 0, 1, 1));
    EXPECT_EQ(Row(*dest24, 0), (Bytes{0x11, 0x22, 0x34}));
}

TEST(Canvas, FreeHandleLetsGoAndTheNextHandleStartsAgain) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Handle();
    EXPECT_TRUE(canvas->HandleAllocated());
    // FreeHandle drops the DC. The FillRect at 381 has to create a new one and select the bitmap
    // again, and its white fill with alpha 0 at 382 proves that it did.
    canvas->FreeHandle();
    EXPECT_FALSE(canvas->HandleAllocated());
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 2, 2));
    EXPECT_EQ(Row(*bitmap, 1), Repeat({255, 255, 255, 0}, 2));
}

// ---- TBitmap -------------------------------------------------------------------------------

TEST(Bitmap, StartsEmptyWithTheDeviceFormat) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    // An empty bitmap has no GDI bitmap behind it at all.
    EXPECT_EQ(bitmap.Handle(), nullptr);
}

TEST(Bitmap, IsATopDownDibSectionOfItsFormatsDepth) {
    const struct {
        TPixelFormat format;
        int bits;
    } cases[] = {{pfDevice, 32}, {pf32bit, 32}, {pf24bit, 24}, {pf8bit, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        auto bitmap = NewBitmap(c.format, 5, 3);
        EXPECT_EQ(bitmap->PixelFormat(), c.format);  // a sized pfDevice bitmap still says pfDevice
        DIBSECTION ds{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section, so the size check proves the
        // handle is not a device-dependent bitmap.
        ASSERT_EQ(GetObjectW(bitmap->Handle(), sizeof ds, &ds), static_cast<int>(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmWidth, 5);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
        // Row 0 first in memory: top-down (GetObject reports every DIB's height as positive).
        EXPECT_EQ(bitmap->ScanLine(0), ds.dsBm.bmBits);
    }
}

TEST(Bitmap, ScanLineIsRowYAndRefusesIndicesOutsideTheBitmap) {
    auto bitmap = NewBitmap(pf32bit, 3, 4);
    const auto* first = static_cast<std::uint8_t*>(bitmap->ScanLine(0));
    // 3 pixels of 4 bytes make 12 bytes per row with no padding, so row 3 starts 36 bytes after
    // row 0.
    EXPECT_EQ(static_cast<std::uint8_t*>(bitmap->ScanLine(3)) - first, 3 * 12);
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    // TRect(0, 2, 3, 3) covers row 2 only; rows 1 and 3 stay black and show that ScanLine(y) is
    // row y counted from the top.
    bitmap->Canvas()->FillRect(TRect(0, 2, 3, 3));
    EXPECT_EQ(Row(*bitmap, 2), Repeat({255, 255, 255, 0}, 3));
    EXPECT_EQ(Row(*bitmap, 1), Repeat({0, 0, 0, 0}, 3));
    EXPECT_EQ(Row(*bitmap, 3), Repeat({0, 0, 0, 0}, 3));

    // Indices are refused on both sides: -1 and Height itself (4).
    EXPECT_THROW(bitmap->ScanLine(-1), EInvalidGraphicOperation);
    EXPECT_THROW(bitmap->ScanLine(4), EInvalidGraphicOperation);
    TBitmap empty;
    EXPECT_THROW(empty.ScanLine(0), EInvalidGraphicOperation);
    empty.SetWidth(5);  // a width without a height is still empty
    EXPECT_THROW(empty.ScanLine(0), EInvalidGraphicOperation);
}

TEST(Bitmap, ChangingThePixelFormatConvertsThePixelsInPlace) {
    const struct {
        TPixelFormat from, to;
        Bytes in, out;  // two pixels
    } cases[] = {
        {pf32bit,
         pf24bit,
         {0x10, 0x20, 0x30, 0x80, 0xFF, 0x00, 0x7F, 0x01},
         {0x10, 0x20, 0x30, 0xFF, 0x00, 0x7F}},
        {pf24bit, pf32bit, {0x10, 0x20, 0x30, 0xFF, 0x00, 0x7F}, {0x10, 0x20, 0x30, 0, 0xFF, 0x00, 0x7F, 0}},
        {pf8bit, pf24bit, {0x40, 0xFF}, {0x40, 0x40, 0x40, 0xFF, 0xFF, 0xFF}},
        {pf8bit, pf32bit, {0x00, 0x81}, {0, 0, 0, 0, 0x81, 0x81, 0x81, 0}},
        // To a grey ramp: the nearest grey, the rounded mean of the three colours.
        {pf24bit, pf8bit, {30, 60, 90, 0, 1, 1}, {60, 1}},
        {pf32bit, pf8bit, {255, 255, 255, 0, 0, 0, 1, 255}, {255, 0}},
        // pfDevice is stored as 32 bits: nothing to convert, alpha kept.
        {pfDevice, pf32bit, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {pf32bit, pfDevice, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The black brush leaves row 0 all zero, so 461 can check that converting row 1 did not
        // spill into it.
        auto bitmap = NewBitmap(c.from, 2, 2);
        SetRow(*bitmap, 1, c.in);
        ChangeCounter changes;
        bitmap->OnChange = changes.Event();
        // One OnChange for the conversion. Setting the same format again at 462 changes nothing
        // and fires nothing.
        bitmap->SetPixelFormat(c.to);
        EXPECT_EQ(bitmap->PixelFormat(), c.to);
        EXPECT_EQ(changes.Count, 1);
        EXPECT_EQ(Row(*bitmap, 1), c.out);
        EXPECT_EQ(Row(*bitmap, 0), Bytes(c.out.size(), 0));  // other rows stay apart
        bitmap->SetPixelFormat(c.to);
        EXPECT_EQ(changes.Count, 1);
    }
}

TEST(Bitmap, FormatsItCannotHoldAreRefusedAndNothingChanges) {
    auto bitmap = NewBitmap(pf32bit, 2, 1);
    // The streamed message names the format when a case does not throw. After every refusal,
    // format and size must be what they were.
    for (TPixelFormat format : {pf1bit, pf4bit, pf15bit, pf16bit, pfCustom})
        EXPECT_THROW(bitmap->SetPixelFormat(format), EInvalidGraphicOperation) << format;
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap->Width(), 2);
}

TEST(Bitmap, ANewSizeKeepsTheOverlapAndFillsTheRestWithTheBrush) {
    const struct {
        TPixelFormat format;
        TColor brush;
        Bytes fill;
    } cases[] = {
        {pf32bit, clRed, {0, 0, 0xFF, 0}},
        {pf24bit, TColor(0x112233), {0x11, 0x22, 0x33}},  // TColor is 0x00BBGGRR
        {pf8bit, TColor(0x404040), {0x40}},
        {pfDevice, clBlue, {0xFF, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        auto bitmap = NewBitmap(c.format, 2, 1);
        // Two pixels of 0x7F, a value no brush here produces, so kept bytes and filled bytes can
        // be told apart.
        const Bytes kept(2 * c.fill.size(), 0x7F);
        SetRow(*bitmap, 0, kept);
        bitmap->Canvas()->Brush()->SetColor(c.brush);
        ChangeCounter changes;
        bitmap->OnChange = changes.Event();
        // Width and height change in one call and fire one OnChange. Row 0 keeps its two pixels
        // and gains one brush pixel; the new row 1 is all brush.
        bitmap->SetSize(3, 2);
        EXPECT_EQ(changes.Count, 1);
        EXPECT_EQ(Row(*bitmap, 0), Concat({kept, c.fill}));
        EXPECT_EQ(Row(*bitmap, 1), Repeat(c.fill, 3));

        bitmap->SetWidth(1);  // shrinking keeps what is left
        EXPECT_EQ(Row(*bitmap, 0), Bytes(c.fill.size(), 0x7F));
        EXPECT_EQ(changes.Count, 2);
        // SetSize(1, 2) matches the current size, so it fires nothing.
        bitmap->SetSize(1, 2);
        EXPECT_EQ(changes.Count, 2);
    }
}

TEST(Bitmap, ABlackBrushMakesEveryByteOfANew32BitBitmapZero) {
    auto bitmap = NewBitmap(pf32bit, 3, 2, clBlack);
    EXPECT_EQ(Row(*bitmap, 0), Bytes(12, 0));
    EXPECT_EQ(Row(*bitmap, 1), Bytes(12, 0));
}

TEST(Bitmap, NegativeSizesAreTakenAsNone) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    // The negative width becomes 0, and the bitmap is empty even though the height given was 3.
    bitmap->SetSize(-5, 3);
    EXPECT_EQ(bitmap->Width(), 0);
    EXPECT_TRUE(bitmap->Empty());
}

TEST(Bitmap, AssignCopiesAnIndependentPictureAndFiresTheDestinationOnce) {
    auto source = NewBitmap(pf24bit, 2, 2);
    SetRow(*source, 0, {1, 2, 3, 4, 5, 6});
    SetRow(*source, 1, {7, 8, 9, 10, 11, 12});
    ChangeCounter sourceChanges, destChanges;
    source->OnChange = sourceChanges.Event();
    auto dest = NewBitmap(pf32bit, 5, 5, clWhite);
    dest->OnChange = destChanges.Event();

    // Assign takes the source's size, format and pixels, replacing the destination's 5 by 5
    // pf32bit picture, and fires only the destination's event.
    dest->Assign(source.get());
    EXPECT_EQ(destChanges.Count, 1);
    EXPECT_EQ(sourceChanges.Count, 0);
    EXPECT_EQ(dest->Width(), 2);
    EXPECT_EQ(dest->Height(), 2);
    EXPECT_EQ(dest->PixelFormat(), pf24bit);
    EXPECT_EQ(Row(*dest, 0), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Row(*dest, 1), (Bytes{7, 8, 9, 10, 11, 12}));

    // Overwriting the source afterwards leaves the copy unchanged, and the two handles differ: the
    // destination has its own pixels.
    SetRow(*source, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Row(*dest, 0), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(dest->Handle(), source->Handle());
}

TEST(Bitmap, AssignNullEmptiesAndOtherClassesAreRefused) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    ChangeCounter changes;
    bitmap->OnChange = changes.Event();
    TFont font;
    // A refused Assign fires nothing and keeps the 2 by 2 picture.
    EXPECT_EQ(AssignError(*bitmap, &font), L"Cannot assign a TFont to a TBitmap");
    EXPECT_EQ(changes.Count, 0);
    EXPECT_EQ(bitmap->Width(), 2);

    // Unlike TFont, which refuses nil, a null source empties the bitmap and counts as one change.
    bitmap->Assign(nullptr);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(bitmap->Width(), 0);
    EXPECT_EQ(bitmap->Handle(), nullptr);
}

TEST(Bitmap, HandleMakesTheCanvasLetGoSoAnotherDcCanSelectIt) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    // FillRect makes the canvas create its DC with the bitmap selected into it.
    bitmap->Canvas()->FillRect(TRect(0, 0, 1, 1));
    ASSERT_TRUE(bitmap->Canvas()->HandleAllocated());
    HBITMAP handle = bitmap->Handle();
    EXPECT_FALSE(bitmap->Canvas()->HandleAllocated());
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, and SelectObject returns null when it
    // fails. A non-null result shows that Handle at 563 made the canvas let go.
    HGDIOBJ old = SelectObject(other, handle);
    EXPECT_NE(old, nullptr);
    SelectObject(other, old);
    DeleteDC(other);
}

TEST(Bitmap, DrawingOnTheCanvasDoesNotFireOnChange) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    ChangeCounter changes;
    bitmap->OnChange = changes.Event();
    // Drawing changes pixels, not the picture's size or format, so OnChange stays silent through
    // fill, font change and text.
    bitmap->Canvas()->FillRect(TRect(0, 0, 2, 2));
    bitmap->Canvas()->Font()->SetColor(clRed);
    RECT box{0, 0, 2, 2};
    ::DrawTextW(bitmap->Canvas()->Handle(), L"x", 1, &box, 0);
    EXPECT_EQ(changes.Count, 0);
}

namespace {

// A DIB section made the way other code makes them, not through TBitmap: rows given top first.
HBITMAP MakeDib(int width, int height, int bits, bool topDown, const std::vector<Bytes>& rowsTopFirst,
                const std::vector<RGBQUAD>& palette = {}) {
    // The header is followed by room for 256 colours, enough for any 8-bit palette. The
    // value-initialisation leaves unused entries and fields zero.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = width;
    // A negative biHeight makes the DIB top-down; a positive one stores the bottom row first.
    info.h.biHeight = topDown ? -height : height;
    info.h.biPlanes = 1;
    info.h.biBitCount = static_cast<WORD>(bits);
    info.h.biCompression = BI_RGB;
    // For 24 and 32 bits, the palette is empty and biClrUsed is 0.
    info.h.biClrUsed = static_cast<DWORD>(palette.size());
    std::copy(palette.begin(), palette.end(), info.colors);
    void* raw = nullptr;
    HBITMAP dib =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
    // Rows are padded to whole 32-bit words. For example, width 2 at 24 bits is 48 bits, which
    // rounds up to 64 bits, or 8 bytes; width 3 at 8 bits is 24 bits, which rounds up to 4 bytes.
    const int stride = (width * bits + 31) / 32 * 4;
    for (int y = 0; y < height; ++y) {
        // For a bottom-up DIB, the top row given goes to the last row in memory.
        const int memoryRow = topDown ? y : height - 1 - y;
        std::memcpy(static_cast<std::uint8_t*>(raw) + memoryRow * stride, rowsTopFirst[y].data(),
                    rowsTopFirst[y].size());
    }
    return dib;
}

}  // namespace

TEST(Bitmap, SetHandleTakesOverDibsOfEitherOrientationAndKeepsAlpha) {
    const std::vector<Bytes> rows32{{1, 2, 3, 0x80, 4, 5, 6, 0xFF}, {7, 8, 9, 0, 10, 11, 12, 0x40}};
    const std::vector<Bytes> rows24{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    const struct {
        int bits;
        bool topDown;
        TPixelFormat format;
        const std::vector<Bytes>& rows;
    } cases[] = {
        {32, false, pf32bit, rows32},
        {32, true, pf32bit, rows32},
        {24, false, pf24bit, rows24},
        {24, true, pf24bit, rows24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.topDown ? " top-down" : " bottom-up"));
        HBITMAP dib = MakeDib(2, 2, c.bits, c.topDown, c.rows);
        // The target starts as a 7 by 7 pf8bit bitmap with a live canvas DC. SetHandle must
        // therefore replace format, size and the selected surface together.
        auto bitmap = NewBitmap(pf8bit, 7, 7);
        bitmap->Canvas()->Handle();
        ChangeCounter changes;
        bitmap->OnChange = changes.Event();
        bitmap->SetHandle(dib);
        EXPECT_EQ(changes.Count, 1);
        // SetHandle takes ownership: the DIB passed in no longer exists afterwards.
        EXPECT_EQ(GetObjectType(dib), 0u) << "the given handle is deleted";
        EXPECT_EQ(bitmap->PixelFormat(), c.format);
        EXPECT_EQ(bitmap->Width(), 2);
        EXPECT_EQ(bitmap->Height(), 2);
        EXPECT_EQ(Row(*bitmap, 0), c.rows[0]);
        EXPECT_EQ(Row(*bitmap, 1), c.rows[1]);
        DIBSECTION ds{};
        GetObjectW(bitmap->Handle(), sizeof ds, &ds);
        EXPECT_EQ(bitmap->ScanLine(0), ds.dsBm.bmBits) << "stored top-down";
    }
}

TEST(Bitmap, SetHandleKeepsTheColourTableOfAn8BitDib) {
    // RGBQUAD is blue, green, red, reserved, so entries 0, 1 and 2 are red, green and blue.
    const std::vector<RGBQUAD> palette{{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    // Indices 2, 0, 1 are blue, red, green. Converting to pf24bit must look them up: 255,0,0 then
    // 0,0,255 then 0,255,0.
    HBITMAP dib = MakeDib(3, 1, 8, false, {{2, 0, 1}}, palette);
    TBitmap bitmap;
    bitmap.SetHandle(dib);
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(Row(bitmap, 0), (Bytes{2, 0, 1}));
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(Row(bitmap, 0), (Bytes{255, 0, 0, 0, 0, 255, 0, 255, 0}));
}

TEST(Bitmap, SetHandleTakesOverADeviceDependentBitmap) {
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    // The pixel at x 2, y 1 is painted red through a temporary DC. The old bitmap is selected back
    // before DeleteDC so the DDB is not held by any DC when it is handed over.
    HGDIOBJ old = SelectObject(dc, ddb);
    const RECT pixel{2, 1, 3, 2};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &pixel, red);
    DeleteObject(red);
    SelectObject(dc, old);
    DeleteDC(dc);

    TBitmap bitmap;
    bitmap.SetHandle(ddb);
    EXPECT_EQ(GetObjectType(ddb), 0u);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    // A compatible bitmap takes the screen's depth, so either 32 or 24 bits is accepted.
    // Converting to pf24bit afterwards makes the byte comparison the same for both.
    ASSERT_TRUE(bitmap.PixelFormat() == pf32bit || bitmap.PixelFormat() == pf24bit) << bitmap.PixelFormat();
    bitmap.SetPixelFormat(pf24bit);
    // Red sits in the last pixel of row 1 as B, G, R = 0, 0, 255.
    EXPECT_EQ(Row(bitmap, 1), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 255}));
    EXPECT_EQ(Row(bitmap, 0), Bytes(9, 0));
}

TEST(Bitmap, SetHandleNullEmptiesAndFires) {
    auto bitmap = NewBitmap(pf32bit, 2, 2);
    ChangeCounter changes;
    bitmap->OnChange = changes.Event();
    // A null handle empties the bitmap and still counts as one change.
    bitmap->SetHandle(nullptr);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(changes.Count, 1);
}

// After each of these the canvas must draw into the bitmap's new surface, not a stale one.
TEST(Bitmap, TheCanvasNeverKeepsAStaleSurfaceSelected) {
    const struct {
        const char* name;
        std::function<void(TBitmap&)> change;
    } cases[] = {
        {"resize", [](TBitmap& b) { b.SetSize(3, 3); }},
        {"format", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }},
        {"assign",
         [](TBitmap& b) {
             auto other = NewBitmap(pf32bit, 3, 3);
             b.Assign(other.get());
         }},
        {"set handle",
         [](TBitmap& b) {
             b.SetHandle(MakeDib(3, 3, 32, true, {Bytes(12), Bytes(12), Bytes(12)}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = NewBitmap(pf32bit, 2, 2);
        bitmap->Canvas()->FillRect(TRect(0, 0, 1, 1));  // the canvas now has the old surface selected
        c.change(*bitmap);
        bitmap->Canvas()->Brush()->SetColor(clWhite);
        // The fill covers the bitmap's size after the change, so a stale DC would leave the last
        // row unpainted.
        bitmap->Canvas()->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
        const int last = bitmap->Height() - 1;
        const Bytes row = Row(*bitmap, last);
        // Byte size - 2 is red in a 32-bit row and green in a 24-bit row. It is a colour byte in
        // both layouts, which is why the alpha byte at size - 1, left 0 by GDI fills, is avoided.
        EXPECT_EQ(row[row.size() - 2], 255);
    }
}

// The road every loaded image takes: GDI+ makes the HBITMAP, the bitmap takes it over.
TEST(Bitmap, SetHandleTakesOverAGdiplusBitmapWithItsPremultipliedAlpha) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    // Straight ARGB, rows top first: white at alpha 128, opaque red; transparent, opaque blue.
    std::uint32_t pixels[4] = {0x80FFFFFF, 0xFFFF0000, 0x00000000, 0xFF0000FF};
    Gdiplus::GpBitmap* image = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppARGB,
                                                             reinterpret_cast<BYTE*>(pixels), &image),
              Gdiplus::Ok);
    HBITMAP handle = nullptr;
    // GdipCreateHBITMAPFromBitmap makes a new HBITMAP that the test owns and gives to TBitmap.
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(image, &handle, 0xFF000000), Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(image);

    TBitmap bitmap;
    bitmap.SetHandle(handle);
    // GDI+ is shut down right after the takeover; the handle is deleted (743), so later checks
    // read only pixels TBitmap holds itself.
    Gdiplus::GdiplusShutdown(token);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(GetObjectType(handle), 0u);
    // Premultiplied: white at alpha 128 gives 255 * 128 / 255 = 128 in each colour byte, and
    // opaque red stays 0, 0, 255, 255.
    EXPECT_EQ(Row(bitmap, 0), (Bytes{128, 128, 128, 128, 0, 0, 255, 255}));
    // The transparent pixel is all zero and opaque blue is 255, 0, 0, 255.
    EXPECT_EQ(Row(bitmap, 1), (Bytes{0, 0, 0, 0, 255, 0, 0, 255}));
}
