// Labels and image widgets: text placement, measuring, auto-size, and whole frames.
//
// Fonts differ between Wine and Windows, so these tests never look at glyphs: they compare two
// renderings of the same text, or a rendering with what the painter measures.
#include <gtest/gtest.h>

#include "TreeFixtures.h"
#include "toolkit/KtTextEffect.h"
#include "toolkit/WdgImage.h"
#include "toolkit/WdgLabel.h"
#include "vcl/GdiObjects.h"

using namespace fixtures;
using kt::WdgImage;
using kt::WdgLabel;

namespace {

int FirstInkedRow(TBitmap* bmp) {
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x)
            if (PixelAt(bmp, x, y) >> 24) return y;
    return -1;
}

bool RowsBlank(TBitmap* bmp, int fromRow) {
    for (int y = fromRow; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x)
            if (PixelAt(bmp, x, y) != 0) return false;
    return true;
}

std::unique_ptr<WdgLabel> MakeLabel(const UnicodeString& text, bool wrap, int vAlign) {
    auto label = std::make_unique<WdgLabel>();
    label->Text = text;
    label->WordWrap = wrap;
    label->VAlign = static_cast<std::uint8_t>(vAlign);
    label->TextEffect->GetFont()->SetHeight(-12);
    return label;
}

std::unique_ptr<TBitmap> Render(WdgLabel* label, int w, int h) {
    auto frame = MakeBitmap32(w, h);
    label->PaintTo(frame.get());
    return frame;
}

// Height of the label's text wrapped at width w, as the painter measures it.
int WrappedHeight(WdgLabel* label, int w) {
    TBitmap scratch;
    TRect m(0, 0, w, 0);
    label->TextEffect->GetPainter()->CalcRect(scratch.Canvas(), label->Text.c_str(), &m, label->TextFormat());
    return m.Bottom - m.Top;
}

TEST(Label, TextFormatTakesOneFlagFromEachField) {
    struct Case {
        bool wrap;
        int alignment, vAlign;
        int expected;
    };
    const Case cases[] = {
        {false, 2, 1, DT_CENTER | DT_VCENTER | DT_SINGLELINE},  // the defaults
        {true, 0, 0, DT_WORDBREAK},
        {false, 1, 2, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
        {true, 7, 9, DT_WORDBREAK},  // unknown values add nothing
    };
    for (const Case& c : cases) {
        WdgLabel label;
        label.WordWrap = c.wrap;
        label.Alignment = static_cast<std::uint8_t>(c.alignment);
        label.VAlign = static_cast<std::uint8_t>(c.vAlign);
        EXPECT_EQ(label.TextFormat(), c.expected) << c.wrap << " " << c.alignment << " " << c.vAlign;
    }
    EXPECT_EQ(WdgLabel().TextFormat() & DT_NOPREFIX, 0);
}

// Counts the label's text drawing, which an empty text must never reach.
class CountingLabel : public WdgLabel {
public:
    void PaintText(TBitmap* target, TRect rect) override {
        ++TextPaints;
        WdgLabel::PaintText(target, rect);
    }
    int TextPaints = 0;
};

TEST(Label, EmptyTextDrawsNothingAndMeasuresZeroWide) {
    CountingLabel label;
    label.SetBounds(0, 0, 30, 20);
    auto frame = Render(&label, 30, 20);
    EXPECT_EQ(label.TextPaints, 0);
    EXPECT_TRUE(RowsBlank(frame.get(), 0));
    label.SetText(L"x");
    Render(&label, 30, 20);
    EXPECT_EQ(label.TextPaints, 1);

    label.SetText(L"");
    label.SetAutoSize(true);
    EXPECT_EQ(label.Width, 0);
}

// A wrapped text is placed by the label itself: the result must equal the top-aligned text drawn
// in the rectangle that begins `shift` rows lower.
TEST(Label, WrappedTextIsPlacedVerticallyByItsMeasuredHeight) {
    const UnicodeString text = L"Several short words wrap here";
    const int w = 45;
    auto probe = MakeLabel(text, true, 0);
    const int h = WrappedHeight(probe.get(), w);
    ASSERT_GT(h, 0);

    struct Case {
        const char* name;
        int vAlign;
        int avail;
        int shift;
    };
    const Case cases[] = {
        {"centred, an odd spare row lies below", 1, h + 7, 3},
        {"bottom", 2, h + 7, 7},
        {"centred, taller than the label: not moved", 1, h - 5, 0},
        {"bottom, taller than the label: not moved", 2, h - 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int frameHeight = h + 20;  // room below, to see that nothing spills out
        auto label = MakeLabel(text, true, c.vAlign);
        label->SetBounds(0, 0, w, c.avail);
        auto reference = MakeLabel(text, true, 0);
        reference->SetBounds(0, c.shift, w, c.avail - c.shift);

        auto got = Render(label.get(), w, frameHeight);
        auto want = Render(reference.get(), w, frameHeight);
        ASSERT_NE(FirstInkedRow(want.get()), -1);
        EXPECT_EQ(Bytes(got.get()), Bytes(want.get()));
        EXPECT_TRUE(RowsBlank(got.get(), c.avail));
    }
}

TEST(Label, SingleLineIsPlacedByDrawTextAlone) {
    auto probe = MakeLabel(L"One line", false, 0);
    probe->SetAutoSize(true);
    const int lineHeight = probe->Height;
    const int w = probe->Width + 4;
    const int h = lineHeight + 10;

    auto rowFor = [&](int vAlign) {
        auto label = MakeLabel(L"One line", false, vAlign);
        label->SetBounds(0, 0, w, h);
        auto frame = Render(label.get(), w, h);
        return FirstInkedRow(frame.get());
    };
    const int top = rowFor(0);
    ASSERT_NE(top, -1);
    // Centred within the whole rectangle: half the 10 spare rows, give or take DrawText's rounding.
    EXPECT_NEAR(rowFor(1) - top, 5, 1);
    EXPECT_EQ(rowFor(2) - top, 10);
}

TEST(Label, AutoSizeTakesTheMeasuredText) {
    CountingHost host;
    // Top-aligned, as the panel's labels are: DrawText's DT_CALCRECT applies DT_VCENTER to the
    // measured single line too.
    auto single = MakeLabel(L"aaaa", false, 0);
    single->Host = &host;
    single->SetAutoSize(true);
    ASSERT_GT(single->Width, 0);
    ASSERT_GT(single->Height, 0);
    TBitmap scratch;
    const TRect m = single->MeasureText(&scratch);
    EXPECT_EQ(single->Width, m.Right - m.Left);
    EXPECT_EQ(single->Height, m.Bottom - m.Top);
    EXPECT_EQ(single->ContentExtent.Width, single->Width);

    // Measured from width 0, a wrapping label breaks at every word: as wide as its widest word,
    // one line per word.
    auto wrapped = MakeLabel(L"aaaa a", true, 0);
    wrapped->SetAutoSize(true);
    EXPECT_EQ(wrapped->Width, single->Width);
    EXPECT_EQ(wrapped->Height, 2 * single->Height);

    // An unchanged text repaints nothing but is measured again.
    const int width = single->Width;
    single->SetWidth(1);
    single->SetText(L"aaaa");
    EXPECT_EQ(single->Width, width);
    EXPECT_EQ(host.Count, 0);

    // Switching on what is already on measures nothing; switching off keeps the size.
    single->SetWidth(1);
    single->SetAutoSize(true);
    EXPECT_EQ(single->Width, 1);
    single->SetAutoSize(false);
    single->SetText(L"aaaa aaaa");
    EXPECT_EQ(single->Width, 1);
    EXPECT_EQ(host.Count, 1);
}

TEST(Image, AutoSizeFollowsTheBitmap) {
    WdgImage image;
    image.SetBounds(5, 6, 30, 30);

    // Switching on with an empty bitmap gives 0 x 0 at the same place.
    image.SetAutoSize(true);
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
    EXPECT_EQ(image.Left, 5);
    EXPECT_EQ(image.Top, 6);

    // A load while it is on takes the bitmap's size, without raising the content extent.
    auto picture = MakeBitmap32(7, 4, 0xFF000000);
    image.Bitmap->Assign(picture.get());
    EXPECT_EQ(image.Width, 7);
    EXPECT_EQ(image.Height, 4);
    EXPECT_EQ(image.ContentExtent.Width, 30);

    // An empty bitmap (a failed load) keeps the size.
    image.Bitmap->Assign(nullptr);
    EXPECT_EQ(image.Width, 7);

    // Switched off, loads no longer resize.
    image.SetAutoSize(false);
    auto other = MakeBitmap32(2, 2);
    image.Bitmap->Assign(other.get());
    EXPECT_EQ(image.Width, 7);

    // FitToBitmap raises the content extent.
    auto wide = MakeBitmap32(50, 3);
    image.Bitmap->Assign(wide.get());
    image.SetAutoSize(true);
    EXPECT_EQ(image.Width, 50);
    EXPECT_EQ(image.ContentExtent.Width, 50);
}

TEST(Image, DrawsTheWholeBitmapWhateverItsBounds) {
    auto image = std::make_unique<WdgImage>();
    image->SetBounds(1, 1, 1, 1);
    auto picture = MakeBitmap32(3, 2, 0xFF102030);
    image->Bitmap->Assign(picture.get());
    auto frame = MakeBitmap32(5, 4);
    image->PaintTo(frame.get());
    EXPECT_EQ(PixelAt(frame.get(), 1, 1), 0xFF102030u);
    EXPECT_EQ(PixelAt(frame.get(), 3, 2), 0xFF102030u);
    EXPECT_EQ(PixelAt(frame.get(), 4, 2), 0u);
    EXPECT_EQ(PixelAt(frame.get(), 1, 3), 0u);
}

TEST(WidgetFrame, PaintingTwiceGivesTheSamePixelsAndLeaksNoGdiObject) {
    // A background with a label, a straight-alpha icon and an off-screen group holding a label.
    auto root = std::make_unique<WdgImage>();
    auto background = MakeBitmap32(60, 40, 0xC0202020);
    root->Bitmap->Assign(background.get());
    root->SetAutoSize(true);

    auto* title = new WdgLabel;
    title->SetBounds(2, 2, 56, 14);
    title->SetText(L"Title");
    title->SetParent(root.get());

    auto* icon = new WdgImage;
    icon->DrawMode = kt::dmStraightAlpha;
    auto straight = MakeBitmap32(8, 8, 0x80FF8000);
    icon->Bitmap->Assign(straight.get());
    icon->SetAutoSize(true);
    icon->SetLeft(50);
    icon->SetTop(30);
    icon->SetParent(root.get());

    auto* group = new kt::KtWidget;
    group->SetBounds(0, 18, 60, 20);
    group->Style << kt::wsOffscreen;
    group->SetParent(root.get());
    auto* message = new WdgLabel;
    message->WordWrap = true;
    message->SetBounds(0, 0, 60, 20);
    message->SetText(L"A wrapped message text");
    message->SetParent(group);

    auto paint = [&] {
        auto frame = MakeBitmap32(root->Width, root->Height);
        root->PaintTo(frame.get());
        return Bytes(frame.get());
    };
    const auto first = paint();
    const long live = gdi::LiveGdiObjects();
    const auto second = paint();
    EXPECT_EQ(gdi::LiveGdiObjects(), live);
    EXPECT_EQ(first, second);
    // The frame is not just the background: the label left some ink in its rectangle.
    auto plain = MakeBitmap32(60, 40, 0xC0202020);
    EXPECT_NE(first, Bytes(plain.get()));
}

}  // namespace
