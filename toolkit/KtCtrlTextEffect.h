// Per-state caption styles of the image-state controls:
//   KtCtrlTextEffect                  - abstract base: GetTextPainter(check state, button state)
//   KtButtonOuterGlowTextEffect       - one KtTextRadiationEffect per ButtonState; only Raised
//                                       exists at first, the others are derived on first read
//   KtRadioButtonOuterGlowTextEffect  - an Unchecked set and, once read, a Checked set
#pragma once

#include "toolkit/KtTextEffect.h"

namespace kt {

class KtCtrlTextEffect : public TPersistent {
public:
    KtCtrlTextEffect() = default;
    explicit KtCtrlTextEffect(TNotifyEvent onChange) : OnChange(std::move(onChange)) {}
    UnicodeString ClassName() const override { return L"KtCtrlTextEffect"; }

    // The painter of the effect chosen for the two states, made first where needed. It belongs
    // to that effect; the caller neither keeps nor frees it.
    virtual TTextPainter* GetTextPainter(int checkState, int buttonState) = 0;

    // Change handler of everything the subclasses own: any change becomes our own report.
    void ChildChanged(TObject* Sender);

    TNotifyEvent OnChange;
};

class KtButtonOuterGlowTextEffect : public KtCtrlTextEffect {
public:
    KtButtonOuterGlowTextEffect();
    explicit KtButtonOuterGlowTextEffect(TNotifyEvent onChange);
    ~KtButtonOuterGlowTextEffect() override;
    KtButtonOuterGlowTextEffect(const KtButtonOuterGlowTextEffect&) = delete;
    KtButtonOuterGlowTextEffect& operator=(const KtButtonOuterGlowTextEffect&) = delete;
    UnicodeString ClassName() const override { return L"KtButtonOuterGlowTextEffect"; }

    // The check state plays no part; states outside 1..5 take Raised.
    TTextPainter* GetTextPainter(int checkState, int buttonState) override;

    // Getters make the state's effect on first read, derived from Raised as it is then:
    // Sunken takes Raised's font only and the offset (2, 2); Disabled is Raised in clGrayText;
    // Hovered, Focused and Active are plain copies.
    KtTextRadiationEffect* GetRaised() const { return Raised; }
    KtTextRadiationEffect* GetSunken();
    KtTextRadiationEffect* GetHovered();
    KtTextRadiationEffect* GetDisabled();
    KtTextRadiationEffect* GetFocused();
    KtTextRadiationEffect* GetActive();
    // Setters copy the given effect's settings into the owned one (made first where needed);
    // the effect already held is ignored, and null raises EConvertError once one is owned.
    void SetRaised(KtTextRadiationEffect* value);
    void SetSunken(KtTextRadiationEffect* value);
    void SetHovered(KtTextRadiationEffect* value);
    void SetDisabled(KtTextRadiationEffect* value);
    void SetFocused(KtTextRadiationEffect* value);
    void SetActive(KtTextRadiationEffect* value);

    // All owned; only Raised exists from construction, the others from their first read.
    KtTextRadiationEffect* Raised = nullptr;
    KtTextRadiationEffect* Sunken = nullptr;
    KtTextRadiationEffect* Hovered = nullptr;
    KtTextRadiationEffect* Disabled = nullptr;
    KtTextRadiationEffect* Focused = nullptr;
    KtTextRadiationEffect* Active = nullptr;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void CreateRaised();
    KtTextRadiationEffect* StateEffect(KtTextRadiationEffect*& field, int buttonState);
    void SetStateEffect(KtTextRadiationEffect*& field, int buttonState, KtTextRadiationEffect* value);
};

class KtRadioButtonOuterGlowTextEffect : public KtCtrlTextEffect {
public:
    KtRadioButtonOuterGlowTextEffect();
    ~KtRadioButtonOuterGlowTextEffect() override;
    KtRadioButtonOuterGlowTextEffect(const KtRadioButtonOuterGlowTextEffect&) = delete;
    KtRadioButtonOuterGlowTextEffect& operator=(const KtRadioButtonOuterGlowTextEffect&) = delete;
    UnicodeString ClassName() const override { return L"KtRadioButtonOuterGlowTextEffect"; }

    // Check state 1 asks the Checked set (made first where needed); any other the Unchecked set.
    TTextPainter* GetTextPainter(int checkState, int buttonState) override;

    KtButtonOuterGlowTextEffect* GetUnchecked() const { return Unchecked; }
    // Made on first read as a full copy of the Unchecked set.
    KtButtonOuterGlowTextEffect* GetChecked();
    void SetUnchecked(KtButtonOuterGlowTextEffect* value);
    void SetChecked(KtButtonOuterGlowTextEffect* value);

    KtButtonOuterGlowTextEffect* Checked = nullptr;    // owned, null until first read
    KtButtonOuterGlowTextEffect* Unchecked = nullptr;  // owned, from construction

protected:
    void AssignTo(TPersistent* Dest) override;
};

}  // namespace kt
