/*
 * Controls paint by asking CurrentState for a ButtonState, storing it in State, and drawing that
 * state's appearance image through PaintStateImage. PaintStateImage lays the caption out on a copy
 * of the image with TextRect, TextFormat and the state's text painter. Mouse handlers only change
 * Pressed, State or the check state and call Invalidate, so the picture changes at the next
 * PaintSelf. A radio button takes its image set from Checked, and checking it unchecks the
 * siblings that share its Group.
 */
#include "toolkit/WdgControls.h"

#include <memory>

#include "vcl/Win.h"

namespace kt {

namespace {

// ButtonState values the controls compute.
constexpr int StateRaised = 0;
constexpr int StateSunken = 1;
constexpr int StateHovered = 2;
constexpr int StateDisabled = 3;

}  // namespace

// ---- WdgCustomControl ----------------------------------------------------------------------

WdgCustomControl::WdgCustomControl() : Margins(new KtTextMargins()) {}

WdgCustomControl::~WdgCustomControl() { delete Margins; }

// Alignment 0 adds no horizontal flag because DT_LEFT is zero. A one-line caption always gets
// DT_SINGLELINE | DT_VCENTER, while a wrapped one gets DT_WORDBREAK and PaintText places it
// vertically.
int WdgCustomControl::TextFormat() const {
    int format = 0;
    if (Alignment == 1) format |= DT_RIGHT;
    if (Alignment == 2) format |= DT_CENTER;
    if (VAlign == 1) format |= DT_VCENTER;
    if (VAlign == 2) format |= DT_BOTTOM;
    format |= WordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    return format;
}

// Example: a 100 x 40 control with margins of 4 on every side gives (4, 4, 96, 36).
TRect WdgCustomControl::TextRect() const {
    return TRect(Margins->GetLeft(), Margins->GetTop(), Width - Margins->GetRight(), Height - Margins->GetBottom());
}

void WdgCustomControl::PaintText(TBitmap* bitmap, int state) {
    TRect r = TextRect();
    const int format = TextFormat();
    TTextPainter* painter = GetTextPainter(state);
    // DrawText places only single lines vertically, so a wrapped caption is measured and moved.
    if (WordWrap && VAlign != 0) {
        TRect m = r;
        painter->CalcRect(bitmap->Canvas(), Text.c_str(), &m, format);
        const int h = m.Bottom - m.Top;
        const int avail = r.Bottom - r.Top;
        // Example: with avail 40 and a measured height of 16, Top moves down 12 when centred and
        // 24 when at the bottom. A caption as tall as the space, or taller, stays at the top.
        if (h < avail) r.Top += VAlign == 1 ? (avail - h) / 2 : avail - h;
    }
    painter->DrawText(bitmap, Text.c_str(), &r, format, 0, true);
}

// Disabled wins over everything. A press that has moved off the control shows Raised, and because
// Pressed is kept, Sunken comes back once the control is hovered again.
int WdgCustomControl::CurrentState(bool pressed) const {
    if (!Enabled) return StateDisabled;
    if (Hovered && pressed) return StateSunken;
    if (Hovered) return StateHovered;
    return StateRaised;
}

// The copy keeps the appearance's image clean of the caption.
void WdgCustomControl::PaintStateImage(TBitmap* target, TRect rect, TBitmap* image, int state) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(image);
    if (!Text.empty()) PaintText(copy.get(), state);
    DrawBitmap(target, rect, copy.get());
}

void WdgCustomControl::MoveReaction(int state, bool pressed) {
    // Compares the last painted state with the one a hovered control shows. After a leave, State
    // is Raised, so the first move repaints to Hovered (or Sunken while pressed), and later moves
    // do nothing.
    if (state != (pressed ? StateSunken : StateHovered)) Invalidate();
}

// A second button while the left one holds the control cancels the press.
void WdgCustomControl::PressReaction(TMouseButton Button, bool& pressed) {
    if (Button != mbLeft) {
        CancelReaction(pressed);
        return;
    }
    // A second left press while one is already held changes nothing.
    if (pressed) return;
    pressed = true;
    Invalidate();
}

void WdgCustomControl::CancelReaction(bool& pressed) {
    if (!pressed) return;
    pressed = false;
    Invalidate();
}

void WdgCustomControl::LeaveReaction(int& state) {
    // Resetting State to Raised makes the first move after re-entering differ from the expected
    // state, which forces a repaint.
    if (state == StateRaised) return;
    state = StateRaised;
    Invalidate();
}

// ---- WdgButton -----------------------------------------------------------------------------

WdgButton::WdgButton()
    : Appearance(new KtButtonAppearance(Closure(this, &WdgButton::AppearanceChanged))),
      TextEffect(new KtButtonOuterGlowTextEffect()) {}

WdgButton::~WdgButton() {
    delete Appearance;
    delete TextEffect;
}

void WdgButton::PaintSelf(TBitmap* target, TRect rect) {
    // State is kept for MoveReaction and LeaveReaction. A button has a single image set, index 0.
    State = CurrentState(Pressed);
    PaintStateImage(target, rect, Appearance->GetBitmap(0, State), State);
}

void WdgButton::DoMouseMove(TShiftState /*Shift*/, int /*x*/, int /*y*/) { MoveReaction(State, Pressed); }

void WdgButton::DoMouseDown(TMouseButton Button, TShiftState /*Shift*/, int /*x*/, int /*y*/) {
    PressReaction(Button, Pressed);
}

// Any button ends a press.
void WdgButton::DoMouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int /*x*/, int /*y*/) {
    if (!Pressed) return;
    Pressed = false;
    Invalidate();
}

void WdgButton::DoMouseLeave() { LeaveReaction(State); }

void WdgButton::DoCancelPress() { CancelReaction(Pressed); }

TTextPainter* WdgButton::GetTextPainter(int state) { return TextEffect->GetTextPainter(0, state); }

void WdgButton::AppearanceChanged(TObject* /*Sender*/, int index) {
    // Index 0 is the Raised image, and the control takes its size because PaintSelf draws images
    // at their own size.
    if (index != 0) return;
    TBitmap* raised = Appearance->GetRaised();
    SetWidth(raised->Width());
    SetHeight(raised->Height());
}

// ---- WdgRadioButton ------------------------------------------------------------------------

WdgRadioButton::WdgRadioButton()
    : Appearance(new KtRadioButtonAppearance(Closure(this, &WdgRadioButton::AppearanceChanged))),
      TextEffect(new KtRadioButtonOuterGlowTextEffect()) {}

WdgRadioButton::~WdgRadioButton() {
    delete Appearance;
    delete TextEffect;
}

void WdgRadioButton::PaintSelf(TBitmap* target, TRect rect) {
    State = CurrentState(Pressed);
    // Checked (0 or 1) picks the unchecked or the checked image set.
    PaintStateImage(target, rect, Appearance->GetBitmap(Checked, State), State);
}

void WdgRadioButton::DoMouseMove(TShiftState /*Shift*/, int /*x*/, int /*y*/) { MoveReaction(State, Pressed); }

void WdgRadioButton::DoMouseDown(TMouseButton Button, TShiftState /*Shift*/, int /*x*/, int /*y*/) {
    PressReaction(Button, Pressed);
}

// Checked before the routing fires OnClick, so a click handler sees the new check state.
void WdgRadioButton::DoMouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int /*x*/, int /*y*/) {
    if (!Pressed) return;
    SetChecked(true);
    Pressed = false;
    Invalidate();
}

void WdgRadioButton::DoMouseLeave() { LeaveReaction(State); }

// A press taken away never checks the radio button.
void WdgRadioButton::DoCancelPress() { CancelReaction(Pressed); }

TTextPainter* WdgRadioButton::GetTextPainter(int state) { return TextEffect->GetTextPainter(Checked, state); }

bool WdgRadioButton::IsChecked() { return Checked == 1; }

void WdgRadioButton::SetChecked(bool value) {
    // The early return also ends the chain: UncheckGroup calls SetChecked(false) on siblings, and
    // a sibling that is already unchecked returns here without touching its group.
    if (value == IsChecked()) return;
    Checked = value ? 1 : 0;
    if (value) UncheckGroup();
    Invalidate();
}

void WdgRadioButton::UncheckGroup() {
    if (Parent == nullptr || Parent->Children == nullptr) return;
    for (KtWidget* child : *Parent->Children) {
        if (child == this) continue;
        auto* radio = dynamic_cast<WdgRadioButton*>(child);
        // Only radio buttons under the same Parent with an equal Group are cleared. Group starts
        // at 0, so radio buttons there that were never given a group form one group.
        if (radio != nullptr && radio->Group == Group) radio->SetChecked(false);
    }
}

void WdgRadioButton::AppearanceChanged(TObject* /*Sender*/, int index) {
    if (index != 0) return;
    // The size comes from the unchecked Raised image even while the button is checked.
    TBitmap* raised = Appearance->Unchecked->GetRaised();
    SetWidth(raised->Width());
    SetHeight(raised->Height());
}

}  // namespace kt
