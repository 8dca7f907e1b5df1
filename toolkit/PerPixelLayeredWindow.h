// Showing a finished frame in a top-level window through UpdateLayeredWindow:
//   PerPixelLayeredWindowBase   - chooses the kind of push, keeps the extended style in step, pushes
//   TPerPixelLayeredWindowMaker - takes the frame's HBITMAP from a VCL TBitmap
//
// Nothing is drawn or kept here: the caller renders every frame and hands it over.
#pragma once

#include <cstdint>

#include "vcl/Win.h"

class TBitmap;
class TWinControl;

namespace kt {

using UpdateLayeredWindowFunc = BOOL(WINAPI*)(HWND hwnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                                             POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend,
                                             DWORD dwFlags);

class PerPixelLayeredWindowBase {
public:
    PerPixelLayeredWindowBase();
    virtual ~PerPixelLayeredWindowBase();
    PerPixelLayeredWindowBase(const PerPixelLayeredWindowBase&) = delete;
    PerPixelLayeredWindowBase& operator=(const PerPixelLayeredWindowBase&) = delete;

    virtual HBITMAP GetBitmapHandle(TBitmap* bitmap) = 0;

    // Take effect at the next push.
    void SetUseConstantAlpha(bool value) { UseConstantAlpha = value; }
    void SetConstantAlpha(std::uint8_t value) { ConstantAlpha = value; }
    void SetPerPixelAlpha(bool value) { PerPixelAlpha = value; }

    // Pushes the frame to the control's window (created if it has none yet).
    void UpdateForm(TWinControl* control, TBitmap* frame);
    void Update(HWND window, TBitmap* frame);

    // The steps of a push; public so that they can be driven one by one.
    void UpdateLayered(HWND window, TBitmap* bitmap);
    // Brings WS_EX_LAYERED and WS_EX_TRANSPARENT to the wanted state; true when it wrote the style.
    bool SetLayeredStyle(HWND window, bool layered, bool clickThrough);
    void RemoveLayered(HWND window);
    void UpdateColorKey(HWND window, HBITMAP bitmap);
    void PushBitmap(HWND window, HBITMAP bitmap, BLENDFUNCTION blend, DWORD flags);
    void LoadUpdateLayeredWindow();
    bool IsPerPixelAlphaBitmap(HBITMAP bitmap);

    // Fields, in declared order.
    std::int32_t ColorKey = -1;  // a COLORREF, passed with every push
    bool UseColorKey = false;
    bool ClickThrough = false;
    bool UseConstantAlpha = false;
    std::uint8_t ConstantAlpha = 255;
    bool PerPixelAlpha = false;
    // user32's UpdateLayeredWindow, or null when the lookup failed (no push is made then).
    UpdateLayeredWindowFunc UpdateLayeredWindowProc = nullptr;
};

class TPerPixelLayeredWindowMaker : public PerPixelLayeredWindowBase {
public:
    ~TPerPixelLayeredWindowMaker() override;
    // The bitmap's HBITMAP; the bitmap's own canvas lets go of it so that it can be selected here.
    HBITMAP GetBitmapHandle(TBitmap* bitmap) override;
};

}  // namespace kt
