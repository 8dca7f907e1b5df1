// The image widget: shows an owned bitmap at its top-left corner and can size itself to it.
#pragma once

#include "toolkit/KtWidget.h"

namespace kt {

class WdgImage : public KtWidget {
public:
    WdgImage();
    ~WdgImage() override;

    // DrawBitmap of the whole bitmap at its own size: the widget's bounds neither clip nor scale it.
    void PaintSelf(TBitmap* target, TRect rect) override;

    // Handler of Bitmap's OnChange: follows a non-empty bitmap's size while AutoSize is on.
    void BitmapChanged(TObject* sender);
    // Switching it on fits the bounds to the bitmap; switching it off keeps the current size.
    void SetAutoSize(bool value);
    // SetBounds to the bitmap's size, 0 x 0 included.
    void FitToBitmap();

    // Fields, in declared order.
    TBitmap* Bitmap;  // owned; loaded in place, 32-bit premultiplied once an image is in it
    bool AutoSize = false;
};

}  // namespace kt
