// Text margins, the text radiation effect and its painter adapter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/OuterGlowTextPainter.h"
#include "toolkit/KtTextEffect.h"
#include "TreeFixtures.h"

using kt::KtTextMargins;
using kt::KtTextRadiationEffect;

namespace {

using fixtures::ChangeCounter;

// Every pixel is overwritten by the loop below, so the returned 32-bit frame depends only on
// width, height and fill, whatever colour SetSize first paints it with.
std::unique_ptr<TBitmap> MakeFrame(int width, int height, std::uint32_t fill) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = fill;
    }
    return bitmap;
}

// Reads one 32-bit pixel without bounds checks, so callers keep x in [0, width) and y in [0,
// height).
std::uint32_t Pixel(TBitmap* bitmap, int x, int y) { return static_cast<std::uint32_t*>(bitmap->ScanLine(y))[x]; }

// Turns a refused Assign into its EConvertError message so tests can compare the wording; any
// other exception still propagates, and a successful Assign yields the marker text "(no error)".
std::wstring AssignErrorOf(TPersistent& dest, TPersistent* source) {
    try {
        dest.Assign(source);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return L"(no error)";
}

}  // namespace

// ---- margins -------------------------------------------------------------------------------

TEST(TextMargins, EverySetterReportsAlsoAnUnchangedValueAndStoresNegativesAsGiven) {
    // Five setter calls must give five reports: the margins report every call, including repeating
    // SetBottom(4), and keep -3 as given rather than clamping it.
    KtTextMargins margins;
    ChangeCounter changes;
    margins.OnChange = changes.Event();

    margins.SetLeft(0);
    margins.SetRight(-3);
    margins.SetTop(4);
    margins.SetBottom(4);
    margins.SetBottom(4);

    EXPECT_EQ(changes.Count, 5);
    EXPECT_EQ(changes.LastSender, &margins);
    EXPECT_EQ(margins.GetLeft(), 0);
    EXPECT_EQ(margins.GetRight(), -3);
    EXPECT_EQ(margins.GetTop(), 4);
    EXPECT_EQ(margins.GetBottom(), 4);
}

TEST(TextMargins, AssignCopiesTheFourInsetsAndReportsOnceOnTheDestination) {
    KtTextMargins source, dest;
    source.SetLeft(1);
    source.SetTop(2);
    source.SetRight(3);
    source.SetBottom(4);
    ChangeCounter sourceChanges, destChanges;
    source.OnChange = sourceChanges.Event();
    dest.OnChange = destChanges.Event();

    // One Assign copies all four insets but reports once, with the destination as sender; the
    // source's handler must stay silent.
    dest.Assign(&source);

    EXPECT_EQ(dest.GetLeft(), 1);
    EXPECT_EQ(dest.GetTop(), 2);
    EXPECT_EQ(dest.GetRight(), 3);
    EXPECT_EQ(dest.GetBottom(), 4);
    EXPECT_EQ(destChanges.Count, 1);
    EXPECT_EQ(destChanges.LastSender, &dest);
    EXPECT_EQ(sourceChanges.Count, 0);
}

TEST(TextPropertyAssign, ForeignDestinationsAreRefusedAndLeftUntouched) {
    KtTextMargins margins;
    margins.SetLeft(7);
    KtTextRadiationEffect effect;
    ChangeCounter marginChanges, effectChanges;
    margins.OnChange = marginChanges.Event();
    effect.OnChange = effectChanges.Event();
    TFont font;

    // The refusal message names the source class first and the destination class second.
    EXPECT_EQ(AssignErrorOf(effect, &margins), L"Cannot assign a KtTextMargins to a KtTextRadiationEffect");
    EXPECT_EQ(AssignErrorOf(margins, &effect), L"Cannot assign a KtTextRadiationEffect to a KtTextMargins");
    // A TFont destination refuses an effect too, with the same message form, so the check holds on
    // either side of the assignment.
    EXPECT_EQ(AssignErrorOf(font, &effect), L"Cannot assign a KtTextRadiationEffect to a TFont");

    // A refused Assign must leave values unchanged and fire no report on either object.
    EXPECT_EQ(margins.GetLeft(), 7);
    EXPECT_EQ(effect.GetOffsetX(), 0);
    EXPECT_EQ(marginChanges.Count, 0);
    EXPECT_EQ(effectChanges.Count, 0);
}

// ---- effect properties ---------------------------------------------------------------------

TEST(TextRadiationEffect, NewEffectTakesTheGlowPainterDefaults) {
    // The expected values here are the glow painter's defaults, read back through the effect's
    // getters.
    KtTextRadiationEffect effect;
    EXPECT_EQ(effect.GetOpacity(), 255);
    EXPECT_EQ(effect.GetRadius(), 0u);
    EXPECT_EQ(effect.GetSpread(), 0);
    EXPECT_EQ(effect.GetColor(), 0xBFFFFF);
    EXPECT_EQ(effect.GetRadiationX(), 0);
    EXPECT_EQ(effect.GetRadiationY(), 0);
    EXPECT_EQ(effect.GetOffsetX(), 0);
    EXPECT_EQ(effect.GetOffsetY(), 0);
    EXPECT_NE(effect.GetFont(), nullptr);
    EXPECT_NE(effect.GetPainter(), nullptr);
}

TEST(TextRadiationEffect, SettersReportOnlyARealChangeAndStoreWhereTheValueLives) {
    struct Case {
        const char* name;
        std::function<void(KtTextRadiationEffect&, int)> set;
        std::function<long long(KtTextRadiationEffect&)> get;     // through the effect
        std::function<long long(KtTextRadiationEffect&)> stored;  // where the value lives
        int newValue;
    };
    // For each glow property, stored reads the painter's field directly, proving the effect keeps
    // no copy of its own; the offsets have no painter field, so their stored reader repeats the
    // getter.
    const std::vector<Case> cases = {
        {"Opacity", [](auto& e, int v) { e.SetOpacity(static_cast<unsigned char>(v)); },
         [](auto& e) { return e.GetOpacity(); }, [](auto& e) { return e.GetGlowPainter()->Opacity; }, 128},
        {"Radius", [](auto& e, int v) { e.SetRadius(static_cast<unsigned>(v)); },
         [](auto& e) { return e.GetRadius(); }, [](auto& e) { return e.GetGlowPainter()->Radius; }, 7},
        {"Spread", [](auto& e, int v) { e.SetSpread(static_cast<unsigned char>(v)); },
         [](auto& e) { return e.GetSpread(); }, [](auto& e) { return e.GetGlowPainter()->Spread; }, 9},
        {"Color", [](auto& e, int v) { e.SetColor(v); }, [](auto& e) { return e.GetColor(); },
         [](auto& e) { return e.GetGlowPainter()->Color; }, clRed},
        {"RadiationX", [](auto& e, int v) { e.SetRadiationX(v); }, [](auto& e) { return e.GetRadiationX(); },
         [](auto& e) { return e.GetGlowPainter()->Radiation.x; }, -3},
        {"RadiationY", [](auto& e, int v) { e.SetRadiationY(v); }, [](auto& e) { return e.GetRadiationY(); },
         [](auto& e) { return e.GetGlowPainter()->Radiation.y; }, 4},
        {"OffsetX", [](auto& e, int v) { e.SetOffsetX(v); }, [](auto& e) { return e.GetOffsetX(); },
         [](auto& e) { return e.GetOffsetX(); }, 2},
        {"OffsetY", [](auto& e, int v) { e.SetOffsetY(v); }, [](auto& e) { return e.GetOffsetY(); },
         [](auto& e) { return e.GetOffsetY(); }, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KtTextRadiationEffect effect;
        ChangeCounter changes;
        effect.OnChange = changes.Event();

        // Writing back the current value must not report, unlike the margins, so every effect
        // setter compares before firing OnChange.
        c.set(effect, static_cast<int>(c.get(effect)));
        EXPECT_EQ(changes.Count, 0);

        // A new value gives exactly one report, and both the getter and the stored location must
        // show it.
        c.set(effect, c.newValue);
        EXPECT_EQ(changes.Count, 1);
        EXPECT_EQ(changes.LastSender, &effect);
        EXPECT_EQ(c.get(effect), c.newValue);
        EXPECT_EQ(c.stored(effect), c.newValue);

        // Repeating the new value is again a no-op, so the count stays at one.
        c.set(effect, c.newValue);
        EXPECT_EQ(changes.Count, 1);
    }
}

TEST(TextRadiationEffect, SetFontGoesByObjectIdentityAndKeepsItsOwnFont) {
    KtTextRadiationEffect effect;
    ChangeCounter changes;
    effect.OnChange = changes.Event();
    TFont* own = effect.GetFont();

    // SetFont compares by object identity: passing the effect's own font reports nothing.
    effect.SetFont(own);
    EXPECT_EQ(changes.Count, 0);

    TFont twin;  // same attributes as a new effect's font
    // A distinct font with equal attributes still reports, because only the pointer is compared.
    effect.SetFont(&twin);
    EXPECT_EQ(changes.Count, 1);

    TFont other;
    other.SetHeight(-20);
    other.SetColor(clRed);
    // The attributes of other are copied into the effect's own font object; the pointer returned
    // by GetFont never changes, so callers may keep it.
    effect.SetFont(&other);
    EXPECT_EQ(changes.Count, 2);
    EXPECT_EQ(effect.GetFont(), own);
    EXPECT_EQ(own->Height(), -20);
    EXPECT_EQ(own->Color(), clRed);

    // A null font throws EConvertError before anything is copied or reported.
    EXPECT_THROW(effect.SetFont(nullptr), EConvertError);
    EXPECT_EQ(changes.Count, 2);
    EXPECT_EQ(own->Height(), -20);
}

TEST(TextRadiationEffect, AssignCopiesEverySettingAndReportsOnceOnlyOnTheDestination) {
    KtTextRadiationEffect source, dest;
    source.SetOpacity(100);
    source.SetRadius(3);
    source.SetSpread(50);
    source.SetColor(clLime);
    source.SetRadiationX(-1);
    source.SetRadiationY(2);
    source.SetOffsetX(4);
    source.SetOffsetY(-5);
    source.GetFont()->SetHeight(-30);
    source.GetFont()->SetColor(clBlue);
    ChangeCounter sourceChanges, destChanges;
    source.OnChange = sourceChanges.Event();
    dest.OnChange = destChanges.Event();
    // Pointers taken before Assign, to check that Assign copies into the existing font and painter
    // instead of replacing them.
    TFont* destFont = dest.GetFont();
    TTextPainter* destPainter = dest.GetPainter();

    dest.Assign(&source);

    EXPECT_EQ(destChanges.Count, 1);
    EXPECT_EQ(destChanges.LastSender, &dest);
    EXPECT_EQ(sourceChanges.Count, 0);
    EXPECT_EQ(dest.GetOpacity(), 100);
    EXPECT_EQ(dest.GetRadius(), 3u);
    EXPECT_EQ(dest.GetSpread(), 50);
    EXPECT_EQ(dest.GetColor(), clLime);
    EXPECT_EQ(dest.GetRadiationX(), -1);
    EXPECT_EQ(dest.GetRadiationY(), 2);
    EXPECT_EQ(dest.GetOffsetX(), 4);
    EXPECT_EQ(dest.GetOffsetY(), -5);
    EXPECT_EQ(dest.GetFont(), destFont);
    EXPECT_EQ(destFont->Height(), -30);
    EXPECT_EQ(destFont->Color(), clBlue);
    EXPECT_EQ(dest.GetPainter(), destPainter);

    // Nothing differs any more, and the destination still reports the copy.
    dest.Assign(&source);
    // The second Assign still reports although nothing differs, unlike the single-property
    // setters.
    EXPECT_EQ(destChanges.Count, 2);
    EXPECT_EQ(sourceChanges.Count, 0);
}

// ---- the adapter ---------------------------------------------------------------------------

class TextEffectPainter : public ::testing::Test {
protected:
    static constexpr int FrameWidth = 60;
    static constexpr int FrameHeight = 40;
    static constexpr std::uint32_t Outside = 0x80402010;  // marks pixels the drawing must not touch
    // Box spans x 10..39 and y 8..23 (right and bottom exclusive, as InBox tests), a 30 by 16
    // pixel area.
    const TRect Box{10, 8, 40, 24};
    // Taller and wider than Box, so the text reaches every edge of it.
    const wchar_t* Text = L"HHHHHH";
    // Single-line, vertically centred text, so a 28-pixel font overflows the 16-pixel Box both
    // above and below.
    static constexpr int Format = DT_LEFT | DT_SINGLELINE | DT_VCENTER;

    // A frame of the marker colour with Box cleared to transparent black.
    std::unique_ptr<TBitmap> Frame() {
        // Pixels outside Box keep the marker so any stray write shows up; pixels inside start as
        // transparent black (0), which the checks rely on.
        auto frame = MakeFrame(FrameWidth, FrameHeight, Outside);
        for (int y = Box.Top; y < Box.Bottom; ++y)
            for (int x = Box.Left; x < Box.Right; ++x) static_cast<std::uint32_t*>(frame->ScanLine(y))[x] = 0;
        return frame;
    }

    // Draws Text in a 28-pixel red font onto a bitmap target with the given offset; only the
    // offset varies between calls.
    std::unique_ptr<TBitmap> DrawWithOffset(int dx, int dy) {
        KtTextRadiationEffect effect;
        effect.GetFont()->SetHeight(-28);
        effect.GetFont()->SetColor(clRed);
        effect.SetOffsetX(dx);
        effect.SetOffsetY(dy);
        auto frame = Frame();
        TRect rect = Box;
        effect.GetPainter()->DrawText(frame.get(), Text, &rect, Format, 0, true);
        // DrawText gets a pointer to a local copy, and the check confirms it is left equal to Box
        // afterwards.
        EXPECT_EQ(rect, Box) << "the caller's rectangle is never written";
        return frame;
    }

    bool InBox(int x, int y) const { return x >= Box.Left && x < Box.Right && y >= Box.Top && y < Box.Bottom; }
};

TEST_F(TextEffectPainter, WithoutOffsetDrawsPlainTextInTheFontColourInsideTheRectangle) {
    auto plain = DrawWithOffset(0, 0);
    int ink = 0, wrong = 0;
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            const std::uint32_t p = Pixel(plain.get(), x, y);
            if (!InBox(x, y)) {
                // Outside Box every pixel must still equal the marker.
                wrong += p != Outside;
                continue;
            }
            // Pixels are unpacked as B in the low byte, then G, R, and A in the top byte.
            const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF, a = p >> 24;
            // Transparent pixels carry no ink and are skipped.
            if (a == 0) continue;
            ++ink;
            // Premultiplied red: no blue or green, red as strong as the coverage.
            wrong += b != 0 || g != 0 || std::abs(r - a) > 1;
        }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(wrong, 0);
    // Without an offset the bitmap's own canvas ends up holding the effect's font.
    EXPECT_EQ(plain->Canvas()->Font()->Height(), -28) << "the effect's font is left in the canvas";
}

TEST_F(TextEffectPainter, OffsetMovesTheTextAndCutsItToTheRectangle) {
    auto plain = DrawWithOffset(0, 0);
    // The cut is only shown if the unshifted text reaches the edges that a shift crosses.
    int inkAtBottom = 0, inkAtTop = 0;
    // Counts inked pixels along the bottom and top rows of Box in the unshifted drawing.
    for (int x = Box.Left; x < Box.Right; ++x) {
        inkAtBottom += (Pixel(plain.get(), x, Box.Bottom - 1) >> 24) != 0;
        inkAtTop += (Pixel(plain.get(), x, Box.Top) >> 24) != 0;
    }
    // ASSERT stops the test here, since without ink at both edges the comparison below could not
    // show any clipping.
    ASSERT_GT(inkAtBottom, 0);
    ASSERT_GT(inkAtTop, 0);

    // With an offset, drawing happens on a copy, so the frame's canvas must keep a new font's
    // default height.
    const int defaultFontHeight = TFont().Height();
    for (TPoint offset : {TPoint(2, 2), TPoint(-2, -2), TPoint(3, -1)}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << "," << offset.y);
        auto shifted = DrawWithOffset(offset.x, offset.y);
        int mismatches = 0;
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                std::uint32_t expected = Outside;
                if (InBox(x, y)) {
                    // Each pixel inside Box must equal the unshifted pixel offset back; e.g. with
                    // offset (2,2), pixel (12,10) expects plain (10,8), while (11,9) maps to (9,7)
                    // outside Box and so must be transparent 0, showing the cut.
                    const int sx = x - offset.x, sy = y - offset.y;
                    expected = InBox(sx, sy) ? Pixel(plain.get(), sx, sy) : 0;
                }
                mismatches += Pixel(shifted.get(), x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
        // The frame's canvas font must still be the default height, showing that the shifted
        // drawing went through a copy.
        EXPECT_EQ(shifted->Canvas()->Font()->Height(), defaultFontHeight) << "drawn on a copy";
    }
}

TEST_F(TextEffectPainter, OffsetPlaysNoPartOnCanvasTargetsOrInMeasuring) {
    auto drawOnCanvas = [&](int offset) {
        KtTextRadiationEffect effect;
        effect.GetFont()->SetHeight(-28);
        effect.SetOffsetX(offset);
        effect.SetOffsetY(offset);
        auto frame = Frame();
        TRect rect = Box;
        // Passing the canvas rather than the bitmap selects the canvas overload, which must ignore
        // the offset.
        effect.GetPainter()->DrawText(frame->Canvas(), Text, &rect, Format, 0, true);
        return frame;
    };
    auto still = drawOnCanvas(0);
    auto offset = drawOnCanvas(3);
    int differ = 0, ink = 0;
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x) {
            differ += Pixel(still.get(), x, y) != Pixel(offset.get(), x, y);
            // Counts non-transparent pixels inside Box, proving the canvas drawing produced ink at
            // all.
            ink += InBox(x, y) && Pixel(still.get(), x, y) != 0;
        }
    EXPECT_GT(ink, 0);
    // Offsets 0 and 3 must give identical frames on every pixel.
    EXPECT_EQ(differ, 0);

    // Measures "Hi" from an empty rectangle on the frame's canvas with CalcRect, for a given font
    // height and offset.
    auto measure = [&](int fontHeight, int offset) {
        KtTextRadiationEffect effect;
        effect.GetFont()->SetHeight(fontHeight);
        effect.SetOffsetX(offset);
        effect.SetOffsetY(offset);
        auto frame = Frame();
        TRect rect(0, 0, 0, 0);
        effect.GetPainter()->CalcRect(frame->Canvas(), L"Hi", &rect, DT_SINGLELINE);
        return rect;
    };
    const TRect large = measure(-28, 0);
    EXPECT_GT(large.Height(), 0);
    // A 5-pixel offset must not change the measured rectangle.
    EXPECT_EQ(measure(-28, 5), large);
    // A smaller height (-11 against -28) must measure shorter, which shows CalcRect uses the
    // effect's font rather than the canvas's.
    EXPECT_LT(measure(-11, 0).Height(), large.Height()) << "measured in the effect's font";
}
