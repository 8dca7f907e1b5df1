/*
 * Holds the six state bitmaps of a button-like control and picks which one to draw, falling back
 * from an empty state to a related one. KtButtonAppearance owns its bitmaps and turns each
 * bitmap's change into an index report through OnChange. KtRadioButtonAppearance owns a Checked
 * and an Unchecked set, prefers Checked for check state 1, and renumbers the Checked set's reports
 * past the first six. Copies between objects of the same class go through AssignTo, bitmap by
 * bitmap.
 */
#include "toolkit/KtAppearance.h"

namespace kt {

bool IsBitmapEmpty(TBitmap* bitmap) {
    return bitmap == nullptr || bitmap->Width() == 0 || bitmap->Height() == 0;
}

// ---- KtButtonAppearance --------------------------------------------------------------------

KtButtonAppearance::KtButtonAppearance(KtAppearanceChangeEvent onChange)
    : Bitmaps(BitmapCount, nullptr), OnChange(std::move(onChange)) {
    for (auto& bitmap : Bitmaps) {
        bitmap = new TBitmap();
        // Every bitmap shares one handler, which finds the index by searching for the sender.
        bitmap->OnChange = Closure(this, &KtButtonAppearance::BitmapChanged);
    }
}

KtButtonAppearance::~KtButtonAppearance() {
    // Unhooked first: a report from a bitmap on its way out would reach a half-destroyed owner.
    for (TBitmap* bitmap : Bitmaps) {
        bitmap->OnChange = nullptr;
        delete bitmap;
    }
}

TBitmap* KtButtonAppearance::GetBitmap(int checkState, int buttonState) {
    // An out-of-range state, such as 9 or -1, is treated as Raised.
    if (buttonState < 0 || buttonState >= BitmapCount) buttonState = 0;
    TBitmap* bitmap = Bitmaps[buttonState];
    // Raised ends the recursion: it is returned even when empty, so the result is never null.
    if (buttonState == 0 || !IsBitmapEmpty(bitmap)) return bitmap;
    switch (buttonState) {
        case 1:  // Sunken
        case 4:  // Focused
        case 5:  // Active
            // Focused with no image tries Hovered, and an empty Hovered then falls to Raised.
            return GetBitmap(checkState, 2);
        default:  // Hovered, Disabled
            return GetBitmap(checkState, 0);
    }
}

void KtButtonAppearance::SetBitmap(int index, TBitmap* value) {
    if (index < 0 || index >= BitmapCount) return;
    Bitmaps[index]->Assign(value);
    Changed(index);
}

void KtButtonAppearance::Changed(int index) {
    if (OnChange) OnChange(this, index);
}

void KtButtonAppearance::BitmapChanged(TObject* Sender) {
    for (int i = 0; i < BitmapCount; ++i) {
        if (Bitmaps[i] == Sender) {
            Changed(i);
            return;
        }
    }
}

void KtButtonAppearance::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtButtonAppearance*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Each copy reports itself through the destination's own bitmap change handler.
    for (int i = 0; i < BitmapCount; ++i) dest->Bitmaps[i]->Assign(Bitmaps[i]);
}

// ---- KtRadioButtonAppearance ---------------------------------------------------------------

KtRadioButtonAppearance::KtRadioButtonAppearance(KtAppearanceChangeEvent onChange)
    : OnChange(std::move(onChange)) {
    Unchecked = new KtButtonAppearance(Closure(this, &KtRadioButtonAppearance::ChildChanged));
    Checked = new KtButtonAppearance(Closure(this, &KtRadioButtonAppearance::ChildChanged));
}

KtRadioButtonAppearance::~KtRadioButtonAppearance() {
    delete Unchecked;
    delete Checked;
}

TBitmap* KtRadioButtonAppearance::GetBitmap(int checkState, int buttonState) {
    // checkState is passed on, but the button set's lookup does not use it.
    if (checkState == 1) {
        TBitmap* bitmap = Checked->GetBitmap(checkState, buttonState);
        if (!IsBitmapEmpty(bitmap)) return bitmap;
    }
    return Unchecked->GetBitmap(checkState, buttonState);
}

void KtRadioButtonAppearance::ChildChanged(TObject* Sender, int Index) {
    if (!OnChange) return;
    // The Checked set's Disabled bitmap, index 3, reaches OnChange as 9.
    OnChange(this, Sender == Checked ? Index + KtButtonAppearance::BitmapCount : Index);
}

void KtRadioButtonAppearance::AssignTo(TPersistent* Dest) {
    auto* dest = dynamic_cast<KtRadioButtonAppearance*>(Dest);
    if (dest == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    dest->Checked->Assign(Checked);
    dest->Unchecked->Assign(Unchecked);
}

}  // namespace kt
