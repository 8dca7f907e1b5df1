// The label widget: draws its Text with the font and painter of an owned text effect, aligned
// within its rectangle, on one line or wrapped, and can size itself to the text.
#pragma once

#include <cstdint>

#include "toolkit/KtWidget.h"

namespace kt {

class KtTextRadiationEffect;

class WdgLabel : public KtWidget {
public:
    WdgLabel();
    ~WdgLabel() override;

    // The base's SetText, then, with AutoSize on, a fresh measurement even for an unchanged text.
    void SetText(const UnicodeString& value) override;
    // Nothing for an empty Text.
    void PaintSelf(TBitmap* target, TRect rect) override;

    // Added virtual operations, in slot order.
    virtual void PaintText(TBitmap* target, TRect rect);
    // Switching it on fits the bounds to the text; switching it off keeps the current size.
    virtual void SetAutoSize(bool value);

    // DrawText flags for the current WordWrap, Alignment and VAlign. Never DT_NOPREFIX.
    int TextFormat() const;
    // Text's rectangle as the painter measures it on surface's canvas, from (0, 0, 0, 0).
    TRect MeasureText(TBitmap* surface);
    void FitToText();

    // Fields, in declared order. WordWrap, Alignment and VAlign take effect at the next paint.
    bool WordWrap = false;
    std::uint8_t Alignment = 2;  // 0 left, 1 right, 2 centre
    std::uint8_t VAlign = 1;     // 0 top, 1 centre, 2 bottom
    bool AutoSize = false;
    KtTextRadiationEffect* TextEffect;  // owned; font and painter of the text
};

}  // namespace kt
