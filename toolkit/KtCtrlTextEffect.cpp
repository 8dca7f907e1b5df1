/*
 * Keeps one text glow effect per button state and hands out the painter for the state being drawn.
 * KtButtonOuterGlowTextEffect makes only Raised up front; each other state is created on its first
 * read, derived from Raised as it stands then, so later changes to Raised do not reach states
 * already made. KtRadioButtonOuterGlowTextEffect likewise makes its Checked set on first read as a
 * copy of Unchecked. Every owned effect reports through ChildChanged, so a change in any state
 * surfaces as an OnChange of the outer object.
 */
#include "toolkit/KtCtrlTextEffect.h"

namespace kt {

namespace {

// ButtonState values.
namespace state {
// Raised is 0 and, like any value outside 1..5, takes the default branches.
constexpr int Sunken = 1;
constexpr int Hovered = 2;
constexpr int Disabled = 3;
constexpr int Focused = 4;
constexpr int Active = 5;
}  // namespace state

}  // namespace

void KtCtrlTextEffect::ChildChanged(TObject* /*Sender*/) {
    // The sender is dropped: listeners learn only that something changed, always with this object
    // as sender.
    if (OnChange) OnChange(this);
}

// ---- KtButtonOuterGlowTextEffect -----------------------------------------------------------

KtButtonOuterGlowTextEffect::KtButtonOuterGlowTextEffect() {
    CreateRaised();
}

KtButtonOuterGlowTextEffect::KtButtonOuterGlowTextEffect(TNotifyEvent onChange)
    : KtCtrlTextEffect(std::move(onChange)) {
    CreateRaised();
}

KtButtonOuterGlowTextEffect::~KtButtonOuterGlowTextEffect() {
    // States never read are still null, and deleting null does nothing.
    for (KtTextRadiationEffect* effect : {Raised, Sunken, Hovered, Disabled, Focused, Active}) delete effect;
}

void KtButtonOuterGlowTextEffect::CreateRaised() {
    // The cast names the base class, so the object and the member pointer match the class that
    // declares ChildChanged.
    Raised = new KtTextRadiationEffect(Closure(static_cast<KtCtrlTextEffect*>(this), &KtCtrlTextEffect::ChildChanged));
}

// Makes the effect of a state on its first read. It is stored before it is filled, so it is
// owned even if the filling throws.
KtTextRadiationEffect* KtButtonOuterGlowTextEffect::StateEffect(KtTextRadiationEffect*& field, int buttonState) {
    if (field != nullptr) return field;
    field = new KtTextRadiationEffect(Closure(static_cast<KtCtrlTextEffect*>(this), &KtCtrlTextEffect::ChildChanged));
    if (buttonState == state::Sunken) {
        // A pressed caption keeps the font but moves; its glow is a fresh effect's.
        field->GetFont()->Assign(Raised->GetFont());
        // The offsets go through the setters, so they report through ChildChanged only if they
        // differ from the new effect's values.
        field->SetOffsetX(2);
        field->SetOffsetY(2);
        return field;
    }
    // A full copy, offsets included, so Hovered, Focused and Active draw exactly as Raised does at
    // this moment.
    field->Assign(Raised);
    if (buttonState == state::Disabled) field->GetFont()->SetColor(clGrayText);
    return field;
}

void KtButtonOuterGlowTextEffect::SetStateEffect(KtTextRadiationEffect*& field, int buttonState,
                                                 KtTextRadiationEffect* value) {
    // Both null means the state was never made: SetSunken(nullptr) before any read returns here
    // without creating it.
    if (value == field) return;
    StateEffect(field, buttonState)->Assign(value);
}

KtTextRadiationEffect* KtButtonOuterGlowTextEffect::GetSunken() { return StateEffect(Sunken, state::Sunken); }
KtTextRadiationEffect* KtButtonOuterGlowTextEffect::GetHovered() { return StateEffect(Hovered, state::Hovered); }
KtTextRadiationEffect* KtButtonOuterGlowTextEffect::GetDisabled() { return StateEffect(Disabled, state::Disabled); }
KtTextRadiationEffect* KtButtonOuterGlowTextEffect::GetFocused() { return StateEffect(Focused, state::Focused); }
KtTextRadiationEffect* KtButtonOuterGlowTextEffect::GetActive() { return StateEffect(Active, state::Active); }

void KtButtonOuterGlowTextEffect::SetRaised(KtTextRadiationEffect* value) {
    if (value != Raised) Raised->Assign(value);
}
void KtButtonOuterGlowTextEffect::SetSunken(KtTextRadiationEffect* value) { SetStateEffect(Sunken, state::Sunken, value); }
void KtButtonOuterGlowTextEffect::SetHovered(KtTextRadiationEffect* value) { SetStateEffect(Hovered, state::Hovered, value); }
void KtButtonOuterGlowTextEffect::SetDisabled(KtTextRadiationEffect* value) { SetStateEffect(Disabled, state::Disabled, value); }
void KtButtonOuterGlowTextEffect::SetFocused(KtTextRadiationEffect* value) { SetStateEffect(Focused, state::Focused, value); }
void KtButtonOuterGlowTextEffect::SetActive(KtTextRadiationEffect* value) { SetStateEffect(Active, state::Active, value); }

TTextPainter* KtButtonOuterGlowTextEffect::GetTextPainter(int /*checkState*/, int buttonState) {
    switch (buttonState) {
        // Going through the getters means the first paint of a state creates its effect.
        case state::Sunken: return GetSunken()->GetPainter();
        case state::Hovered: return GetHovered()->GetPainter();
        case state::Disabled: return GetDisabled()->GetPainter();
        case state::Focused: return GetFocused()->GetPainter();
        case state::Active: return GetActive()->GetPainter();
        default: return Raised->GetPainter();
    }
}

void KtButtonOuterGlowTextEffect::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtButtonOuterGlowTextEffect*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Raised goes first, so each state the destination still lacks is derived from the copied
    // Raised before being overwritten.
    dest->Raised->Assign(Raised);
    using Getter = KtTextRadiationEffect* (KtButtonOuterGlowTextEffect::*)();
    for (Getter get : {&KtButtonOuterGlowTextEffect::GetSunken, &KtButtonOuterGlowTextEffect::GetHovered,
                       &KtButtonOuterGlowTextEffect::GetDisabled, &KtButtonOuterGlowTextEffect::GetFocused,
                       &KtButtonOuterGlowTextEffect::GetActive}) {
        // The destination's effect is made (from its own Raised) before ours.
        KtTextRadiationEffect* to = (dest->*get)();
        // Afterwards both objects own all six effects, since the getters make any that were
        // missing on either side.
        KtTextRadiationEffect* from = (this->*get)();
        to->Assign(from);
    }
}

// ---- KtRadioButtonOuterGlowTextEffect ------------------------------------------------------

KtRadioButtonOuterGlowTextEffect::KtRadioButtonOuterGlowTextEffect() {
    // Only Unchecked exists after construction; Checked waits for GetChecked.
    Unchecked = new KtButtonOuterGlowTextEffect(Closure(static_cast<KtCtrlTextEffect*>(this), &KtCtrlTextEffect::ChildChanged));
}

KtRadioButtonOuterGlowTextEffect::~KtRadioButtonOuterGlowTextEffect() {
    delete Checked;
    delete Unchecked;
    Checked = nullptr;
    Unchecked = nullptr;
}

KtButtonOuterGlowTextEffect* KtRadioButtonOuterGlowTextEffect::GetChecked() {
    if (Checked != nullptr) return Checked;
    Checked = new KtButtonOuterGlowTextEffect(Closure(static_cast<KtCtrlTextEffect*>(this), &KtCtrlTextEffect::ChildChanged));
    // A snapshot of Unchecked: later changes to Unchecked do not follow into Checked.
    Checked->Assign(Unchecked);
    return Checked;
}

void KtRadioButtonOuterGlowTextEffect::SetUnchecked(KtButtonOuterGlowTextEffect* value) {
    if (value != Unchecked) Unchecked->Assign(value);
}

void KtRadioButtonOuterGlowTextEffect::SetChecked(KtButtonOuterGlowTextEffect* value) {
    // As with the state setters, null while Checked is unmade returns without making it.
    if (value == Checked) return;
    GetChecked()->Assign(value);
}

TTextPainter* KtRadioButtonOuterGlowTextEffect::GetTextPainter(int checkState, int buttonState) {
    // Only 1 counts as checked; 0, 2 or any other value draws from Unchecked.
    if (checkState == 1) return GetChecked()->GetTextPainter(checkState, buttonState);
    return Unchecked->GetTextPainter(checkState, buttonState);
}

void KtRadioButtonOuterGlowTextEffect::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtRadioButtonOuterGlowTextEffect*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->Unchecked->Assign(Unchecked);
    // Both Checked sets are made if missing, then the destination's takes a full copy of ours.
    KtButtonOuterGlowTextEffect* to = dest->GetChecked();
    KtButtonOuterGlowTextEffect* from = GetChecked();
    to->Assign(from);
}

}  // namespace kt
