// Buttons and radio buttons driven through a root widget's mouse routing, with every repaint the
// controls ask for counted at the host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/TextPainter.h"
#include "toolkit/WdgControls.h"
#include "vcl/Forms.h"

using kt::KtButtonAppearance;
using kt::KtWidget;
using kt::WdgButton;
using kt::WdgRadioButton;

namespace {

// Serves as the root's host and counts every `Invalidate` call; `Scene::Repaints` reads the
// difference around one step.
class CountingHost : public TControl {
public:
    CountingHost() : TControl(nullptr) {}
    void Invalidate() override { ++Invalidations; }
    int Invalidations = 0;
};

// Four distinct opaque fills, one per drawable state. `PaintedState` maps State 0..3 to them in
// this order.
constexpr std::uint32_t RaisedColour = 0xFFFF0000;
constexpr std::uint32_t SunkenColour = 0xFF0000FF;
constexpr std::uint32_t HoveredColour = 0xFF00FF00;
constexpr std::uint32_t DisabledColour = 0xFF808080;

// Opaque, so premultiplied and straight agree and a blend shows the colour unchanged.
std::unique_ptr<TBitmap> Solid(int width, int height, std::uint32_t colour) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    // A 32-bit row is read as 32-bit words, one pixel per word, and each is filled with the same
    // colour.
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = colour;
    }
    return bitmap;
}

// Reads one 32-bit pixel with no bounds check, so (x, y) must lie inside the bitmap.
std::uint32_t Pixel(TBitmap* bitmap, int x, int y) { return static_cast<std::uint32_t*>(bitmap->ScanLine(y))[x]; }

// Radio buttons start unchecked, so their Unchecked set is the one that is drawn.
KtButtonAppearance& Images(WdgButton& b) { return *b.Appearance; }
KtButtonAppearance& Images(WdgRadioButton& r) { return *r.Appearance->Unchecked; }
// A plain button has no check state; 0 lets the shared tests compare both types alike.
int CheckState(WdgButton&) { return 0; }
int CheckState(WdgRadioButton& r) { return r.Checked; }
// Repaints a release of a press asks for: an unchecked radio button asks once more for its check.
int ReleaseRepaints(WdgButton&) { return 1; }
// Must be read before the release, because the release of an unchecked radio button checks it.
int ReleaseRepaints(WdgRadioButton& r) { return r.IsChecked() ? 1 : 2; }

// A root of 100 x 60 on a counting host.
class Scene {
public:
    Scene() {
        // Repaints asked by any widget in the tree end at `Host`. The root spans 100 x 60, the
        // same as the frames `Paint` makes.
        Root.Host = &Host;
        Root.SetBounds(0, 0, 100, 60);
    }

    template <class Control>
    Control* Add(KtWidget* parent, int left, int top) {
        // Created with `new` and never deleted here; the test keeps only the raw pointer once
        // `SetParent` has placed the control at (left, top) under `parent`.
        auto* control = new Control();
        control->SetParent(parent);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }

    // Paints the whole tree into a fresh transparent frame.
    std::unique_ptr<TBitmap> Paint() {
        // Colour 0 makes every pixel fully transparent, so a pixel still 0 after painting was
        // drawn by nothing.
        Frame = Solid(100, 60, 0);
        Root.PaintTo(Frame.get());
        // The frame is moved out to the caller, leaving the member empty until the next `Paint`.
        return std::move(Frame);
    }

    // How many repaints the step asked for.
    template <class Step>
    int Repaints(Step step) {
        // For example, 3 invalidations before and 5 after the step means the step asked for 2
        // repaints.
        const int before = Host.Invalidations;
        step();
        return Host.Invalidations - before;
    }

    CountingHost Host;
    KtWidget Root;

private:
    std::unique_ptr<TBitmap> Frame;
};

const TShiftState NoButton{};
const TShiftState LeftHeld{ssLeft};

}  // namespace

// ---- the two controls alike ------------------------------------------------------------------

template <class Control>
class ControlMouse : public ::testing::Test {
protected:
    ControlMouse() {
        // The control sits at (10, 10) with four 20 x 10 images, so point (15, 15) is inside it in
        // every state.
        control = scene.Add<Control>(&scene.Root, 10, 10);
        KtButtonAppearance& images = Images(*control);
        images.GetRaised()->Assign(Solid(20, 10, RaisedColour).get());
        images.GetSunken()->Assign(Solid(20, 10, SunkenColour).get());
        images.GetHovered()->Assign(Solid(20, 10, HoveredColour).get());
        images.GetDisabled()->Assign(Solid(20, 10, DisabledColour).get());
    }

    // Paints and gives the state shown, checking that the image of that state was drawn.
    int PaintedState() {
        auto frame = scene.Paint();
        // Indexed by State, so State is expected within 0..3 here.
        const std::uint32_t colours[] = {RaisedColour, SunkenColour, HoveredColour, DisabledColour};
        EXPECT_EQ(Pixel(frame.get(), 15, 15), colours[control->State]) << "state " << control->State;
        return control->State;
    }

    Scene scene;
    Control* control;
};

using ControlTypes = ::testing::Types<WdgButton, WdgRadioButton>;
TYPED_TEST_SUITE(ControlMouse, ControlTypes);

TYPED_TEST(ControlMouse, AnOrdinaryClickShowsRaisedHoveredSunkenHoveredRaised) {
    Scene& s = this->scene;
    int clicks = 0;
    // Counts clicks to check that one full press and release over the control fires exactly once.
    this->control->OnClick = [&](KtWidget*) { ++clicks; };
    std::vector<int> shown{this->PaintedState()};

    // Until a paint has shown Hovered, every move asks again; afterwards none does.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 15, 15); }), 1);
    // The second move also asks, because no paint has shown Hovered yet.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 16, 15); }), 1);
    shown.push_back(this->PaintedState());
    // After a paint has shown Hovered, further moves inside ask for nothing.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 17, 15); }), 0);

    // Pressing over a hovered control asks once and shows Sunken.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseDown(mbLeft, LeftHeld, 15, 15); }), 1);
    shown.push_back(this->PaintedState());
    const int releaseRepaints = ReleaseRepaints(*this->control);
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseUp(mbLeft, NoButton, 15, 15); }), releaseRepaints);
    shown.push_back(this->PaintedState());
    // (80, 50) lies outside the control, so this move leaves it and goes back to Raised.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 80, 50); }), 1);
    shown.push_back(this->PaintedState());

    // Raised, Hovered, Sunken, Hovered, Raised.
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 1, 2, 0}));
    EXPECT_EQ(clicks, 1);
    // The control has already been left, so a second move outside asks for nothing.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 81, 50); }), 0) << "nothing left to leave";
}

TYPED_TEST(ControlMouse, DraggedOutWhilePressedStaysSunkenUntilTheRelease) {
    Scene& s = this->scene;
    s.Root.MouseMove(NoButton, 15, 15);
    s.Root.MouseDown(mbLeft, LeftHeld, 15, 15);
    EXPECT_EQ(this->PaintedState(), 1);

    // Dragging out while pressed asks for nothing, and `Hovered` stays set as long as the press
    // lasts.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(LeftHeld, 80, 50); }), 0);
    EXPECT_TRUE(this->control->Hovered);
    EXPECT_EQ(this->PaintedState(), 1);

    const int releaseRepaints = ReleaseRepaints(*this->control);
    // Releasing outside still ends the press, with the same repaint count as a release inside.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseUp(mbLeft, NoButton, 80, 50); }), releaseRepaints);
    EXPECT_FALSE(this->control->Pressed);
    // Right after the release the control still shows Hovered; only the next move clears it.
    EXPECT_EQ(this->PaintedState(), 2);

    EXPECT_EQ(s.Repaints([&] { s.Root.MouseMove(NoButton, 80, 50); }), 1);
    EXPECT_EQ(this->PaintedState(), 0);
}

TYPED_TEST(ControlMouse, ASecondButtonCancelsThePressAndTheLaterReleaseChangesNothing) {
    Scene& s = this->scene;
    s.Root.MouseMove(NoButton, 15, 15);
    s.Root.MouseDown(mbLeft, LeftHeld, 15, 15);
    EXPECT_EQ(this->PaintedState(), 1);
    // A second left press while already pressed changes nothing.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseDown(mbLeft, LeftHeld, 15, 15); }), 0) << "already pressed";

    // A right press during a left press cancels the press. The pointer is still over the control,
    // so it shows Hovered.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseDown(mbRight, TShiftState{ssLeft, ssRight}, 15, 15); }), 1);
    EXPECT_FALSE(this->control->Pressed);
    EXPECT_EQ(this->PaintedState(), 2);

    // The left release after the cancel asks for nothing, and a radio button stays unchecked.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseUp(mbLeft, NoButton, 15, 15); }), 0);
    EXPECT_EQ(CheckState(*this->control), 0);
    // A right press with no press pending asks for nothing either.
    EXPECT_EQ(s.Repaints([&] { s.Root.MouseDown(mbRight, TShiftState{ssRight}, 15, 15); }), 0)
        << "another button with nothing pressed";
}

TYPED_TEST(ControlMouse, DisabledShowsTheDisabledImage) {
    // Disabled shows State 3 and its own image.
    this->control->SetEnabled(false);
    EXPECT_EQ(this->PaintedState(), 3);
}

TYPED_TEST(ControlMouse, TakesItsSizeFromTheRaisedImageOnly) {
    TypeParam& c = *this->control;
    // The size comes from the 20 x 10 Raised image loaded by the fixture.
    EXPECT_EQ(c.Width, 20);
    EXPECT_EQ(c.Height, 10);
    c.SetWidth(50);
    Images(c).GetSunken()->Assign(Solid(30, 16, SunkenColour).get());
    Images(c).SetHovered(Solid(31, 17, HoveredColour).get());
    // Sunken and Hovered images, even larger ones, leave the width set by `SetWidth` alone.
    EXPECT_EQ(c.Width, 50);
    Images(c).GetRaised()->Assign(Solid(24, 12, RaisedColour).get());
    // A new Raised image resizes the control again, overriding the earlier `SetWidth(50)`.
    EXPECT_EQ(c.Width, 24);
    EXPECT_EQ(c.Height, 12);
}

TYPED_TEST(ControlMouse, ALargerSunkenImageIsDrawnAtItsOwnSize) {
    Scene& s = this->scene;
    Images(*this->control).GetSunken()->Assign(Solid(30, 16, SunkenColour).get());
    auto before = s.Paint();
    // (35, 23) lies outside the 20 x 10 Raised area (10..29, 10..19), so it is still transparent
    // before the press.
    EXPECT_EQ(Pixel(before.get(), 35, 23), 0u);

    s.Root.MouseMove(NoButton, 15, 15);
    s.Root.MouseDown(mbLeft, LeftHeld, 15, 15);
    auto pressed = s.Paint();
    // The 30 x 16 Sunken image drawn from (10, 10) covers x 10..39 and y 10..25. (39, 25) is its
    // last pixel and (40, 25) the first one past it.
    EXPECT_EQ(Pixel(pressed.get(), 10, 10), SunkenColour);
    EXPECT_EQ(Pixel(pressed.get(), 39, 25), SunkenColour);
    EXPECT_EQ(Pixel(pressed.get(), 40, 25), 0u);
    // The control's own size stays that of the Raised image while pressed.
    EXPECT_EQ(this->control->Width, 20);
    EXPECT_EQ(this->control->Height, 10);
}

// ---- radio buttons -------------------------------------------------------------------------

TEST(RadioButton, ReleaseOfAnyButtonEndsThePressAndChecks) {
    Scene s;
    auto* radio = s.Add<WdgRadioButton>(&s.Root, 10, 10);
    radio->Appearance->Unchecked->GetRaised()->Assign(Solid(20, 10, RaisedColour).get());
    int checkedSeenByClick = -1;
    // Records Checked at the moment of the click, to show the order of checking and clicking.
    radio->OnClick = [&](KtWidget*) { checkedSeenByClick = radio->Checked; };

    s.Root.MouseMove(NoButton, 15, 15);
    s.Root.MouseDown(mbLeft, LeftHeld, 15, 15);
    // A right release while the left press is pending ends the press and checks the radio button,
    // but counts as no click.
    s.Root.MouseUp(mbRight, LeftHeld, 15, 15);
    EXPECT_EQ(radio->Checked, 1);
    EXPECT_FALSE(radio->Pressed);
    EXPECT_EQ(checkedSeenByClick, -1) << "a right release is no click";

    // Unchecks first so the next click has a change to make.
    radio->SetChecked(false);
    s.Root.MouseDown(mbLeft, LeftHeld, 15, 15);
    s.Root.MouseUp(mbLeft, NoButton, 15, 15);
    // A value of 1 shows that checking happens before `OnClick` runs.
    EXPECT_EQ(checkedSeenByClick, 1) << "the click handler sees the new check state";
}

TEST(RadioButton, CheckingExcludesOnlySiblingsOfTheSameGroup) {
    Scene s;
    auto* a = s.Add<WdgRadioButton>(&s.Root, 0, 0);
    auto* b = s.Add<WdgRadioButton>(&s.Root, 0, 20);
    auto* other = s.Add<WdgRadioButton>(&s.Root, 0, 40);
    // `cousin` is in group 1 but has another parent, `inner`.
    auto* inner = s.Add<KtWidget>(&s.Root, 50, 0);
    auto* cousin = s.Add<WdgRadioButton>(inner, 0, 0);
    EXPECT_EQ(a->Group, 0) << "before the creator sets it";
    a->Group = b->Group = cousin->Group = 1;
    other->Group = 2;
    a->SetChecked(true);
    other->SetChecked(true);
    cousin->SetChecked(true);
    // Each one is alone in its group under its parent, so none excludes another.
    EXPECT_TRUE(a->IsChecked() && other->IsChecked() && cousin->IsChecked());

    // b's own repaint and a's; nobody else's.
    EXPECT_EQ(s.Repaints([&] { b->SetChecked(true); }), 2);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_TRUE(other->IsChecked());
    EXPECT_TRUE(cousin->IsChecked());

    // Checking a radio button that is already checked asks for nothing.
    EXPECT_EQ(s.Repaints([&] { b->SetChecked(true); }), 0);
    // Unchecking asks once and leaves the group with nothing checked; `a` stays unchecked.
    EXPECT_EQ(s.Repaints([&] { b->SetChecked(false); }), 1);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_FALSE(b->IsChecked());
}

TEST(RadioButton, SizesFromTheUncheckedRaisedImageAndDrawsTheCheckedLook) {
    Scene s;
    auto* radio = s.Add<WdgRadioButton>(&s.Root, 10, 10);
    radio->Appearance->Checked->GetRaised()->Assign(Solid(30, 30, SunkenColour).get());
    // A Checked Raised image alone does not size the control.
    EXPECT_EQ(radio->Width, 0);
    radio->Appearance->Unchecked->GetRaised()->Assign(Solid(22, 11, RaisedColour).get());
    // Size is taken from the Unchecked Raised image only.
    EXPECT_EQ(radio->Width, 22);
    EXPECT_EQ(radio->Height, 11);

    radio->SetChecked(true);
    auto frame = s.Paint();
    // (35, 35) is outside the 22 x 11 control but inside the 30 x 30 Checked image drawn from (10,
    // 10), so the checked look is drawn at its own size.
    EXPECT_EQ(Pixel(frame.get(), 35, 35), SunkenColour);
}

// ---- captions ------------------------------------------------------------------------------

namespace {

// Records what a control asks of its painter and marks the top-left corner of each drawing.
class RecordingPainter : public TTextPainter {
public:
    struct Call {
        TRect Rect;
        int Format;
        int Replace;
        bool Premultiplied;
        std::wstring Text;
    };

    // The other three text calls only count as `Unexpected`; the tests expect controls to use the
    // wide-string bitmap overload alone.
    void DrawText(TCanvas*, const char*, TRect*, int, int, bool) override { ++Unexpected; }
    void DrawText(TCanvas*, const wchar_t*, TRect*, int, int, bool) override { ++Unexpected; }
    void DrawText(TBitmap*, const char*, TRect*, int, int, bool) override { ++Unexpected; }
    void DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override {
        Draws.push_back({*rect, format, replace, premultiplied, text});
        // Marks the top-left pixel of the rect, so a test can see in the frame where the drawing
        // landed. The rect's corner must lie inside the bitmap.
        static_cast<std::uint32_t*>(bitmap->ScanLine(rect->Top))[rect->Left] = Mark;
    }
    void CalcRect(TCanvas*, const char*, TRect*, int) override { ++Unexpected; }
    void CalcRect(TCanvas*, const wchar_t* text, TRect* rect, int format) override {
        Measures.push_back({*rect, format, 0, false, text});
        // The measured height is `MeasuredHeight`, keeping the rect's top and sides.
        rect->Bottom = rect->Top + MeasuredHeight;
    }

    static constexpr std::uint32_t Mark = 0xFFFFFFFF;
    int MeasuredHeight = 0;
    int Unexpected = 0;
    std::vector<Call> Draws;
    std::vector<Call> Measures;
};

class CaptionButton : public WdgButton {
public:
    // Records each state asked for and hands out its recorder every time.
    TTextPainter* GetTextPainter(int state) override {
        Requests.push_back(state);
        return &Painter;
    }
    RecordingPainter Painter;
    std::vector<int> Requests;
};

}  // namespace

TEST(ControlCaption, IsDrawnOnACopyInsideTheMarginsWithThePainterOfTheState) {
    Scene s;
    auto* button = s.Add<CaptionButton>(&s.Root, 0, 0);
    button->Appearance->GetRaised()->Assign(Solid(100, 40, RaisedColour).get());
    s.Paint();
    // With no text, painting asks for no painter at all.
    EXPECT_TRUE(button->Requests.empty()) << "no text, no painter";

    button->Margins->SetLeft(5);
    button->Margins->SetTop(5);
    button->Margins->SetRight(5);
    button->Margins->SetBottom(5);
    // Margins of 5 on a 100 x 40 image give (5, 5, 95, 35).
    EXPECT_EQ(button->TextRect(), TRect(5, 5, 95, 35));
    button->SetText(L"OK");
    s.Root.MouseMove(NoButton, 50, 20);
    // The press makes State 1, which must be the single state asked of `GetTextPainter`.
    s.Root.MouseDown(mbLeft, LeftHeld, 50, 20);
    auto frame = s.Paint();

    EXPECT_EQ(button->Requests, std::vector<int>{1});
    ASSERT_EQ(button->Painter.Draws.size(), 1u);
    const RecordingPainter::Call& draw = button->Painter.Draws[0];
    EXPECT_EQ(draw.Rect, TRect(5, 5, 95, 35));
    // The flags expected when no wrap is set: single line, centred both ways.
    EXPECT_EQ(draw.Format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(draw.Replace, 0);
    EXPECT_TRUE(draw.Premultiplied);
    EXPECT_EQ(draw.Text, L"OK");
    // An unwrapped caption is drawn without being measured.
    EXPECT_TRUE(button->Painter.Measures.empty());
    EXPECT_EQ(button->Painter.Unexpected, 0);
    // The button sits at (0, 0), so the corner of the draw rect is (5, 5) in the frame too.
    EXPECT_EQ(Pixel(frame.get(), 5, 5), RecordingPainter::Mark);
    // The mark did not reach the stored Raised image, so the caption went onto a copy.
    EXPECT_EQ(Pixel(button->Appearance->GetRaised(), 5, 5), RaisedColour) << "the state image stays clean";
}

TEST(ControlCaption, FormatFlagsFollowWrapAndAlignment) {
    struct Case {
        bool wordWrap;
        int alignment, vAlign;
        int flags;
    };
    // Alignment 1 is DT_RIGHT and 2 is DT_CENTER; VAlign 1 is DT_VCENTER and 2 is DT_BOTTOM.
    // Unwrapped text always adds DT_SINGLELINE | DT_VCENTER. Other values, such as 7 and 9, add
    // nothing.
    const Case cases[] = {
        {false, 0, 0, DT_SINGLELINE | DT_VCENTER},
        {false, 1, 2, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_VCENTER},
        {false, 2, 1, DT_CENTER | DT_SINGLELINE | DT_VCENTER},
        {true, 0, 0, DT_WORDBREAK},
        {true, 1, 1, DT_RIGHT | DT_VCENTER | DT_WORDBREAK},
        {true, 2, 2, DT_CENTER | DT_BOTTOM | DT_WORDBREAK},
        {true, 7, 9, DT_WORDBREAK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wordWrap << " " << c.alignment << " " << c.vAlign);
        WdgButton button;
        button.WordWrap = c.wordWrap;
        button.Alignment = static_cast<std::uint8_t>(c.alignment);
        button.VAlign = static_cast<std::uint8_t>(c.vAlign);
        EXPECT_EQ(button.TextFormat(), c.flags);
    }
}

TEST(ControlCaption, AWrappedCaptionIsMeasuredAndMovedDownOnlyWhenItIsShorter) {
    struct Case {
        int vAlign;
        int measured;
        int top;
        bool measures;
    };
    // Top = (40 − measured) / 2 for VAlign 1, so 10 gives 15 and 11 gives 14 by integer division.
    // For VAlign 2 it is 40 − measured, so 10 gives 30. A measure of 40 or more leaves top at 0,
    // and VAlign 0 is never measured.
    const Case cases[] = {
        {1, 10, 15, true}, {1, 11, 14, true}, {2, 10, 30, true},
        {1, 40, 0, true},  {2, 50, 0, true},  {0, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "VAlign " << c.vAlign << ", measured " << c.measured);
        CaptionButton button;
        button.Appearance->GetRaised()->Assign(Solid(100, 40, RaisedColour).get());
        button.WordWrap = true;
        button.VAlign = static_cast<std::uint8_t>(c.vAlign);
        button.Text = L"two words";
        button.Painter.MeasuredHeight = c.measured;
        auto target = Solid(100, 40, 0);
        // Painted straight into `target` through `PaintSelf` with a rect that has no margins, so
        // the measure starts from (0, 0, 100, 40).
        button.PaintSelf(target.get(), TRect(0, 0, 100, 40));

        ASSERT_EQ(button.Painter.Measures.size(), c.measures ? 1u : 0u);
        if (c.measures) {
            EXPECT_EQ(button.Painter.Measures[0].Rect, TRect(0, 0, 100, 40));
        }
        ASSERT_EQ(button.Painter.Draws.size(), 1u);
        EXPECT_EQ(button.Painter.Draws[0].Rect, TRect(0, c.top, 100, 40));
    }
}

TEST(ControlCaption, TheRealTextEffectsMoveAPressedCaptionAndGreyADisabledOne) {
    Scene s;
    auto* button = s.Add<WdgButton>(&s.Root, 0, 0);
    // The Raised image is fully transparent, so every non-zero pixel in the frame is caption ink.
    button->Appearance->GetRaised()->Assign(Solid(60, 24, 0).get());
    button->TextEffect->Raised->GetFont()->SetHeight(-16);
    button->TextEffect->Raised->GetFont()->SetColor(clRed);
    button->SetText(L"Hi");
    auto raised = s.Paint();

    s.Root.MouseMove(NoButton, 30, 12);
    s.Root.MouseDown(mbLeft, LeftHeld, 30, 12);
    auto sunken = s.Paint();
    ASSERT_EQ(button->State, 1);
    int ink = 0, moved = 0;
    // Compares the pressed frame at (x, y) with the raised frame at (x − 2, y − 2) over the part
    // where both exist. `ink` guards against passing on two blank frames.
    for (int y = 2; y < 24; ++y)
        for (int x = 2; x < 60; ++x) {
            ink += Pixel(raised.get(), x - 2, y - 2) != 0;
            moved += Pixel(sunken.get(), x, y) != Pixel(raised.get(), x - 2, y - 2);
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(moved, 0) << "a pressed caption is the raised one moved by (2, 2)";

    s.Root.MouseUp(mbLeft, NoButton, 30, 12);
    button->SetEnabled(false);
    auto disabled = s.Paint();
    ASSERT_EQ(button->State, 3);
    // `ColorToRGB` gives 0x00BBGGRR. The next line swaps red and blue and sets the top byte,
    // giving the frame's opaque pixel layout.
    const std::uint32_t grey = ColorToRGB(clGrayText);
    const std::uint32_t greyPixel =
        0xFF000000u | ((grey & 0xFF) << 16) | (grey & 0xFF00) | ((grey >> 16) & 0xFF);
    int solid = 0, wrong = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::uint32_t p = Pixel(disabled.get(), x, y);
            // Only fully opaque pixels are checked, which skips soft edges.
            if (p >> 24 != 0xFF) continue;
            ++solid;
            wrong += p != greyPixel;
        }
    EXPECT_GT(solid, 0);
    EXPECT_EQ(wrong, 0);

    // Without any image there is nothing to draw the caption on, and nothing fails.
    auto* bare = s.Add<WdgButton>(&s.Root, 0, 30);
    bare->SetText(L"Hi");
    auto frame = s.Paint();
    // (5, 35) lies inside the bare button, and it stays transparent.
    EXPECT_EQ(Pixel(frame.get(), 5, 35), 0u);
}

TEST(ControlCaption, ControlsAskTheirTextEffectForTheStateAndCheckState) {
    WdgButton button;
    // State 3 is answered by the Disabled effect's painter.
    EXPECT_EQ(button.GetTextPainter(3), button.TextEffect->GetDisabled()->GetPainter());
    WdgRadioButton radio;
    EXPECT_EQ(radio.GetTextPainter(2), radio.TextEffect->Unchecked->GetHovered()->GetPainter());
    // While the radio button is unchecked, asking for a painter does not make the Checked set.
    EXPECT_EQ(radio.TextEffect->Checked, nullptr);
    radio.Checked = 1;
    // The field is written directly. `GetChecked` then makes the set, and the painter comes from
    // it.
    EXPECT_EQ(radio.GetTextPainter(2), radio.TextEffect->GetChecked()->GetHovered()->GetPainter());
}
