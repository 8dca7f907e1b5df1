/*
 * Bitmap's OnChange drives sizing: each change runs BitmapChanged, which follows a non-empty image
 * while AutoSize is on. Switching AutoSize on fits the bounds at once.
 */
#include "toolkit/WdgImage.h"

namespace kt {

WdgImage::WdgImage() : Bitmap(new TBitmap) { Bitmap->OnChange = Closure(this, &WdgImage::BitmapChanged); }

WdgImage::~WdgImage() { delete Bitmap; }

void WdgImage::PaintSelf(TBitmap* target, TRect rect) { DrawBitmap(target, rect, Bitmap); }

void WdgImage::BitmapChanged(TObject*) {
    // A failed load leaves an empty bitmap; keep the size the widget had.
    if (!AutoSize || Bitmap->Width() <= 0 || Bitmap->Height() <= 0) return;
    if (Bitmap->Width() != Width) SetWidth(Bitmap->Width());
    if (Bitmap->Height() != Height) SetHeight(Bitmap->Height());
}

void WdgImage::SetAutoSize(bool value) {
    if (value == AutoSize) return;
    AutoSize = value;
    if (AutoSize) FitToBitmap();
}

// A single SetBounds keeps Left and Top and sets both sizes together.
void WdgImage::FitToBitmap() { SetBounds(Left, Top, Bitmap->Width(), Bitmap->Height()); }

}  // namespace kt
