/*
 * Shows a bitmap as the whole look of a window through the layered-window API. UpdateForm and
 * Update lead to UpdateLayered, which chooses per-pixel or constant alpha, a colour key, or no
 * layering from UseConstantAlpha, PerPixelAlpha, UseColorKey and the bitmap's depth.
 * SetLayeredStyle keeps the layered and click-through styles in line with that choice, and
 * PushBitmap hands the bitmap to UpdateLayeredWindow, which the constructor looks up at run time.
 * The bitmap handle comes from the virtual GetBitmapHandle, which TPerPixelLayeredWindowMaker
 * takes from the TBitmap.
 */
#include "toolkit/PerPixelLayeredWindow.h"

#include "vcl/Forms.h"
#include "vcl/GdiObjects.h"
#include "vcl/Graphics.h"

namespace kt {

namespace {
// Both bits are compared and written together, so one style write sets layering and click-through
// at once.
constexpr LONG kLayeredBits = WS_EX_LAYERED | WS_EX_TRANSPARENT;
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// Source-over blend with the bitmap's own alpha at full strength; callers change only
// SourceConstantAlpha.
BLENDFUNCTION DefaultBlend() {
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return blend;
}
}  // namespace

PerPixelLayeredWindowBase::PerPixelLayeredWindowBase() { LoadUpdateLayeredWindow(); }

PerPixelLayeredWindowBase::~PerPixelLayeredWindowBase() = default;

void PerPixelLayeredWindowBase::UpdateForm(TWinControl* control, TBitmap* frame) { Update(control->Handle(), frame); }

void PerPixelLayeredWindowBase::Update(HWND window, TBitmap* frame) { UpdateLayered(window, frame); }

void PerPixelLayeredWindowBase::UpdateLayered(HWND window, TBitmap* bitmap) {
    HBITMAP hbitmap = GetBitmapHandle(bitmap);
    // Constant alpha wins even for a bitmap that is not 32-bit; with ConstantAlpha 128, for
    // example, every pixel is shown at about half its alpha.
    if (UseConstantAlpha || IsPerPixelAlphaBitmap(hbitmap)) {
        BLENDFUNCTION blend = DefaultBlend();
        SetLayeredStyle(window, true, ClickThrough);
        if (UseConstantAlpha) blend.SourceConstantAlpha = ConstantAlpha;
        PushBitmap(window, hbitmap, blend, ULW_ALPHA);
        return;
    }
    if (UseColorKey) {
        UpdateColorKey(window, hbitmap);
        return;
    }
    // Neither alpha nor colour key applies, so the window goes back to painting itself.
    RemoveLayered(window);
}

bool PerPixelLayeredWindowBase::SetLayeredStyle(HWND window, bool layered, bool clickThrough) {
    const LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    const LONG wanted = (clickThrough ? WS_EX_TRANSPARENT : 0) | (layered ? WS_EX_LAYERED : 0);
    // Returns false without writing when both bits already match, so repeated frames leave the
    // style alone.
    if ((style & kLayeredBits) == wanted) return false;
    SetWindowLongW(window, GWL_EXSTYLE, (style & ~kLayeredBits) | wanted);
    return true;
}

void PerPixelLayeredWindowBase::RemoveLayered(HWND window) {
    // Only a window that just lost the layered style needs to paint itself again.
    if (SetLayeredStyle(window, false, ClickThrough)) RedrawWindow(window, nullptr, nullptr, kRedrawAll);
}

void PerPixelLayeredWindowBase::UpdateColorKey(HWND window, HBITMAP bitmap) {
    SetLayeredStyle(window, true, ClickThrough);
    PushBitmap(window, bitmap, DefaultBlend(), ULW_COLORKEY);
}

void PerPixelLayeredWindowBase::PushBitmap(HWND window, HBITMAP bitmap, BLENDFUNCTION blend, DWORD flags) {
    // When the lookup failed nothing is shown, although the caller has already set the layered
    // style.
    if (!UpdateLayeredWindowProc) return;
    gdi::ScopedWindowDC windowDC(window);
    gdi::ScopedMemoryDC memoryDC(windowDC.get());

    // The window stays where it is, also after the window manager moved it.
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    POINT destination{windowRect.left, windowRect.top};

    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    SIZE size{info.bmWidth, info.bmHeight};
    POINT source{0, 0};

    gdi::ScopedSelect selected(memoryDC.get(), bitmap);
    UpdateLayeredWindowProc(window, windowDC.get(), &destination, &size, memoryDC.get(), &source,
                            static_cast<COLORREF>(ColorKey), &blend, flags);
}

void PerPixelLayeredWindowBase::LoadUpdateLayeredWindow() {
    // Looked up by name, so a missing export leaves the pointer null and PushBitmap does nothing.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    UpdateLayeredWindowProc =
        reinterpret_cast<UpdateLayeredWindowFunc>(reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindow")));
}

bool PerPixelLayeredWindowBase::IsPerPixelAlphaBitmap(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    // Needs both a 32-bit depth and the PerPixelAlpha flag; a 24-bit bitmap never counts.
    return info.bmBitsPixel == 32 && PerPixelAlpha;
}

TPerPixelLayeredWindowMaker::~TPerPixelLayeredWindowMaker() = default;

HBITMAP TPerPixelLayeredWindowMaker::GetBitmapHandle(TBitmap* bitmap) { return bitmap->Handle(); }

}  // namespace kt
