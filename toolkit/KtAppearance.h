// State images of the image-state controls:
//   IsBitmapEmpty           - null or zero-sized bitmap test used by the fall-backs
//   KtAppearanceChangeEvent - change report (sender, index of the bitmap that changed)
//   KtCtrlAppearance        - abstract base: GetBitmap(check state, button state)
//   KtButtonAppearance      - one bitmap per ButtonState (0 Raised .. 5 Active)
//   KtRadioButtonAppearance - a Checked and an Unchecked KtButtonAppearance
#pragma once

#include <functional>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

namespace kt {

bool IsBitmapEmpty(TBitmap* bitmap);

using KtAppearanceChangeEvent = std::function<void(TObject* Sender, int Index)>;

class KtCtrlAppearance : public TPersistent {
public:
    KtCtrlAppearance() = default;
    UnicodeString ClassName() const override { return L"KtCtrlAppearance"; }

    // The bitmap to draw for the two states; never null, possibly empty.
    virtual TBitmap* GetBitmap(int checkState, int buttonState) = 0;
};

class KtButtonAppearance : public KtCtrlAppearance {
public:
    static constexpr int BitmapCount = 6;

    explicit KtButtonAppearance(KtAppearanceChangeEvent onChange);
    ~KtButtonAppearance() override;
    KtButtonAppearance(const KtButtonAppearance&) = delete;
    KtButtonAppearance& operator=(const KtButtonAppearance&) = delete;
    UnicodeString ClassName() const override { return L"KtButtonAppearance"; }

    // Empty states fall back: Sunken, Focused, Active -> Hovered -> Raised; Disabled -> Raised.
    TBitmap* GetBitmap(int checkState, int buttonState) override;

    // The stored bitmap of one state, without fall-back. Filling it with Assign reports its index.
    TBitmap* GetRaised() const { return Bitmaps[0]; }
    TBitmap* GetSunken() const { return Bitmaps[1]; }
    TBitmap* GetHovered() const { return Bitmaps[2]; }
    TBitmap* GetDisabled() const { return Bitmaps[3]; }
    TBitmap* GetFocused() const { return Bitmaps[4]; }
    TBitmap* GetActive() const { return Bitmaps[5]; }
    void SetRaised(TBitmap* value) { SetBitmap(0, value); }
    void SetSunken(TBitmap* value) { SetBitmap(1, value); }
    void SetHovered(TBitmap* value) { SetBitmap(2, value); }
    void SetDisabled(TBitmap* value) { SetBitmap(3, value); }
    void SetFocused(TBitmap* value) { SetBitmap(4, value); }
    void SetActive(TBitmap* value) { SetBitmap(5, value); }

    // Copies value into the bitmap at index (null empties it) and reports the index.
    void SetBitmap(int index, TBitmap* value);
    void Changed(int index);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void BitmapChanged(TObject* Sender);

    // ---- fields, in declared order ----
    std::vector<TBitmap*> Bitmaps;  // six, owned; entries are never replaced

public:
    KtAppearanceChangeEvent OnChange;  // the last field; public, like the platform's event closures
};

class KtRadioButtonAppearance : public KtCtrlAppearance {
public:
    explicit KtRadioButtonAppearance(KtAppearanceChangeEvent onChange);
    ~KtRadioButtonAppearance() override;
    KtRadioButtonAppearance(const KtRadioButtonAppearance&) = delete;
    KtRadioButtonAppearance& operator=(const KtRadioButtonAppearance&) = delete;
    UnicodeString ClassName() const override { return L"KtRadioButtonAppearance"; }

    // Check state 1 asks the Checked set first and takes the Unchecked set's answer only when
    // the Checked set has nothing for that state even after its own fall-backs.
    TBitmap* GetBitmap(int checkState, int buttonState) override;

    KtButtonAppearance* GetUnchecked() const { return Unchecked; }
    KtButtonAppearance* GetChecked() const { return Checked; }
    // Copy the given set's images into the owned set; null raises EConvertError.
    void SetUnchecked(KtButtonAppearance* value) { Unchecked->Assign(value); }
    void SetChecked(KtButtonAppearance* value) { Checked->Assign(value); }

    KtButtonAppearance* Checked = nullptr;    // owned, for check state 1
    KtButtonAppearance* Unchecked = nullptr;  // owned, for every other check state
    KtAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // Reports of the Checked set arrive as 6..11, those of the Unchecked set as 0..5.
    void ChildChanged(TObject* Sender, int Index);
};

}  // namespace kt
