// The image-state controls:
//   WdgCustomControl - abstract base: caption layout (word wrap, alignment, margins) and drawing
//   WdgButton        - a push button drawn from a KtButtonAppearance
//   WdgRadioButton   - a radio button drawn from a KtRadioButtonAppearance; buttons with the
//                      same parent and Group exclude each other
//
// A control paints the state image its appearance gives for its ButtonState, at that image's
// own size, with the caption (if any) drawn on a private copy of it.
#pragma once

#include <cstdint>

#include "toolkit/KtAppearance.h"
#include "toolkit/KtCtrlTextEffect.h"
#include "toolkit/KtTextEffect.h"
#include "toolkit/KtWidget.h"

namespace kt {

class WdgCustomControl : public KtWidget {
public:
    WdgCustomControl();
    ~WdgCustomControl() override;

    // Added virtual operations, in slot order.
    // Draws Text on bitmap, in the caption rectangle, with the painter of that ButtonState.
    virtual void PaintText(TBitmap* bitmap, int state);
    virtual TTextPainter* GetTextPainter(int state) = 0;

    // DrawText flags of the caption. A one-line caption is always centred vertically.
    int TextFormat() const;
    // The caption's rectangle in the control's own coordinates: the bounds less the margins.
    TRect TextRect() const;

    // Fields, in declared order; none of them asks for a repaint when written.
    bool WordWrap = false;
    std::uint8_t Alignment = 2;  // 0 left, 1 right, 2 centre
    std::uint8_t VAlign = 1;     // 0 top, 1 centre, 2 bottom
    KtTextMargins* Margins;      // owned

protected:
    // The ButtonState a paint shows now: Disabled, Sunken (hovered and pressed), Hovered or Raised.
    int CurrentState(bool pressed) const;
    // Draws a private copy of image, with the caption of state on it, at rect's top-left corner.
    void PaintStateImage(TBitmap* target, TRect rect, TBitmap* image, int state);
    // The mouse reactions both controls share. Each asks for a repaint only when the shown
    // state must change.
    void MoveReaction(int state, bool pressed);
    void PressReaction(TMouseButton Button, bool& pressed);
    void CancelReaction(bool& pressed);
    void LeaveReaction(int& state);
};

class WdgButton : public WdgCustomControl {
public:
    WdgButton();
    ~WdgButton() override;

    void PaintSelf(TBitmap* target, TRect rect) override;
    void DoMouseMove(TShiftState Shift, int x, int y) override;
    void DoMouseDown(TMouseButton Button, TShiftState Shift, int x, int y) override;
    void DoMouseUp(TMouseButton Button, TShiftState Shift, int x, int y) override;
    void DoMouseLeave() override;
    void DoCancelPress() override;
    TTextPainter* GetTextPainter(int state) override;

    // Takes the control's size from a newly loaded Raised image (index 0); other images don't count.
    void AppearanceChanged(TObject* Sender, int index);

    KtButtonAppearance* Appearance;          // owned
    KtButtonOuterGlowTextEffect* TextEffect; // owned
    int State = 0;         // ButtonState of the last paint; a leave resets it to 0
    bool Pressed = false;  // a left press went down here and was neither released nor cancelled
};

class WdgRadioButton : public WdgCustomControl {
public:
    WdgRadioButton();
    ~WdgRadioButton() override;

    void PaintSelf(TBitmap* target, TRect rect) override;
    void DoMouseMove(TShiftState Shift, int x, int y) override;
    void DoMouseDown(TMouseButton Button, TShiftState Shift, int x, int y) override;
    void DoMouseUp(TMouseButton Button, TShiftState Shift, int x, int y) override;
    void DoMouseLeave() override;
    void DoCancelPress() override;
    TTextPainter* GetTextPainter(int state) override;

    // Added virtual operations, in slot order.
    virtual bool IsChecked();
    // Checking unchecks the others of the group; unchecking never checks another, so a group
    // may end with none checked. Setting the current value does nothing at all.
    virtual void SetChecked(bool value);

    // Takes the control's size from a newly loaded unchecked Raised image (index 0).
    void AppearanceChanged(TObject* Sender, int index);

    KtRadioButtonAppearance* Appearance;          // owned
    KtRadioButtonOuterGlowTextEffect* TextEffect; // owned
    int State = 0;
    int Checked = 0;  // CheckState: 1 checked, 0 not
    bool Pressed = false;
    int Group = 0;    // the creator sets it; 0 until then

private:
    void UncheckGroup();
};

}  // namespace kt
